/*
 * Builds scenes in an engine, advances it by hand-counted frames and compares object transforms,
 * captured values, callback counts and handle states with results worked out beforehand. The main
 * fixture owns the engine and a running frame count, which turns a wanted time in seconds into the
 * frames still missing. Loops over case tables reuse that one engine, so they put the target back
 * or zero the count before a case whose times start afresh. Callbacks write to locals captured by
 * reference, so a tween has to end or be killed before those locals go. Values under way are
 * compared with a tolerance, while end values are often compared exactly, because a finished tween
 * must land on its target and not merely near it.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/rect_transform.h"

namespace platform::tween {
namespace {

// The frame length of the fixture's steps. 1/60 has no exact float form, so times built from it
// are approximate, and checks in the middle of a tween allow for that.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kEps = 1e-3f;

class TweenTest : public ::testing::Test {
protected:
    // Declaration order matters here: obj is created in this engine's scene and tr is taken from
    // obj, so both references depend on the members above them being initialised first.
    Engine engine;
    SceneObject& obj = engine.scene().CreateObject("target");
    Transform& tr = obj.transform();
    // Frames stepped since the test began, or since a test last set this to zero. RunUntil steps
    // the difference: after 30 frames, RunUntil(1.1f) rounds 1.1 s to 66 frames and runs 36 more.
    // Its times must therefore rise between resets, and frames stepped by engine.Tick directly are
    // not counted.
    int frames = 0;

    void Frames(int n) {
        engine.RunFrames(n, kDt);
        frames += n;
    }
    // Runs frames until `seconds` have passed since the test began.
    void RunUntil(float seconds) { Frames(static_cast<int>(std::lround(seconds / kDt)) - frames); }
    SceneObject& Make(const char* name) { return engine.scene().CreateObject(name); }
    // Asks for the system through GetOrAddSystem, so the count can be read even in an engine that
    // has no tween system yet.
    int Active() { return engine.GetOrAddSystem<TweenSystem>().ActiveCount(); }
};

// Compares each component by itself, so a failure names the axis that is off; eps is a limit per
// axis, not on the distance.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST_F(TweenTest, MoveReachesItsTargetCompletesOnceAndThenReadsInactive) {
    int completes = 0;
    Tween t = Move(tr, {6, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    RunUntil(0.5f);
    // 30 of 60 frames have passed, so a linear move from 0 to 6 stands at 6 * 0.5 = 3.
    EXPECT_NEAR(tr.position().x, 3.0f, kEps);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(IsTweening(obj));
    RunUntil(1.1f);
    // Exact comparison: the last step has to write the target itself, not a value interpolated
    // close to it.
    EXPECT_EQ(tr.position(), glm::vec3(6, 0, 0));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(IsTweening(obj));
    t.Kill(true);  // an ended tween ignores every call
    // Had the ended tween accepted this callback and run it, completes would read 11 below instead
    // of 1.
    t.SetDelay(1.0f).OnComplete([&] { completes += 10; });
    RunUntil(2.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Active(), 0);
}

// Frame times are summed exactly enough that a tween of whole seconds ends on the frame that
// reaches its duration at every common display rate (summed in floats, 180 frames of 1/60 s
// make 2.9999979 s and a 3 s tween ended a frame late).
TEST_F(TweenTest, ATweenEndsOnTheFrameThatReachesItsDurationAtEveryFrameRate) {
    for (const int fps : {30, 60, 90, 120, 144}) {
        SCOPED_TRACE(fps);
        bool completed = false;
        int completedOnFrame = 0, frame = 0;
        // The setter does nothing because only the frame of completion is measured. At 30 fps that
        // is frame 90, at 144 fps frame 432.
        FromTo(obj, 0.0f, 1.0f, 3.0f, [](float) {}).OnComplete([&] { completed = true; });
        // The limit of 1000 lies well above the largest expected count, 432, so a tween that fails
        // to complete gives a failed check and not an endless loop.
        while (!completed && frame < 1000) {
            engine.Tick(1.0f / static_cast<float>(fps));
            completedOnFrame = ++frame;
        }
        EXPECT_EQ(completedOnFrame, 3 * fps);
    }
}

TEST_F(TweenTest, TweensWithoutEaseUseTheProjectDefaultOfTheirMaking) {
    SceneObject& other = Make("other");
    EXPECT_EQ(DefaultEase(), Ease::OutQuad);
    Move(tr, {1, 0, 0}, 1.0f);
    // Set between the two moves: the first keeps OutQuad, which gives 1 - 0.5 * 0.5 = 0.75 at half
    // time, while the second takes Linear and gives 0.5. An ease looked up at each step would make
    // both read 0.5.
    SetDefaultEase(Ease::Linear);
    Move(other.transform(), {1, 0, 0}, 1.0f);
    RunUntil(0.5f);
    EXPECT_NEAR(tr.position().x, 0.75f, kEps);
    EXPECT_NEAR(other.transform().position().x, 0.5f, kEps);
}

TEST_F(TweenTest, AxisLocalScaleAndValueTweensTouchOnlyWhatTheyName) {
    SceneObject& parent = Make("parent");
    parent.transform().SetPosition({10, 0, 0});
    SceneObject& child = Make("child");
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({1, 2, 3});
    tr.SetPosition({1, 2, 3});
    float level = 0.0f;
    // The child's parent is being scaled at the same time, which shifts the child in the world.
    // Its local position must still change in y alone, so the check below reads the local value.
    LocalMoveY(child.transform(), 5.0f, 0.5f);
    MoveZ(tr, -4.0f, 0.5f);
    Scale(parent.transform(), 2.0f, 0.5f);
    FromTo(obj, -2.0f, 1.0f, 0.5f, [&](float v) { level = v; });
    RunUntil(0.6f);
    ExpectVec(child.transform().localPosition(), {1, 5, 3});
    ExpectVec(tr.position(), {1, 2, -4});
    ExpectVec(parent.transform().localScale(), {2, 2, 2});
    ExpectVec(parent.transform().position(), {10, 0, 0});
    EXPECT_FLOAT_EQ(level, 1.0f);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheTweenStartsAfterItsDelay) {
    float level = 0.2f;
    Move(tr, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    // Reads its start through a getter, which lets the test change the value during the delay and
    // see which one the tween picks up.
    To(
        obj, [&] { return level; }, [&](float v) { level = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f);
    RunUntil(0.25f);
    // Both values change while the tweens still wait. Starting from here, half way gives 4 + 6 *
    // 0.5 = 7 and 0.6 + 0.4 * 0.5 = 0.8; starts taken at creation would give 5 and 0.6.
    tr.SetPosition({4, 0, 0});
    level = 0.6f;
    RunUntil(0.45f);
    EXPECT_EQ(tr.position(), glm::vec3(4, 0, 0));  // untouched while waiting
    EXPECT_FLOAT_EQ(level, 0.6f);
    RunUntil(1.0f);
    // One frame moves x by 6 / 60 = 0.1, so a tolerance of 0.02 also catches a delay that ends a
    // whole frame early or late.
    EXPECT_NEAR(tr.position().x, 7.0f, 0.02f);
    EXPECT_NEAR(level, 0.8f, 0.01f);
}

// One loop setting with three moments to look at. Probe times are seconds from the start of the
// tween and must rise, because the engine only steps forward.
struct LoopCase {
    const char* name;
    // A count of -1 runs without end and 0 acts like 1. For Yoyo one count covers the way there
    // and back, so a 1 s tween with 2 loops lasts 4 s.
    int loops;
    LoopType type;
    struct Probe {
        float time, value;
        bool active;
    } probes[3];
    int completes;
};

// Values follow from a linear 0 to 1 tween of 1 s. For the endless ping-pong, 11.75 s is three
// quarters through a backward leg, so the value is 1 - 0.75 = 0.25. A finished Yoyo rests at 0, a
// finished Restart at 1.
const LoopCase kLoopCases[] = {
    {"restart twice",
     2,
     LoopType::Restart,
     {{0.25f, 0.25f, true}, {1.25f, 0.25f, true}, {2.1f, 1, false}},
     1},
    {"zero counts as one",
     0,
     LoopType::Restart,
     {{0.5f, 0.5f, true}, {0.9f, 0.9f, true}, {1.1f, 1, false}},
     1},
    {"ping-pong once goes there and back",
     1,
     LoopType::Yoyo,
     {{0.5f, 0.5f, true}, {1.25f, 0.75f, true}, {2.1f, 0, false}},
     1},
    {"ping-pong twice",
     2,
     LoopType::Yoyo,
     {{2.25f, 0.25f, true}, {3.5f, 0.5f, true}, {4.1f, 0, false}},
     1},
    {"ping-pong without end",
     -1,
     LoopType::Yoyo,
     {{10.25f, 0.25f, true}, {11.75f, 0.25f, true}, {30.5f, 0.5f, true}},
     0},
    {"restart without end",
     -1,
     LoopType::Restart,
     {{5.5f, 0.5f, true}, {6.25f, 0.25f, true}, {20.75f, 0.75f, true}},
     0},
};

TEST_F(TweenTest, LoopsOfBothKindsWithCountsAndWithoutEnd) {
    for (const LoopCase& c : kLoopCases) {
        SCOPED_TRACE(c.name);
        // Starts outside the range 0 to 1, so a setter that was not called cannot pass for a
        // correct value.
        float value = -1.0f;
        int completes = 0;
        Tween t = FromTo(obj, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completes; });
        // The new tween starts now, so the probe times have to count from here and not from the
        // previous case.
        frames = 0;
        for (const auto& p : c.probes) {
            RunUntil(p.time);
            EXPECT_NEAR(value, p.value, kEps) << "at " << p.time;
            EXPECT_EQ(t.IsActive(), p.active) << "at " << p.time;
        }
        EXPECT_EQ(completes, c.completes);
        // The endless cases are still running and their setters hold references to this pass's
        // locals, so they must be gone before the next pass.
        KillAll();
    }
}

struct KillCase {
    const char* name;
    bool complete;
    int loops;
    LoopType type;
    float expectedX;
    int expectedCompletes;
};

// The kill comes after 30 frames, when a linear move to 10 stands at 5. Completing jumps to where
// the cycle would end: 10 for Restart, but 0 for Yoyo, whose cycle returns to its start.
const KillCase kKillCases[] = {
    {"kill leaves it where it was", false, 1, LoopType::Restart, 5.0f, 0},
    {"kill completing jumps to the end", true, 1, LoopType::Restart, 10.0f, 1},
    {"completing an endless ping-pong ends its cycle at the start", true, -1, LoopType::Yoyo, 0.0f,
     1},
};

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    for (const KillCase& c : kKillCases) {
        SCOPED_TRACE(c.name);
        tr.SetPosition({0, 0, 0});
        int completes = 0, kills = 0;
        Tween t = MoveX(tr, 10.0f, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completes; })
                      .OnKill([&] { ++kills; });
        Frames(30);
        t.Kill(c.complete);
        EXPECT_NEAR(tr.position().x, c.expectedX, kEps);
        EXPECT_EQ(completes, c.expectedCompletes);
        // A kill callback runs once whether or not the kill also completes the tween.
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(t.IsActive());
        // Goes to frame 90, past the 1 s end the tween would have had, to show that nothing moves
        // or calls back afterwards.
        Frames(60);
        EXPECT_NEAR(tr.position().x, c.expectedX, kEps);
        EXPECT_EQ(completes, c.expectedCompletes);
        EXPECT_EQ(kills, 1);
    }
}

TEST_F(TweenTest, KillAllCancelsEveryTweenWithoutCompleting) {
    SceneObject& other = Make("other");
    int completes = 0;
    float level = 0.0f;
    Move(tr, {5, 0, 0}, 1.0f).OnComplete([&] { ++completes; });
    Sequence seq = NewSequence(other);
    seq.Append(Scale(other.transform(), 3.0f, 1.0f)).AppendCallback([&] { ++completes; });
    FromTo(obj, 0, 1, 1, [&](float v) { level = v; }).SetDelay(0.5f).OnComplete([&] {
        ++completes;
    });
    Frames(10);
    const glm::vec3 where = tr.position();
    // The sequence counts as one and its scale step is not counted apart from it. The delayed
    // tween counts too, although it has not started.
    EXPECT_EQ(KillAll(), 3);
    EXPECT_EQ(Active(), 0);
    EXPECT_FALSE(seq.IsActive());
    // Two more seconds would have carried all three to their ends, the delayed one at 1.5 s
    // included.
    Frames(120);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tr.position(), where);
    EXPECT_EQ(level, 0.0f);
}

TEST_F(TweenTest, KillByTargetTakesTheSequencesHoldingItsTweens) {
    SceneObject& b = Make("b");
    SceneObject& c = Make("c");
    Sequence seq = NewSequence(obj);
    // The sequence belongs to obj but its step moves b, so looking up either object has to find
    // it.
    seq.Append(Move(b.transform(), {1, 0, 0}, 1.0f));
    Tween own = Scale(tr, 2.0f, 1.0f);
    Tween bystander = Scale(c.transform(), 2.0f, 1.0f);
    Frames(5);
    EXPECT_TRUE(IsTweening(b.transform()));
    // Returns the number of tweens ended, here the one whole sequence: killing a step's target
    // takes the sequence with it.
    EXPECT_EQ(Kill(b), 1);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(IsTweening(b));
    EXPECT_TRUE(own.IsActive());
    // Given a transform, the call finds the tweens of its object. Only the scale is left on it, as
    // the sequence went with b.
    EXPECT_EQ(Kill(tr), 1);
    EXPECT_FALSE(IsTweening(obj));
    EXPECT_TRUE(bystander.IsActive());
    EXPECT_EQ(Kill(obj), 0);
}

TEST_F(TweenTest, PausedTweensStayPutAndStillCountAsTweening) {
    Tween t = Scale(tr, 2.0f, 1.0f).SetEase(Ease::Linear);
    // 15 frames bring the scale to 1.25. The 30 frames after Play bring it to 45 / 60 of the way,
    // 1.75, so the paused time adds nothing.
    Frames(15);
    t.Pause();
    const glm::vec3 held = tr.localScale();
    Frames(120);
    EXPECT_EQ(tr.localScale(), held);
    EXPECT_TRUE(IsTweening(obj));
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Frames(30);
    EXPECT_NEAR(tr.localScale().x, 1.75f, kEps);
    // Pause and Play by target return how many tweens they changed, which is why repeating the
    // call gives 0.
    EXPECT_EQ(Pause(obj), 1);
    EXPECT_EQ(Pause(obj), 0);  // already paused
    EXPECT_TRUE(IsTweening(obj));
    EXPECT_EQ(Play(obj), 1);
    // 15 frames of play were left, so 20 pass the end.
    Frames(20);
    EXPECT_FALSE(IsTweening(obj));
    EXPECT_EQ(tr.localScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    SceneObject& doomed = Make("doomed");
    int updates = 0, completes = 0, kills = 0;
    Tween t = Move(doomed.transform(), {5, 0, 0}, 1.0f)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { ++completes; })
                  .OnKill([&] { ++kills; });
    Sequence seq = NewSequence(doomed);
    seq.AppendInterval(0.5f).AppendCallback([&] { ++completes; });
    Frames(10);
    // Taken before the destruction, so the later comparison shows that no update callback runs for
    // an object that is gone.
    const int before = updates;
    engine.scene().Destroy(doomed);
    Frames(120);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(completes, 0);
    // Losing the target differs from a kill: the tween ends without running its kill callback.
    EXPECT_EQ(kills, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(seq.IsActive());
    // The handle outlives both the tween and its target; completing through it must be ignored,
    // not reach for the destroyed object.
    t.Kill(true);
    EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, SequenceGoesOnWhenOneStepLosesItsTarget) {
    SceneObject& piece = Make("piece");
    int done = 0;
    // The sequence's own target is obj, which stays alive. Only the first step's object is
    // destroyed, so the sequence runs on to its second step and still completes.
    Sequence seq = NewSequence(obj);
    seq.Append(Move(piece.transform(), {3, 0, 0}, 0.5f))
        .Append(MoveX(tr, 2.0f, 0.5f))
        .OnComplete([&] { ++done; });
    Frames(10);
    engine.scene().Destroy(piece);
    RunUntil(1.2f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tr.position().x, 2.0f);
}

TEST_F(TweenTest, SequenceAppendJoinWaitAndCallbackTiming) {
    SceneObject& b = Make("b");
    float callbackAt = -1.0f, xAtCallback = -1.0f;
    int done = 0;
    Sequence seq = NewSequence(obj);
    seq.Append(LocalMoveX(tr, 1.0f, 1.0f).SetEase(Ease::Linear))
        .Join(Scale(b.transform(), 3.0f, 1.0f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] {
            callbackAt = engine.time().time();
            xAtCallback = tr.localPosition().x;
        })
        .Append(LocalMoveY(tr, 2.0f, 1.0f).SetEase(Ease::Linear))
        .OnComplete([&] { ++done; });
    // 1 s for the first move, 0.5 s of waiting and 1 s for the last move. The joined scale shares
    // the first second and the callback takes no time.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    RunUntil(0.5f);
    EXPECT_NEAR(tr.localPosition().x, 0.5f, kEps);
    EXPECT_NEAR(b.transform().localScale().x, 2.0f, kEps);  // joined: runs alongside
    RunUntil(1.25f);
    ExpectVec(tr.localPosition(), {1, 0, 0});
    EXPECT_LT(callbackAt, 0.0f);  // still waiting
    RunUntil(2.0f);
    // The callback is due at 1 + 0.5 = 1.5 s but runs inside a frame, so it may be seen up to
    // about a frame to either side.
    EXPECT_NEAR(callbackAt, 1.5f, 1.5f * kDt);  // float frame sums land either side
    EXPECT_FLOAT_EQ(xAtCallback, 1.0f);
    // The last step began at 1.5 s, so at 2 s it is half way to 2.
    EXPECT_NEAR(tr.localPosition().y, 1.0f, 0.02f);
    EXPECT_EQ(done, 0);
    RunUntil(2.6f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tr.localPosition(), glm::vec3(1, 2, 0));
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(IsTweening(b));
}

TEST_F(TweenTest, SequenceStepsTakeTheirStartWhereThePreviousStepEnded) {
    Sequence seq = NewSequence(obj);
    // The jump is created while tr is still at the origin but must start from (4, 0, 0). Half way
    // through it x is then 4, y the full height of 2 and z half of 8; a start taken at creation
    // would give x = 2.
    seq.Append(Move(tr, {4, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .Append(Jump(tr, {4, 0, 8}, 2.0f, 1, 1.0f).SetEase(Ease::Linear));
    RunUntil(1.5f);
    ExpectVec(tr.position(), {4, 2, 4}, 0.02f);
}

TEST_F(TweenTest, OneLongFrameRunsEverySequenceStepInOrder) {
    std::vector<std::string> log;
    Sequence seq = NewSequence(obj);
    // The callback logs x cut down to an integer, so "x=1" appears only if the move has been
    // brought fully to its end before the callback runs; 0.99 would log "x=0".
    seq.Append(MoveX(tr, 1.0f, 0.1f))
        .AppendCallback([&] { log.push_back("x=" + std::to_string(int(tr.position().x))); })
        .Append(Jump(tr, {1, 0, 1}, 1.0f, 1, 0.1f))
        .OnComplete([&] { log.push_back("done"); });
    // A single frame longer than both 0.1 s steps together, so the whole sequence has to play
    // inside one update.
    engine.Tick(0.3f);
    EXPECT_EQ(log, (std::vector<std::string>{"x=1", "done"}));
    EXPECT_EQ(tr.position(), glm::vec3(1, 0, 1));
}

TEST_F(TweenTest, LoopingSequencesReplayTheirStepsAndCallbacks) {
    struct Case {
        LoopType type;
        float xMid, xEnd;
        int callbacks;
    } cases[] = {{LoopType::Restart, 0.5f, 1.0f, 2}, {LoopType::Yoyo, 0.5f, 0.0f, 1}};
    for (const Case& c : cases) {
        tr.SetLocalPosition({0, 0, 0});
        int calls = 0;
        Sequence seq = NewSequence(obj);
        seq.Append(LocalMoveX(tr, 1.0f, 0.5f).SetEase(Ease::Linear))
            .AppendCallback([&] { ++calls; })
            .SetLoops(c.type == LoopType::Yoyo ? 1 : 2, c.type);
        frames = 0;
        RunUntil(0.75f);
        EXPECT_NEAR(tr.localPosition().x, c.xMid, kEps);
        EXPECT_EQ(calls, 1);
        RunUntil(1.1f);
        EXPECT_NEAR(tr.localPosition().x, c.xEnd, kEps);
        EXPECT_EQ(calls, c.callbacks);
        EXPECT_FALSE(seq.IsActive());
    }
}

TEST_F(TweenTest, NestedSequencePlaysAsOneStep) {
    int calls = 0, done = 0;
    Sequence inner = NewSequence(obj);
    inner.Append(MoveX(tr, 1.0f, 0.5f).SetEase(Ease::Linear)).AppendCallback([&] { ++calls; });
    Sequence outer = NewSequence(obj);
    outer.Append(inner).Append(MoveY(tr, 1.0f, 0.5f).SetEase(Ease::Linear)).OnComplete([&] {
        ++done;
    });
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
    RunUntil(0.75f);
    ExpectVec(tr.position(), {1, 0.5f, 0});
    EXPECT_EQ(calls, 1);
    // A handle to a placed sequence controls the one that holds it, so pausing the inner one stops
    // y even though the inner steps have already finished.
    inner.Pause();  // acts on the outer sequence
    EXPECT_FALSE(outer.IsPlaying());
    Frames(30);
    ExpectVec(tr.position(), {1, 0.5f, 0});
    outer.Play();
    // 45 frames have played and 30 were spent paused. The remaining 21 of the 96 are more than the
    // 15 that the last step needs.
    RunUntil(1.6f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, SequenceRejectsStepsThatAreAlreadyPlayingOrPlaced) {
    SceneObject& b = Make("b");
    Tween started = Scale(b.transform(), 2.0f, 1.0f);
    // One frame sets this tween going, which is what bars it from being appended. The next tween
    // is made afterwards and so can still be placed.
    Frames(1);
    Tween placed = MoveX(tr, 1.0f, 1.0f);
    Sequence seq = NewSequence(obj);
    seq.Append(started).Append(placed).Append(placed);
    // Only the first append of placed counts. Accepting the running tween or the repeat as well
    // would make this 2 or 3 s.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    // A rejected tween is left to play on by itself.
    EXPECT_TRUE(started.IsActive());
    RunUntil(1.2f);
    EXPECT_FALSE(seq.IsActive());
}

// A linear jump of 1 s from the origin and the positions it passes; probe times must rise, as in
// the other tables.
struct JumpCase {
    int jumps;
    glm::vec3 to;
    struct Probe {
        float time;
        glm::vec3 at;
    } probes[3];
};

// The arc of height 2 is added to the straight line to the end point. One hop at a quarter of the
// time gives 2 * 4 * 0.25 * 0.75 = 1.5; two hops are then at the top of the first and touch down
// at 0.5 s. With an end point 1 higher, half time gives 0.5 + 2 = 2.5.
const JumpCase kJumpCases[] = {
    {1, {4, 0, 0}, {{0.25f, {1, 1.5f, 0}}, {0.5f, {2, 2, 0}}, {1.1f, {4, 0, 0}}}},
    {2, {4, 0, 0}, {{0.25f, {1, 2, 0}}, {0.5f, {2, 0, 0}}, {1.1f, {4, 0, 0}}}},
    {1, {0, 1, 0}, {{0.5f, {0, 2.5f, 0}}, {0.75f, {0, 2.25f, 0}}, {1.1f, {0, 1, 0}}}},
};

TEST_F(TweenTest, JumpRisesToItsHeightMidwayAndLandsOnTheEndPoint) {
    for (const JumpCase& c : kJumpCases) {
        SCOPED_TRACE(c.jumps);
        tr.SetPosition({0, 0, 0});
        int landed = 0;
        Jump(tr, c.to, 2.0f, c.jumps, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++landed; });
        frames = 0;
        for (const auto& p : c.probes) {
            RunUntil(p.time);
            ExpectVec(tr.position(), p.at, 0.01f);
        }
        EXPECT_EQ(tr.position(), c.to);
        EXPECT_EQ(landed, 1);
    }
}

TEST_F(TweenTest, PositionShakeFadesOutAndEndsWhereItStarted) {
    // With fading, the offset near the end must stay under 0.25. Without it the limit of 10 is
    // deliberately loose, and a separate check demands that the shake is still strong.
    const struct {
        bool fadeOut;
        float lateLimit;
    } cases[] = {{true, 0.25f}, {false, 10.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fadeOut);
        const glm::vec3 start(1, 2, 3);
        tr.SetLocalPosition(start);
        Tween t = ShakePosition(tr, 1.0f, glm::vec3(1.0f), 20, 90.0f, false, c.fadeOut)
                      .SetEase(Ease::Linear);
        float earlyMax = 0.0f, lateMax = 0.0f;
        for (int f = 0; f < 60; ++f) {
            Frames(1);
            const float off = glm::length(tr.localPosition() - start);
            // Compares the first 18 frames with the last 12 of a 60-frame shake, keeping the
            // largest offset of each, as single frames may pass close to the start position.
            if (f < 18) earlyMax = std::max(earlyMax, off);
            if (f >= 48) lateMax = std::max(lateMax, off);
        }
        // Two frames beyond the 60 make sure the end has been reached before the exact comparison
        // with the start.
        Frames(2);
        EXPECT_GT(earlyMax, 0.5f);
        EXPECT_LT(lateMax, c.lateLimit);
        if (!c.fadeOut) {
            EXPECT_GT(lateMax, 0.5f);
        }
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(tr.localPosition(), start);
    }
}

TEST_F(TweenTest, RotationShakeReturnsToTheStartRotation) {
    tr.SetLocalEulerAngles({0, 30, 0});
    const glm::quat start = tr.localRotation();
    float largest = 0.0f;
    ShakeRotation(tr, 0.2f, {0, 0, 20}, 6, 90.0f, true);
    for (int f = 0; f < 14; ++f) {
        Frames(1);
        // Multiplying by the inverse of the start leaves just the turn away from it, whose angle
        // is the size of the shake.
        largest =
            std::max(largest, glm::degrees(glm::angle(tr.localRotation() * glm::inverse(start))));
    }
    EXPECT_GT(largest, 2.0f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(tr.localRotation(), start)), 1.0f, 1e-6f);
    EXPECT_FALSE(IsTweening(obj));
}

TEST_F(TweenTest, RotationTurnsTheShortWayOrEachAngleStraight) {
    // From 350 to 0 degrees, the short way adds 10 and passes 355 at half time. Taking the angle
    // straight down passes 350 / 2 = 175 instead.
    const struct {
        RotateMode mode;
        float midY;
    } cases[] = {{RotateMode::Shortest, 355.0f}, {RotateMode::PerAxis, 175.0f}};
    for (const auto& c : cases) {
        tr.SetEulerAngles({0, 350, 0});
        Rotate(tr, {0, 0, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
        frames = 0;
        RunUntil(0.5f);
        EXPECT_NEAR(tr.eulerAngles().y, c.midY, 0.05f);
        RunUntil(1.1f);
        // glm::quat takes w first, so this is the identity rotation. Both modes end there,
        // whichever way they turned.
        EXPECT_NEAR(std::abs(glm::dot(tr.rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
    }
}

TEST_F(TweenTest, UnscaledTweensRunWhileGameTimeStands) {
    SceneObject& menu = Make("menu");
    engine.time().SetTimeScale(0.0f);
    Tween game = MoveX(tr, 1.0f, 0.5f);
    // SetUpdate(true) puts this tween on unscaled time, so 40 frames carry it past its 0.5 s while
    // the other stays at its start.
    Tween real = MoveX(menu.transform(), 1.0f, 0.5f).SetUpdate(true);
    Frames(40);
    EXPECT_EQ(tr.position().x, 0.0f);
    EXPECT_TRUE(game.IsActive());
    EXPECT_EQ(menu.transform().position().x, 1.0f);
    EXPECT_FALSE(real.IsActive());
}

TEST_F(TweenTest, KeptHandleNeverReachesTheTweenThatReusedItsSlot) {
    SceneObject& other = Make("other");
    Tween old = MoveX(tr, 1.0f, 0.1f);
    Frames(10);
    // Asserted, because the checks on the old handle mean something only once its tween has ended.
    ASSERT_FALSE(old.IsActive());
    int completes = 0;
    Tween fresh = MoveX(other.transform(), 1.0f, 1.0f).OnComplete([&] { ++completes; });
    old.Kill(true);
    old.Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_EQ(completes, 0);
    // The handle of an ended tween compares equal to an empty one, although it was once attached
    // to something.
    EXPECT_TRUE(old == Tween());
    Tween copy = fresh;
    EXPECT_TRUE(copy == fresh);
    EXPECT_FALSE(copy == old);
}

// The stage's liquid level: every step kills the level tween and starts a new one toward the
// new level, so each new tween takes the slot its killed predecessor just left.
TEST_F(TweenTest, RestartingATweenEveryStepNeverResumesAKilledOne) {
    SceneObject& liquid = Make("liquid");
    const Handle<SceneObject> weak(&liquid);
    float level = 0.0f;
    int lastWriter = -1, completes = 0;
    std::vector<Tween> killed;
    Tween current;
    for (int step = 0; step < 30; ++step) {
        // On the first pass the handle is still empty, and killing it has to do nothing.
        current.Kill();
        if (current.IsActive()) ADD_FAILURE() << "a killed tween still reads active";
        if (step > 0) killed.push_back(current);
        // Each tween lasts 0.1 s, about six frames, but gets one frame before the next pass kills
        // it. The setter keeps its own copy of step, so lastWriter tells which tween wrote last.
        current = FromTo(obj, level, static_cast<float>(step + 1), 0.1f,
                         [weak, &level, &lastWriter, step](float v) {
                             if (weak) level = v;
                             lastWriter = step;
                         })
                      .SetEase(Ease::Linear)
                      .OnComplete([&completes] { ++completes; });
        Frames(1);
        EXPECT_EQ(lastWriter, step);
        EXPECT_EQ(Active(), 1);
    }
    Frames(10);
    EXPECT_EQ(level, 30.0f);
    EXPECT_EQ(completes, 1);  // only the last one ran to its end
    for (Tween& old : killed) {
        EXPECT_FALSE(old.IsActive());
        // Attempts to revive or complete the old tweens through their handles; a call that got
        // through would raise completes or change lastWriter.
        old.Play();
        old.Kill(true);
    }
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(lastWriter, 29);
    EXPECT_FALSE(current.IsActive());
}

// Records come in blocks; tweens started from a callback past the end of a block must leave
// the tween whose callback is running intact.
TEST_F(TweenTest, ManyTweensStartedFromACallbackLeaveTheRunningOneIntact) {
    constexpr int kStarted = 200;
    std::vector<SceneObject*> targets;
    // The objects are created beforehand, so the callback does nothing but start tweens.
    for (int i = 0; i < kStarted; ++i) targets.push_back(&Make("burst"));
    // Burst tweens add 1 each and the runner adds 1000, so a total of 1200 shows both parts in one
    // number.
    int completes = 0;
    bool started = false;
    Tween runner = MoveX(tr, 4.0f, 0.5f)
                       .SetEase(Ease::Linear)
                       .OnUpdate([&] {
                           // The update callback runs again on later frames, and without this
                           // guard each run would start another 200 tweens.
                           if (started) return;
                           started = true;
                           for (SceneObject* t : targets) {
                               MoveY(t->transform(), 2.0f, 0.25f).OnComplete([&] { ++completes; });
                           }
                       })
                       .OnComplete([&] { completes += 1000; });
    RunUntil(0.25f);
    EXPECT_NEAR(tr.position().x, 2.0f, kEps);
    // The burst starts during the runner's first update, so its 0.25 s are not quite over at frame
    // 15 and all 201 tweens are still active.
    EXPECT_EQ(Active(), kStarted + 1);
    RunUntil(0.6f);
    EXPECT_EQ(tr.position().x, 4.0f);
    EXPECT_EQ(completes, 1000 + kStarted);
    for (SceneObject* t : targets) EXPECT_EQ(t->transform().position().y, 2.0f);
    EXPECT_FALSE(runner.IsActive());
    EXPECT_EQ(Active(), 0);
}

// Finished sequences and shakes hand their buffers on; the next ones must play only their own
// steps and waypoints.
TEST_F(TweenTest, SequencesAndShakesAfterFinishedOnesPlayOnlyTheirOwnSteps) {
    std::vector<std::string> calls;
    Sequence first = NewSequence(obj);
    // Twelve steps of 0.05 s take 0.6 s, so the sequence is over by the 1 s mark. The callback
    // copies i because it runs after the loop has ended.
    for (int i = 0; i < 12; ++i) {
        first.Append(MoveX(tr, static_cast<float>(i), 0.05f)).AppendCallback([&calls, i] {
            calls.push_back("a" + std::to_string(i));
        });
    }
    ShakePosition(tr, 0.2f, glm::vec3(1.0f), 30);
    RunUntil(1.0f);
    ASSERT_EQ(calls.size(), 12u);
    calls.clear();
    const glm::vec3 rest = tr.localPosition();
    // Much shorter than the first sequence: one callback after twelve. Steps left over in a reused
    // buffer would show as extra entries in calls.
    Sequence second = NewSequence(obj);
    second.AppendInterval(0.1f).AppendCallback([&calls] { calls.push_back("b"); });
    Tween shake = ShakePosition(tr, 0.2f, glm::vec3(0.5f), 3);
    RunUntil(1.4f);
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
    ExpectVec(tr.localPosition(), rest);
    EXPECT_FALSE(shake.IsActive());
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
    // A pulse that chains its way back, as the money panel does.
    int backDone = 0;
    // The completion callback starts a second tween on the same transform. At 0.75 s the way back
    // from 1.2 to 1 is half done, hence 1.1.
    Scale(tr, 1.2f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        Scale(tr, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++backDone; });
    });
    RunUntil(0.75f);
    EXPECT_NEAR(tr.localScale().x, 1.1f, 0.01f);
    RunUntil(1.1f);
    EXPECT_EQ(backDone, 1);
    EXPECT_EQ(tr.localScale(), glm::vec3(1.0f));

    SceneObject& a = Make("a");
    SceneObject& b = Make("b");
    int completes = 0;
    // Declared before it is assigned because the callback captures it by reference; by the time an
    // update runs, it holds the tween's handle.
    Tween selfKill;
    selfKill = MoveX(a.transform(), 1.0f, 1.0f).OnUpdate([&] { selfKill.Kill(); }).OnComplete([&] {
        ++completes;
    });
    Tween selfComplete;
    selfComplete = MoveX(b.transform(), 1.0f, 1.0f)
                       .SetEase(Ease::Linear)
                       .OnUpdate([&] { selfComplete.Kill(true); })
                       .OnComplete([&] { ++completes; });
    // Three frames are far short of the 1 s durations, so both tweens can have ended only through
    // their own callbacks. The plain kill skips completion, which leaves one completion and b at
    // its target.
    Frames(3);
    EXPECT_FALSE(selfKill.IsActive());
    EXPECT_FALSE(selfComplete.IsActive());
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(b.transform().position().x, 1.0f);
    EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, SceneLoadDropsTweensOfTheOldSceneButNotOfKeptObjects) {
    engine.RegisterScene("next", [](Scene&) {});
    SceneObject& kept = Make("kept");
    engine.scene().MarkPersistent(kept);
    Move(tr, {1, 0, 0}, 1.0f);
    Tween survivor = Move(kept.transform(), {1, 0, 0}, 1.0f);
    engine.LoadScene("next");
    // Checked straight after the load with no frame in between, so the old scene's tween must be
    // dropped by the load itself. The test no longer touches tr from here on.
    EXPECT_EQ(Active(), 1);
    EXPECT_TRUE(survivor.IsActive());
}

TEST_F(TweenTest, AnchoredPositionOfAUiElement) {
    RectTransform& rect = obj.AddComponent<RectTransform>();
    rect.SetAnchoredPosition({20, 515});
    AnchorMoveY(rect, 315.0f, 0.5f).SetEase(Ease::OutBounce);
    RunUntil(0.6f);
    EXPECT_EQ(rect.anchoredPosition(), glm::vec2(20, 315));
    AnchorMove(rect, {0, 0}, 0.5f).SetEase(Ease::Linear);
    // The second move began at 0.6 s, so this is half way from (20, 315) to the origin. One frame
    // covers about 0.67 in x and 10.5 in y, so both tolerances are smaller than a frame's travel.
    RunUntil(0.85f);
    EXPECT_NEAR(rect.anchoredPosition().x, 10.0f, 0.1f);
    EXPECT_NEAR(rect.anchoredPosition().y, 157.5f, 1.0f);
}

// The order in which a second burst of tweens finishes, after a first burst of `burst` tweens
// has finished, with or without a scene load between them.
std::vector<int> SecondBurstOrder(int burst, bool loadBetween, std::size_t* capacityAfterLoad) {
    // A separate engine for each call, so the two orders compared later share no records.
    Engine engine;
    TweenSystem& system = engine.GetOrAddSystem<TweenSystem>();
    std::vector<SceneObject*> targets;
    for (int i = 0; i < burst; ++i) targets.push_back(&engine.scene().CreateObject("piece"));
    for (SceneObject* t : targets) MoveY(t->transform(), 1.0f, 0.1f);
    engine.RunFrames(10, kDt);
    // Calls the load hook directly and loads no scene, which keeps the targets alive for the
    // second burst.
    if (loadBetween) system.OnSceneLoaded();
    *capacityAfterLoad = system.recordCapacity();
    std::vector<int> order;
    for (int i = 0; i < burst; ++i) {
        // Staggered so the finishing frame is the same for none of them: the order is the
        // order the records are stepped in within each frame, and across frames.
        MoveX(targets[static_cast<std::size_t>(i)]->transform(), 1.0f, 0.05f + 0.01f * (i % 7))
            .OnComplete([&order, i] { order.push_back(i); });
    }
    // The longest of the staggered moves takes 0.05 + 0.06 = 0.11 s, so 30 frames let them all
    // finish while order is still in scope.
    engine.RunFrames(30, kDt);
    return order;
}

// A scene load makes room for a block of records above the busiest moment so far (a burst of
// flying pieces may go past it), and that room changes neither which record a tween gets nor
// the order tweens are stepped in.
TEST(TweenSystemRoom, ASceneLoadLeavesABlockAboveTheBusiestMomentAndKeepsTheStepOrder) {
    {
        Engine engine;
        EXPECT_GE(engine.GetOrAddSystem<TweenSystem>().recordCapacity(), 192u);
    }
    constexpr int kBurst = 230;
    std::size_t plain = 0, loaded = 0;
    const std::vector<int> without = SecondBurstOrder(kBurst, false, &plain);
    const std::vector<int> with = SecondBurstOrder(kBurst, true, &loaded);
    // Without a load the capacity stays below 230 + 64 = 294. This shows that the room found after
    // a load comes from the load and was not there anyway.
    EXPECT_LT(plain, static_cast<std::size_t>(kBurst) + 64u);
    EXPECT_GE(loaded, static_cast<std::size_t>(kBurst) + 64u);
    // Checks that the whole burst finished, since two lists cut short in the same way would also
    // compare equal.
    ASSERT_EQ(with.size(), static_cast<std::size_t>(kBurst));
    EXPECT_EQ(with, without);
}

}  // namespace
}  // namespace platform::tween
