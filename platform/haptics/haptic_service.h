#pragma once

#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

/// The eight feedback kinds of the phone's haptic service, with the service's codes.
enum class HapticFeedback : int {
    Selection = 0,
    LightImpact = 1,
    MediumImpact = 2,
    HeavyImpact = 3,
    Success = 4,
    Warning = 5,
    Failure = 6,
    None = 7,
};

/// One pulse as it reached the backend.
struct HapticPulse {
    HapticFeedback kind = HapticFeedback::None;
    /// Frame number at the trigger.
    long long frame = 0;
    /// Real seconds since start at the trigger.
    double time = 0.0;
};

/// Plays pulses on a device; the window front-end supplies one that drives the hardware
/// (and plays nothing for HapticFeedback::None).
class HapticBackend {
public:
    virtual ~HapticBackend() = default;
    /// Plays one pulse.
    virtual void Play(const HapticPulse& pulse) = 0;
};

/// Backend without hardware: records the pulses so tests and bots can read them. Keeps the
/// most recent `capacity` pulses so a long session does not grow without end.
class HeadlessHapticBackend : public HapticBackend {
public:
    explicit HeadlessHapticBackend(std::size_t capacity = 4096) : capacity_(capacity) {
        pulses_.reserve(capacity_);  // recording in play allocates nothing
    }
    /// Records the pulse.
    void Play(const HapticPulse& pulse) override;
    /// Recorded pulses, oldest first.
    const std::vector<HapticPulse>& pulses() const { return pulses_; }
    /// Number of pulses played since creation or the last Clear, dropped ones included.
    long long totalCount() const { return total_; }
    /// Forgets the recorded pulses.
    void Clear();

private:
    std::size_t capacity_;
    std::vector<HapticPulse> pulses_;
    long long total_ = 0;
};

/// The engine's one shared haptic service (Engine::GetOrAddSystem<HapticService>()): an
/// enabled switch and Trigger. One trigger gives at most one pulse; a disabled service gives
/// none. It starts enabled with a headless backend and outlives scene loads.
class HapticService : public EngineSystem {
public:
    explicit HapticService(Engine& engine);

    /// The current engine's shared service, made on first use.
    static HapticService& Shared();

    /// Whether triggers produce pulses.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    /// Plays one pulse of the kind, if enabled.
    void Trigger(HapticFeedback kind);

    /// Replaces the backend (the window front-end installs the device one).
    void SetBackend(std::unique_ptr<HapticBackend> backend);
    /// The backend in use.
    HapticBackend& backend() { return *backend_; }
    /// The backend as the headless recorder, or nullptr when another one is installed.
    HeadlessHapticBackend* headless() { return headless_; }

private:
    Engine* engine_;
    std::unique_ptr<HapticBackend> backend_;
    HeadlessHapticBackend* headless_ = nullptr;
    bool enabled_ = true;
};

}  // namespace platform
