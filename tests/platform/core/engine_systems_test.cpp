#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace platform {
namespace {

// Services are often made on first use from inside another service's hook (a contact
// callback asking for the haptic service, a tween completion enabling the first canvas).
struct Late : EngineSystem {
    explicit Late(Engine&) {}
    int inputs = 0;
    void OnInput() override { ++inputs; }
};

template <int N>
struct Maker : EngineSystem {
    explicit Maker(Engine& e) : engine(&e) {}
    Engine* engine;
    void OnPhysicsStep(float) override { engine->GetOrAddSystem<Late>(); }
    void OnInput() override { engine->GetOrAddSystem<Late>(); }
    void OnTweens(float, float) override { engine->GetOrAddSystem<Late>(); }
    void OnEndOfFrame() override { engine->GetOrAddSystem<Late>(); }
};

TEST(EngineSystems, ASystemAddedFromAnotherSystemsHookIsSafeAndSteppedFromThen) {
    Engine engine;
    // Two systems fill the list's capacity: the third, added mid-loop, moves the list.
    engine.GetOrAddSystem<Maker<0>>();
    engine.GetOrAddSystem<Maker<1>>();
    engine.Tick(0.05f);
    ASSERT_NE(engine.GetSystem<Late>(), nullptr);
    engine.Tick(0.05f);
    EXPECT_GE(engine.GetSystem<Late>()->inputs, 1);
}

}  // namespace
}  // namespace platform
