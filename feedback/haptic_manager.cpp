/*
 * Routes named haptic requests to the scene's adapter through one helper, which takes the
 * adapter's method as a member pointer and looks the adapter up anew for each request. Creation
 * claims the slot that instance() reads, and the start hook passes on the wanted on/off setting
 * once.
 */
#include "feedback/haptic_manager.h"

#include "feedback/haptic.h"
#include "frame/instance_slot.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace General {
namespace {

using Reusable::Singleton::Haptic;

// Runs `pulse` on the scene's Haptic; without one the request is dropped.
template <class Pulse>
void Forward(Pulse pulse) {
    if (Haptic* haptic = Haptic::Instance()) (haptic->*pulse)();
}

}  // namespace

HapticManager* HapticManager::instance() {
    return Reusable::Singleton::InstanceSlot<HapticManager>::Get();
}

void HapticManager::OnCreate() {
    // Only a duplicate component goes; its object and neighbours stay.
    if (!Reusable::Singleton::InstanceSlot<HapticManager>::Claim(*this)) return;
}

void HapticManager::OnStart() {
    if (Haptic* haptic = Haptic::Instance()) haptic->IsEnabled(HapticAllowed);
}

void HapticManager::LightImpact() {
    Forward(&Haptic::Light);
}

void HapticManager::SoftImpact() {
    Forward(&Haptic::Light);
}

void HapticManager::MediumImpact() {
    Forward(&Haptic::Medium);
}

void HapticManager::RigidImpact() {
    Forward(&Haptic::Medium);
}

void HapticManager::HeavyImpact() {
    Forward(&Haptic::Heavy);
}

void HapticManager::Success() {
    Forward(&Haptic::Success);
}

void HapticManager::Fail() {
    Forward(&Haptic::Failure);
}

void HapticManager::Warning() {
    Forward(&Haptic::Warning);
}

void HapticManager::Selection() {
    Forward(&Haptic::Selection);
}

void HapticManager::None() {
    Forward(&Haptic::None);
}

void HapticManager::ContiniousHaptic() {
    time_ += engine().time().deltaTime();
    // With mainTime 0.1 and frames of 0.04 s, the sums are 0.04, 0.08 and 0.12, so the third frame
    // pulses. The reset drops the surplus 0.02, and at most one pulse is given per call.
    if (time_ > mainTime) {
        time_ = 0.0f;
        LightImpact();
    }
}

}  // namespace General
