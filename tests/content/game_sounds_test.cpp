// The game's sounds as its synthesizer renders them: each one sounds, stays finite and within
// range and ends within its length; the music loop joins without a click.
#include "content/sounds/game_sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"

namespace {

using content::GameSound;

TEST(GameSounds, EverySoundIsAudibleFiniteInRangeAndWithinItsLength) {
    std::set<std::string> names;
    // The cast relies on the sounds being numbered from 0 to the count minus one without gaps.
    for (int i = 0; i < content::kGameSoundCount; ++i) {
        const auto sound = static_cast<GameSound>(i);
        const std::string name(content::GameSoundName(sound));
        SCOPED_TRACE(name);
        names.insert(name);
        const platform::audio::SoundBuffer b = content::RenderGameSound(sound);
        ASSERT_FALSE(b.samples.empty());
        // The small allowance absorbs rounding when a sample count is turned into seconds.
        EXPECT_LE(b.seconds(), content::GameSoundMaxSeconds(sound) + 1e-6);
        double energy = 0.0;
        float top = 0.0f;
        for (float s : b.samples) {
            // Checked before the maximum is taken, because std::max(top, NaN) keeps `top` and
            // would hide the bad sample.
            ASSERT_TRUE(std::isfinite(s));
            top = std::max(top, std::fabs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(top, 1.0f);
        EXPECT_GT(top, 0.2f) << "too quiet to hear";
        // The root mean square catches a sound that is one spike in silence: a single sample of
        // 1.0 among 40000 passes the peak check but gives only 0.005 here.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(b.samples.size())), 0.01);
        // Music is left out because its last sample runs on into its first; the next test checks
        // that join.
        if (sound != GameSound::Music) {
            EXPECT_LT(std::fabs(b.samples.back()), 1e-3f) << "ends on a click";
        }
    }
    // Two sounds with the same name would collapse into one entry and leave the set short.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(content::kGameSoundCount));
}

TEST(GameSounds, TheMusicLoopJoinsWithoutAJump) {
    const platform::audio::SoundBuffer music = content::RenderGameSound(GameSound::Music);
    // No step from the last sample to the first larger than the loop's own steps.
    float largest = 0.0f;
    for (std::size_t i = 1; i < music.samples.size(); ++i)
        largest = std::max(largest, std::fabs(music.samples[i] - music.samples[i - 1]));
    // If the steepest step inside the loop is 0.1, a join of 0.08 passes and one of 0.3 fails.
    EXPECT_LE(std::fabs(music.samples.front() - music.samples.back()), largest);
}

TEST(GameSounds, RegisteringTwiceRendersOnce) {
    platform::Engine engine;
    auto& audio = platform::audio::AudioService::Shared();
    content::RegisterGameSounds(audio);
    ASSERT_EQ(audio.soundCount(), content::kGameSoundCount);
    const platform::audio::SoundBuffer* coin = audio.Buffer(audio.Find("coin"));
    content::RegisterGameSounds(audio);
    EXPECT_EQ(audio.soundCount(), content::kGameSoundCount);
    // The count alone would not show a sound rendered again under its old name; an unchanged
    // buffer address does.
    EXPECT_EQ(audio.Buffer(audio.Find("coin")), coin);
}

}  // namespace
