// Frames of a scene with many components that update, step, run routines and toggle objects,
// counting heap allocations with a replacement global operator new. In steady state a frame
// must allocate nothing; the "allocs_per_frame" counter shows it.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/routine.h"

namespace {

using namespace platform;

// A busy component: moves every frame and every step, and waits a frame in a routine loop.
class Mover : public Component {
public:
    float speed = 1.0f;
    void OnCreate() override { StartRoutine(Loop()); }
    void OnUpdate() override {
        transform().Translate({0, 0, speed * engine().time().deltaTime()}, Space::World);
    }
    void OnFixedUpdate() override { speed += 0.001f; }
    void OnLateUpdate() override { benchmark::DoNotOptimize(transform().position()); }

private:
    Routine Loop() {
        for (;;) co_await NextFrame{};
    }
};

void BM_Frame(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    SceneObject& toggled = engine.scene().CreateObject("Toggled");
    for (int i = 0; i < count; ++i) {
        Transform* parent = i % 10 == 0 ? &toggled.transform() : nullptr;
        engine.scene().CreateObject("Mover", parent).AddComponent<Mover>();
    }
    engine.RunFrames(10, 1.0f / 60.0f);  // warm up: start calls and scratch lists
    long long frames = 0;
    const long long before = bench::NewCount();
    for (auto _ : state) {
        // Deactivating and reactivating a subtree is part of the steady state (pooling).
        toggled.SetActive(frames % 2 == 0);
        engine.Tick(1.0f / 60.0f);
        ++frames;
    }
    const long long allocations = bench::NewCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.SetItemsProcessed(frames * count);
}
BENCHMARK(BM_Frame)->Arg(100)->Arg(1000);

// Dispatch: a component whose update only touches its own field.
class Counter : public Component {
public:
    long long count = 0;
    void OnUpdate() override { ++count; }
};

constexpr int kDispatchCount = 10000;

// The update phase over 10,000 counters, reported as time per component call.
void BM_DispatchUpdate(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kDispatchCount; ++i)
        engine.scene().CreateObject("C").AddComponent<Counter>();
    engine.RunFrames(2, 1.0f / 60.0f);
    for (auto _ : state) engine.scene().RunUpdate();
    state.SetItemsProcessed(state.iterations() * kDispatchCount);
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kDispatchCount),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_DispatchUpdate);

// Reference for the above: the same virtual calls straight from a list, no engine checks.
void BM_DispatchReference(benchmark::State& state) {
    Engine engine;
    std::vector<Component*> list;
    for (int i = 0; i < kDispatchCount; ++i)
        list.push_back(&engine.scene().CreateObject("C").AddComponent<Counter>());
    for (auto _ : state) {
        for (Component* c : list) c->OnUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kDispatchCount);
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kDispatchCount),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_DispatchReference);

// A whole frame with 10,000 components that override no per-frame hook (arg 1) against the
// same frame of an empty scene (arg 0): the difference is what idle components cost.
void BM_IdleComponentsFrame(benchmark::State& state) {
    Engine engine;
    if (state.range(0) != 0) {
        for (int i = 0; i < kDispatchCount; ++i)
            engine.scene().CreateObject("Idle").AddComponent<Component>();
    }
    engine.RunFrames(2, 1.0f / 60.0f);
    for (auto _ : state) engine.Tick(1.0f / 60.0f);
    state.counters["hook_entries"] = static_cast<double>(engine.scene().frameHookEntries());
}
BENCHMARK(BM_IdleComponentsFrame)->ArgName("idle10k")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
