// The mixer: its voice limit and which voice gives way, the master limiter, pitch, pan, mute,
// pause and the music's ducking, mixed on the test's own thread.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using platform::audio::Bus;
using platform::audio::kSampleRate;
using platform::audio::Mixer;
using platform::audio::SoundBuffer;
using platform::audio::VoiceParams;

constexpr float kPi = 3.14159265f;

// The phase starts at zero and the length is cut to whole samples, so Sine(1000, 0.1) has 4800
// samples at 48 kHz.
SoundBuffer Sine(float hertz, float seconds, float amplitude = 0.5f) {
    SoundBuffer b;
    const auto n = static_cast<std::size_t>(seconds * kSampleRate);
    for (std::size_t i = 0; i < n; ++i)
        b.samples.push_back(amplitude * std::sin(2.0f * kPi * hertz * static_cast<float>(i) /
                                                 static_cast<float>(kSampleRate)));
    return b;
}

// With a constant input, an output sample is simply value times volume times pan gain, which lets
// the tests compute it by hand.
SoundBuffer Constant(float value, float seconds) {
    SoundBuffer b;
    b.samples.assign(static_cast<std::size_t>(seconds * kSampleRate), value);
    return b;
}

// The output is interleaved stereo: frame i has its left sample at 2 * i and its right sample at 2
// * i + 1.
std::vector<float> Mix(Mixer& mixer, int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    mixer.Mix(out.data(), frames);
    return out;
}

VoiceParams Volume(float volume, Bus bus = Bus::Effects, bool loop = false) {
    VoiceParams p;
    p.volume = volume;
    p.bus = bus;
    p.loop = loop;
    return p;
}

// Rising zero crossings of one channel.
int Crossings(const std::vector<float>& stereo, int channel) {
    // Samples of one channel lie two apart, so the loop starts at that channel's second frame and
    // compares it with the first. A sine starting at zero does not count its own start as a
    // crossing.
    int n = 0;
    for (std::size_t i = 2 + channel; i < stereo.size(); i += 2)
        n += (stereo[i - 2] < 0.0f && stereo[i] >= 0.0f) ? 1 : 0;
    return n;
}

TEST(Mixer, NeverMixesMoreThanItsVoicesAndTheQuietestOrNearlyDoneGiveWay) {
    const SoundBuffer tone = Constant(0.01f, 1.0f);
    Mixer mixer(4);
    for (float v : {0.9f, 0.8f, 0.2f, 0.7f}) mixer.Play(tone, Volume(v));
    // The voice counts are read only after a Mix call, here and in the other tests, so that newly
    // requested sounds have been taken in.
    Mix(mixer, 256);
    ASSERT_EQ(mixer.activeVoices(), 4);

    // A louder newcomer takes the quietest voice's place; a quieter one than all is dropped.
    mixer.Play(tone, Volume(0.6f));
    // The 0.6 sound has replaced the 0.2 one, leaving 0.9, 0.8, 0.7 and 0.6. At 0.05 this one is
    // quieter than all four, so it is dropped and no voice is stolen.
    mixer.Play(tone, Volume(0.05f));
    Mix(mixer, 256);
    EXPECT_EQ(mixer.activeVoices(), 4);
    EXPECT_EQ(mixer.stolenVoices(), 1u);
    EXPECT_EQ(mixer.droppedSounds(), 1u);
    // 0.9 + 0.8 + 0.7 + 0.6 at 0.01, panned centre (cos 45 degrees on each side).
    const std::vector<float> out = Mix(mixer, 16);
    // The volumes add up to 3.0, so each side gets 0.01 * 3.0 * 0.707, about 0.021. The low level
    // keeps the limiter out of the result.
    EXPECT_NEAR(out[0], 0.01f * 3.0f * std::cos(kPi / 4.0f), 1e-4f);

    // Fifty more at once: still four.
    for (int i = 0; i < 50; ++i) mixer.Play(tone, Volume(1.0f));
    Mix(mixer, 256);
    EXPECT_EQ(mixer.activeVoices(), 4);
}

TEST(Mixer, MusicIsNeverTakenByEffects) {
    const SoundBuffer tone = Constant(0.01f, 1.0f);
    Mixer mixer(2);
    // At 0.1 the music is the quietest voice and would be the first to go if loudness alone
    // decided. The ten louder effects have to compete for the one remaining voice.
    mixer.Play(tone, Volume(0.1f, Bus::Music, true));
    for (int i = 0; i < 10; ++i) mixer.Play(tone, Volume(1.0f));
    Mix(mixer, 128);
    EXPECT_EQ(mixer.activeVoices(), 2);
    // Stopping every voice then leaves nothing, so the music was one of the two.
    mixer.StopAll();
    Mix(mixer, 16);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST(Mixer, TheLimiterKeepsEverySampleInRangeWithoutClippingTheWaveform) {
    const SoundBuffer loud = Sine(220.0f, 0.5f, 1.0f);
    Mixer mixer(32);
    // Thirty-two full-scale voices in phase peak near 32 * 0.707 = 22.6 on each side, far above
    // the ceiling.
    for (int i = 0; i < 32; ++i) mixer.Play(loud, Volume(1.0f));
    const std::vector<float> out = Mix(mixer, kSampleRate / 4);
    float top = 0.0f;
    for (float s : out) {
        ASSERT_TRUE(std::isfinite(s));
        top = std::max(top, std::fabs(s));
    }
    EXPECT_LE(top, Mixer::kCeiling);
    EXPECT_GT(top, 0.9f * Mixer::kCeiling) << "the limiter should bring it down, not mute it";
    // Bringing a peak of 22.6 down to 1.0 takes a gain of about 0.044, so the lowest gain must
    // fall well below 0.1.
    EXPECT_LT(mixer.lowestLimiterGain(), 0.1f);
    // Once the gain has settled the output is the input scaled: a sine stays a sine (a hard
    // clip would flatten its tops into long runs at the ceiling).
    const float k = out[2 * 4000] / (32.0f * std::cos(kPi / 4.0f) * loud.samples[4000]);
    // The reference sample 4000 lies 18.33 periods into the 220 Hz sine, where its value is about
    // 0.87, so dividing by it is sound. The same factor k must then fit the following samples.
    for (std::size_t i = 4000; i < 8000; i += 7) {
        const float in = 32.0f * std::cos(kPi / 4.0f) * loud.samples[i];
        ASSERT_NEAR(out[2 * i], k * in, 0.02f) << "sample " << i;
    }
}

TEST(Mixer, ASoundThatIsNotANumberIsSilenced) {
    SoundBuffer bad = Constant(0.5f, 0.1f);
    // Both kinds of bad value are planted early. The check covers 2000 frames because a NaN that
    // got into the mixer's running state could spoil the samples after it as well.
    bad.samples[10] = std::nanf("");
    bad.samples[20] = INFINITY;
    Mixer mixer;
    mixer.Play(bad, Volume(1.0f));
    for (float s : Mix(mixer, 2000)) ASSERT_TRUE(std::isfinite(s));
}

TEST(Mixer, PitchChangesFrequencyAndLength) {
    const SoundBuffer tone = Sine(1000.0f, 0.1f);
    struct Case {
        float pitch;
        int crossings;  // in the first 0.025 s
        int framesToEnd;
    };
    // In 0.025 s a 1000 Hz tone makes 25 cycles, so pitch 2 gives 50 and pitch 0.5 gives 12.5. The
    // 4800 frames shrink to 2400 or stretch to 9600, as pitch is the speed at which the samples
    // are read.
    for (const Case c : {Case{1.0f, 25, 4800}, Case{2.0f, 50, 2400}, Case{0.5f, 12, 9600}}) {
        Mixer mixer;
        VoiceParams p = Volume(1.0f);
        p.pitch = c.pitch;
        mixer.Play(tone, p);
        const std::vector<float> first = Mix(mixer, kSampleRate / 40);
        EXPECT_NEAR(Crossings(first, 0), c.crossings, 1) << "pitch " << c.pitch;
        // Together with the 1200 frames already mixed, this stops 8 frames before the expected
        // end. The next 16 frames cross it, so the length is checked to within 8 frames.
        Mix(mixer, c.framesToEnd - kSampleRate / 40 - 8);
        EXPECT_EQ(mixer.activeVoices(), 1) << "pitch " << c.pitch << " ended early";
        Mix(mixer, 16);
        EXPECT_EQ(mixer.activeVoices(), 0) << "pitch " << c.pitch << " played on";
    }
}

TEST(Mixer, PanIsConstantPower) {
    const SoundBuffer tone = Constant(0.5f, 0.1f);
    struct Case {
        float pan;
        float left;
        float right;
    };
    // At the centre each side gets 0.5 * 0.707, about 0.354. The last case shows that a pan beyond
    // the range, -5, is treated as -1.
    const float c = 0.5f * std::cos(kPi / 4.0f);
    for (const Case k : {Case{-1.0f, 0.5f, 0.0f}, Case{0.0f, c, c}, Case{1.0f, 0.0f, 0.5f},
                         Case{-5.0f, 0.5f, 0.0f}}) {
        Mixer mixer;
        VoiceParams p = Volume(1.0f);
        p.pan = k.pan;
        mixer.Play(tone, p);
        const std::vector<float> out = Mix(mixer, 8);
        EXPECT_NEAR(out[0], k.left, 1e-5f) << "pan " << k.pan;
        EXPECT_NEAR(out[1], k.right, 1e-5f) << "pan " << k.pan;
    }
    Mixer mixer;
    VoiceParams p = Volume(1.0f);
    // An off-centre pan checks the curve between the fixed points. The squares must add up to 0.5
    // * 0.5 = 0.25, while a straight-line pan would give only about 0.14 here.
    p.pan = 0.3f;
    mixer.Play(tone, p);
    const std::vector<float> out = Mix(mixer, 8);
    EXPECT_NEAR(out[0] * out[0] + out[1] * out[1], 0.25f, 1e-5f);
}

TEST(Mixer, MuteSilencesWhileTheSoundGoesOnAndPauseHoldsIt) {
    const SoundBuffer tone = Constant(0.5f, 0.1f);  // 4800 frames
    Mixer mixer;
    mixer.Play(tone, Volume(1.0f));
    mixer.SetMuted(true);
    for (float s : Mix(mixer, 3000)) ASSERT_EQ(s, 0.0f);
    mixer.SetMuted(false);
    // The 3000 muted frames and these 2000 make 5000, past the sound's 4800, so the voice has
    // ended only if muted time counted.
    Mix(mixer, 2000);
    EXPECT_EQ(mixer.activeVoices(), 0) << "muted time should count toward the sound's end";

    mixer.Play(tone, Volume(1.0f));
    mixer.SetPaused(true);
    // The pause lasts more than twice the sound's length, so a voice that kept advancing would be
    // gone by now.
    for (float s : Mix(mixer, 10000)) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 1);
    mixer.SetPaused(false);
    // These 4000 frames fit within the sound's 4800, so the last one still carries about 0.354 if
    // playback resumed from its start.
    const std::vector<float> out = Mix(mixer, 4000);
    EXPECT_GT(out[2 * 3999], 0.3f) << "the paused sound should go on where it stopped";
}

TEST(Mixer, MusicDucksUnderEffectsAndComesBack) {
    const SoundBuffer music = Constant(0.2f, 2.0f);
    const SoundBuffer hit = Constant(0.3f, 0.1f);
    Mixer mixer;
    mixer.SetDuckLevel(0.5f);
    mixer.Play(music, Volume(1.0f, Bus::Music, true));
    // Takes the left sample of the last frame as the undisturbed music level, about 0.2 * 0.707 =
    // 0.141.
    const float alone = Mix(mixer, 2048)[2 * 2047];
    mixer.Play(hit, Volume(1.0f));
    // The hit lasts 4800 frames, so it is still sounding at frame 3999. Subtracting its share of
    // 0.3 * c leaves the music, which should be at half its level.
    const std::vector<float> during = Mix(mixer, 4000);
    const float c = std::cos(kPi / 4.0f);
    EXPECT_NEAR(during[2 * 3999] - 0.3f * c, 0.5f * alone, 0.01f);
    // Two seconds leave room for the remaining 800 frames of the hit and for the level to recover.
    // The music's own 96000 frames run out on the way, so the final check also depends on its
    // loop.
    const std::vector<float> after = Mix(mixer, kSampleRate * 2);
    EXPECT_NEAR(after[after.size() - 2], alone, 0.01f);
}

}  // namespace
