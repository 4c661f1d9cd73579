// Canvas states over a level scene, the victory and defeat timings, and leaving a level.
#include "frame/level_canvas_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "feedback/haptic.h"
#include "feedback/haptic_manager.h"
#include "frame/level_loader.h"
#include "frame_fixture.h"
#include "platform/haptics/haptic_service.h"

namespace frame_testing {
namespace {

using Reusable::Actions::GameFlowActions;
using Reusable::UI::LevelCanvasManager;

// The canvases and effects of one level scene, as handles so they survive scene loads safely.
struct Canvases {
    platform::Handle<platform::SceneObject> start, inGame, failed, winA, winB, effect;
    platform::Handle<LevelCanvasManager> manager;
};

// Builds the skeleton of a level scene with a canvas manager; every canvas starts active.
Canvases BuildLevel(platform::Scene& scene,
                    const std::function<void(LevelCanvasManager&)>& setup = nullptr) {
    Canvases c;
    platform::BuildScope build(scene);
    // The hub and the save system come before the canvas manager in scene order, as in
    // MakeHubAndSave.
    scene.CreateObject("GameFlowActions").AddComponent<GameFlowActions>();
    scene.CreateObject("SaveSystem").AddComponent<Reusable::Save::SaveSystem>();
    c.start = &scene.CreateObject("Start");
    c.inGame = &scene.CreateObject("InGame");
    c.failed = &scene.CreateObject("Failed");
    c.winA = &scene.CreateObject("WinA");
    c.winB = &scene.CreateObject("WinB");
    c.effect = &scene.CreateObject("Confetti");
    // Starts hidden, so seeing it active means the manager switched the effect on.
    c.effect->SetActive(false);
    c.winB->SetActive(false);  // only in the list when a test adds it
    auto& m = scene.CreateObject("Canvases").AddComponent<LevelCanvasManager>();
    m.levelStartCanvas = c.start;
    m.inGameCanvas = c.inGame;
    m.levelFailedCanvas = c.failed;
    // With a single entry the random choice of a win canvas has one possible result, so most tests
    // can expect "winA".
    m.levelWinCanvasList = {c.winA};
    m.particleInstantiateTransforms = {c.effect};
    // Runs inside the build scope and after the default wiring, so it can override any field.
    // Changes made once BuildLevel has returned are too late for values fixed at creation, such as
    // the delays.
    if (setup) setup(m);
    c.manager = &m;
    return c;
}

// Lists the active objects in a fixed order, not the order they appeared in, with a space after
// each name: the start and in-game canvases give "start inGame ". Handles that no longer lead to
// an object are skipped.
std::string Shown(const Canvases& c) {
    std::string out;
    const std::pair<const char*, platform::SceneObject*> all[] = {
        {"start ", c.start.Get()}, {"inGame ", c.inGame.Get()}, {"failed ", c.failed.Get()},
        {"winA ", c.winA.Get()},   {"winB ", c.winB.Get()},     {"effect ", c.effect.Get()}};
    for (const auto& [name, object] : all) {
        if (object && object->activeSelf()) out += name;
    }
    return out;
}

class LevelCanvasManagerTest : public DiskFrameTest {
protected:
    Canvases level;
};

TEST_F(LevelCanvasManagerTest, FirstSceneOfTheLaunchShowsTheStartCanvasAndStoresTheFlag) {
    level = BuildLevel(scene());
    // The failed and win canvases were active in the skeleton, so their absence shows that the
    // manager hid them.
    EXPECT_EQ(Shown(level), "start inGame ") << "the in-game canvas keeps its scene state";
    // The default of 7 is a value the manager does not write here, so a missing key cannot pass
    // for the stored -1.
    EXPECT_EQ(Reopen().GetInt("displayStartCanvas", 7), -1) << "written to disk at once";

    GameFlowActions::Instance()->LevelStarted();
    EXPECT_EQ(Shown(level), "inGame ");
}

TEST_F(LevelCanvasManagerTest, LaterScenesSkipTheStartCanvasUntilTheQuitResetsTheFlag) {
    // Has to be stored before the level is built, because the manager decides on the start canvas
    // as it comes up.
    prefs().SetInt("displayStartCanvas", -1);  // a launch that ended without the quit notice
    level = BuildLevel(scene());
    EXPECT_EQ(Shown(level), "inGame ");

    engine.Quit();
    // The quit puts 0 on disk, so the next launch begins with the start canvas again.
    EXPECT_EQ(Reopen().GetInt("displayStartCanvas", 7), 0);
}

TEST_F(LevelCanvasManagerTest, LevelCreatedAfterTheCanvasManagerHidesTheStartCanvas) {
    level = BuildLevel(scene());
    GameFlowActions::Instance()->LevelCreated();
    EXPECT_EQ(Shown(level), "inGame ");
}

TEST_F(LevelCanvasManagerTest, VictoryShowsEffectsAfterOneSecondAndTheWinCanvasAfterTwo) {
    for (bool effectsPlaced : {false, true}) {
        SCOPED_TRACE(effectsPlaced);
        // The flag goes in through the setup callback. When it is true, the effect must stay off
        // for the whole sequence.
        level = BuildLevel(scene(),
                           [&](LevelCanvasManager& m) { m.particleElleKonuldu = effectsPlaced; });
        GameFlowActions::Instance()->LevelStarted();
        GameFlowActions::Instance()->LevelCompleted(Reusable::Managers::LevelType_3);
        // The checks fall at 0.96, 1.04, 1.94 and 2.02 seconds after the victory, just before and
        // just after each of the two delays.
        RunFor(0.96f);
        EXPECT_EQ(Shown(level), "inGame ");
        RunFor(0.08f);
        EXPECT_EQ(Shown(level), effectsPlaced ? "inGame " : "inGame effect ");
        RunFor(0.9f);
        EXPECT_EQ(Shown(level), effectsPlaced ? "inGame " : "inGame effect ");
        RunFor(0.08f);
        // The win canvas takes the place of the in-game one, while an effect already showing stays
        // on.
        EXPECT_EQ(Shown(level), effectsPlaced ? "winA " : "winA effect ");
        // Clears the scene so that the second round has one hub and one canvas manager, not two of
        // each.
        scene().Unload();
    }
}

TEST_F(LevelCanvasManagerTest, DefeatShowsTheFailedCanvasAfterOneSecond) {
    level = BuildLevel(scene());
    GameFlowActions::Instance()->LevelStarted();
    GameFlowActions::Instance()->LevelFailed();
    // The checks at 0.96 and 1.04 seconds enclose the delay of one second.
    RunFor(0.96f);
    EXPECT_EQ(Shown(level), "inGame ");
    RunFor(0.08f);
    EXPECT_EQ(Shown(level), "failed ");
}

TEST_F(LevelCanvasManagerTest, DelaysAreFixedWhenTheManagerIsCreated) {
    level = BuildLevel(scene());
    // Set after creation, so it changes nothing: the failed canvas is up after 1.04 seconds and
    // not after 5.
    level.manager->endScreenDelay = 5.0f;
    GameFlowActions::Instance()->LevelFailed();
    RunFor(1.04f);
    // LevelStarted was not raised, so the start canvas was still showing; the failed canvas
    // replaces that one too.
    EXPECT_EQ(Shown(level), "failed ");
}

TEST_F(LevelCanvasManagerTest, EachVictoryDrawsOneWinCanvasAfresh) {
    level = BuildLevel(scene(), [](LevelCanvasManager& m) {
        // The callback sees only the manager, not the handle of winB, so it repeats the first
        // entry to make the list two long. The second slot is replaced once BuildLevel has
        // returned.
        m.levelWinCanvasList.push_back(m.levelWinCanvasList.front());
    });
    level.manager->levelWinCanvasList[1] = level.winB;
    int seenA = 0, seenB = 0;
    for (int round = 0; round < 16; ++round) {
        // Both are hidden again so that a round sees only its own draw and not a canvas left from
        // the round before.
        level.winA->SetActive(false);
        level.winB->SetActive(false);
        // Called directly, without the hub, so one level can go through sixteen victories.
        level.manager->DisplayVictoryCanvas(Reusable::Managers::LevelType_1);
        RunFor(2.04f);
        const bool a = level.winA->activeSelf(), b = level.winB->activeSelf();
        EXPECT_NE(a, b) << "exactly one win canvas per victory";
        seenA += a;
        seenB += b;
    }
    // A draw made once and then kept would leave one counter at 0. With a fair draw for each
    // victory, the chance that a canvas is missed in all 16 rounds is 2 in 65536.
    EXPECT_GT(seenA, 0);
    EXPECT_GT(seenB, 0);
}

TEST_F(LevelCanvasManagerTest, RestartReloadsTheSceneWithoutTheStartCanvas) {
    // The builder runs on each load and refreshes the fixture's handles, so after the restart they
    // lead to the new scene's objects.
    engine.RegisterScene("Level", [this](platform::Scene& s) { level = BuildLevel(s); });
    engine.LoadScene(0);
    EXPECT_EQ(Shown(level), "start inGame ");

    GameFlowActions::Instance()->LevelFailed();
    RunFor(1.1f);
    level.manager->RestartLevel();
    // The restart is requested during play; one frame lets the reload happen before the result is
    // read.
    Frames(1);
    // One load by the test and one by the restart.
    EXPECT_EQ(engine.sceneLoads(), 2);
    // The first load stored the flag that suppresses the start canvas, and the reload in the same
    // launch finds it.
    EXPECT_EQ(Shown(level), "inGame ");
}

TEST_F(LevelCanvasManagerTest, NextLevelLoadsTheSceneOfTheCounter) {
    auto names = std::make_shared<Reusable::Managers::StringList>();
    names->items = {"L0", "L1", "L2"};
    auto status = std::make_shared<Reusable::Managers::BooleanList>();
    status->items = {true, true, true};
    for (const auto& name : names->items) {
        // The lists are captured by value as shared pointers, so the loaders of later scenes use
        // the same ones.
        engine.RegisterScene(name, [this, names, status](platform::Scene& s) {
            level = BuildLevel(s);
            auto& loader = Make<Reusable::Managers::LevelLoader>(s, "Loader", [&](auto& l) {
                // Keeps the loader from loading a scene as it wakes, so the load count below
                // covers only what the test asks for.
                l.preventLoadOnAwake = true;
                l.sceneNames = names;
                l.sceneActiveStatus = status;
            });
            (void)loader;
        });
    }
    engine.LoadScene("L1");  // counter 1 belongs to L1

    GameFlowActions::Instance()->LevelFailed();
    level.manager->LoadNextLevel();
    Frames(1);
    EXPECT_EQ(engine.activeSceneName(), "L1") << "a failure keeps the counter";
    // L1 was loaded a second time: staying on the level still means a fresh scene.
    EXPECT_EQ(engine.sceneLoads(), 2);

    // The completion raises the counter from 1 to 2, which selects "L2" at index 2. The handles
    // and the hub are by now those of the reloaded scene.
    GameFlowActions::Instance()->LevelCompleted(Reusable::Managers::LevelType_1);
    level.manager->LoadNextLevel();
    Frames(1);
    EXPECT_EQ(engine.activeSceneName(), "L2");
}

TEST_F(LevelCanvasManagerTest, EndCanvasesComeWithTheirHapticPulse) {
    struct Case {
        // Looks up the hub when it is called, not when the table is made, because each round
        // builds a new scene with its own hub.
        std::function<void()> end;
        platform::HapticFeedback pulse;
        float seconds;
    };
    const Case cases[] = {
        {[] { GameFlowActions::Instance()->LevelCompleted(Reusable::Managers::LevelType_1); },
         platform::HapticFeedback::Success, 2.0f},
        {[] { GameFlowActions::Instance()->LevelFailed(); }, platform::HapticFeedback::Failure,
         1.0f},
    };
    auto* recorder = platform::HapticService::Shared().headless();
    ASSERT_NE(recorder, nullptr);
    for (const Case& c : cases) {
        level = BuildLevel(scene());
        Make<Reusable::Singleton::Haptic>(scene(), "Haptic");
        Make<General::HapticManager>(scene(), "HapticManager");
        Frames(1);
        // Done after the first frame, so that pulses from earlier tests or from start-up do not
        // count. The recorder is shared and keeps them otherwise.
        recorder->Clear();
        c.end();
        // For the victory the checks fall at 1.96 and 2.04 seconds, for the defeat at 0.96 and
        // 1.04, so the pulse has to come together with the canvas.
        RunFor(c.seconds - 0.04f);
        EXPECT_TRUE(recorder->pulses().empty());
        RunFor(0.08f);
        // Stops the test unless there is exactly one pulse, which also guards the access to the
        // first element below.
        ASSERT_EQ(recorder->pulses().size(), 1u);
        EXPECT_EQ(recorder->pulses()[0].kind, c.pulse);
        scene().Unload();
    }
}

}  // namespace
}  // namespace frame_testing
