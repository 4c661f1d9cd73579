// Follower, colour and material choice by level, the disablers and the developer test control.
#include <gtest/gtest.h>

#include "frame/background_color_change.h"
#include "frame/disable_on_fail.h"
#include "frame/disable_on_level_complete.h"
#include "frame/disable_on_level_start.h"
#include "frame/level2_manager.h"
#include "frame/level3_manager.h"
#include "frame/level_manager.h"
#include "frame/shared_material_color_changer.h"
#include "frame/target_follow.h"
#include "frame/test_actions.h"
#include "frame/test_control_behaviour.h"
#include "frame/touch_control_runner_drag.h"
#include "frame_fixture.h"
#include "platform/render/mesh_renderer.h"

namespace frame_testing {
namespace {

using Reusable::Actions::GameFlowActions;
using namespace Reusable::Utils;

using SceneUtilitiesTest = FrameTest;

// The target at (4, 5, 6) plus the offset (1, 2, -3) gives (5, 7, 3). With the height rule on, x
// and z are the same but y stays at the follower's own 9.
TEST_F(SceneUtilitiesTest, TargetFollowKeepsTheOffsetAndOptionallyItsHeight) {
    auto& target = scene().CreateObject("Target");
    for (bool keepHeight : {false, true}) {
        SCOPED_TRACE(keepHeight);
        // The target is shared by both passes and was moved by the first, so it goes back to the
        // origin.
        target.transform().SetPosition({0, 0, 0});
        auto& follower = Make<TargetFollow>(scene(), "Follower", [&](TargetFollow& f) {
            f.followTarget = &target;
            f.followOffset = {1, 2, -3};
            f.keepStartingYPosition = keepHeight;
        });
        // Placed before the first frame, so that 9 is the height the follower has when it starts
        // following.
        follower.transform().SetPosition({0, 9, 0});
        Frames(1);
        target.transform().SetPosition({4, 5, 6});
        Frames(1);
        EXPECT_EQ(follower.transform().position(),
                  keepHeight ? glm::vec3(5, 9, 3) : glm::vec3(5, 7, 3));
        // Runs for both settings; with the height rule on, this call moves y from 9 to 7.
        engine.NotifySettingsChanged(follower);
        EXPECT_EQ(follower.transform().position(), glm::vec3(5, 7, 3))
            << "the settings hook places it without the height rule";
        // Removes this pass's follower before the next pass makes its own.
        scene().Destroy(follower.Object());
        Frames(1);
    }
}

// A renderer with a shared material and the save system's counter at `level`.
class LevelPickTest : public FrameTest {
protected:
    void SetUp() override { MakeHubAndSave(); }
    // Sets the loaded counter directly, without the preferences. It must run before the first
    // frame of the component under test, since that is when the level is used to pick.
    void AtLevel(int level) { Reusable::Save::SaveSystem::Instance()->currentLevel = level; }
    // Renderers given the same material reference share one tint, which the shared colour tests
    // rely on.
    platform::MeshRenderer& MakeRenderer(const platform::MaterialRef& shared) {
        auto& r = scene().CreateObject("Renderer").AddComponent<platform::MeshRenderer>();
        r.SetSharedMaterial(shared);
        return r;
    }
};

// The colour index is the level modulo the number of colours: with three colours, level 1 gives 1,
// level 3 gives 0 and level 5 gives 2.
TEST_F(LevelPickTest, SharedTintIsPickedByLevelAndReachesEveryUser) {
    auto colors = std::make_shared<Reusable::Managers::ColorList>();
    colors->items = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const struct {
        int level;
        int color;
    } cases[] = {{1, 1}, {3, 0}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        AtLevel(c.level);
        // A new material per row keeps the rows apart, because renderers and changers of earlier
        // rows stay in the scene.
        auto shared = platform::Material::Create("Track");
        auto& holder = MakeRenderer(shared);
        auto& other = MakeRenderer(shared);
        auto& changer = Make<SharedMaterialColorChanger>(scene(), "Tint", [&](auto& t) {
            t.sharedMaterialHolder = &holder;
            t.colors = colors;
        });
        Frames(1);
        EXPECT_EQ(shared->GetColor("_BaseColor"), colors->items[c.color]);
        // The second renderer is unknown to the changer, so its colour shows that the shared
        // material was changed and not a copy owned by the holder.
        EXPECT_EQ(other.sharedMaterial()->color(), colors->items[c.color]);

        // The developer step moves one colour on and wraps: from index 2, (2 + 1) % 3 gives 0. The
        // switch clears itself so that one click makes one step.
        changer.updateColor = true;
        engine.NotifySettingsChanged(changer);
        EXPECT_FALSE(changer.updateColor);
        EXPECT_EQ(shared->color(), colors->items[(c.color + 1) % 3]) << "steps to the next";
    }
}

// No frame runs before the step, so the changer can't depend on its first frame for the colour
// property. The grey start colour makes a missing write visible, and the step lands on item 1.
TEST_F(LevelPickTest, SharedTintDeveloperStepBeforeTheFirstFrameSetsTheBaseColour) {
    auto colors = std::make_shared<Reusable::Managers::ColorList>();
    colors->items = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    auto shared = platform::Material::Create("Track", {0.5f, 0.5f, 0.5f, 1});
    auto& holder = MakeRenderer(shared);
    auto& changer = Make<SharedMaterialColorChanger>(scene(), "Tint", [&](auto& t) {
        t.sharedMaterialHolder = &holder;
        t.colors = colors;
    });
    changer.updateColor = true;
    engine.NotifySettingsChanged(changer);
    EXPECT_EQ(shared->color(), colors->items[1]) << "the colour property is known from the start";
}

// Neither holder nor colours are assigned. The frame must pass without them, and the developer
// step must warn and still clear its switch.
TEST_F(LevelPickTest, SharedTintWithoutHolderWarnsOnTheDeveloperStep) {
    auto& changer = Make<SharedMaterialColorChanger>(scene(), "Tint");
    Frames(1);
    changer.updateColor = true;
    engine.NotifySettingsChanged(changer);
    EXPECT_FALSE(changer.updateColor);
    EXPECT_TRUE(engine.log().ContainsWarning(
        "Shared material holder is null! Assign an object with a mesh renderer component!"));
}

// The material index is level / levelCount in whole numbers, modulo the two materials. Level 9
// gives 9 / 5 = 1, "Night"; level 10 gives 2 % 2 = 0, back to "Day". A level count of 0 must
// select the first material instead of dividing by zero.
TEST_F(LevelPickTest, BackgroundMaterialChangesEveryFewLevelsOnTheRendererOnly) {
    const std::vector<platform::MaterialRef> materials = {
        platform::Material::Create("Day", {1, 1, 0, 1}),
        platform::Material::Create("Night", {0, 0, 1, 1})};
    const struct {
        int levelCount;
        int level;
        int material;
    } cases[] = {{5, 1, 0}, {5, 4, 0}, {5, 5, 1}, {5, 9, 1}, {5, 10, 0}, {5, 14, 0}, {0, 7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        AtLevel(c.level);
        // Grey differs from both background colours, so a write to the shared material by mistake
        // would show.
        auto shared = platform::Material::Create("Plain", {0.5f, 0.5f, 0.5f, 1});
        auto& renderer = MakeRenderer(shared);
        Make<BackgroundColorChange>(scene(), "Background", [&](BackgroundColorChange& b) {
            b.levelCountToChangeColor = c.levelCount;
            b.mr = &renderer;
            b.bgMaterials = materials;
        });
        Frames(1);
        // The renderer must have its own material after the first frame; otherwise the change
        // would reach other users of the shared one.
        EXPECT_TRUE(renderer.HasOwnMaterial(0));
        EXPECT_EQ(renderer.material().color(), materials[c.material]->color());
        EXPECT_EQ(shared->color(), glm::vec4(0.5f, 0.5f, 0.5f, 1)) << "the shared one is kept";
    }
}

// Which disabler's object each hub event switches off.
TEST_F(SceneUtilitiesTest, DisablersReactOnlyToTheirOwnEvent) {
    auto& hub = MakeHub();
    // The flags state which of the three objects the event must switch off. The created row
    // expects none, so it checks that an unrelated event leaves them all active.
    const struct {
        const char* event;
        std::function<void()> raise;
        bool failOff, completeOff, startOff;
    } cases[] = {
        {"failed", [&] { hub.LevelFailed(); }, true, false, false},
        {"completed", [&] { hub.LevelCompleted(Reusable::Managers::LevelType_2); }, false, true,
         false},
        {"started", [&] { hub.LevelStarted(); }, false, false, true},
        {"created", [&] { hub.LevelCreated(); }, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // All three disablers are present for each event, so a reaction to the wrong event shows
        // as well as a missing one. The object is kept rather than the component, because its
        // active flag is what gets read.
        auto& onFail = Make<DisableOnFail>(scene(), "OnFail").Object();
        auto& onComplete = Make<DisableOnLevelComplete>(scene(), "OnComplete").Object();
        auto& onStart = Make<DisableOnLevelStart>(scene(), "OnStart").Object();
        c.raise();
        EXPECT_EQ(onFail.activeSelf(), !c.failOff);
        EXPECT_EQ(onComplete.activeSelf(), !c.completeOff);
        EXPECT_EQ(onStart.activeSelf(), !c.startOff);
        // Switched-off objects are removed too, so the next event meets three fresh, active ones.
        for (auto* o : {&onFail, &onComplete, &onStart}) scene().Destroy(*o);
        Frames(1);
    }
}

// The banner reacts to level started alone, so its switching off shows that the drag control
// raised that event on the hub.
TEST_F(SceneUtilitiesTest, LevelStartDisablerGoesOnTheFirstAcceptedTouch) {
    MakeHub();
    auto& banner = Make<DisableOnLevelStart>(scene(), "TapToPlay").Object();
    auto& drag = Make<Reusable::Managers::TouchControlRunnerDrag>(scene(), "Drag");
    Frames(1);
    drag.TouchDown();
    EXPECT_TRUE(banner.activeSelf()) << "the press came during the input lock";
    // The ignored press is released first, so that the one after the wait counts as a new touch.
    drag.TouchUp();
    // Waits until the input lock is over; the same press is then accepted.
    RunFor(0.3f);
    drag.TouchDown();
    EXPECT_FALSE(banner.activeSelf());
}

// Records the completions that reach the hub, in order and with their level type, so tests can
// check both the number and the sequence.
class TestControlTest : public FrameTest {
protected:
    void SetUp() override {
        MakeHubAndSave();
        GameFlowActions::Instance()->onLevelCompleted.Add(
            this, [this](Reusable::Managers::LevelType t) { completions.push_back(t); });
    }
    template <class Manager>
    void MakeManager(Reusable::Managers::LevelType type) {
        // Only the level type is set; creator and level lists stay unassigned, as these tests look
        // at completion and not at level choice.
        Make<Manager>(scene(), "Manager", [type](Manager& m) { m.levelType = type; });
    }
    // The key is held for one frame and released for another, so each call is one full press and a
    // later call would start from a released key.
    void PressN() {
        engine.input().FeedKey(platform::Key::N, true);
        Frames(1);
        engine.input().FeedKey(platform::Key::N, false);
        Frames(1);
    }
    std::vector<Reusable::Managers::LevelType> completions;
};

// One press must give exactly one completion, carrying the manager's own type, and the manager
// itself must have noticed it through the hub.
TEST_F(TestControlTest, KeyNCompletesOnceForTheOnlyLevelManager) {
    engine.SetDeveloperMode(true);
    MakeManager<Reusable::Managers::LevelManager>(Reusable::Managers::LevelType_2);
    Make<TestControlBehaviour>(scene(), "TestControl");
    PressN();
    EXPECT_EQ(completions, (std::vector{Reusable::Managers::LevelType_2}));
    EXPECT_TRUE(Reusable::Managers::LevelManager::Instance()->levelCompleted);
}

// The managers are created in the order 3, 1, 2 while the completions are expected as 1, 2, 3, so
// the order follows the manager kind and not the creation.
TEST_F(TestControlTest, KeyNCompletesForEveryManagerInOrder) {
    engine.SetDeveloperMode(true);
    MakeManager<Reusable::Managers::Level3Manager>(Reusable::Managers::LevelType_3);
    MakeManager<Reusable::Managers::LevelManager>(Reusable::Managers::LevelType_1);
    MakeManager<Reusable::Managers::Level2Manager>(Reusable::Managers::LevelType_2);
    Make<TestControlBehaviour>(scene(), "TestControl");
    PressN();
    EXPECT_EQ(completions,
              (std::vector{Reusable::Managers::LevelType_1, Reusable::Managers::LevelType_2,
                           Reusable::Managers::LevelType_3}));
}

// Developer mode is not switched on here; the rest of the set-up matches the single-manager test,
// so the mode alone makes the difference.
TEST_F(TestControlTest, KeyNIsInertOutsideDeveloperMode) {
    MakeManager<Reusable::Managers::LevelManager>(Reusable::Managers::LevelType_1);
    Make<TestControlBehaviour>(scene(), "TestControl");
    PressN();
    EXPECT_TRUE(completions.empty());
}

// The switches raise events on TestActions, not on the hub. Both are set before one notification,
// which fixes the order as win before fail.
TEST_F(TestControlTest, SwitchesRaiseTheTestEventsOnceAndClearThemselves) {
    auto& actions = Make<TestActions>(scene(), "TestActions");
    std::vector<std::string> seen;
    // The address of the list serves as the listener key for both events, and both write to the
    // same list so their order is kept.
    actions.onLevelCompleted.Add(&seen, [&](Reusable::Managers::LevelType t) {
        seen.push_back("win " + std::to_string(static_cast<int>(t)));
    });
    actions.onLevelFailed.Add(&seen, [&] { seen.push_back("fail"); });
    auto& control = Make<TestControlBehaviour>(scene(), "TestControl");
    control.simulateWin = true;
    control.simulateFail = true;
    engine.NotifySettingsChanged(control);
    // A repeated notification must add nothing, because the first one cleared both switches.
    engine.NotifySettingsChanged(control);
    EXPECT_EQ(seen, (std::vector<std::string>{"win 0", "fail"}));
    EXPECT_FALSE(control.simulateWin);
    EXPECT_FALSE(control.simulateFail);
    EXPECT_TRUE(completions.empty()) << "the hub is not involved";
}

}  // namespace
}  // namespace frame_testing
