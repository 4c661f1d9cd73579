// Per-frame hook lists: a component is called only for the hooks it overrides, an override
// anywhere up its class chain counts, and one that has not had its first call yet (disabled,
// inactive, not started) keeps its place.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace platform::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Idle : public Component {};
class LateOnly : public Component {
public:
    int late = 0;
    void OnLateUpdate() override { ++late; }
};
class Updater : public Component {
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};
// Overrides nothing itself: the base's OnUpdate is its own.
class DerivedUpdater : public Updater {
public:
    int fixed = 0;
    void OnFixedUpdate() override { ++fixed; }
};

TEST(FrameHooks, IdleComponentsLeaveEveryListAndOverridesStay) {
    Engine engine;
    Scene& scene = engine.scene();
    for (int i = 0; i < 50; ++i) scene.CreateObject("idle").AddComponent<Idle>();
    LateOnly& late = scene.CreateObject("late").AddComponent<LateOnly>();
    DerivedUpdater& derived = scene.CreateObject("derived").AddComponent<DerivedUpdater>();
    engine.RunFrames(3, kFrame);
    // LateOnly keeps one list, DerivedUpdater two (update from its base, fixed of its own).
    EXPECT_EQ(scene.frameHookEntries(), 3u);
    EXPECT_EQ(late.late, 3);
    EXPECT_EQ(derived.updates, 3);
    EXPECT_GE(derived.fixed, 1);
}

// A component that got no call yet has not shown that it lacks a hook: disabled, on an
// inactive object, or created during a frame, it must still get every call once it runs.
TEST(FrameHooks, ComponentsThatWereNotCalledYetKeepTheirPlace) {
    Engine engine;
    Scene& scene = engine.scene();
    Updater& disabled = scene.CreateObject("disabled").AddComponent<Updater>();
    disabled.SetEnabled(false);
    SceneObject& hidden = scene.CreateObject("hidden");
    hidden.SetActive(false);
    Updater& onHidden = hidden.AddComponent<Updater>();
    scene.CreateObject("idle").AddComponent<Idle>();
    engine.RunFrames(3, kFrame);
    EXPECT_EQ(disabled.updates + onHidden.updates, 0);
    disabled.SetEnabled(true);
    hidden.SetActive(true);
    Updater& late = scene.CreateObject("late").AddComponent<Updater>();
    engine.RunFrames(2, kFrame);
    EXPECT_EQ(disabled.updates, 2);
    EXPECT_EQ(onHidden.updates, 2);
    EXPECT_EQ(late.updates, 2);
    scene.Destroy(late.Object());
    engine.RunFrames(1, kFrame);
    EXPECT_EQ(disabled.updates, 3);
    EXPECT_EQ(scene.frameHookEntries(), 2u);  // the two updaters left, one list each
}

}  // namespace
}  // namespace platform::testing
