#pragma once

namespace platform {
class PhysicsWorld;
}

namespace content {

/// Physics layer of every projectile.
inline constexpr int kProjectileLayer = 8;
/// Physics layer of the crowd: each stickman's trigger and the crowd owner's box.
inline constexpr int kCrowdLayer = 9;
/// Physics layer of the run-out roads' triggers, whose only concern is the crowd running in.
inline constexpr int kEndRoadLayer = 10;

/// The game's layer rules: projectiles fly through the crowd that throws them and over the
/// run-out roads (nothing on either side reacts to the other); everything else touches as the
/// world starts out.
void SetUpPhysicsLayers(platform::PhysicsWorld& physics);

}  // namespace content
