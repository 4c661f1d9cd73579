/*
 * Provides the pieces for rendering sounds: sample-by-sample generators and filters, an envelope,
 * and operations on whole buffers. Oscillators, noise and filters keep state between calls, so one
 * instance serves one signal and is called once per sample, in order. The envelope keeps no
 * running state and can be evaluated at any time.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

float Oscillator::Next(float hertz) {
    const double p = phase_;
    phase_ += static_cast<double>(hertz) / rate_;
    // Keeps the phase in one cycle, for negative frequencies too: -0.25 becomes 0.75.
    phase_ -= std::floor(phase_);
    switch (wave_) {
        case Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * p));
        case Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at 0.5, then falls back, crossing zero at 0.25 and
            // 0.75.
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0);
    }
    return 0.0f;
}

// xorshift32: a few operations per sample, plenty for noise.
float Noise::Next() {
    // These steps never turn a nonzero state into zero, but zero would stay zero, which is why the
    // constructor replaces a zero seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float Adsr::At(float t, float noteSeconds) const {
    if (t < 0.0f) return 0.0f;
    auto held = [this](float at) {
        if (at < attack) return attack > 0.0f ? at / attack : 1.0f;
        const float d = at - attack;
        if (d < decay) return 1.0f + (sustain - 1.0f) * (d / decay);
        return sustain;
    };
    if (t < noteSeconds) return held(t);
    // Release starts from the level actually reached: with a 0.1 s attack and a 0.05 s note it
    // falls from 0.5, without a jump.
    const float from = held(noteSeconds);
    const float r = t - noteSeconds;
    if (release <= 0.0f || r >= release) return 0.0f;
    return from * (1.0f - r / release);
}

float LowPass::Process(float in, float cutoffHz, float sampleRate) {
    const float c = std::clamp(cutoffHz, 1.0f, sampleRate * 0.45f);
    // Share of the remaining distance to the input covered in one sample; a higher cut-off brings
    // it nearer to 1.
    const float a = 1.0f - std::exp(-static_cast<float>(kTwoPi) * c / sampleRate);
    state_ += a * (in - state_);
    return state_;
}

float HighPass::Process(float in, float cutoffHz, float sampleRate) {
    return in - low_.Process(in, cutoffHz, sampleRate);
}

float BandPass::Process(float in, float centreHz, float q, float sampleRate) {
    const float c = std::clamp(centreHz, 1.0f, sampleRate * 0.2f);
    const float f = 2.0f * std::sin(static_cast<float>(kTwoPi) * 0.5f * c / sampleRate);
    const float damp = 1.0f / std::max(q, 0.5f);
    const float high = in - low_ - damp * band_;
    band_ += f * high;
    // Uses the band value just updated above, so the order of these two lines is part of the
    // filter.
    low_ += f * band_;
    return band_;
}

float Semitones(float baseHz, float semitones) {
    return baseHz * std::pow(2.0f, semitones / 12.0f);
}

SoundBuffer SilentBuffer(float seconds) {
    SoundBuffer b;
    b.samples.assign(static_cast<std::size_t>(std::max(0.0f, seconds) * kSampleRate), 0.0f);
    return b;
}

void MixInto(SoundBuffer& target, const SoundBuffer& source, float atSeconds, float gain) {
    const auto start = static_cast<std::size_t>(std::max(0.0f, atSeconds) * target.sampleRate);
    for (std::size_t i = 0; i < source.samples.size() && start + i < target.samples.size(); ++i)
        target.samples[start + i] += gain * source.samples[i];
}

void Normalize(SoundBuffer& buffer, float peak) {
    float top = 0.0f;
    for (float s : buffer.samples) top = std::max(top, std::fabs(s));
    // Avoids dividing by zero for silent or empty buffers.
    if (top <= 0.0f) return;
    const float k = peak / top;
    for (float& s : buffer.samples) s *= k;
}

void FadeOut(SoundBuffer& buffer, float seconds) {
    const std::size_t n = buffer.samples.size();
    const std::size_t fade =
        std::min(n, static_cast<std::size_t>(std::max(0.0f, seconds) * buffer.sampleRate));
    // Counting from i + 1 makes the last sample exactly zero: a fade of 4 multiplies by 0.75, 0.5,
    // 0.25 and 0. With a zero fade the loop never runs, so nothing is divided by it.
    for (std::size_t i = 0; i < fade; ++i)
        buffer.samples[n - fade + i] *= 1.0f - static_cast<float>(i + 1) / static_cast<float>(fade);
}

}  // namespace platform::audio
