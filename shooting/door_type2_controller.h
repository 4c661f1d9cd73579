#pragma once

#include <vector>

#include "platform/core/block_allocator.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace platform {
class Image;
class ParticleEffect;
}  // namespace platform

class StickmanController;

/// A weapon door: locked until projectiles shoot its lock value down, then it turns every
/// stickman that walks through into one of its weapon type.
class DoorType2Controller : public platform::Component {
public:
    /// The weapon type the door gives; the values are stickman type indices.
    enum class DoorGunType { Knife = 0, Star = 1, Axe = 2, Pistol = 3 };

    /// The weapon type the door gives (set in the editor).
    DoorGunType doorType = DoorGunType::Knife;
    /// doorType as a stickman type index, taken before the first frame.
    int doorIndex = 0;
    /// The lock value still to shoot down.
    float mainValue = 10.0f;
    /// The full lock, as it was before the first frame.
    float firstMainValue = 0.0f;
    /// True while the door is locked.
    bool isDoorFirstState = true;
    /// The door reacts to contacts only while true.
    bool isDoorOpen = true;
    /// Played on every hit.
    platform::Handle<platform::ParticleEffect> healParticle;
    /// One info group per weapon type, in type order; a group's second child holds the bar.
    std::vector<platform::Handle<platform::SceneObject>> gunInfosParent;

    /// The lock progress bar of the door's own weapon type, or nullptr.
    platform::Image* ProgressBar() const;

    /// Empties the bar of the door's weapon type.
    void SetCanvas();
    /// A projectile hit of `power`: particles, lock, pulse and a medium haptic.
    void Damage(float power);
    /// Wears the lock down by `power`, fills the bar and unlocks at 0 or below.
    void AddValue(float power);
    /// A short scale pulse, unless the door is already being tweened.
    void ScaleEffect();

    void OnStart() override;
    void OnTriggerEnter(const platform::Contact& contact) override;

private:
    bool IsOwnSwap(const StickmanController* stickman) const;
    void Swap(StickmanController& stickman);

    // Stickmen this door has just made: they stand inside the door when they appear and
    // must not be swapped again by it.
    platform::BlockVector<platform::Handle<StickmanController>> swapped_;
};
