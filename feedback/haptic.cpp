/*
 * Maps each named pulse to one kind of the platform's shared haptic service through a single local
 * helper. No state is kept here: the enabled switch is set on the shared service itself and not on
 * this adapter.
 */
#include "feedback/haptic.h"

#include "platform/haptics/haptic_service.h"

namespace Reusable::Singleton {
namespace {

void Trigger(platform::HapticFeedback kind) {
    platform::HapticService::Shared().Trigger(kind);
}

}  // namespace

void Haptic::Selection() {
    Trigger(platform::HapticFeedback::Selection);
}

void Haptic::Light() {
    Trigger(platform::HapticFeedback::LightImpact);
}

void Haptic::Medium() {
    Trigger(platform::HapticFeedback::MediumImpact);
}

void Haptic::Heavy() {
    Trigger(platform::HapticFeedback::HeavyImpact);
}

void Haptic::Success() {
    Trigger(platform::HapticFeedback::Success);
}

void Haptic::Warning() {
    Trigger(platform::HapticFeedback::Warning);
}

void Haptic::Failure() {
    Trigger(platform::HapticFeedback::Failure);
}

void Haptic::None() {
    Trigger(platform::HapticFeedback::None);
}

// Sets the switch and returns nothing, although the name reads like a query.
void Haptic::IsEnabled(bool isEnable) {
    platform::HapticService::Shared().SetEnabled(isEnable);
}

}  // namespace Reusable::Singleton
