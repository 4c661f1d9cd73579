// The synthesizer's pieces: envelopes, oscillators, noise and filters.
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform::audio;

// At takes the time since the start and the time of release, and the 1.0 used here lets the attack
// and decay finish first. Times before the start give silence, not an extrapolated negative level.
TEST(Synth, AdsrRisesDecaysHoldsAndReleases) {
    const Adsr env{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        float t;
        float level;
    };
    // Halfway through the decay, t = 0.2 gives 0.75, midway between 1 and the held 0.5. At t = 1.2
    // half of the 0.4 release has passed, so 0.5 has fallen to 0.25.
    for (const Case c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.05f, 0.5f}, Case{0.1f, 1.0f},
                         Case{0.2f, 0.75f}, Case{0.5f, 0.5f}, Case{1.0f, 0.5f}, Case{1.2f, 0.25f},
                         Case{1.4f, 0.0f}, Case{3.0f, 0.0f}}) {
        EXPECT_NEAR(env.At(c.t, 1.0f), c.level, 1e-4f) << "t = " << c.t;
    }
    // Released during the attack: from the level reached, not from the top.
    EXPECT_NEAR(env.At(0.05f + 0.2f, 0.05f), 0.25f, 1e-4f);
}

TEST(Synth, OscillatorsRunAtTheirFrequencyWithinRange) {
    for (Wave wave : {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Saw}) {
        Oscillator osc(wave);
        int rising = 0;
        float last = osc.Next(440.0f), top = std::fabs(last);
        // The first sample is already taken, so counting from 1 covers exactly one second and the
        // number of cycles equals the frequency.
        for (int i = 1; i < kSampleRate; ++i) {
            const float s = osc.Next(440.0f);
            top = std::max(top, std::fabs(s));
            // A saw climbs slowly and drops in one sample, so a fall of more than 1 marks a cycle.
            // The other waves are counted where they cross zero upwards.
            if (wave == Wave::Saw ? s < last - 1.0f : (last < 0.0f && s >= 0.0f)) ++rising;
            last = s;
        }
        EXPECT_NEAR(rising, 440, 1) << static_cast<int>(wave);
        EXPECT_LE(top, 1.0f);
    }
}

TEST(Synth, NoiseIsRepeatableAndCentred) {
    // Equal seeds must give equal sequences, and c has another seed to show that the seed matters.
    Noise a(5), b(5), c(6);
    double sum = 0.0;
    bool differs = false;
    for (int i = 0; i < 48000; ++i) {
        const float x = a.Next();
        ASSERT_EQ(x, b.Next());
        // The short circuit stops advancing c after the first difference, which is all this check
        // needs.
        differs = differs || x != c.Next();
        ASSERT_LE(std::fabs(x), 1.0f);
        sum += x;
    }
    EXPECT_TRUE(differs);
    EXPECT_NEAR(sum / 48000.0, 0.0, 0.02);
}

// RMS of a sine of `hertz` through a filter, after it settled.
template <class F>
float Through(float hertz, F&& filter) {
    Oscillator osc;
    double sum = 0.0;
    for (int i = 0; i < kSampleRate / 2; ++i) {
        const float y = filter(osc.Next(hertz));
        // The first quarter second is left out so the filter's settling does not colour the
        // result; the sum then covers the kSampleRate / 4 samples it is divided by.
        if (i >= kSampleRate / 4) sum += y * y;
    }
    return static_cast<float>(std::sqrt(sum / (kSampleRate / 4)));
}

TEST(Synth, FiltersPassTheirBandAndCutTheRest) {
    // A full-scale sine has an RMS of sqrt(1/2), about 0.707, which is what an untouched signal
    // measures.
    const float full = std::sqrt(0.5f);
    LowPass lp1, lp2;
    EXPECT_NEAR(Through(100.0f, [&](float x) { return lp1.Process(x, 1000.0f); }), full, 0.02f);
    EXPECT_LT(Through(10000.0f, [&](float x) { return lp2.Process(x, 1000.0f); }), 0.15f * full);
    HighPass hp1, hp2;
    EXPECT_LT(Through(50.0f, [&](float x) { return hp1.Process(x, 1000.0f); }), 0.1f * full);
    EXPECT_NEAR(Through(10000.0f, [&](float x) { return hp2.Process(x, 1000.0f); }), full, 0.05f);
    BandPass bp1, bp2;
    const float centre = Through(2000.0f, [&](float x) { return bp1.Process(x, 2000.0f, 4.0f); });
    const float off = Through(200.0f, [&](float x) { return bp2.Process(x, 2000.0f, 4.0f); });
    EXPECT_GT(centre, 5.0f * off);
}

TEST(Synth, BufferHelpersMixNormalizeAndFade) {
    SoundBuffer target = SilentBuffer(0.1f);
    EXPECT_EQ(target.samples.size(), 4800u);
    SoundBuffer one = SilentBuffer(0.2f);
    for (float& s : one.samples) s = 0.5f;
    // The offset of 0.05 s is sample 2400, and 0.5 at gain 0.5 adds 0.25 from there on.
    MixInto(target, one, 0.05f, 0.5f);  // runs past the end: clipped to the target
    EXPECT_EQ(target.samples[2399], 0.0f);
    EXPECT_FLOAT_EQ(target.samples[2400], 0.25f);
    Normalize(target, 0.8f);
    EXPECT_FLOAT_EQ(target.samples[4000], 0.8f);
    FadeOut(target, 0.01f);
    EXPECT_EQ(target.samples.back(), 0.0f);
    SoundBuffer silent = SilentBuffer(0.01f);
    // A silent buffer has no peak to scale by; a division by zero would leave NaN, which fails the
    // comparison below.
    Normalize(silent, 1.0f);
    for (float s : silent.samples) EXPECT_EQ(s, 0.0f);
}

}  // namespace
