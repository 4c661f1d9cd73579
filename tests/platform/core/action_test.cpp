// Multicast callbacks: subscription order, removal rules, changes during a raise, dead listeners.
#include "platform/core/action.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "probe.h"

namespace platform::testing {
namespace {

// A plain listener that records calls into a shared log.
struct Listener {
    std::string name;
    // Borrowed, so the string must outlive each call made through the listener.
    std::string* log;
    void OnValue(int v) { *log += name + std::to_string(v); }
    void OnOther(int v) { *log += name + "o" + std::to_string(v); }
};

// A component listener, to check that destroyed ones are skipped.
class Receiver : public Component {
public:
    explicit Receiver(std::string* log) : log_(log) {}
    void OnValue(int v) { *log_ += "R" + std::to_string(v); }

private:
    std::string* log_;
};

// Subscribing the same object and method twice makes two entries, each called at its own place in
// the order.
TEST(ActionTest, DoubleSubscribeCallsTwiceAndRemoveTakesTheLastMatch) {
    std::string log;
    Listener a{"a", &log}, b{"b", &log};
    Action<int> action;
    action.Add(&a, &Listener::OnValue);
    action.Add(&b, &Listener::OnValue);
    action.Add(&a, &Listener::OnValue);
    action.Invoke(1);
    EXPECT_EQ(log, "a1b1a1");

    log.clear();
    // Taking the first match instead would leave b ahead of a and log "b2a2".
    action.Remove(&a, &Listener::OnValue);  // the last a goes, so b stays behind the first a
    action.Invoke(2);
    EXPECT_EQ(log, "a2b2");

    log.clear();
    action.Remove(&a, &Listener::OnOther);  // same object, other method: no match
    action.Remove(&b, &Listener::OnOther);
    Listener stranger{"s", &log};
    action.Remove(&stranger, &Listener::OnValue);
    action.Invoke(3);
    EXPECT_EQ(log, "a3b3");
    EXPECT_EQ(action.Count(), 2u);
}

TEST(ActionTest, RemovingFromAnEmptyActionChangesNothing) {
    Action<> action;
    std::string log;
    Listener a{"a", &log};
    // Removing by key alone must cope with an empty list, and so must the raise that follows.
    action.Remove(&log);
    EXPECT_FALSE(action.HasListeners());
    action.Invoke();
    // The key is used for its address; the lambda itself does not touch a.
    action.Add(&a, [&log] { log += "x"; });
    action.Remove(&log);  // a key that never subscribed
    action();
    EXPECT_EQ(log, "x");
}

TEST(ActionTest, LambdasUnderKeysAreRemovedLastFirstPerKey) {
    std::string log;
    // These are separate variables because a key is told apart by its address, not by its value,
    // and both values are 0.
    int k1 = 0, k2 = 0;
    Action<int> action;
    action.Add(&k1, [&](int v) { log += "first" + std::to_string(v) + " "; });
    action.Add(&k2, [&](int v) { log += "other" + std::to_string(v) + " "; });
    action.Add(&k1, [&](int v) { log += "second" + std::to_string(v) + " "; });
    // Two entries share k1, and the later one, "second", goes first.
    action.Remove(&k1);
    action.Invoke(1);
    EXPECT_EQ(log, "first1 other1 ");
    // The first of these calls takes the remaining k1 entry and the next finds nothing, which must
    // leave k2's listener alone.
    action.Remove(&k1);
    action.Remove(&k1);
    log.clear();
    action.Invoke(2);
    EXPECT_EQ(log, "other2 ");
}

TEST(ActionTest, ChangesDuringARaiseOnlyAffectLaterRaises) {
    std::string log;
    Action<> action;
    int late = 0, victim = 0, self = 0;
    // The first raise logs "SV": the victim is still called after its removal and the late
    // listener is not called yet. The second logs "L", since self and victim are gone by then.
    action.Add(&self, [&] {
        log += "S";
        action.Add(&late, [&] { log += "L"; });
        action.Remove(&victim);  // still called in this raise
        action.Remove(&self);
    });
    action.Add(&victim, [&] { log += "V"; });
    action.Invoke();
    EXPECT_EQ(log, "SV");
    log.clear();
    action.Invoke();
    EXPECT_EQ(log, "L");
}

TEST(ActionTest, ClearDuringARaiseFinishesTheRaise) {
    std::string log;
    Action<> action;
    int a = 0, b = 0;
    action.Add(&a, [&] {
        log += "A";
        // The raise under way still reaches B, while the next one finds an empty list, so the log
        // stays "AB" after two raises.
        action.Clear();
    });
    action.Add(&b, [&] { log += "B"; });
    action.Invoke();
    action.Invoke();
    EXPECT_EQ(log, "AB");
}

class ActionComponentTest : public ::testing::Test {
protected:
    Trace trace;
    Engine engine;
    std::string log;
};

TEST_F(ActionComponentTest, DestroyedComponentListenersAreSkipped) {
    Action<int> action;
    Receiver& member = engine.scene().CreateObject("M").AddComponent<Receiver>(&log);
    Receiver& keyed = engine.scene().CreateObject("K").AddComponent<Receiver>(&log);
    action.Add(&member, &Receiver::OnValue);
    // The lambda is keyed by the component, and it is through that key that the action can tell
    // when to skip it. The factor 10 separates its log entry from the member's.
    action.Add(&keyed, [&keyed](int v) { keyed.OnValue(v * 10); });
    action.Invoke(1);
    EXPECT_EQ(log, "R1R10");

    engine.scene().Destroy(member.Object());
    engine.scene().Destroy(keyed.Object());
    log.clear();
    action.Invoke(2);  // marked for destruction: no further calls
    engine.Tick(0.02f);
    action.Invoke(3);  // freed: calling would touch dead memory
    EXPECT_EQ(log, "");
    // Skipped entries are not taken out of the list, so Count still includes listeners whose
    // components are gone.
    EXPECT_EQ(action.Count(), 2u);
}

TEST_F(ActionComponentTest, ListenerThatDestroysAnotherDuringARaiseSkipsIt) {
    Action<int> action;
    Receiver& killer = engine.scene().CreateObject("Killer").AddComponent<Receiver>(&log);
    Receiver& victim = engine.scene().CreateObject("Victim").AddComponent<Receiver>(&log);
    Receiver& bystander = engine.scene().CreateObject("By").AddComponent<Receiver>(&log);
    // The killer runs again in later raises, when the victim is already freed. The handle then
    // gives null, where a plain reference would dangle.
    Handle<Receiver> target(&victim);
    action.Add(&killer, [&](int) {
        log += "K";
        if (Receiver* v = target.Get()) engine.scene().Destroy(v->Object());
    });
    action.Add(&victim, &Receiver::OnValue);
    action.Add(&bystander, &Receiver::OnValue);
    action.Invoke(5);
    // The victim comes after the killer in the list, so its destruction takes effect within the
    // same raise, and the bystander behind it is still reached.
    EXPECT_EQ(log, "KR5");
    engine.Tick(0.02f);
    log.clear();
    action.Invoke(6);
    EXPECT_EQ(log, "KR6");
    // The killer subscribed with a lambda, so its key is enough to remove it, and the bystander is
    // then the one listener left to log.
    action.Remove(&killer);
    log.clear();
    action.Invoke(7);
    EXPECT_EQ(log, "R7");
}

}  // namespace
}  // namespace platform::testing
