// Frames of a scene with many components that update, step, run routines and toggle objects,
// counting heap allocations with a replacement global operator new. In steady state a frame
// must allocate nothing; the "allocs_per_frame" counter shows it.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
