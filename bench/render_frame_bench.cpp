// Frames that end in the render pipeline: a few cameras at mixed depths, a live rig and the
// camera brain that follows it, rendered through the headless backend every frame. Heap
// allocations are counted with a replacement global operator new; in steady state the end of
// a frame (brain poses, depth ordering, camera renders) must allocate nothing, so
// "allocs_per_frame" stays 0.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/camera_brain.h"
#include "platform/render/virtual_camera.h"

namespace {

using namespace platform;

// A main camera with a brain, a rig following a target, and `extra` plain cameras whose depths
// are out of order, so every frame sorts them.
void BuildRig(Engine& engine, int extra) {
    Scene& scene = engine.scene();
    SceneObject& main = scene.CreateObject("Main Camera");
    main.SetTag("MainCamera");
    main.AddComponent<Camera>();
    main.AddComponent<CameraBrain>();
    SceneObject& target = scene.CreateObject("Target");
    auto& rig = scene.CreateObject("Rig").AddComponent<VirtualCamera>();
    rig.SetFollow(&target);
    rig.SetFollowOffset({0, 5, -8});
    for (int i = 0; i < extra; ++i) {
        scene.CreateObject("Camera").AddComponent<Camera>().SetDepth(static_cast<float>(extra - i));
    }
}

void BM_RenderedFrame(benchmark::State& state) {
    Engine engine;
    BuildRig(engine, static_cast<int>(state.range(0)));
    engine.RunFrames(10, 1.0f / 60.0f);  // warm up: start calls and the pipeline's lists
    long long frames = 0;
    const long long before = bench::NewCount();
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        ++frames;
    }
    const long long allocations = bench::NewCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}
BENCHMARK(BM_RenderedFrame)->Arg(1)->Arg(4);

}  // namespace

BENCHMARK_MAIN();
