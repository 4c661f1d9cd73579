// The two singleton bases: publication, duplicates and scene loads.
#include <gtest/gtest.h>

#include "frame/game_config_behaviour.h"
#include "frame/level_creator.h"
#include "frame/level_manager.h"
#include "frame/persistent_singleton.h"
#include "frame_fixture.h"

namespace frame_testing {
namespace {

using Reusable::Actions::GameFlowActions;
using Reusable::Managers::GameConfigBehaviour;
using Reusable::Managers::LevelManager;

/// A manager that must outlive scene loads.
class Keeper : public Reusable::Singleton::PersistentSingleton<Keeper> {};

using SingletonTest = FrameTest;

// The first instance made keeps the slot. The second is scheduled for destruction with its whole
// object, so a component added next to it dies too.
TEST_F(SingletonTest, DuplicateLosesItsWholeObjectAtTheEndOfTheFrame) {
    auto& first = Make<GameConfigBehaviour>(scene(), "ConfigA");
    auto& second = Make<GameConfigBehaviour>(scene(), "ConfigB");
    // Handles test false once their target is destroyed, so they can still be checked after the
    // frame, when the plain reference `second` no longer names a live component.
    platform::Handle<platform::SceneObject> secondObject(&second.Object());
    platform::Handle<platform::Component> neighbour(
        &secondObject->AddComponent<platform::Component>());

    EXPECT_EQ(GameConfigBehaviour::Instance(), &first);
    EXPECT_TRUE(secondObject) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(secondObject);
    EXPECT_FALSE(neighbour) << "the whole object goes, not only the component";
    EXPECT_EQ(GameConfigBehaviour::Instance(), &first);
}

// Losing the slot does not cut creation short: the duplicate raises level created as well, so
// listeners hear it twice. The hub comes first because the counter must be attached before either
// manager is made.
TEST_F(SingletonTest, DuplicateStillRunsItsOwnCreationStep) {
    auto& hub = MakeHub();
    int created = 0;
    hub.onLevelCreated.Add(&created, [&created] { ++created; });
    auto& first = Make<LevelManager>(scene(), "LevelManagerA");
    Make<LevelManager>(scene(), "LevelManagerB");

    EXPECT_EQ(created, 2) << "each manager raised level created in its creation step";
    EXPECT_EQ(LevelManager::Instance(), &first);
}

TEST_F(SingletonTest, ReloadedSceneRepublishesAlthoughTheSlotNamedTheOldInstance) {
    engine.RegisterScene("Level", [](platform::Scene& s) {
        s.CreateObject("GameFlowActions").AddComponent<GameFlowActions>();
    });
    engine.LoadScene(0);
    // Taken before the second load, because a handle can report that its target has gone while a
    // raw pointer would dangle.
    platform::Handle<GameFlowActions> old(GameFlowActions::Instance());
    ASSERT_TRUE(old);

    engine.LoadScene(0);
    EXPECT_FALSE(old);
    ASSERT_NE(GameFlowActions::Instance(), nullptr);
    EXPECT_FALSE(GameFlowActions::Instance()->IsDestroying());
}

TEST_F(SingletonTest, InstanceBeingDestroyedCountsAsEmpty) {
    auto& first = MakeHub();
    // The object still exists until the frame ends, yet Instance() already reports null, which
    // lets a replacement publish itself in the same frame.
    scene().Destroy(first.Object());
    EXPECT_EQ(GameFlowActions::Instance(), nullptr);

    auto& second = MakeHub();
    EXPECT_EQ(GameFlowActions::Instance(), &second);
    // This frame removes the first hub. Its removal must not clear the slot, which by now belongs
    // to the second.
    Frames(1);
    EXPECT_EQ(GameFlowActions::Instance(), &second);
}

TEST_F(SingletonTest, PersistentInstanceSurvivesLoadsAndGoesAtQuit) {
    engine.RegisterScene(
        "Level", [](platform::Scene& s) { s.CreateObject("Keeper").AddComponent<Keeper>(); });
    engine.LoadScene(0);
    platform::Handle<Keeper> kept(Keeper::Instance());
    ASSERT_TRUE(kept);

    engine.LoadScene(0);  // the new scene brings a duplicate of its own
    Frames(1);
    EXPECT_TRUE(kept);
    EXPECT_EQ(Keeper::Instance(), kept.Get());
    // Instance() cannot show whether a spare copy lingers in the scene, so the components
    // themselves are counted.
    int keepers = 0;
    for (const auto& object : scene().objects()) keepers += object->GetComponent<Keeper>() ? 1 : 0;
    EXPECT_EQ(keepers, 1);

    engine.Quit();
    Frames(1);
    EXPECT_FALSE(kept);
    EXPECT_EQ(Keeper::Instance(), nullptr);
}

}  // namespace
}  // namespace frame_testing
