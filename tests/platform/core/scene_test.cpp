// Finds, handles, scene loading and quitting.
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "probe.h"

namespace platform::testing {
namespace {

using Events = std::vector<std::string>;

// Two empty types, one derived from the other, let the searches show that asking for a base type
// also matches derived components.
class Marker : public Component {};
class OtherMarker : public Marker {};

// Fixture giving each test its own trace and engine. `scene()` asks the engine on each call, so a
// test that loads a scene never works through a reference it kept.
class SceneTest : public ::testing::Test {
protected:
    // Declared before `engine` so that it is destroyed after it: probes and `TraceSystem` hold a
    // raw pointer to this trace and may still write to it while the engine tears down.
    Trace trace;
    Engine engine;
    Scene& scene() { return engine.scene(); }
    SceneObject& Tagged(const std::string& name, const std::string& tag,
                        Transform* parent = nullptr) {
        SceneObject& o = scene().CreateObject(name, parent);
        o.SetTag(tag);
        return o;
    }
};

TEST_F(SceneTest, FindByTagAndNameSeesActiveObjectsInCreationOrder) {
    SceneObject& off = Tagged("off", "Money");
    // `off` is the oldest "Money" object, so a search that ignored the active state would return
    // it instead of `first`.
    off.SetActive(false);
    SceneObject& first = Tagged("first", "Money");
    SceneObject& parent = Tagged("parent", "Other");
    SceneObject& nested = Tagged("nested", "Money", &parent.transform());
    SceneObject& doomed = Tagged("doomed", "Money");
    SceneObject& last = Tagged("last", "Money");
    // No frame runs in this test, so the searches below must skip an object as soon as its
    // destruction is requested.
    scene().Destroy(doomed);

    EXPECT_EQ(scene().FindWithTag("Money"), &first);
    EXPECT_EQ(scene().FindAllWithTag("Money"), (std::vector<SceneObject*>{&first, &nested, &last}));
    EXPECT_EQ(scene().FindWithTag("None"), nullptr);
    EXPECT_TRUE(scene().FindAllWithTag("None").empty());
    EXPECT_EQ(scene().Find("nested"), &nested);
    EXPECT_EQ(scene().Find("off"), nullptr);
    EXPECT_EQ(scene().Find("doomed"), nullptr);

    // Only the parent is switched off; `nested` drops out of the results because activity is
    // inherited down the hierarchy.
    parent.SetActive(false);
    EXPECT_EQ(scene().FindAllWithTag("Money"), (std::vector<SceneObject*>{&first, &last}));
    EXPECT_TRUE(first.CompareTag("Money"));
    EXPECT_EQ(SceneObject(scene(), "fresh").tag(), "Untagged");
}

TEST_F(SceneTest, ComponentSearchesInChildrenParentsAndScene) {
    SceneObject& root = scene().CreateObject("root");
    SceneObject& a = scene().CreateObject("a", &root.transform());
    SceneObject& a1 = scene().CreateObject("a1", &a.transform());
    SceneObject& b = scene().CreateObject("b", &root.transform());
    // Components are added in the order a1, b, root, so the expected root, a1, b order can't come
    // from the order of adding.
    Marker& hidden = a1.AddComponent<Marker>();
    Marker& onB = b.AddComponent<OtherMarker>();
    Marker& onRoot = root.AddComponent<Marker>();
    a.SetActive(false);

    // Depth first, this object first; inactive ones only when asked.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &onRoot);
    // The starting object gets no exemption: `a` is itself inactive, so its whole subtree is
    // skipped unless inactive objects are asked for.
    EXPECT_EQ(a.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<Marker>(true), &hidden);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&onRoot, &onB}));
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true),
              (std::vector<Marker*>{&onRoot, &hidden, &onB}));
    EXPECT_EQ(root.GetComponentInChildren<OtherMarker>(), &onB);

    // The upward search has no active filter here: `a1` is inactive through `a`, yet its own
    // component is found.
    EXPECT_EQ(a1.GetComponentInParent<Marker>(), &hidden);  // itself first
    EXPECT_EQ(a.GetComponentInParent<Marker>(), &onRoot);
    // `onB` sits on a sibling branch, not on an ancestor of `a1`, and the plain `Marker` on the
    // root doesn't count as the derived type.
    EXPECT_EQ(a1.GetComponentInParent<OtherMarker>(), nullptr);

    EXPECT_EQ(scene().FindObjectsOfType<Marker>(), (std::vector<Marker*>{&onRoot, &onB}));
    EXPECT_EQ(scene().FindObjectsOfType<Marker>(true),
              (std::vector<Marker*>{&onRoot, &hidden, &onB}));
    EXPECT_EQ(scene().FindObjectOfType<OtherMarker>(), &onB);

    // Destroys one component, not its object, so `root` can still be queried and `b` below it
    // keeps its marker.
    scene().Destroy(onRoot);
    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);  // going away: no longer found
    EXPECT_EQ(scene().FindObjectsOfType<Marker>(), (std::vector<Marker*>{&onB}));
}

TEST_F(SceneTest, HandlesStayValidThroughTheFrameAndConvert) {
    SceneObject& o = scene().CreateObject("o");
    OtherMarker& m = o.AddComponent<OtherMarker>();
    Handle<OtherMarker> derived(&m);
    // Widening to a base handle is implicit; going back down needs `As`, which gives an empty
    // handle when the type doesn't match.
    Handle<Component> base = derived;
    Handle<SceneObject> obj(&o);
    EXPECT_EQ(base.As<OtherMarker>(), derived);
    EXPECT_FALSE(base.As<Probe>());
    EXPECT_TRUE(Handle<Marker>() == Handle<Marker>(nullptr));

    scene().Destroy(o);
    // Destruction is deferred: the handle resolves until the tick below ends the object's life.
    // After that `m` and `o` dangle, and only the handles may be used.
    EXPECT_EQ(derived.Get(), &m);
    engine.Tick(0.02f);
    EXPECT_FALSE(derived);
    EXPECT_FALSE(base);
    EXPECT_FALSE(obj);
    EXPECT_EQ(derived.Get(), nullptr);
    EXPECT_FALSE(base.As<OtherMarker>());
}

// Adds a recording system and two registered scenes. Registration order sets the indices the tests
// use: "Menu" is 0 and "Level" is 1.
class SceneLoadTest : public SceneTest {
protected:
    void SetUp() override {
        engine.AddSystem<TraceSystem>(trace);
        engine.RegisterScene("Menu", [this](Scene& s) { MakeProbe(s, trace, "Menu"); });
        engine.RegisterScene("Level", [this](Scene& s) { MakeProbe(s, trace, "Level"); });
    }
};

TEST_F(SceneLoadTest, LoadOutsideAFrameIsImmediate) {
    Probe& old = MakeProbe(scene(), trace, "Old");
    Probe& keep = MakeProbe(scene(), trace, "Keep");
    Probe& keepChild = MakeProbe(scene(), trace, "KeepChild", &keep.transform());
    scene().MarkPersistent(keepChild.Object());  // marks its root
    // Handles are taken before the load because the reference `old` dangles once its object is
    // freed.
    Handle<Probe> hOld(&old), hKeep(&keep), hKeepChild(&keepChild);
    // Drops the events from creating the probes, so the load's events can be compared as one exact
    // list.
    trace.Clear();

    engine.LoadScene("Level");
    // The old scene is taken down completely and the systems are told before the new one is built.
    // The persistent pair adds no events, as it is neither disabled nor recreated.
    EXPECT_EQ(trace.events, (Events{"Old.Disable", "Old.Destroy", "sys.SceneUnloaded",
                                    "Level.Create", "Level.Enable"}));
    EXPECT_FALSE(hOld);
    EXPECT_TRUE(hKeep);
    EXPECT_TRUE(hKeepChild);
    EXPECT_EQ(engine.activeSceneName(), "Level");
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(engine.sceneLoads(), 1);

    engine.LoadScene(0);
    EXPECT_EQ(engine.activeSceneName(), "Menu");
    engine.Tick(0.02f);
    EXPECT_TRUE(trace.Has("Keep.Update"));
    EXPECT_TRUE(trace.Has("KeepChild.Update"));
    EXPECT_FALSE(trace.Has("Level.Update"));
    // Keep, KeepChild and the probe of "Menu"; the one from "Level" went with the second load.
    EXPECT_EQ(scene().FindObjectsOfType<Probe>().size(), 3u);
}

TEST_F(SceneLoadTest, ObjectsMadeByTeardownHooksDoNotSurviveTheLoad) {
    // "Effect" is born while the old scene is being torn down, so teardown has to pick up objects
    // added along the way or this one would leak into "Level".
    MakeProbe(scene(), trace, "Old").On(Hook::Destroy, [this](Probe& p) {
        MakeProbe(p.Object().scene(), trace, "Effect");
    });
    engine.LoadScene("Level");
    EXPECT_EQ(trace.Count("Effect.Destroy"), 1);
    EXPECT_EQ(scene().objects().size(), 1u);
    EXPECT_EQ(scene().objects()[0]->name(), "Level");
}

TEST_F(SceneLoadTest, LoadDuringAFrameWaitsForItsEnd) {
    Probe& p = MakeProbe(scene(), trace, "P");
    p.On(Hook::Update, [](Probe& self) { self.engine().LoadScene("Level"); });
    trace.Clear();
    engine.Tick(0.02f);
    EXPECT_EQ(engine.activeSceneName(), "Level");
    EXPECT_TRUE(trace.Has("P.LateUpdate"));  // the frame finished first
    // The expected chain is end of frame, old objects destroyed, systems told of the unload, new
    // scene built.
    const int end = trace.IndexOf("sys.EndOfFrame");
    EXPECT_LT(end, trace.IndexOf("P.Destroy"));
    EXPECT_LT(trace.IndexOf("P.Destroy"), trace.IndexOf("sys.SceneUnloaded"));
    EXPECT_LT(trace.IndexOf("sys.SceneUnloaded"), trace.IndexOf("Level.Create"));
}

TEST_F(SceneLoadTest, UnknownScenesAreLoggedAndIgnored) {
    MakeProbe(scene(), trace, "P");
    engine.LoadScene("Nowhere");
    // With two scenes registered the valid indices are 0 and 1, so 7 and -1 miss on either side.
    // Each rejected call logs one error and leaves the current scene alone.
    engine.LoadScene(7);
    engine.LoadScene(-1);
    EXPECT_EQ(engine.sceneLoads(), 0);
    EXPECT_EQ(engine.activeSceneIndex(), -1);
    EXPECT_FALSE(trace.Has("P.Destroy"));
    int errors = 0;
    for (const auto& m : engine.log().Messages()) errors += m.level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(engine.sceneName(0), "Menu");
    EXPECT_EQ(engine.sceneName(5), "");
    EXPECT_EQ(engine.sceneCount(), 2);
}

TEST_F(SceneLoadTest, LoadAskedFromHooksWaitsUntilTheyAreDone) {
    // A start-up scene that moves straight on from its OnCreate, and an object whose OnDestroy
    // asks for a load: neither may free what the engine is walking.
    engine.RegisterScene("Boot", [this](Scene& s) {
        // The action is attached after `MakeProbe` returns, so it can only fire because `OnCreate`
        // is held back while the builder runs.
        MakeProbe(s, trace, "Boot").On(Hook::Create, [](Probe& p) {
            p.engine().LoadScene("Menu");
        });
        MakeProbe(s, trace, "BootSibling");
    });
    engine.LoadScene("Boot");
    EXPECT_EQ(engine.activeSceneName(), "Menu");
    // One load for "Boot" and one for the "Menu" it asked for. The sibling is still created and
    // then destroyed once, so the first scene is completed before it is replaced.
    EXPECT_EQ(engine.sceneLoads(), 2);
    EXPECT_EQ(trace.Count("BootSibling.Create"), 1);
    EXPECT_EQ(trace.Count("BootSibling.Destroy"), 1);

    Probe& quitter = MakeProbe(scene(), trace, "Q");
    quitter.On(Hook::Destroy, [](Probe& p) { p.engine().LoadScene("Level"); });
    // Only queues the object; its `OnDestroy` runs inside the tick, and the load it requests is
    // carried out before that tick returns.
    scene().Destroy(quitter.Object());
    engine.Tick(0.02f);
    EXPECT_EQ(engine.activeSceneName(), "Level");
}

// Set-up asked for while a scene loads runs once the whole scene is built and before its first
// frame, in the order asked; calls of a destroyed owner are dropped; outside a load, nothing.
TEST_F(SceneLoadTest, CallsWhenLoadedRunAfterTheWholeBuildBeforeTheFirstFrame) {
    engine.RegisterScene("Heavy", [this](Scene& s) {
        auto ask = [this](const char* what) {
            return [this, what](Probe& p) {
                // Capturing `p` by reference is sound only because a call whose owner has been
                // destroyed is dropped, so the callback never runs with a dangling probe.
                p.engine().CallWhenLoaded(p, [this, what, &p] {
                    trace.Add(std::string(what) + ".Loaded");
                    if (std::string(what) == "A") {
                        MakeProbe(p.Object().scene(), trace, "Built");
                        // A call requested from within a callback joins the end of the queue:
                        // A.Loaded, Built.Create, B.Loaded, then A.Again.
                        p.engine().CallWhenLoaded(p, [this] { trace.Add("A.Again"); });
                    }
                });
            };
        };
        MakeProbe(s, trace, "A").On(Hook::Create, ask("A"));
        // `ask` is captured by copy because the action is stored in the probe and outlives the
        // builder's local variable.
        MakeProbe(s, trace, "Gone").On(Hook::Create, [ask](Probe& p) {
            ask("Gone")(p);
            p.Object().scene().Destroy(p.Object());
        });
        MakeProbe(s, trace, "B").On(Hook::Create, ask("B"));
        MakeProbe(s, trace, "Last");
    });
    engine.LoadScene("Heavy");
    EXPECT_LT(trace.IndexOf("Last.Create"), trace.IndexOf("A.Loaded"));
    EXPECT_LT(trace.IndexOf("A.Loaded"), trace.IndexOf("Built.Create"));
    EXPECT_LT(trace.IndexOf("Built.Create"), trace.IndexOf("B.Loaded"));
    EXPECT_LT(trace.IndexOf("B.Loaded"), trace.IndexOf("A.Again"));
    EXPECT_FALSE(trace.Has("Gone.Loaded"));
    EXPECT_FALSE(trace.Has("A.Start"));
    EXPECT_FALSE(engine.loading());

    trace.Clear();
    Probe& late = MakeProbe(scene(), trace, "Late");
    // With no load in progress the call is refused with false and the callback is discarded, not
    // kept for a later frame or load.
    EXPECT_FALSE(engine.CallWhenLoaded(late, [this] { trace.Add("Late.Loaded"); }));
    engine.Tick(0.02f);
    EXPECT_FALSE(trace.Has("Late.Loaded"));
    EXPECT_FALSE(trace.Has("A.Loaded"));  // each call runs once
}

TEST_F(SceneTest, QuitCallsOnQuitOnceOnActiveComponents) {
    MakeProbe(scene(), trace, "A");
    Probe& off = MakeProbe(scene(), trace, "Off");
    off.Object().SetActive(false);
    Probe& later = MakeProbe(scene(), trace, "Later");
    // Destroying the object from its own quit hook is only a request; the object goes away in the
    // tick below, which still processes destruction after quitting.
    later.On(Hook::Quit, [](Probe& p) { p.Object().scene().Destroy(p.Object()); });
    engine.Quit();
    // The second call must not run the hooks again, hence the counts of exactly one.
    engine.Quit();
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(trace.Count("A.Quit"), 1);
    EXPECT_EQ(trace.Count("Later.Quit"), 1);
    EXPECT_FALSE(trace.Has("Off.Quit"));
    engine.Tick(0.02f);
    EXPECT_EQ(trace.Count("Later.Destroy"), 1);
}

}  // namespace
}  // namespace platform::testing
