#pragma once

#include <vector>

namespace platform::audio {

/// Sample rate of every sound and of the mixer's output, in frames per second.
inline constexpr int kSampleRate = 48000;

/// One sound as mono float samples in [-1, 1] at `sampleRate`. Once handed to the audio
/// service a buffer is never changed or freed while the service lives, so the mixing thread
/// may read it without a lock.
struct SoundBuffer {
    std::vector<float> samples;
    int sampleRate = kSampleRate;

    /// Length in seconds.
    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

}  // namespace platform::audio
