// The crowd fall watch on the real crowd rig: between two calls the crowd changes the ways a
// level changes it (falls, joins, weapon swaps, members taken away), alone and together in one
// frame, and the watch names exactly the members of the last call that have fallen, once each,
// in member order; later calls without a change name nobody.
#include "feedback/crowd_fall_watch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "run/run_fixture.h"

namespace {

using Fallen = std::vector<const StickmanController*>;

// The rig with four members. The helpers are public: the changes below are written outside.
class CrowdFallWatchTest : public run_testing::RunTest {
public:
    using RunTest::crowd;
    using RunTest::Enrol;

    CrowdFallWatchTest() {
        MakeRigWithFirstStickman();
        for (int i = 0; i < 3; ++i) Enrol();
    }
    StickmanController& Member(int index) {
        return *formation->activeStickmans[static_cast<std::size_t>(index)];
    }
    // One call of the watch, then the end of the frame (destroyed members go).
    Fallen Step() {
        Fallen fallen;
        watch.Step(crowd, [&](const StickmanController& s) { fallen.push_back(&s); });
        Frames(1);
        return fallen;
    }
    // Takes a member out of the crowd as the crowd owner does when it makes the crowd again.
    void TakeAway(StickmanController& member) {
        scene().Destroy(member.Object());
        formation->DeletePoint(&member, member.transform().parent());
    }

    General::CrowdFallWatch watch;
};

// A change between two calls: it does what it does (calling `step` where a frame passes in
// between) and returns the members the last call should name.
struct Change {
    const char* name;
    std::function<Fallen(CrowdFallWatchTest&, const std::function<Fallen()>& step)> make;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

class CrowdFallWatchChanges : public CrowdFallWatchTest,
                              public ::testing::WithParamInterface<Change> {};

const Change kChanges[] = {
    {"nothing", [](CrowdFallWatchTest&, const auto&) { return Fallen{}; }},
    {"one falls",
     [](CrowdFallWatchTest& t, const auto&) {
         StickmanController& victim = t.Member(2);
         victim.Death();
         return Fallen{&victim};
     }},
    {"two fall, named in member order",
     [](CrowdFallWatchTest& t, const auto&) {
         StickmanController& a = t.Member(1);
         StickmanController& b = t.Member(3);
         b.Death();
         a.Death();
         return Fallen{&a, &b};
     }},
    {"one falls and one joins in the same frame",
     [](CrowdFallWatchTest& t, const auto&) {
         StickmanController& victim = t.Member(1);
         victim.Death();
         t.Enrol();
         return Fallen{&victim};
     }},
    {"a weapon swap, then the new stickman falls",
     [](CrowdFallWatchTest& t, const auto& step) {
         t.crowd->ChangeStickmanType(&t.Member(2), 1);
         EXPECT_TRUE(step().empty());
         StickmanController& fresh = t.Member(2);
         fresh.Death();
         return Fallen{&fresh};
     }},
    {"a swap and a fall in the same frame, then the new stickman falls",
     [](CrowdFallWatchTest& t, const auto& step) {
         StickmanController& first = t.Member(3);
         t.crowd->ChangeStickmanType(&t.Member(1), 2);
         first.Death();
         EXPECT_EQ(step(), Fallen{&first});
         StickmanController& fresh = t.Member(1);
         fresh.Death();
         return Fallen{&fresh};
     }},
    {"one taken away and one joins, then the new one falls",
     [](CrowdFallWatchTest& t, const auto& step) {
         t.TakeAway(t.Member(0));
         StickmanController& joined = t.Enrol();
         EXPECT_TRUE(step().empty());
         joined.Death();
         return Fallen{&joined};
     }},
    {"one joins and falls before the next call: never a member of a call",
     [](CrowdFallWatchTest& t, const auto&) {
         t.Enrol().Death();
         return Fallen{};
     }},
};

TEST_P(CrowdFallWatchChanges, NamesTheMembersOfTheLastCallThatFell) {
    EXPECT_TRUE(Step().empty());
    EXPECT_TRUE(Step().empty());
    const Fallen expected = GetParam().make(*this, [this] { return Step(); });
    EXPECT_EQ(Step(), expected);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Step().empty()) << "call " << i << " after";
}

INSTANTIATE_TEST_SUITE_P(Crowd, CrowdFallWatchChanges, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

}  // namespace
