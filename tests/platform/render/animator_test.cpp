#include "platform/render/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace platform {
namespace {

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : animator(engine.scene().CreateObject("Stickman").AddComponent<Animator>()) {
        engine.time().SetMaximumDeltaTime(10.0f);  // long frames are part of the tests
        engine.Tick(0.0f);                         // lets the animator start
    }
    // A one-second attack cycle with a throw at 0.25 and a catch at 0.75, logged in order.
    void AddAttackLoop() {
        animator.AddLoop("Attack", "Attack", 1.0f, "AttackSpeed");
        animator.AddLoopEvent("Attack", 0.75f, [this] { log.push_back("catch"); });
        animator.AddLoopEvent("Attack", 0.25f, [this] { log.push_back("throw"); });
        animator.SetFloat("AttackSpeed", 1.0f);
    }
    Engine engine;
    Animator& animator;
    std::vector<std::string> log;
};

TEST_F(AnimatorTest, ParametersByNameAndByHashedIdAreTheSame) {
    const int run = Animator::StringToHash("Run");
    EXPECT_EQ(run, Animator::StringToHash("Run"));
    EXPECT_NE(run, Animator::StringToHash("Attack"));

    animator.SetBool("Run", true);
    EXPECT_TRUE(animator.GetBool(run));
    animator.SetBool(run, false);
    EXPECT_FALSE(animator.GetBool("Run"));

    animator.SetFloat(Animator::StringToHash("AttackSpeed"), 2.5f);
    EXPECT_EQ(animator.GetFloat("AttackSpeed"), 2.5f);
    animator.SetInteger("Level", 16777217);
    EXPECT_EQ(animator.GetInteger("Level"), 16777217);

    // Unknown parameters read as false / zero and do not appear by reading.
    EXPECT_FALSE(animator.GetBool("Jump"));
    EXPECT_EQ(animator.GetFloat("Nope"), 0.0f);
    EXPECT_FALSE(animator.HasParameter(Animator::StringToHash("Jump")));
}

TEST_F(AnimatorTest, TriggersStaySetUntilResetOrConsumed) {
    const int death = Animator::StringToHash("Death");
    animator.SetTrigger("Death");
    engine.RunFrames(3, 0.1f);
    EXPECT_TRUE(animator.GetTrigger(death));
    EXPECT_TRUE(animator.ConsumeTrigger(death));
    EXPECT_FALSE(animator.ConsumeTrigger(death));
    animator.SetTrigger(death);
    animator.ResetTrigger("Death");
    EXPECT_FALSE(animator.GetTrigger("Death"));
    EXPECT_EQ(animator.TriggerCount(death), 2);
}

TEST_F(AnimatorTest, StateRulesPickTheFirstThatHolds) {
    animator.SetDefaultState("Idle");
    animator.AddState("Death", [](const Animator& a) { return a.GetTrigger("Death"); });
    animator.AddState("Run", [](const Animator& a) { return a.GetBool("Run"); });
    engine.Tick(0.1f);
    EXPECT_EQ(animator.currentState(), "Idle");
    animator.SetBool("Run", true);
    engine.RunFrames(2, 0.1f);
    EXPECT_EQ(animator.currentState(), "Run");
    EXPECT_NEAR(animator.stateTime(), 0.1f, 1e-5f);
    animator.SetTrigger("Death");
    engine.Tick(0.1f);
    EXPECT_EQ(animator.currentState(), "Death");
}

TEST_F(AnimatorTest, LoopEventsFireInOrderOnlyWhileTheBoolIsTrue) {
    AddAttackLoop();
    engine.RunFrames(10, 0.1f);
    EXPECT_TRUE(log.empty());

    animator.SetBool("Attack", true);
    engine.RunFrames(3, 0.1f);  // 0.3 of a cycle
    EXPECT_EQ(log, (std::vector<std::string>{"throw"}));
    engine.RunFrames(7, 0.1f);  // a whole cycle
    EXPECT_EQ(log, (std::vector<std::string>{"throw", "catch"}));
    engine.RunFrames(3, 0.1f);
    EXPECT_EQ(log.size(), 3u);

    animator.SetBool("Attack", false);
    engine.RunFrames(20, 0.1f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(AnimatorTest, SpeedParameterScalesTheCycleAndLongFramesFireEveryCrossing) {
    AddAttackLoop();
    animator.SetBool("Attack", true);
    struct Case {
        float attackSpeed;
        float animatorSpeed;
        float seconds;
        std::size_t events;
    };
    // Each case runs from the start of a fresh cycle.
    const Case cases[] = {
        {1.0f, 1.0f, 0.2f, 0},   // before the throw
        {2.0f, 1.0f, 0.2f, 1},   // twice as fast passes the throw
        {1.0f, 2.0f, 0.2f, 1},   // the animator's own speed counts too
        {4.0f, 1.0f, 0.9f, 7},   // 3.6 cycles in one long frame
        {0.0f, 1.0f, 5.0f, 0},   // a stopped cycle fires nothing
        {-1.0f, 1.0f, 5.0f, 0},  // nor does a backward one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attackSpeed);
        animator.SetBool("Attack", false);
        animator.SetBool("Attack", true);
        animator.SetFloat("AttackSpeed", c.attackSpeed);
        animator.SetSpeed(c.animatorSpeed);
        log.clear();
        engine.Tick(c.seconds);
        ASSERT_EQ(log.size(), c.events);
        // Crossings within one frame keep their time order: throws and catches alternate.
        for (std::size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i], i % 2 == 0 ? "throw" : "catch");
        }
    }
}

TEST_F(AnimatorTest, EnteringTheStateRestartsTheCycleAndBoundaryEventsFireOncePerCycle) {
    animator.AddLoop("Attack", "Attack", 1.0f);
    animator.AddLoopEvent("Attack", 0.0f, [this] { log.push_back("start"); });
    animator.AddLoopEvent("Attack", 1.0f, [this] { log.push_back("end"); });
    animator.AddLoopEvent("Attack", 0.5f, [this] { log.push_back("mid"); });

    animator.SetBool("Attack", true);
    engine.RunFrames(4, 0.2f);
    EXPECT_NEAR(animator.LoopProgress("Attack"), 0.8f, 1e-5f);
    // Leaving and entering again starts over: the middle comes 0.5 s after re-entry.
    animator.SetBool("Attack", false);
    animator.SetBool("Attack", true);
    EXPECT_EQ(animator.LoopProgress("Attack"), 0.0f);
    engine.RunFrames(3, 0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "mid", "start", "mid"}));

    // Exactly on the boundary: the end of one cycle comes before the start of the next.
    log.clear();
    engine.Tick(0.4f);  // to 1.0
    engine.Tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"end", "start"}));
    engine.Tick(2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"end", "start", "mid", "end", "start", "mid", "end",
                                             "start"}));
}

TEST_F(AnimatorTest, CallbackThatEndsTheStateStopsFurtherEventsThatFrame) {
    animator.AddLoop("Attack", "Attack", 1.0f);
    animator.AddLoopEvent("Attack", 0.1f, [this] {
        log.push_back("first");
        animator.SetBool("Attack", false);
    });
    animator.AddLoopEvent("Attack", 0.2f, [this] { log.push_back("second"); });
    animator.SetBool("Attack", true);
    engine.Tick(0.3f);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_THROW(animator.AddLoopEvent("Missing", 0.5f, [] {}), std::invalid_argument);
}

}  // namespace
}  // namespace platform
