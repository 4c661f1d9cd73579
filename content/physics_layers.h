#pragma once

namespace platform {
class PhysicsWorld;
}

namespace content {

/// Physics layer of every projectile.
inline constexpr int kProjectileLayer = 8;
/// Physics layer of the crowd: each stickman's trigger and the crowd owner's box.
inline constexpr int kCrowdLayer = 9;

/// The game's layer rules: projectiles fly through the crowd that throws them (nothing on
/// either side reacts to the other), everything else touches as the world starts out.
void SetUpPhysicsLayers(platform::PhysicsWorld& physics);

}  // namespace content
