// The audio service: one frame's identical requests merged into one louder sound, mute and
// the engine's pause, the music loop, and its own random spread that leaves the game's alone.
#include "platform/audio/audio_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace {

using platform::audio::AudioService;
using platform::audio::SoundBuffer;
using platform::audio::SoundId;
using platform::audio::VoiceParams;

// A constant level makes the mixed result easy to predict: panned to the centre, 0.25 comes out at
// about 0.18 per side, above the 0.1 the mixer checks ask for.
SoundBuffer Beep() {
    SoundBuffer b;
    b.samples.assign(480, 0.25f);
    return b;
}

class AudioServiceTest : public ::testing::Test {
protected:
    // The members are built in this order, and it matters: the engine exists before the shared
    // service is fetched, and the sounds are added last. The count of three sounds checked below
    // relies on the service starting out empty for every test.
    platform::Engine engine;
    AudioService& audio = AudioService::Shared();
    SoundId throwSound = audio.AddSound("throw", Beep());
    SoundId coin = audio.AddSound("coin", Beep());
    SoundId music = audio.AddSound("music", Beep());

    // Reads the recorder's log, so it works only until a test installs a mixer backend. From then
    // on headless() returns null.
    const std::vector<platform::audio::PlayedSound>& Played() { return audio.headless()->played(); }
    void Request(SoundId id, float volume, float pan = 0.0f) {
        VoiceParams p;
        p.volume = volume;
        p.pan = pan;
        audio.Play(id, p);
    }
};

TEST_F(AudioServiceTest, NamesFindTheirSoundsAndANameIsAddedOnce) {
    EXPECT_EQ(audio.Find("coin"), coin);
    EXPECT_EQ(audio.Name(coin), "coin");
    EXPECT_EQ(audio.Find("nothing"), platform::audio::kNoSound);
    // Adding a known name again returns the existing id, even with a different buffer, and the
    // count stays at three.
    EXPECT_EQ(audio.AddSound("coin", SoundBuffer{}), coin);
    EXPECT_EQ(audio.soundCount(), 3);
    EXPECT_EQ(audio.Name(99), "");
    audio.Play(99);  // an unknown id is ignored
    engine.RunFrames(1, 0.02f);
    EXPECT_TRUE(Played().empty());
}

TEST_F(AudioServiceTest, ACrowdThrowingInOneFrameIsOneLouderSound) {
    // The pans alternate, 25 requests on each side, so their mean is 0. Adding up the volumes
    // would give 50 * 0.3 = 15. The merged sound must instead be louder than 0.45 but stay within
    // 0.3 times the gain limit.
    for (int i = 0; i < 50; ++i) Request(throwSound, 0.3f, i % 2 ? 0.2f : -0.2f);
    Request(coin, 0.5f);
    EXPECT_TRUE(Played().empty()) << "requests wait for the end of the frame";
    engine.RunFrames(1, 0.02f);
    ASSERT_EQ(Played().size(), 2u);
    const auto& merged = Played()[0];
    EXPECT_EQ(merged.sound, throwSound);
    EXPECT_EQ(merged.count, 50);
    EXPECT_GT(merged.params.volume, 0.3f * 1.5f);
    EXPECT_LE(merged.params.volume, 0.3f * AudioService::kMergedGainLimit + 1e-6f);
    EXPECT_NEAR(merged.params.pan, 0.0f, 1e-6f);
    // A merged sound gets a small pitch variation, so only its range can be checked, not an exact
    // value.
    EXPECT_NEAR(merged.params.pitch, 1.0f, AudioService::kMergedPitchSpread + 1e-6f);
    // Merged sounds are played in the order of their first request, so the coin comes second.
    EXPECT_EQ(Played()[1].count, 1);
    EXPECT_EQ(Played()[1].params.volume, 0.5f) << "a single request is played as asked";

    // The next frame starts afresh.
    Request(throwSound, 0.3f);
    engine.RunFrames(1, 0.02f);
    ASSERT_EQ(Played().size(), 3u);
    EXPECT_EQ(Played()[2].count, 1);
}

// Not on the fixture: only one engine lives at a time, and this test needs two in turn.
TEST(AudioServiceSpread, LeavesTheGamesRandomGeneratorAlone) {
    platform::EngineOptions options;
    options.seed = 7;
    // Four raw values are enough to reveal a shift, since one extra draw by the audio service
    // would move the whole sequence along.
    auto draws = [](platform::Engine& e) {
        std::vector<std::uint64_t> out;
        for (int i = 0; i < 4; ++i) out.push_back(e.random().Bits());
        return out;
    };
    std::vector<std::uint64_t> quiet;
    {
        // The inner scope destroys this engine before the next one is built. Both use seed 7 and
        // run three frames, so sound is the only difference between them.
        platform::Engine other(options);
        other.RunFrames(3, 0.02f);
        quiet = draws(other);
    }
    platform::Engine loud(options);
    AudioService& service = AudioService::Shared();
    const SoundId id = service.AddSound("throw", Beep());
    for (int frame = 0; frame < 3; ++frame) {
        // Twenty requests per frame force a merge, the step that needs a random pitch.
        for (int i = 0; i < 20; ++i) service.Play(id);
        loud.RunFrames(1, 0.02f);
    }
    EXPECT_EQ(draws(loud), quiet);
}

TEST_F(AudioServiceTest, MutingDropsEffectsAndStopsTheMusicUntilSoundComesBack) {
    // Music does not wait for the end of the frame as effects do: it is playing, and noted by the
    // recorder, as soon as this call returns.
    audio.PlayMusic(music, 0.3f);
    ASSERT_TRUE(audio.headless()->musicPlaying());
    audio.PlayMusic(music, 0.3f);  // already playing: not started twice
    EXPECT_EQ(Played().size(), 1u);

    audio.SetMuted(true);
    EXPECT_FALSE(audio.headless()->musicPlaying());
    // This request is discarded, not held back. After unmuting, the log grows by the music alone.
    Request(coin, 1.0f);
    engine.RunFrames(2, 0.02f);
    EXPECT_EQ(Played().size(), 1u) << "a muted service plays nothing";

    // The service remembers which music was wanted and starts it again as a new looping sound,
    // which is why the log gains a second entry without a frame being run.
    audio.SetMuted(false);
    EXPECT_TRUE(audio.headless()->musicPlaying());
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_TRUE(Played()[1].params.loop);
    EXPECT_EQ(Played()[1].params.bus, platform::audio::Bus::Music);
}

TEST_F(AudioServiceTest, ThePausedEngineIsSilent) {
    engine.time().SetPaused(true);
    // The service learns of the pause while a frame runs, so a frame is needed after each change
    // before paused() can be checked.
    engine.RunFrames(1, 0.02f);
    EXPECT_TRUE(audio.paused());
    Request(coin, 1.0f);
    engine.RunFrames(1, 0.02f);
    EXPECT_TRUE(Played().empty());
    engine.time().SetPaused(false);
    engine.RunFrames(1, 0.02f);
    EXPECT_FALSE(audio.paused());
    // The log ends with a single entry, so the coin requested during the pause was dropped and
    // does not sound late.
    Request(coin, 1.0f);
    engine.RunFrames(1, 0.02f);
    EXPECT_EQ(Played().size(), 1u);
}

// A sound added with a renderer costs nothing behind the recorder: it is requested, merged and
// noted like any other, and rendered only when its samples are asked for or a backend that
// plays samples is installed (every waiting sound at once), or at once while one is.
TEST_F(AudioServiceTest, ARenderedOnDemandSoundIsRenderedOnlyWhenSomethingCanPlayIt) {
    // Counts how often a renderer really runs. The three sounds that use it share this counter, so
    // each expected value below is a running total.
    int renders = 0;
    auto beep = [&renders] {
        ++renders;
        return std::make_shared<const SoundBuffer>(Beep());
    };
    const SoundId late = audio.AddSound("late", beep);
    const SoundId later = audio.AddSound("later", beep);
    EXPECT_EQ(audio.AddSound("late", beep), late);
    audio.PlayMusic(later, 0.5f);
    for (int i = 0; i < 3; ++i) Request(late, 0.4f);
    engine.RunFrames(2, 0.02f);
    ASSERT_EQ(Played().size(), 2u);
    // The music was noted at once, while the three effect requests were merged when the frame
    // ended, so the music comes first in the log.
    EXPECT_EQ(Played()[0].sound, later);
    EXPECT_EQ(Played()[1].sound, late);
    EXPECT_EQ(Played()[1].count, 3);
    EXPECT_EQ(renders, 0);
    EXPECT_FALSE(audio.IsRendered(late));

    // The first request for the samples renders them and the result is kept, so the next line's
    // call gets the same buffer without rendering again.
    ASSERT_NE(audio.Buffer(late), nullptr);
    EXPECT_EQ(audio.Buffer(late)->samples.size(), 480u);
    EXPECT_EQ(renders, 1) << "asked for twice, rendered once";
    EXPECT_TRUE(audio.IsRendered(coin)) << "a sound added with samples";

    auto backend = std::make_unique<platform::audio::MixerAudioBackend>();
    // The reference is taken before ownership passes to the service. Moving the unique_ptr does
    // not move the backend, so the mixer stays valid for as long as the service keeps that
    // backend.
    platform::audio::Mixer& mixer = backend->mixer();
    audio.SetBackend(std::move(backend));
    // Only `later` was still waiting, so installing the backend raises the total from 1 to 2.
    // `late` keeps the samples it already has.
    EXPECT_EQ(renders, 2);
    EXPECT_TRUE(audio.IsRendered(later));
    const SoundId fresh = audio.AddSound("fresh", beep);
    EXPECT_EQ(renders, 3);
    Request(fresh, 1.0f);
    engine.RunFrames(1, 0.02f);
    std::vector<float> out(64);
    // Mixing 32 stereo frames fills all 64 floats, left and right in turn, so out[0] is the first
    // left sample.
    mixer.Mix(out.data(), 32);
    EXPECT_GT(out[0], 0.1f) << "the mixer plays what was rendered";
    EXPECT_EQ(renders, 3);
}

// A renderer that makes nothing leaves a silent sound, not a missing one.
TEST_F(AudioServiceTest, ARendererThatMakesNothingGivesASilentSound) {
    const SoundId none =
        audio.AddSound("none", [] { return std::shared_ptr<const SoundBuffer>(); });
    // The null result is replaced by an empty buffer, so callers get a valid pointer with no
    // samples behind it.
    ASSERT_NE(audio.Buffer(none), nullptr);
    EXPECT_TRUE(audio.Buffer(none)->samples.empty());
    audio.SetBackend(std::make_unique<platform::audio::MixerAudioBackend>());
    Request(none, 1.0f);
    engine.RunFrames(1, 0.02f);
}

// The mixer backend hears the pause and the mute too.
TEST_F(AudioServiceTest, AMixerBackendFollowsMuteAndPause) {
    auto backend = std::make_unique<platform::audio::MixerAudioBackend>();
    platform::audio::Mixer& mixer = backend->mixer();
    audio.SetBackend(std::move(backend));
    EXPECT_EQ(audio.headless(), nullptr);
    // Muting reaches the mixer straight away, whereas the pause below is passed on only when a
    // frame runs.
    audio.SetMuted(true);
    EXPECT_TRUE(mixer.muted());
    engine.time().SetPaused(true);
    engine.RunFrames(1, 0.02f);
    EXPECT_TRUE(mixer.paused());
    audio.SetMuted(false);
    engine.time().SetPaused(false);
    engine.RunFrames(1, 0.02f);
    EXPECT_FALSE(mixer.muted());
    EXPECT_FALSE(mixer.paused());
    // Requested only after mute and pause have both been lifted, since either one would have
    // discarded it.
    Request(coin, 1.0f);
    engine.RunFrames(1, 0.02f);
    std::vector<float> out(64);
    mixer.Mix(out.data(), 32);
    EXPECT_GT(out[0], 0.1f);
}

}  // namespace
