#include "content/physics_layers.h"

#include "platform/physics/physics_world.h"

namespace content {

void SetUpPhysicsLayers(platform::PhysicsWorld& physics) {
    physics.IgnoreLayerCollision(kProjectileLayer, kCrowdLayer);
}

}  // namespace content
