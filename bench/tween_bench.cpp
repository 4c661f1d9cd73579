// Stepping running tweens: a field of endless ping-pong moves, scales and shakes, plus a steady
// churn of short tweens and sequences made and finished every frame. Heap allocations are
// counted with a replacement global operator new; stepping running tweens must allocate
// nothing ("step_allocs_per_frame" stays 0).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

namespace {

using namespace platform;

// Fills the scene with `count` objects, each running one endless tween of a rotating kind.
void StartField(Engine& engine, int count) {
    for (int i = 0; i < count; ++i) {
        Transform& t = engine.scene().CreateObject("Tweened").transform();
        switch (i % 4) {
            case 0:
                tween::Move(t, {1, 2, 3}, 0.5f).SetLoops(-1, tween::LoopType::Yoyo);
                break;
            case 1:
                tween::Scale(t, 1.2f, 0.3f).SetLoops(-1, tween::LoopType::Yoyo);
                break;
            case 2:
                tween::ShakePosition(t, 0.4f, glm::vec3(0.2f)).SetLoops(-1);
                break;
            default:
                tween::Rotate(t, {0, 90, 0}, 0.7f).SetLoops(-1, tween::LoopType::Restart);
                break;
        }
    }
}

void BM_StepRunningTweens(benchmark::State& state) {
    Engine engine;
    StartField(engine, static_cast<int>(state.range(0)));
    tween::TweenSystem& system = engine.GetOrAddSystem<tween::TweenSystem>();
    for (int i = 0; i < 120; ++i) engine.Tick(1.0f / 60.0f);
    const long long before = bench::NewCount();
    long long frames = 0;
    for (auto _ : state) {
        system.OnTweens(1.0f / 60.0f, 1.0f / 60.0f);
        ++frames;
    }
    state.counters["step_allocs_per_frame"] =
        static_cast<double>(bench::NewCount() - before) / static_cast<double>(frames);
    state.SetItemsProcessed(frames * state.range(0));
}
BENCHMARK(BM_StepRunningTweens)->Arg(100)->Arg(1000);

// Makes a short tween and a small sequence every frame and lets them finish: the records are
// reused, so only the callbacks' own storage is allocated when they are made.
void BM_ChurnShortTweens(benchmark::State& state) {
    Engine engine;
    SceneObject& target = engine.scene().CreateObject("Churned");
    int completes = 0;
    for (auto _ : state) {
        tween::Scale(target.transform(), 1.1f, 0.05f).OnComplete([&completes] { ++completes; });
        tween::Sequence seq = tween::NewSequence(target);
        seq.Append(tween::LocalMoveY(target.transform(), 0.25f, 0.03f))
            .AppendInterval(0.01f)
            .Append(tween::LocalMoveY(target.transform(), 0.0f, 0.03f));
        engine.Tick(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(completes);
}
BENCHMARK(BM_ChurnShortTweens);

}  // namespace

BENCHMARK_MAIN();
