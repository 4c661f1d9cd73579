// Frame order, creation, activation and destruction hooks of components.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/storage/preference_store.h"
#include "probe.h"

namespace platform::testing {
namespace {

using Events = std::vector<std::string>;

// The text is taken by value because the coroutine outlives the call that starts it; a reference
// to a caller's temporary would dangle at the first resume. The probe is held by reference and
// must live as long as the routine runs. The loop has no end of its own, so a test that wants it
// gone relies on the engine stopping it.
Routine NoteEveryFrame(Probe& probe, std::string what) {
    for (;;) {
        co_await NextFrame{};
        probe.Note(what);
    }
}

// Waits for one resume before calling fn, so the action runs in the routine phase of a frame and
// not inside StartRoutine. The function is held by value for the same lifetime reason as the text
// above.
Routine RunOnceNextFrame(Probe& probe, std::function<void(Probe&)> fn) {
    co_await NextFrame{};
    fn(probe);
}

class LifecycleTest : public ::testing::Test {
protected:
    Trace trace;  // outlives the engine, whose shutdown still records hooks
    Engine engine;
    Scene& scene() { return engine.scene(); }
};

TEST_F(LifecycleTest, FrameRunsPhasesInDocumentedOrder) {
    engine.AddSystem<TraceSystem>(trace);
    // The builder runs when the scene is loaded, so C's events show where in the frame the switch
    // takes place.
    engine.RegisterScene("Next", [this](Scene& s) { MakeProbe(s, trace, "C"); });
    Probe& a = MakeProbe(scene(), trace, "A");
    Probe& b = MakeProbe(scene(), trace, "B");
    a.StartRoutine(NoteEveryFrame(a, "Routine"));
    // With no delay the call is due in the first frame, where it runs after the routines and
    // before the tweens.
    a.Invoke("call", 0.0f, [&a] { a.Note("Invoke"); });
    // Both requests are made in the middle of the frame but carried out at its end. B loses its
    // LateUpdate at once, while its Disable and Destroy wait until the phase is over.
    a.On(Hook::LateUpdate, [&b](Probe& self) {
        self.Object().scene().Destroy(b.Object());
        self.engine().LoadScene("Next");
    });
    // Create and Enable run while the component is being added, before any tick.
    EXPECT_EQ(trace.events, (Events{"A.Create", "A.Enable", "B.Create", "B.Enable"}));
    trace.Clear();

    engine.Tick(0.04f);  // two fixed steps

    // Both Starts come before the first fixed step, and each step calls the components before the
    // systems. A goes only after the end-of-frame hook, with the old scene, and C is created in
    // the same tick but does not start in it.
    const Events expected = {
        "A.Start",           "B.Start",       "A.FixedUpdate",   "B.FixedUpdate", "sys.PhysicsStep",
        "A.FixedUpdate",     "B.FixedUpdate", "sys.PhysicsStep", "sys.Input",     "A.Update",
        "B.Update",          "A.Routine",     "A.Invoke",        "sys.Tweens",    "A.LateUpdate",
        "B.Disable",         "B.Destroy",     "sys.EndOfFrame",  "A.Disable",     "A.Destroy",
        "sys.SceneUnloaded", "C.Create",      "C.Enable"};
    EXPECT_EQ(trace.events, expected);
    EXPECT_EQ(engine.activeSceneName(), "Next");
}

// Where in frame 1 a test acts: each phase a component can run code in.
enum class Phase { Start, FixedUpdate, Update, Routine, Invoke, LateUpdate };

struct PhaseCase {
    Phase phase;
    const char* marker;  // the actor's event that marks the phase in the trace
};

// The part before the dot must match the label "K" that the tests give their actor, and the part
// after it becomes the name of the test case.
const PhaseCase kPhases[] = {
    {Phase::Start, "K.Start"},   {Phase::FixedUpdate, "K.FixedUpdate"},
    {Phase::Update, "K.Update"}, {Phase::Routine, "K.Routine"},
    {Phase::Invoke, "K.Invoke"}, {Phase::LateUpdate, "K.LateUpdate"},
};

// Makes the actor "K" run `act` once, in the given phase of the first frame.
void ActIn(Probe& actor, Phase phase, std::function<void(Probe&)> act) {
    // Shared flag: the probe copies its actions before running them.
    auto once = [act, done = std::make_shared<bool>(false)](Probe& p) {
        // Per-frame hooks fire again in later frames, and FixedUpdate can run several times in
        // one, so the flag keeps the act from being repeated.
        if (*done) return;
        *done = true;
        act(p);
    };
    switch (phase) {
        case Phase::Start:
            actor.On(Hook::Start, once);
            break;
        case Phase::FixedUpdate:
            actor.On(Hook::FixedUpdate, once);
            break;
        case Phase::Update:
            actor.On(Hook::Update, once);
            break;
        case Phase::LateUpdate:
            actor.On(Hook::LateUpdate, once);
            break;
        case Phase::Routine:
            // Routines have no hook that writes an event, so the marker is noted by hand. It goes
            // in before the act, because the tests look at what follows the marker.
            actor.StartRoutine(RunOnceNextFrame(actor, [once](Probe& p) mutable {
                p.Note("Routine");
                once(p);
            }));
            break;
        case Phase::Invoke:
            // A delay of zero makes the call due in the first frame. The callback gets no
            // argument, so it reaches the actor through a captured reference.
            actor.Invoke("act", 0.0f, [&actor, once]() mutable {
                actor.Note("Invoke");
                once(actor);
            });
            break;
    }
}

class PhaseTest : public LifecycleTest, public ::testing::WithParamInterface<PhaseCase> {};

// Even an object made in Start, ahead of the frame's fixed step, waits a frame for its own Start.
// Each phase must give the same two event lists, whatever part of the frame was left when the
// object was made.
TEST_P(PhaseTest, ObjectCreatedDuringPhaseGetsPerFrameCallsFromNextFrame) {
    Probe& actor = MakeProbe(scene(), trace, "K");
    ActIn(actor, GetParam().phase, [this](Probe& p) { MakeProbe(p.Object().scene(), trace, "N"); });
    trace.Clear();

    // A tick of 0.02 holds one fixed step, so one FixedUpdate is expected per frame.
    engine.Tick(0.02f);
    EXPECT_EQ(EventsOf(trace, "N."), (Events{"N.Create", "N.Enable"}));
    trace.Clear();
    engine.Tick(0.02f);
    EXPECT_EQ(EventsOf(trace, "N."),
              (Events{"N.Start", "N.FixedUpdate", "N.Update", "N.LateUpdate"}));
}

TEST_P(PhaseTest, ObjectDestroyedDuringPhaseGetsNoFurtherCalls) {
    Probe& actor = MakeProbe(scene(), trace, "K");
    Probe& victim = MakeProbe(scene(), trace, "V");
    Handle<Probe> handle(&victim);
    bool validInFrame = false;
    ActIn(actor, GetParam().phase, [&](Probe& p) {
        p.Object().scene().Destroy(victim.Object());
        // The object is marked at once but its memory stays until the end of the frame, so the
        // handle must still resolve here.
        validInFrame = handle.Get() != nullptr && handle->IsDestroying();
    });
    // The victim comes after the actor in every phase, so it would run later in it.
    victim.StartRoutine(NoteEveryFrame(victim, "Routine"));
    // Due in the same frame, so this call would be made if destruction did not cancel it.
    victim.Invoke("late", 0.0f, [&victim] { victim.Note("Invoke"); });
    trace.Clear();

    engine.Tick(0.02f);
    const int kill = trace.IndexOf(GetParam().marker);
    // IndexOf gives a negative number for a missing event, and the test has to stop here before
    // that is used as an offset from begin().
    ASSERT_GE(kill, 0);
    // Calls the victim got before the marker are legitimate. When the act comes in Update, for
    // example, V.Start and V.FixedUpdate may stand in the trace, but V.Update may not follow.
    const Events after(trace.events.begin() + kill, trace.events.end());
    EXPECT_EQ(EventsOf(Trace{after}, "V."), (Events{"V.Disable", "V.Destroy"}));
    EXPECT_TRUE(validInFrame);
    EXPECT_FALSE(handle);
    // One more frame shows that the finished destruction is not repeated.
    engine.Tick(0.02f);
    EXPECT_EQ(trace.Count("V.Destroy"), 1);
}

// Test names may not contain a dot, so the "K." is cut off: "K.Start" becomes "Start".
INSTANTIATE_TEST_SUITE_P(Phases, PhaseTest, ::testing::ValuesIn(kPhases),
                         [](const auto& info) { return std::string(info.param.marker).substr(2); });

TEST_F(LifecycleTest, BuildScopeDefersCreateUntilBuilderFieldsAreSet) {
    Probe* probe = nullptr;
    {
        // While the scope is open, new objects count as inactive and their Create is held back.
        // Closing the block runs the hooks, so the fields must be set before the brace.
        BuildScope build(scene());
        probe = &scene().CreateObject("Built").AddComponent<Probe>(trace, "P");
        probe->builderValue = 7;
        EXPECT_TRUE(trace.events.empty());
        EXPECT_FALSE(probe->Object().activeInHierarchy());
    }
    EXPECT_EQ(trace.events, (Events{"P.Create", "P.Enable"}));
    // The probe keeps the builderValue it saw in Create; 7 proves the assignment came first.
    EXPECT_EQ(probe->seenInCreate, 7);
}

TEST_F(LifecycleTest, InstantiateCreatesInCreationOrderWithWholeBuildActive) {
    // C is made after B but placed under A, so walking the tree would reach it before B.
    const Template tmpl{"Root", [this](SceneObject& root) {
                            Scene& s = root.scene();
                            root.AddComponent<Probe>(trace, "R").builderValue = 1;
                            Probe& a = MakeProbe(s, trace, "A", &root.transform());
                            MakeProbe(s, trace, "B", &root.transform());
                            MakeProbe(s, trace, "C", &a.transform());
                        }};
    bool childFoundInCreate = false;
    bool childActiveInCreate = false;
    // The root's OnCreate looks for the built children, as controllers do with their parts.
    const Template outer{"Outer", [&](SceneObject& root) {
                             // This build is nested in the outer one, so its hooks wait for the
                             // outer build to finish. That is why an action for R's Create can
                             // still be registered after Instantiate has returned.
                             SceneObject& inner = root.scene().Instantiate(tmpl, &root.transform());
                             Probe* r = inner.GetComponent<Probe>();
                             r->On(Hook::Create, [&](Probe& self) {
                                 Transform* c = self.transform().Find("A")->Find("C");
                                 childActiveInCreate = c->Object().activeInHierarchy();
                                 auto all = self.Object().GetComponentsInChildren<Probe>();
                                 // The search includes the object it starts from, so the four are
                                 // R, A, B and C.
                                 childFoundInCreate = all.size() == 4;
                             });
                         }};
    SceneObject& root = scene().Instantiate(outer, glm::vec3(1, 2, 3));

    // The empty prefix keeps the events of each label. R and its parts are created one after
    // another, each with its Enable directly after its Create.
    EXPECT_EQ(EventsOf(trace, ""), (Events{"R.Create", "R.Enable", "A.Create", "A.Enable",
                                           "B.Create", "B.Enable", "C.Create", "C.Enable"}));
    EXPECT_TRUE(childFoundInCreate);
    EXPECT_TRUE(childActiveInCreate);
    EXPECT_EQ(root.transform().position(), glm::vec3(1, 2, 3));
}

TEST_F(LifecycleTest, InactiveChildIsCreatedAtFirstActivation) {
    const Template tmpl{"Root", [this](SceneObject& root) {
                            Probe& d = MakeProbe(root.scene(), trace, "D", &root.transform());
                            // Switched off while still being built, so the end of the build passes
                            // over it and Create stays owed until the first activation.
                            d.Object().SetActive(false);
                        }};
    SceneObject& root = scene().Instantiate(tmpl);
    engine.Tick(0.02f);
    EXPECT_TRUE(trace.events.empty());

    SceneObject& child = root.transform().GetChild(0)->Object();
    child.SetActive(true);
    EXPECT_EQ(trace.events, (Events{"D.Create", "D.Enable"}));
    // A second round of switching off and on repeats Enable but not Create, which belongs to the
    // first activation.
    child.SetActive(false);
    child.SetActive(true);
    EXPECT_EQ(trace.Count("D.Create"), 1);
}

TEST_F(LifecycleTest, NeverActivatedComponentGetsNoDestroy) {
    SceneObject& o = scene().CreateObject("Off");
    // The object is switched off before the component is added; otherwise Create would run during
    // AddComponent.
    o.SetActive(false);
    Handle<Probe> h(&o.AddComponent<Probe>(trace, "P"));
    scene().Destroy(o);
    engine.Tick(0.02f);
    // A component that never had its Create gets no Disable or Destroy either, although it is
    // freed, as the empty handle shows.
    EXPECT_TRUE(trace.events.empty());
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, ComponentAddedInCreateOfAnotherGetsItsHooksOnce) {
    const Template tmpl{"Root", [this](SceneObject& root) {
                            // Q is added while the build's waiting hooks are being run, so it
                            // could be missed or handled twice: once by AddComponent and once by
                            // the end of the build.
                            root.AddComponent<Probe>(trace, "P").On(Hook::Create, [this](Probe& p) {
                                p.Object().AddComponent<Probe>(trace, "Q");
                            });
                        }};
    scene().Instantiate(tmpl);
    engine.RunFrames(2, 0.02f);
    for (const char* label : {"Q", "P"}) {
        const std::string l = label;
        EXPECT_EQ(trace.Count(l + ".Create"), 1) << l;
        EXPECT_EQ(trace.Count(l + ".Enable"), 1) << l;
        EXPECT_EQ(trace.Count(l + ".Start"), 1) << l;
        // Two frames were run and both probes were there from the start, so two updates mean that
        // neither missed a frame or was listed twice.
        EXPECT_EQ(trace.Count(l + ".Update"), 2) << l;
    }
    EXPECT_LT(trace.IndexOf("P.Create"), trace.IndexOf("Q.Create"));
}

TEST_F(LifecycleTest, ObjectDestroyedWhileBuildingNeverGetsHooks) {
    Handle<Probe> doomed;
    const Template tmpl{"Root", [&](SceneObject& root) {
                            Probe& x = MakeProbe(root.scene(), trace, "X", &root.transform());
                            doomed = Handle<Probe>(&x);
                            // Destroyed before the build ends, so X is already marked when the
                            // waiting hooks run and is passed over.
                            root.scene().Destroy(x.Object());
                            root.AddComponent<Probe>(trace, "R");
                        }};
    SceneObject& root = scene().Instantiate(tmpl);
    EXPECT_EQ(trace.events, (Events{"R.Create", "R.Enable"}));
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), root.GetComponent<Probe>());
    engine.Tick(0.02f);
    EXPECT_FALSE(doomed);
    // The child leaves its parent's list when the frame's destruction frees it, not when Destroy
    // is called.
    EXPECT_EQ(root.transform().childCount(), 0);
    EXPECT_FALSE(trace.Has("X.Destroy"));
}

TEST_F(LifecycleTest, DeactivationStopsCallsAndRoutinesAndReactivationDoesNotRestartThem) {
    Probe& p = MakeProbe(scene(), trace, "P");
    Probe& child = MakeProbe(scene(), trace, "Kid", &p.transform());
    p.StartRoutine(NoteEveryFrame(p, "Routine"));
    int invoked = 0;
    // The first tick reaches 0.02 s, so the delay of 0.05 s runs out while the object is inactive.
    p.Invoke("whileInactive", 0.05f, [&] { ++invoked; });
    engine.Tick(0.02f);
    EXPECT_TRUE(trace.Has("P.Routine"));

    p.Object().SetActive(false);
    // The child was not switched off itself, but an inactive parent makes the whole subtree
    // inactive and each component in it gets its Disable.
    EXPECT_FALSE(child.Object().activeInHierarchy());
    EXPECT_TRUE(trace.Has("Kid.Disable"));
    trace.Clear();
    engine.RunFrames(3, 0.02f);
    EXPECT_TRUE(trace.events.empty());
    EXPECT_EQ(invoked, 1);  // delayed calls keep running while inactive

    p.Object().SetActive(true);
    // Enable runs from parent to child. Create is not repeated, and neither is Start in the frames
    // that follow.
    EXPECT_EQ(trace.events, (Events{"P.Enable", "Kid.Enable"}));
    engine.RunFrames(2, 0.02f);
    EXPECT_EQ(trace.Count("P.Update"), 2);
    EXPECT_FALSE(trace.Has("P.Routine"));
    EXPECT_FALSE(trace.Has("P.Start"));
    // Deactivation ends routines for good instead of pausing them, so none may be left waiting
    // after the object is active again.
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoCallsAndStartsWhenFirstEnabled) {
    SceneObject& o = scene().CreateObject("O");
    Probe& p = o.AddComponent<Probe>(trace, "P");
    Probe& late = o.AddComponent<Probe>(trace, "L");
    // Both probes were added enabled and so already had Create and Enable; disabling one calls
    // Disable at once, without waiting for a tick.
    p.SetEnabled(false);
    late.SetEnabled(false);
    EXPECT_EQ(trace.Count("P.Disable"), 1);
    engine.Tick(0.02f);
    EXPECT_FALSE(trace.Has("L.Start"));
    EXPECT_FALSE(trace.Has("L.Update"));

    late.SetEnabled(true);
    // The first Enable came when the component was added, the second from this call. Start is
    // still owed and follows in the next frame.
    EXPECT_EQ(trace.Count("L.Enable"), 2);
    engine.Tick(0.02f);
    EXPECT_TRUE(trace.Has("L.Start"));
    EXPECT_EQ(trace.Count("L.Update"), 1);
    EXPECT_FALSE(trace.Has("P.Update"));
    EXPECT_FALSE(p.isActiveAndEnabled());
}

TEST_F(LifecycleTest, RoutineThatDeactivatesItsOwnObjectStops) {
    Probe& p = MakeProbe(scene(), trace, "P");
    // The probe is passed as a parameter and not captured. The lambda is a temporary that is gone
    // after this statement, and captures would go with it, while parameters are kept in the
    // coroutine's own frame.
    p.StartRoutine([](Probe& self) -> Routine {
        co_await NextFrame{};
        // Stopping takes effect when the routine next waits: the code up to the following co_await
        // still runs, so "after" is noted and "never" is not.
        self.Object().SetActive(false);
        self.Note("after");
        co_await NextFrame{};
        self.Note("never");
    }(p));
    engine.Tick(0.02f);
    EXPECT_TRUE(trace.Has("P.after"));
    EXPECT_TRUE(trace.Has("P.Disable"));
    // The object is made active again so that a routine merely held back would show itself in the
    // next three frames.
    p.Object().SetActive(true);
    engine.RunFrames(3, 0.02f);
    EXPECT_FALSE(trace.Has("P.never"));
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(LifecycleTest, DestroyTakesChildrenAndComponentsAtEndOfFrame) {
    Probe& parent = MakeProbe(scene(), trace, "Parent");
    Probe& target = MakeProbe(scene(), trace, "T", &parent.transform());
    Probe& grandchild = MakeProbe(scene(), trace, "G", &target.transform());
    // A second component on the same object checks that all of its components go, not just the
    // first.
    Probe& second = target.Object().AddComponent<Probe>(trace, "T2");
    Handle<SceneObject> obj(&target.Object());
    Handle<Probe> hGrand(&grandchild), hSecond(&second);

    scene().Destroy(target.Object());
    EXPECT_TRUE(obj);  // valid until the end of the frame
    EXPECT_TRUE(grandchild.IsDestroying());
    // Lookups stop finding the component as soon as it is marked, even though handles to the
    // object still resolve until the end of the frame.
    EXPECT_EQ(target.Object().GetComponent<Probe>(), nullptr);
    engine.Tick(0.02f);

    EXPECT_FALSE(obj);
    EXPECT_FALSE(hGrand);
    EXPECT_FALSE(hSecond);
    EXPECT_EQ(parent.transform().childCount(), 0);
    for (const char* l : {"T", "T2", "G"}) {
        EXPECT_EQ(trace.Count(std::string(l) + ".Destroy"), 1) << l;
        EXPECT_LT(trace.IndexOf(std::string(l) + ".Disable"),
                  trace.IndexOf(std::string(l) + ".Destroy"));
        // Destroy was called before the tick, so none of the three gets an update in the frame
        // that removes them.
        EXPECT_FALSE(trace.Has(std::string(l) + ".Update")) << l;
    }
    EXPECT_TRUE(trace.Has("Parent.Update"));
    EXPECT_EQ(scene().objects().size(), 1u);
}

TEST_F(LifecycleTest, DestroyInsideAnotherOnDestroyFinishesInSameFrame) {
    Probe& a = MakeProbe(scene(), trace, "A");
    Probe& b = MakeProbe(scene(), trace, "B");
    Handle<Probe> hb(&b);
    // B is marked while the frame's destruction is already running. The engine has to keep going
    // until nothing marked is left, or B would survive into the next frame.
    a.On(Hook::Destroy, [&b](Probe& self) { self.Object().scene().Destroy(b.Object()); });
    b.On(Hook::Destroy, [](Probe& self) {
        // Destroying what is already going is harmless.
        self.Object().scene().Destroy(self.Object());
    });
    scene().Destroy(a.Object());
    engine.Tick(0.02f);
    EXPECT_FALSE(hb);
    EXPECT_EQ(trace.Count("B.Destroy"), 1);
    EXPECT_TRUE(scene().objects().empty());
}

TEST_F(LifecycleTest, DestroyAfterDelayWaitsGameTime) {
    Probe& p = MakeProbe(scene(), trace, "P");
    Handle<Probe> h(&p);
    // At half speed each tick of 0.1 adds 0.05 of game time. Four ticks make 0.2, short of the
    // 0.25 asked for, and the fifth reaches it.
    engine.time().SetTimeScale(0.5f);
    scene().Destroy(p.Object(), 0.25f);  // half a second of real time
    engine.RunFrames(4, 0.1f);
    EXPECT_TRUE(h);
    engine.Tick(0.1f);
    EXPECT_FALSE(h);
    EXPECT_EQ(trace.Count("P.Destroy"), 1);
}

TEST_F(LifecycleTest, DestroyingComponentsKeepsTheRestOfTheObject) {
    SceneObject& o = scene().CreateObject("O");
    Probe& a = o.AddComponent<Probe>(trace, "A");
    Probe& b = o.AddComponent<Probe>(trace, "B");
    Probe& c = o.AddComponent<Probe>(trace, "C");
    Handle<Probe> ha(&a), hc(&c);
    // The order differs from the order in which they were added, so removing one must not upset
    // finding the other in the object's list.
    scene().Destroy(c);  // two components of one object in one frame
    scene().Destroy(a);
    engine.Tick(0.02f);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hc);
    ASSERT_EQ(o.components().size(), 1u);
    EXPECT_EQ(o.GetComponent<Probe>(), &b);
    engine.Tick(0.02f);
    // One update per tick: B neither lost its call in the frame that removed its neighbours nor
    // got a second one.
    EXPECT_EQ(trace.Count("B.Update"), 2);
    EXPECT_EQ(trace.Count("A.Destroy"), 1);
    EXPECT_EQ(trace.Count("C.Destroy"), 1);
}

TEST_F(LifecycleTest, MovingInOrOutOfADestroyedSubtreeStillDestroys) {
    Probe& doomed = MakeProbe(scene(), trace, "D");
    Probe& keeper = MakeProbe(scene(), trace, "K");
    Probe& leaver = MakeProbe(scene(), trace, "Out", &doomed.transform());
    Probe& joiner = MakeProbe(scene(), trace, "In");
    Handle<Probe> hOut(&leaver), hIn(&joiner);
    scene().Destroy(doomed.Object());
    // The mark was set on the whole subtree when Destroy was called, so moving out afterwards does
    // not save the child.
    leaver.transform().SetParent(&keeper.transform());
    joiner.transform().SetParent(&doomed.transform());
    // Moving under a marked parent marks the newcomer straight away, without waiting for the end
    // of the frame.
    EXPECT_TRUE(joiner.IsDestroying());
    engine.Tick(0.02f);
    EXPECT_FALSE(hOut);
    EXPECT_FALSE(hIn);
    // The freed child must also be taken from its new parent's list, or the keeper would hold a
    // dangling entry.
    EXPECT_EQ(keeper.transform().childCount(), 0);
    EXPECT_EQ(trace.Count("Out.Destroy"), 1);
    EXPECT_EQ(trace.Count("In.Destroy"), 1);
    EXPECT_EQ(scene().objects().size(), 1u);
}

TEST(EngineShutdownTest, TeardownHooksStillReachTheEngine) {
    Trace trace;
    bool sawScene = false;
    {
        Engine engine;
        engine.scene().CreateObject("Other").SetTag("Other");
        // This hook runs when the engine is destroyed at the closing brace. The trace and the flag
        // are declared outside that block, since the hook still writes to them.
        MakeProbe(engine.scene(), trace, "P").On(Hook::Destroy, [&](Probe& p) {
            p.engine().scene().FindWithTag("Other");
            sawScene = true;
            // An object made during teardown must be cleaned up too; its Destroy is counted below.
            p.engine().scene().CreateObject("MadeWhileClosing").AddComponent<Probe>(trace, "M");
        });
        engine.Tick(0.02f);
    }
    EXPECT_TRUE(sawScene);
    EXPECT_EQ(trace.Count("P.Destroy"), 1);
    EXPECT_EQ(trace.Count("M.Destroy"), 1);
    EXPECT_FALSE(Engine::HasCurrent());
}

// Every way out of the game ends with the engine: its end runs the quit step once (also after an
// explicit Quit) and saves what the quit hooks wrote.
TEST(EngineShutdownTest, TheEndOfTheEngineRunsTheQuitStepOnceAndSaves) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("engine-quit-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // The first round leaves everything to the engine's destructor; the second calls Quit before
    // it, where a repeated quit step would show as a count of 2.
    for (const bool quitFirst : {false, true}) {
        SCOPED_TRACE(quitFirst);
        Trace trace;
        {
            EngineOptions options;
            options.dataPath = dir.string();
            Engine engine(options);
            // The value is written in the quit hook itself, so it reaches the disk only if saving
            // comes after the hooks.
            MakeProbe(engine.scene(), trace, "P").On(Hook::Quit, [](Probe& p) {
                p.engine().prefs().SetInt("writtenOnQuit", 7);
            });
            engine.Tick(0.02f);
            if (quitFirst) engine.Quit();
        }
        EXPECT_EQ(trace.Count("P.Quit"), 1);
        // The store is opened anew once the engine is gone, so the value read here comes from the
        // file and not from the engine's memory.
        PreferenceStore stored = PreferenceStore::Open(dir / "preferences.db");
        EXPECT_EQ(stored.GetInt("writtenOnQuit", 0), 7);
        // Clears the folder between rounds, so the second cannot pass by reading the 7 that the
        // first one saved.
        std::filesystem::remove_all(dir);
    }
}

// A data folder that cannot be made (here: below a regular file) leaves the session in memory
// with a warning; the engine starts, and no dangling current engine is left behind.
TEST(EngineShutdownTest, ADataFolderThatCannotBeMadeKeepsTheStoreInMemory) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("engine-file-" + std::to_string(::getpid()));
    // The stream is a temporary, so the file is written and closed before the engine starts.
    std::ofstream(file) << "not a folder";
    {
        EngineOptions options;
        // A path below a regular file cannot become a folder, whatever rights the user running the
        // test has.
        options.dataPath = (file / "data").string();
        Engine engine(options);
        EXPECT_FALSE(engine.prefs().IsPersistent());
        EXPECT_EQ(engine.log().Warnings().size(), 1u);
        // Values can still be set and read within the session, so callers need not check for
        // persistence first.
        engine.prefs().SetInt("coins", 3);
        EXPECT_EQ(engine.prefs().GetInt("coins"), 3);
    }
    EXPECT_FALSE(Engine::HasCurrent());
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace platform::testing
