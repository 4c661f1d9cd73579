// The sounds of a real level, read from the audio service's recorder: played the way the
// centre bot plays (one tap to start, no steering), level 1 throws, hits and passes its doors,
// fills and pours its tube, opens and is paid by its end objects and wins, in that order, with
// what came in one frame merged; the sound toggle is stored, survives a relaunch and silences a
// whole level.
#include "feedback/sound_bindings.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/content_loader.h"
#include "content/level_scene.h"
#include "content/templates/panel_templates.h"
#include "feedback/settings_control.h"
#include "frame/player_pref_constants.h"
#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "run/game_manager.h"
#include "support/centre_tap.h"
#include "support/shipped_content.h"

namespace {

using Prefs = Reusable::Save::PlayerPrefConstants;
using General::SoundBindings;
using General::UI_Scripts::SettingsControl;
namespace fs = std::filesystem;

std::shared_ptr<const content::LevelSceneContent> Scenes() {
    return testsupport::ShippedLevelScenes();
}

std::unique_ptr<platform::Engine> LevelEngine(int level, const std::string& dataPath = "") {
    platform::EngineOptions options;
    options.seed = 7;
    options.dataPath = dataPath;
    auto engine = std::make_unique<platform::Engine>(options);
    engine->input().SetScreenSize({1080.0f, 1920.0f});
    engine->prefs().SetInt(Prefs::CURRENT_LEVEL_KEY, level);
    engine->prefs().SetInt(std::string(Prefs::GAME_TYPE_KEY) + "0", level);
    const auto scenes = Scenes();
    for (const std::string& name : scenes->content->tuning.sceneNames) {
        engine->RegisterScene(
            name, [scenes](platform::Scene& scene) { content::BuildLevelScene(scene, *scenes); });
    }
    engine->LoadScene(0);
    return engine;
}

// Plays for `seconds`, tapping to start like the centre bot.
void Play(platform::Engine& engine, float seconds) {
    testsupport::CentreTap tap;
    constexpr float kFrame = 1.0f / 60.0f;
    for (float t = 0.0f; t < seconds; t += kFrame) {
        tap.Feed(engine, t);
        engine.Tick(kFrame);
    }
}

platform::audio::AudioService& Audio(platform::Engine& engine) {
    return engine.GetOrAddSystem<platform::audio::AudioService>();
}

// The first frame each sound was heard in.
std::map<std::string, long long> FirstHeard(platform::Engine& engine) {
    std::map<std::string, long long> first;
    auto& audio = Audio(engine);
    for (const auto& s : audio.headless()->played()) first.emplace(audio.Name(s.sound), s.frame);
    return first;
}

std::string Describe(platform::Engine& engine) {
    std::string out;
    auto& audio = Audio(engine);
    for (const auto& s : audio.headless()->played()) {
        out += fmt::format("{} {} x{} v{:.2f} p{:.2f}\n", s.frame, audio.Name(s.sound), s.count,
                           s.params.volume, s.params.pitch);
    }
    return out;
}

TEST(SoundBindings, DoorPitchRisesWithTheBonusAndFallsForARedDoor) {
    struct Case {
        float change;
        float pitch;
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.4f, 1.2f}, Case{-0.4f, 0.8f}, Case{5.0f, 1.6f},
                         Case{-5.0f, 0.6f}}) {
        EXPECT_FLOAT_EQ(SoundBindings::DoorPassPitch(c.change), c.pitch) << c.change;
    }
}

TEST(SoundBindings, LevelOneSoundsInTheOrderThePlayerSeesItsMoments) {
    auto engine = LevelEngine(1);
    Play(*engine, 45.0f);
    ASSERT_TRUE(GameManager::Instance() && GameManager::Instance()->isGameFinished);
    auto& audio = Audio(*engine);
    ASSERT_NE(audio.headless(), nullptr);
    EXPECT_TRUE(audio.headless()->musicPlaying());
    const auto first = FirstHeard(*engine);
    const std::string log = Describe(*engine);
    const std::vector<std::string> order{"music",           "throw_knife",    "door_hit",
                                         "door_pass",       "lbs_flow",       "creator_tube",
                                         "end_object_open", "end_object_pay", "victory"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(first.count(order[i])) << order[i] << " never sounded:\n" << log;
        if (i > 0) {
            EXPECT_LE(first.at(order[i - 1]), first.at(order[i]))
                << order[i - 1] << " should come before " << order[i] << ":\n"
                << log;
        }
    }
    EXPECT_FALSE(first.count("defeat"));

    // One sound per name per frame: what came together was merged.
    std::set<std::pair<long long, int>> seen;
    for (const auto& s : audio.headless()->played()) {
        EXPECT_TRUE(seen.insert({s.frame, s.sound}).second)
            << audio.Name(s.sound) << " twice in frame " << s.frame;
        EXPECT_LE(s.params.volume, 2.0f);
    }

    // Level 1's doors are green: passing them sounds higher than plain.
    for (const auto& s : audio.headless()->played()) {
        if (audio.Name(s.sound) == "door_pass") {
            EXPECT_GT(s.params.pitch, 1.0f);
        }
    }

    // The recorder only notes what was played: no sound of the level was rendered for it.
    for (platform::audio::SoundId id = 0; id < audio.soundCount(); ++id)
        EXPECT_FALSE(audio.IsRendered(id)) << audio.Name(id);
}

class SoundToggle : public ::testing::Test {
protected:
    fs::path dir =
        fs::temp_directory_path() /
        fmt::format("sound_toggle_{}", ::testing::UnitTest::GetInstance()->random_seed());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static SettingsControl* Settings(platform::Engine& engine) {
        auto found = engine.scene().FindObjectsOfType<SettingsControl>(true);
        return found.empty() ? nullptr : found.front();
    }
    static void Press(platform::Engine& engine, const char* name) {
        platform::SceneObject* button = engine.scene().Find(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->GetComponent<platform::Button>()->Click()) << name;
        engine.Tick(1.0f / 60.0f);
    }
    // Opens the settings panel the way a player does, with the gear, once the start locks
    // have opened.
    static void OpenSettings(platform::Engine& engine) {
        engine.RunFrames(30, 1.0f / 60.0f);
        Press(engine, content::kSettingsButtonName);
    }
};

TEST_F(SoundToggle, AFreshInstallIsOnAPressSilencesAtOnceAndARelaunchStaysSilent) {
    {
        auto engine = LevelEngine(1, dir.string());
        engine->Tick(1.0f / 60.0f);
        SettingsControl* settings = Settings(*engine);
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->isSoundOn);
        EXPECT_EQ(engine->prefs().GetInt(SettingsControl::kSoundOnKey, -1), 1);
        EXPECT_FALSE(Audio(*engine).muted());
        EXPECT_TRUE(Audio(*engine).headless()->musicPlaying());

        OpenSettings(*engine);
        ASSERT_TRUE(settings->SoundButton);
        EXPECT_EQ(settings->soundText->text(), "Sound On");
        settings->SoundButton->Click();
        EXPECT_EQ(settings->soundText->text(), "Sound Off");
        EXPECT_EQ(settings->SoundImage->sprite(), settings->SoundOffSprite);
        EXPECT_EQ(engine->prefs().GetInt(SettingsControl::kSoundOnKey, -1), 0);
        EXPECT_TRUE(Audio(*engine).muted());
        EXPECT_FALSE(Audio(*engine).headless()->musicPlaying()) << "the music goes at once";
        ASSERT_TRUE(engine->prefs().Save());
    }
    auto engine = LevelEngine(1, dir.string());
    OpenSettings(*engine);
    SettingsControl* settings = Settings(*engine);
    ASSERT_TRUE(settings && settings->SoundButton);
    EXPECT_EQ(settings->soundText->text(), "Sound Off");
    Press(*engine, content::kSettingsCloseButtonName);
    Play(*engine, 45.0f);
    ASSERT_TRUE(GameManager::Instance() && GameManager::Instance()->isGameFinished);
    EXPECT_TRUE(Audio(*engine).muted());
    EXPECT_EQ(Audio(*engine).headless()->totalCount(), 0) << Describe(*engine);
    EXPECT_FALSE(Audio(*engine).headless()->musicPlaying());

    // Switched back on, the music starts again.
    settings->SoundButtonFunc();
    EXPECT_FALSE(Audio(*engine).muted());
    EXPECT_TRUE(Audio(*engine).headless()->musicPlaying());
}

// The toggle taps like every button, but only when it switches sound on: a player who
// switches sound off hears nothing more.
TEST_F(SoundToggle, TheToggleTapsWhenItSwitchesSoundOnAndNotWhenOff) {
    auto engine = LevelEngine(1);
    OpenSettings(*engine);
    SettingsControl* settings = Settings(*engine);
    ASSERT_TRUE(settings && settings->SoundButton);
    auto& audio = Audio(*engine);
    const platform::audio::SoundId tap = audio.Find("button_tap");
    auto taps = [&audio, tap] {
        return std::count_if(audio.headless()->played().begin(), audio.headless()->played().end(),
                             [tap](const auto& s) { return s.sound == tap; });
    };
    const auto before = taps();
    EXPECT_GE(before, 1) << "the gear tapped";
    Press(*engine, content::kSoundButtonName);
    EXPECT_TRUE(audio.muted());
    EXPECT_EQ(taps(), before);
    Press(*engine, content::kSoundButtonName);
    EXPECT_FALSE(audio.muted());
    EXPECT_EQ(taps(), before + 1);
}

}  // namespace
