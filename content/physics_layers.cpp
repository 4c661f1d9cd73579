#include "content/physics_layers.h"

#include "platform/physics/physics_world.h"

namespace content {

void SetUpPhysicsLayers(platform::PhysicsWorld& physics) {
    // Changing a rule makes the world look for every pair again: only when it is not set yet.
    for (const int layer : {kCrowdLayer, kEndRoadLayer}) {
        if (physics.GetLayerCollision(kProjectileLayer, layer)) {
            physics.IgnoreLayerCollision(kProjectileLayer, layer);
        }
    }
}

}  // namespace content
