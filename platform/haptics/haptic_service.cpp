/*
 * Stamps each trigger with the engine's frame and real time and hands it to the installed backend,
 * by default a recorder that keeps a limited number of pulses.
 */
#include "platform/haptics/haptic_service.h"

#include <utility>

namespace platform {

void HeadlessHapticBackend::Play(const HapticPulse& pulse) {
    ++total_;
    if (capacity_ == 0) return;
    // The + 1 frees a place even at capacity 1; a full 4096 drops 2049 and keeps 2047.
    if (pulses_.size() >= capacity_) {
        // Drop the older half at once rather than shifting on every pulse.
        pulses_.erase(pulses_.begin(),
                      pulses_.begin() + static_cast<std::ptrdiff_t>(pulses_.size() / 2 + 1));
    }
    pulses_.push_back(pulse);
}

void HeadlessHapticBackend::Clear() {
    pulses_.clear();
    total_ = 0;
}

HapticService::HapticService(Engine& engine) : engine_(&engine) {
    auto headless = std::make_unique<HeadlessHapticBackend>();
    headless_ = headless.get();
    backend_ = std::move(headless);
}

HapticService& HapticService::Shared() {
    return Engine::Current().GetOrAddSystem<HapticService>();
}

void HapticService::Trigger(HapticFeedback kind) {
    if (!enabled_) return;
    HapticPulse pulse;
    pulse.kind = kind;
    pulse.frame = engine_->time().frameCount();
    pulse.time = engine_->time().realtimeAsDouble();
    backend_->Play(pulse);
}

void HapticService::SetBackend(std::unique_ptr<HapticBackend> backend) {
    if (!backend) backend = std::make_unique<HeadlessHapticBackend>();
    // Taken before the move empties the pointer. It becomes null for any other backend, so
    // headless_ does not dangle.
    headless_ = dynamic_cast<HeadlessHapticBackend*>(backend.get());
    backend_ = std::move(backend);
}

}  // namespace platform
