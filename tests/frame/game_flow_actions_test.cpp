// The level event hub: the level manager's flags and the order of listeners.
#include <gtest/gtest.h>

#include <string>

#include "frame/level_manager.h"
#include "frame_fixture.h"

namespace frame_testing {
namespace {

using Reusable::Managers::LevelManager;
using Reusable::Managers::LevelType;

/// A component listener, so removal by object and member function is exercised.
class Listener : public platform::Component {
public:
    // Not owned. MakeListener points it at the fixture's journal, so it is set before any event is
    // raised.
    Journal* journal = nullptr;
    // Notes the manager's flag as it stands during the callback, which is how a test sees whether
    // the manager was updated first. A missing manager is noted as flag 0.
    void Completed(LevelType type) {
        const auto* manager = LevelManager::Instance();
        journal->Note("completed " + std::to_string(static_cast<int>(type)) + " flag " +
                      std::to_string(manager && manager->levelCompleted));
    }
    void Failed() {
        const auto* manager = LevelManager::Instance();
        journal->Note(std::string("failed flag ") + std::to_string(manager && manager->gameOver));
    }
    void Started() { journal->Note("started"); }
};

class GameFlowActionsTest : public FrameTest {
protected:
    Listener& MakeListener() {
        auto& listener = Make<Listener>(scene(), "Listener");
        listener.journal = &journal;
        return listener;
    }
    Journal journal;
};

TEST_F(GameFlowActionsTest, CompletedPassesTheKindAfterTheFlagIsSet) {
    auto& hub = MakeHub();
    // Created before the listener subscribes, and the entry must then show its flag already
    // raised.
    Make<LevelManager>(scene(), "LevelManager");
    auto& listener = MakeListener();
    hub.onLevelCompleted.Add(&listener, &Listener::Completed);

    hub.LevelCompleted(Reusable::Managers::LevelType_2);
    // The kind is printed as its number, and LevelType_2 has the value 1.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"completed 1 flag 1"}));
}

TEST_F(GameFlowActionsTest, FailedSetsGameOverBeforeListenersRun) {
    auto& hub = MakeHub();
    Make<LevelManager>(scene(), "LevelManager");
    auto& listener = MakeListener();
    hub.onLevelFailed.Add(&listener, &Listener::Failed);

    hub.LevelFailed();
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"failed flag 1"}));
    // The two outcomes are kept apart: a failure sets gameOver and leaves levelCompleted alone.
    EXPECT_FALSE(LevelManager::Instance()->levelCompleted);
}

TEST_F(GameFlowActionsTest, RaisingWithoutListenersOrManagerDoesNothing) {
    // The hub is alone here, with no level manager and no subscriber, and each of its four events
    // must still be raisable.
    auto& hub = MakeHub();
    hub.LevelStarted();
    hub.LevelCreated();
    hub.LevelCompleted(Reusable::Managers::LevelType_1);
    hub.LevelFailed();
    EXPECT_TRUE(journal.entries.empty());
}

TEST_F(GameFlowActionsTest, DoubleSubscriptionAndRemovalFollowTheMulticastRules) {
    auto& hub = MakeHub();
    auto& listener = MakeListener();
    hub.onLevelStarted.Add(&listener, &Listener::Started);
    // A plain callable has no object of its own, so the journal's address serves as its owner. It
    // sits between two equal entries so that the order can show which of them is removed later.
    hub.onLevelStarted.Add(&journal, [this] { journal.Note("free"); });
    hub.onLevelStarted.Add(&listener, &Listener::Started);

    hub.LevelStarted();
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"started", "free", "started"}));

    journal.entries.clear();
    // One call removes one entry, not both. Had the first match gone instead, the order left would
    // be "free", "started".
    hub.onLevelStarted.Remove(&listener, &Listener::Started);  // the last matching entry
    // The same object with another member function does not match, so the remaining Started entry
    // must stay.
    hub.onLevelStarted.Remove(&listener, &Listener::Failed);   // never added
    hub.LevelStarted();
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"started", "free"}));
}

}  // namespace
}  // namespace frame_testing
