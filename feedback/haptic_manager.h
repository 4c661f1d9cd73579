#pragma once

#include "feedback/haptic_type.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace General {

/// The one entry point for haptic pulses: game code names what happened and the manager forwards
/// it at once to the scene's Haptic adapter. With no Haptic in the scene a request does nothing.
class HapticManager : public platform::Component {
public:
    /// The live manager of the scene, or nullptr (callers then give no pulse).
    static HapticManager* instance();

    /// Back-end selector set in the editor; every value is routed to Haptic.
    HapticType hapticType = HapticType::IOSHaptic;
    /// Whether haptics are wanted; reaches the haptic service only when the manager starts.
    bool HapticAllowed = true;
    /// Seconds that must gather, strictly exceeded, between two pulses of ContiniousHaptic.
    float mainTime = 0.0f;

    /// Light impact.
    void LightImpact();
    /// Light impact as well (a softer name for editor bindings).
    void SoftImpact();
    /// Medium impact.
    void MediumImpact();
    /// Medium impact as well (a firmer name for editor bindings).
    void RigidImpact();
    /// Heavy impact.
    void HeavyImpact();
    /// Success notification.
    void Success();
    /// Failure notification.
    void Fail();
    /// Warning notification.
    void Warning();
    /// Selection change.
    void Selection();
    /// The service's "none" kind.
    void None();
    /// Called once per frame while a continuous effect lasts: a light pulse each time more than
    /// mainTime seconds of frame time have gathered since the last one.
    void ContiniousHaptic();

    /// Frame time gathered since the last continuous pulse.
    float time() const { return time_; }

    void OnCreate() override;
    void OnStart() override;

private:
    // Never reset except by a pulse, so a new continuous effect goes on from where the last
    // one stopped.
    float time_ = 0.0f;
};

}  // namespace General
