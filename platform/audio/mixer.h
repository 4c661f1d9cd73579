#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/audio/sound_buffer.h"

namespace platform::audio {

/// Which part of the master bus a voice plays on: music ducks under effects.
enum class Bus : std::uint8_t { Effects, Music };

/// How one voice plays its sound.
struct VoiceParams {
    /// Gain, 0 and up (1 is the sound as rendered).
    float volume = 1.0f;
    /// Playback rate: 2 is an octave up and twice as short.
    float pitch = 1.0f;
    /// -1 hard left, 0 centre, 1 hard right (constant power).
    float pan = 0.0f;
    /// Starts again from the beginning when it ends (music).
    bool loop = false;
    Bus bus = Bus::Effects;
};

/// Mixes up to `maxVoices` voices into interleaved stereo float frames.
///
/// Threading rule: exactly one control thread (the game's main thread) calls Play, Stop,
/// StopAll and the setters; exactly one mixing thread (SDL's audio callback, or the caller
/// itself in tests) calls Mix. The control thread never touches the voices: its calls go
/// through a fixed-size single-producer, single-consumer queue of commands (lock-free; a full
/// queue drops the command) and a few atomics, which Mix takes at the start of each buffer.
/// Mix allocates nothing, takes no lock and never waits. A buffer handed to Play must stay
/// alive and unchanged as long as the mixer may play it (the audio service keeps its sounds
/// for its whole life).
///
/// When every voice is busy a new effect takes the place of the voice that matters least now
/// (the lowest volume times the part still to play, so the quietest and the nearly finished go
/// first); if the new sound matters less than all of them it is dropped. Music voices are
/// never taken. Music is ducked (lowered) while effects sound. The master bus ends in a peak
/// limiter with an instant attack and a smooth release, so every sample stays within
/// [-kCeiling, kCeiling] without hard clipping.
class Mixer {
public:
    /// Voices mixed at most, the default.
    static constexpr int kDefaultVoices = 32;
    /// Highest absolute output sample.
    static constexpr float kCeiling = 0.98f;
    /// Voice ids start at 1; 0 names no voice.
    using VoiceId = std::uint32_t;

    explicit Mixer(int maxVoices = kDefaultVoices, int sampleRate = kSampleRate);

    // --- control thread ---
    /// Queues a sound; returns the id of its voice (0 when the queue was full).
    VoiceId Play(const SoundBuffer& buffer, const VoiceParams& params);
    /// Stops a voice (nothing when it has already ended).
    void Stop(VoiceId id);
    /// Stops every voice.
    void StopAll();
    /// Silences the output; voices go on in silence.
    void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
    bool muted() const { return muted_.load(std::memory_order_relaxed); }
    /// Holds every voice where it is and outputs silence.
    void SetPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }
    bool paused() const { return paused_.load(std::memory_order_relaxed); }
    /// Gain of the master bus before the limiter.
    void SetMasterVolume(float volume) { master_.store(volume, std::memory_order_relaxed); }
    /// Gain the music falls to while effects sound (1: no ducking).
    void SetDuckLevel(float level) { duck_.store(level, std::memory_order_relaxed); }
    /// Commands dropped because the queue was full.
    std::uint32_t droppedCommands() const { return dropped_.load(std::memory_order_relaxed); }

    // --- mixing thread ---
    /// Writes `frames` stereo frames (2 x frames floats) to `out`.
    void Mix(float* out, int frames);
    /// Voices playing after the last Mix.
    int activeVoices() const { return active_.load(std::memory_order_relaxed); }
    /// Frames mixed so far (readable from any thread).
    std::uint64_t framesMixed() const { return mixed_.load(std::memory_order_relaxed); }
    /// Voices taken over by a newer sound, and new sounds dropped, because all were busy.
    std::uint32_t stolenVoices() const { return stolen_.load(std::memory_order_relaxed); }
    std::uint32_t droppedSounds() const { return droppedSounds_.load(std::memory_order_relaxed); }
    /// Largest limiter gain reduction so far (1: never limited).
    float lowestLimiterGain() const { return lowestGain_.load(std::memory_order_relaxed); }

private:
    enum class Op : std::uint8_t { Play, Stop, StopAll };
    struct Command {
        Op op = Op::Play;
        VoiceId id = 0;
        const SoundBuffer* buffer = nullptr;
        VoiceParams params;
    };
    struct Voice {
        const SoundBuffer* buffer = nullptr;
        VoiceId id = 0;
        double position = 0.0;
        double step = 1.0;
        float left = 0.0f;
        float right = 0.0f;
        float volume = 0.0f;
        bool loop = false;
        Bus bus = Bus::Effects;
    };
    static constexpr std::size_t kQueueSize = 256;  // a power of two

    bool Push(const Command& command);
    void TakeCommands();
    void Start(const Command& command);
    Voice* FreeOrStolen(const Command& command);
    static float Priority(const Voice& voice);
    void MixVoice(Voice& voice, float* bus, int frames);
    static void Advance(Voice& voice, int frames);
    void Limit(float* out, int frames);

    std::vector<Voice> voices_;
    std::vector<float> effects_;  // per-buffer scratch, sized once
    std::vector<float> music_;
    int sampleRate_;

    std::array<Command, kQueueSize> queue_{};
    std::atomic<std::size_t> head_{0};  // written by the control thread
    std::atomic<std::size_t> tail_{0};  // written by the mixing thread
    VoiceId nextId_ = 1;                // control thread only

    std::atomic<bool> muted_{false};
    std::atomic<bool> paused_{false};
    std::atomic<float> master_{1.0f};
    std::atomic<float> duck_{0.45f};
    std::atomic<std::uint32_t> dropped_{0};
    std::atomic<std::uint32_t> stolen_{0};
    std::atomic<std::uint32_t> droppedSounds_{0};
    std::atomic<int> active_{0};
    std::atomic<std::uint64_t> mixed_{0};
    std::atomic<float> lowestGain_{1.0f};

    // Mixing thread state.
    float limiterEnvelope_ = 0.0f;
    float duckGain_ = 1.0f;
};

}  // namespace platform::audio
