// The shipped level scene's screen UI, played through the engine's input as a finger would: the
// upgrade buttons each take the press at their own centre and slide away with the start, the
// settings panel and its haptics switch, the first level's tutorial, the end panels' openings
// and the developer tools.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/level_scene.h"
#include "content/templates/panel_templates.h"
#include "economy/incremental_button.h"
#include "economy/incremental_manager.h"
#include "economy/save_data.h"
#include "economy/upgrade_manager.h"
#include "feedback/haptic_manager.h"
#include "feedback/settings_control.h"
#include "frame/game_flow_actions.h"
#include "frame/level_manager.h"
#include "frame/player_pref_constants.h"
#include "frame/save_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/haptics/haptic_service.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "run/game_manager.h"
#include "support/shipped_content.h"
#include "tools/screenshot_taker.h"

namespace {

using Prefs = Reusable::Save::PlayerPrefConstants;
// A fixed step, so the frame counts below are also times: 40 frames are about 0.67 s and 120 are 2
// s.
constexpr float kFrame = 1.0f / 60.0f;
// Where a finger starts the run: upper middle of a full-HD portrait screen, clear of buttons.
constexpr glm::vec2 kRest{540.0f, 1300.0f};

// Open must come first in each test, as it makes the engine that the other helpers use. After that
// a test feeds pointer events in screen pixels, runs whole frames and looks at the scene by object
// name. Screen y grows upward, so a rect whose max.y is below 0 has left through the bottom edge.
class LevelSceneUiTest : public ::testing::Test {
protected:
    // The level scene of `level` on a `screen` in pixels, its start locks open.
    void Open(int level, glm::vec2 screen = {1080.0f, 1920.0f}, bool developer = false) {
        platform::EngineOptions options;
        options.developerMode = developer;
        // Assigning the new engine straight away would construct it while the old one still lived,
        // which matters in the tests that call Open more than once.
        engine.reset();  // one engine at a time
        engine = std::make_unique<platform::Engine>(options);
        engine->input().SetScreenSize(screen);
        // The preferences go in before the scene loads, so the level is built from them. The level
        // number is written under two keys, and the entries of `stored` come last, so they win
        // over both if a key repeats.
        engine->prefs().SetInt(Prefs::CURRENT_LEVEL_KEY, level);
        engine->prefs().SetInt(std::string(Prefs::GAME_TYPE_KEY) + "0", level);
        for (const auto& [key, value] : stored) engine->prefs().SetInt(key, value);
        content::RegisterLevelScenes(
            *engine, std::make_shared<content::LevelSceneContent>(
                         content::PrepareLevelScenes(testsupport::ShippedContent())));
        engine->LoadScene(0);
        // Tests tap to start right after Open, so this wait has to outlast the start locks.
        Frames(40);
    }

    void Frames(int n) { engine->RunFrames(n, kFrame); }
    platform::SceneObject* Find(const char* name) { return engine->scene().Find(name); }

    // The object must have a RectTransform, because the result of GetComponent is used unchecked.
    // The rect is read at the moment of the call, so a sliding object gives its current place.
    static platform::UiRect Rect(const platform::SceneObject& o) {
        return o.GetComponent<platform::RectTransform>()->ScreenRect();
    }
    // The move comes before the down, so the pointer is already at p when the press lands. The
    // finger then stays down through later frames until Release is called.
    void Press(glm::vec2 p) {
        engine->input().FeedPointerMove(p);
        engine->input().FeedPointerDown(p);
        Frames(1);
    }
    void Release(glm::vec2 p) {
        engine->input().FeedPointerUp(p);
        Frames(1);
    }
    // Press and release fall in two separate frames, so a tap takes two frames of game time.
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }
    // A missing object fails the test but returns only from this helper, so the calling test
    // carries on after it.
    void Tap(const char* name) {
        platform::SceneObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name;
        Tap(Rect(*object).center());
    }
    static bool Started() { return GameManager::Instance()->isGameStarted; }

    // Every upgrade button: the row's, then the upgrade panel's two.
    std::vector<platform::Button*> UpgradeButtons() {
        // The order matters: the first test treats index 3 and up as the panel's two. The pointers
        // belong to the loaded scene, so they have to be collected again after a LoadScene.
        std::vector<platform::Button*> buttons;
        for (IncrementalButton* b : engine->scene().FindObjectsOfType<IncrementalButton>())
            buttons.push_back(b->Object().GetComponent<platform::Button>());
        buttons.push_back(UpgradeManager::instance()->addMemberButton.Get());
        buttons.push_back(UpgradeManager::instance()->incomeUpgradeButton.Get());
        return buttons;
    }

    // Extra integer preferences for the next Open. They stay in place for later calls in the same
    // test until they are replaced.
    std::vector<std::pair<std::string, int>> stored;
    std::unique_ptr<platform::Engine> engine;
};

TEST_F(LevelSceneUiTest, EveryUpgradeButtonTakesThePressAtItsCentreOnEveryPortraitScreen) {
    // The first two screens share the 9:16 shape at different sizes, 600x1300 is narrower (about
    // 0.46 wide to 1 high) and 768x1024 is wider (0.75), so both the scaling and the layout are
    // put to the test.
    for (glm::vec2 screen :
         {glm::vec2(1080, 1920), glm::vec2(540, 960), glm::vec2(600, 1300), glm::vec2(768, 1024)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        Open(2, screen);
        // The money is written straight into the save data, so both managers are then told to look
        // at it again. Without that the buttons could still reflect the earlier balance when
        // IsPressable is checked.
        GameData::SaveData::SetMoneyValue(100000.0f);
        UpgradeManager::instance()->SetButtonPriceAndInteractibility();
        IncrementalManager::instance()->CheckAffordability();
        Frames(2);
        const std::vector<platform::Button*> buttons = UpgradeButtons();
        // Three from the row plus two from the panel. This has to hold before the loop at the end
        // starts from index 3.
        ASSERT_EQ(buttons.size(), 5u);
        auto* ui = engine->GetSystem<platform::UiSystem>();
        const float rowTop = Rect(*Find("Upgrade")).max.y;
        for (platform::Button* button : buttons) {
            ASSERT_TRUE(button && button->IsPressable()) << "from level 2 on, with money";
            SCOPED_TRACE(button->Object().name());
            const platform::UiRect r = Rect(button->Object());
            // The raycast must give back this very button, so another button lying over its centre
            // fails the check.
            EXPECT_EQ(ui->RaycastButton(r.center()), button);
            EXPECT_GT(r.min.y, 0.0f);
        }
        // The panel's two sit above the row.
        for (std::size_t i = 3; i < buttons.size(); ++i) {
            EXPECT_GT(Rect(buttons[i]->Object()).min.y, rowTop);
        }
    }
}

TEST_F(LevelSceneUiTest, TheUpgradesSlideOutOfTheScreenWhenTheRunStartsAndComeBackWithTheNextRun) {
    Open(2);
    GameData::SaveData::SetMoneyValue(100000.0f);
    const std::vector<platform::Button*> buttons = UpgradeButtons();
    // The finger goes down and is held for the whole slide; it is lifted only just before the
    // scene loads again.
    Press(kRest);
    ASSERT_TRUE(Started());
    Frames(40);
    for (platform::Button* button : buttons) {
        SCOPED_TRACE(button->Object().name());
        EXPECT_TRUE(button->Object().activeInHierarchy()) << "slid away, not switched off";
        EXPECT_LT(Rect(button->Object()).max.y, 0.0f);
    }
    Release(kRest);
    engine->LoadScene(engine->activeSceneIndex());
    Frames(40);
    // The load replaces the scene's objects, so the buttons are gathered afresh and the earlier
    // list is not touched again.
    for (platform::Button* button : UpgradeButtons()) {
        EXPECT_GT(Rect(button->Object()).min.y, 0.0f) << button->Object().name();
    }
}

TEST_F(LevelSceneUiTest, TheSettingsPanelTakesEveryPressUntilClosedAndTheRunStartsOnlyAfter) {
    Open(1);
    Tap(content::kSettingsButtonName);
    EXPECT_NE(Find(content::kSettingsPanelName), nullptr);
    EXPECT_FALSE(Started()) << "the gear's press is the gear's";
    // The same spot is tapped again once the panel is closed, and there it does start the run.
    // That shows it was the open panel that held this tap back.
    Tap(kRest);
    EXPECT_FALSE(Started()) << "the dimmed screen keeps presses from the game";
    EXPECT_NE(Find(content::kSettingsPanelName), nullptr);
    Tap(content::kSettingsCloseButtonName);
    EXPECT_EQ(Find(content::kSettingsPanelName), nullptr);
    EXPECT_FALSE(Started());
    Tap(kRest);
    EXPECT_TRUE(Started());
    EXPECT_NE(Find(content::kSettingsButtonName), nullptr) << "still there while running";
}

TEST_F(LevelSceneUiTest, TheSettingsButtonGoesWhenTheLevelEndsEitherWay) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "failed");
        Open(1);
        Tap(kRest);
        // Ending the level directly gives both outcomes without playing the run to its end. Each
        // pass opens a new engine, so the win leaves nothing behind for the fail.
        GameManager::Instance()->LevelEnd(won);
        Frames(1);
        EXPECT_EQ(Find(content::kSettingsButtonName), nullptr);
    }
}

// The count is a running total of the shared service, so a test has to compare it with a value
// taken earlier and never with a fixed number. It needs the headless service.
long long Recorded() {
    return platform::HapticService::Shared().headless()->totalCount();
}

// Every kind of pulse the game asks for.
void EveryPulse() {
    // The manager is looked up on every call, so after a scene load the pulses go through the
    // current one.
    General::HapticManager* m = General::HapticManager::instance();
    ASSERT_NE(m, nullptr);
    // Nine requests, which is the 9 the haptics test adds to its count; a pulse added here changes
    // that number too.
    for (auto pulse : {&General::HapticManager::LightImpact, &General::HapticManager::SoftImpact,
                       &General::HapticManager::MediumImpact, &General::HapticManager::RigidImpact,
                       &General::HapticManager::HeavyImpact, &General::HapticManager::Success,
                       &General::HapticManager::Fail, &General::HapticManager::Warning,
                       &General::HapticManager::Selection}) {
        (m->*pulse)();
    }
}

// Reads the label the player sees, so the tests check the shown state apart from the stored
// preference.
std::string Toggle(platform::Engine& engine) {
    auto* control = engine.scene().FindObjectOfType<General::UI_Scripts::SettingsControl>();
    return std::string(control->hapticText->text());
}

TEST_F(LevelSceneUiTest, HapticsSwitchedOffSilenceEveryPulseInThisSceneAndTheNext) {
    Open(1);
    EXPECT_EQ(Toggle(*engine), "Haptic On");
    long long before = Recorded();
    EveryPulse();
    EXPECT_EQ(Recorded(), before + 9) << "on: one pulse a request";
    Tap(content::kSettingsButtonName);
    Tap(content::kHapticButtonName);
    EXPECT_EQ(Toggle(*engine), "Haptic Off");
    // The fallback is 1, so a preference that was never written fails here and cannot pass for
    // off.
    EXPECT_EQ(engine->prefs().GetInt("isHapticAllowed", 1), 0);
    Tap(content::kSettingsCloseButtonName);
    // Counted anew after the taps, so any pulse they made themselves stays out of the comparison.
    before = Recorded();
    EveryPulse();
    EXPECT_EQ(Recorded(), before);
    engine->LoadScene(engine->activeSceneIndex());
    Frames(5);
    EXPECT_EQ(Toggle(*engine), "Haptic Off");
    // `before` is deliberately still the count from before the load, so the load and its five
    // frames must not pulse either.
    EveryPulse();
    EXPECT_EQ(Recorded(), before) << "the next scene keeps the choice";
}

TEST_F(LevelSceneUiTest, TheTutorialShowsOnlyOnTheFirstLevelOfASaveThatHasNotSeenIt) {
    struct Case {
        const char* name;
        int level;
        std::vector<std::pair<std::string, int>> stored;
        bool shown;
    };
    const Case cases[] = {{"first level, fresh save", 1, {}, true},
                          {"second level, fresh save", 2, {}, false},
                          {"first level, tutorial seen", 1, {{"isTutorialEnd", 1}}, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // This has to be set before Open, which copies it into the preferences ahead of building
        // the scene. The empty lists also clear what the previous case left.
        stored = k.stored;
        Open(k.level);
        EXPECT_EQ(Find(content::kHoldAndDragHintName) != nullptr, k.shown);
        EXPECT_EQ(Find(content::kTutorialHandName) != nullptr, k.shown);
        EXPECT_EQ(Find(content::kTutorialPanelName) != nullptr, k.shown);
    }
}

TEST_F(LevelSceneUiTest, TheTutorialHandGlidesUntilTheFirstDragEndsTheTutorialForGood) {
    Open(1);
    platform::SceneObject* hand = Find(content::kTutorialHandName);
    ASSERT_NE(hand, nullptr);
    const glm::vec3 a = hand->transform().position();
    Frames(20);
    const glm::vec3 b = hand->transform().position();
    // In 20 frames, a third of a second, the hand must move more than 0.3 sideways while its
    // height stays the same.
    EXPECT_GT(std::abs(b.x - a.x), 0.3f) << "the hand shows the sideways drag";
    EXPECT_NEAR(b.y, a.y, 1e-3f);
    // A tap starts the run but is no drag: the hint stays, and follows the crowd ahead.
    Tap(kRest);
    ASSERT_TRUE(Started());
    Frames(60);
    EXPECT_NE(Find(content::kHoldAndDragHintName), nullptr);
    EXPECT_GT(hand->transform().position().z, a.z + 1.0f);
    // With the finger still down, moving it 60 pixels to the right makes this a drag, unlike the
    // tap before. One frame later the hint and the hand must be gone, so `hand` is not used from
    // here on.
    Press(kRest);
    engine->input().FeedPointerMove(kRest + glm::vec2(60.0f, 0.0f));
    Frames(1);
    EXPECT_EQ(Find(content::kHoldAndDragHintName), nullptr);
    EXPECT_EQ(Find(content::kTutorialHandName), nullptr);
    // The fallback is 0, so only a value really written passes. The load that follows runs in the
    // same engine and so reads the same preferences.
    EXPECT_EQ(engine->prefs().GetInt("isTutorialEnd", 0), 1);
    Release(kRest);
    engine->LoadScene(engine->activeSceneIndex());
    Frames(5);
    EXPECT_EQ(Find(content::kTutorialPanelName), nullptr) << "never again";
}

TEST_F(LevelSceneUiTest, EndPanelsShowTheirButtonOnlyOnceOpenedAndTheButtonMovesOn) {
    struct Case {
        bool won;
        const char* canvas;
        const char* button;
        int nextLevel;
    };
    // A win on level 1 moves on to level 2, while a fail stays on level 1.
    for (const Case& k : {Case{true, "LevelWinCanvas", content::kNextButtonName, 2},
                          Case{false, "LevelFailedCanvas", content::kRetryButtonName, 1}}) {
        SCOPED_TRACE(k.canvas);
        Open(1);
        Tap(kRest);
        GameManager::Instance()->LevelEnd(k.won);
        // Waits at most 300 frames, or 5 s, for the canvas. Going one frame at a time catches it
        // as it appears, when the top bar is still above its resting place.
        int frames = 0;
        while (!Find(k.canvas) && frames++ < 300) Frames(1);
        ASSERT_NE(Find(k.canvas), nullptr);
        platform::SceneObject* bar = Find("TopBar");
        ASSERT_NE(bar, nullptr);
        auto* barRect = bar->GetComponent<platform::RectTransform>();
        EXPECT_GT(barRect->anchoredPosition().y, 400.0f) << "the top bar drops in from above";
        // Counts the frames from the canvas appearing to its button appearing. The tolerance below
        // allows roughly 27 to 33 frames, so opening both together or much later fails.
        int opening = 0;
        while (!Find(k.button) && opening++ < 120) Frames(1);
        EXPECT_NEAR(opening * kFrame, 0.5f, 0.05f) << "the button waits for the opening";
        EXPECT_NEAR(barRect->anchoredPosition().y, 315.0f, 1.0f);
        // Taken just before the tap, so the check sees exactly one load caused by the button.
        const int loads = engine->sceneLoads();
        Tap(k.button);
        Frames(2);
        EXPECT_EQ(engine->sceneLoads(), loads + 1);
        EXPECT_EQ(Reusable::Save::SaveSystem::Instance()->currentLevel, k.nextLevel);
    }
}

TEST_F(LevelSceneUiTest, DeveloperToolsComeOnlyInDeveloperModeWhereKeyNCompletesTheLevel) {
    Open(1, {1080.0f, 1920.0f}, false);
    EXPECT_EQ(Find(content::kDeveloperToolsName), nullptr);
    Open(1, {1080.0f, 1920.0f}, true);
    platform::SceneObject* tools = Find(content::kDeveloperToolsName);
    ASSERT_NE(tools, nullptr);
    auto* screenshots = tools->GetComponent<ScreenshotTaker>();
    ASSERT_NE(screenshots, nullptr);
    EXPECT_EQ(screenshots->ssKey, platform::Key::P) << "Escape closes the window";
    EXPECT_EQ(screenshots->Resolutions.size(), 3u);
    // The key goes down in one frame and up in the next, so the game gets a full frame with it
    // held.
    engine->input().FeedKey(platform::Key::N, true);
    Frames(1);
    engine->input().FeedKey(platform::Key::N, false);
    Frames(1);
    EXPECT_TRUE(Reusable::Managers::LevelManager::Instance()->levelCompleted);
}

}  // namespace
