#pragma once

#include <cstdint>

#include "platform/audio/sound_buffer.h"

namespace platform::audio {

/// Waveform of an oscillator.
enum class Wave { Sine, Triangle, Square, Saw };

/// A phase-accumulating oscillator; the frequency may change between samples (sweeps).
class Oscillator {
public:
    explicit Oscillator(Wave wave = Wave::Sine, float sampleRate = kSampleRate)
        : wave_(wave), rate_(sampleRate) {}
    /// The next sample in [-1, 1] at `hertz`.
    float Next(float hertz);

private:
    Wave wave_;
    float rate_;
    double phase_ = 0.0;  // in cycles, [0, 1)
};

/// White noise from its own small generator: the same seed gives the same sound, and the
/// game's random generator is never touched.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
    /// The next sample in [-1, 1].
    float Next();

private:
    std::uint32_t state_;
};

/// Attack, decay, sustain, release envelope, evaluated at a time since the note began; the
/// release starts at `noteSeconds`.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.05f;
    /// Level in [0, 1] at `t` seconds for a note held `noteSeconds`.
    float At(float t, float noteSeconds) const;
};

/// One-pole low-pass filter (a gentle 6 dB per octave slope).
class LowPass {
public:
    /// Cut-off in Hz; may change between samples.
    float Process(float in, float cutoffHz, float sampleRate = kSampleRate);

private:
    float state_ = 0.0f;
};

/// One-pole high-pass filter: removes rumble and the constant part of a signal.
class HighPass {
public:
    float Process(float in, float cutoffHz, float sampleRate = kSampleRate);

private:
    LowPass low_;
};

/// Resonant band-pass (state-variable filter): noise through it becomes a pitched whoosh.
class BandPass {
public:
    /// `q` above 0.5; higher rings longer.
    float Process(float in, float centreHz, float q, float sampleRate = kSampleRate);

private:
    float low_ = 0.0f;
    float band_ = 0.0f;
};

/// Frequency of a note `semitones` above (or below) `baseHz`.
float Semitones(float baseHz, float semitones);

/// A silent buffer of `seconds` at the service rate, to render into.
SoundBuffer SilentBuffer(float seconds);

/// Adds `source` into `target` starting `atSeconds` in, times `gain` (stops at target's end).
void MixInto(SoundBuffer& target, const SoundBuffer& source, float atSeconds, float gain = 1.0f);

/// Scales the buffer so that its loudest sample reaches `peak`; a silent buffer stays silent.
void Normalize(SoundBuffer& buffer, float peak);

/// Fades the last `seconds` to zero so a sound never ends on a click.
void FadeOut(SoundBuffer& buffer, float seconds);

}  // namespace platform::audio
