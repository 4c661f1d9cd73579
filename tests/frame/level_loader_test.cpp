// The scene loader's choice and its editor printing, the analytics hook and the frame rate.
#include "frame/level_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/analytics_manager.h"
#include "frame/settings_manager.h"
#include "frame_fixture.h"

namespace frame_testing {
namespace {

using Reusable::Managers::AnalyticsManager;
using Reusable::Managers::BooleanList;
using Reusable::Managers::LevelLoader;
using Reusable::Managers::StringList;

// The list is taken by value and moved into a const asset, so a braced list can be passed directly
// and Names({}) gives an asset with no entries, which differs from a null pointer.
std::shared_ptr<const StringList> Names(std::vector<std::string> names) {
    return std::make_shared<const StringList>(StringList{std::move(names)});
}
std::shared_ptr<const BooleanList> Status(std::vector<bool> status) {
    return std::make_shared<const BooleanList>(BooleanList{std::move(status)});
}

// Builds loaders from in-memory assets. Loading is prevented by default, because a loader that
// loads on creation would replace the scene the test is still working in.
class LevelLoaderTest : public FrameTest {
protected:
    LevelLoader& MakeLoader(std::shared_ptr<const StringList> names,
                            std::shared_ptr<const BooleanList> status, bool preventLoad = true) {
        // The fields are filled in the setup callback because the loader decides on creation
        // whether to load; setting preventLoadOnAwake after Make returned would be too late.
        return Make<LevelLoader>(scene(), "Loader", [&](LevelLoader& l) {
            l.preventLoadOnAwake = preventLoad;
            l.sceneNames = std::move(names);
            l.sceneActiveStatus = std::move(status);
        });
    }
    // Keeps the texts of Info messages in logging order and drops the other levels, so printed
    // scene lines can be compared exactly while warnings are checked on their own.
    std::vector<std::string> InfoLines() {
        std::vector<std::string> out;
        for (const auto& m : engine.log().Messages()) {
            if (m.level == platform::LogLevel::Info) out.push_back(m.text);
        }
        return out;
    }
};

// The expected scene is the active scene at index counter modulo active count, counted from zero.
// With three active scenes, counter 1 gives index 1, "b", and counter 3 wraps to index 0, "a".
// With "b" inactive the active list is a, c, d, so counter 1 gives "c".
TEST_F(LevelLoaderTest, ChoosesTheActiveSceneOfTheCounter) {
    const struct {
        std::vector<std::string> names;
        std::vector<bool> status;
        int counter;
        std::string scene;
    } cases[] = {
        {{"a", "b", "c"}, {true, true, true}, 1, "b"},
        {{"a", "b", "c"}, {true, true, true}, 2, "c"},
        {{"a", "b", "c"}, {true, true, true}, 3, "a"},
        {{"a", "b", "c"}, {true, true, true}, 4, "b"},
        {{"only"}, {true}, 7, "only"},
        {{"a", "b"}, {true, true}, 5, "b"},
        // An inactive scene is skipped and every active one stays reachable.
        {{"a", "b", "c", "d"}, {true, false, true, true}, 1, "c"},
        {{"a", "b", "c", "d"}, {true, false, true, true}, 2, "d"},
        {{"a", "b", "c", "d"}, {true, false, true, true}, 3, "a"},
        {{"a", "b", "c"}, {false, true, false}, 4, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene + " " + std::to_string(c.counter));
        auto& loader = MakeLoader(Names(c.names), Status(c.status));
        // The expected count comes from the status flags rather than the names, so the row {false,
        // true, false} must report 1; counter 4 modulo 1 is then 0, the sole active scene "b".
        EXPECT_EQ(loader.GetActiveSceneCount(),
                  static_cast<int>(std::count(c.status.begin(), c.status.end(), true)));
        EXPECT_EQ(loader.SceneNameForLevel(c.counter), c.scene);
        // Empties the scene so that the next row's loader does not stand beside this one. The
        // loader reference must not be used after this.
        scene().Unload();
    }
}

// Counter 3 with two active scenes gives 3 % 2 = 1, so "B" is the expected target both on creation
// and on the explicit call.
TEST_F(LevelLoaderTest, LoadsOnCreationUnlessPreventedAndReplacesTheScene) {
    for (const char* name : {"Boot", "A", "B"}) {
        // The scenes have empty builders; registering them gives the loader's load by name a
        // target.
        engine.RegisterScene(name, [](platform::Scene&) {});
    }
    prefs().SetInt("CURRENT_LEVEL", 3);
    // The loader is created while "Start" is still being built, which checks that a load requested
    // during a scene's own construction ends in the requested scene.
    engine.RegisterScene("Start", [this](platform::Scene& s) {
        (void)s;
        // The save system comes first because the loader takes its counter from there; the stored
        // 3 has to be loaded before the choice is made.
        MakeHubAndSave();
        MakeLoader(Names({"A", "B"}), Status({true, true}), false);
    });
    engine.LoadScene("Start");
    EXPECT_EQ(engine.activeSceneName(), "B");

    engine.LoadScene("Boot");
    MakeHubAndSave();
    // Here loading is prevented, so creation leaves "Boot" active until LoadSaveFile is called by
    // hand.
    MakeLoader(Names({"A", "B"}), Status({true, true}));
    EXPECT_EQ(engine.activeSceneName(), "Boot");
    LevelLoader::Instance()->LoadSaveFile();
    EXPECT_EQ(engine.activeSceneName(), "B");
}

// The status list is one entry shorter than the name list. The name without a status is printed as
// inactive instead of being read past the end of the flags.
TEST_F(LevelLoaderTest, PrintingListsEveryNameOnceAndClearsTheSwitch) {
    auto& loader = MakeLoader(Names({"a", "b"}), Status({true}));
    loader.printSceneStatus = true;
    engine.NotifySettingsChanged(loader);
    // The second notification finds the switch already cleared and adds nothing, which is why two
    // lines are expected below and not four.
    engine.NotifySettingsChanged(loader);
    EXPECT_FALSE(loader.printSceneStatus);
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"a: Active", "b: Inactive"}));
    EXPECT_TRUE(engine.log().Warnings().empty());
}

// A null asset and an asset with no names are separate cases with their own warnings, and neither
// prints a scene line.
TEST_F(LevelLoaderTest, PrintingWarnsAboutMissingOrEmptyNames) {
    const struct {
        std::shared_ptr<const StringList> names;
        const char* warning;
    } cases[] = {
        {nullptr, "Please create and assign a String List Asset to Scene Names variable!"},
        {Names({}), "Scene name list is empty! Open asset and write scene names!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        // The warnings are compared as a whole list, so messages from the previous row or from
        // set-up before it must be gone.
        engine.log().Clear();
        auto& loader = MakeLoader(c.names, Status({true}));
        loader.printSceneStatus = true;
        engine.NotifySettingsChanged(loader);
        EXPECT_EQ(engine.log().Warnings(), (std::vector<std::string>{c.warning}));
        EXPECT_TRUE(InfoLines().empty());
        scene().Unload();
    }
}

// Without a status asset the hook leaves everything as it was: nothing is logged at any level and
// the switch stays set.
TEST_F(LevelLoaderTest, PrintingNeedsTheStatusAsset) {
    auto& loader = MakeLoader(Names({"a"}), nullptr);
    loader.printSceneStatus = true;
    engine.NotifySettingsChanged(loader);
    EXPECT_TRUE(loader.printSceneStatus);
    EXPECT_TRUE(engine.log().Messages().empty());
}

/// Records what would be reported.
class RecordingAnalytics : public AnalyticsManager {
public:
    std::vector<std::string> reports;
    // The enum value is the index into progressTypeStrings, so reports hold readable names that
    // can be compared with literals.
    void ProgressionEvents(ProgressType type) override {
        reports.push_back(progressTypeStrings[static_cast<std::size_t>(type)]);
    }
};

using AnalyticsManagerTest = FrameTest;

// Four events are raised but three reports are expected. "Start" comes from level created; level
// started has a listener, yet adds no report.
TEST_F(AnalyticsManagerTest, ReportsCreatedCompletedAndFailedButNotStarted) {
    auto& hub = MakeHub();
    auto& analytics = Make<RecordingAnalytics>(scene(), "Analytics");
    // No level manager exists in this scene, so the one listener counted here belongs to the
    // analytics object.
    EXPECT_EQ(hub.onLevelStarted.Count(), 1u) << "subscribed to level started as well";
    hub.LevelStarted();
    hub.LevelCreated();
    hub.LevelCompleted(Reusable::Managers::LevelType_2);
    hub.LevelFailed();
    EXPECT_EQ(analytics.reports, (std::vector<std::string>{"Start", "Complete", "Fail"}));

    // The reminder is absent after creation and after the events, and appears once a frame has
    // run, so it belongs to the frame step and not to the event handlers.
    EXPECT_FALSE(engine.log().ContainsWarning("Uncomment methods to enable analytics!"));
    Frames(1);
    EXPECT_TRUE(engine.log().ContainsWarning("Uncomment methods to enable analytics!"));
}

TEST_F(AnalyticsManagerTest, SettingsManagerAsksForThreeHundredFramesPerSecond) {
    // Guards the test itself: if the engine already started at 300, the check after creation would
    // prove nothing.
    EXPECT_NE(engine.targetFrameRate(), 300);
    Make<Reusable::Managers::SettingsManager>(scene(), "Settings");
    EXPECT_EQ(engine.targetFrameRate(), 300);
}

}  // namespace
}  // namespace frame_testing
