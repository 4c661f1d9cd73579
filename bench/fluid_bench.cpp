// What the particle fluid costs the renderer each frame on the CPU: a running fountain of the
// stage's size hands its drops and pool to the frame's draw list. Next to it, the reference:
// as many plain mesh renderers handing in their items. Heap allocations are counted with a
// replacement global operator new; the list keeps its capacity between frames, so in steady
// state "allocs_per_frame" stays 0 for both.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/draw_list.h"
#include "platform/render/fluid_solver.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace {

using namespace platform;

// Fills the list as the renderer does every frame, `frames` times, and reports allocations.
template <class Fill>
void Measure(benchmark::State& state, Engine& engine, DrawList& list, Fill fill) {
    for (int i = 0; i < 10; ++i) {  // warm up: the list reaches its size
        engine.Tick(1.0f / 60.0f);
        list.Clear();
        fill();
    }
    long long frames = 0;
    const long long before = bench::NewCount();
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        list.Clear();
        fill();
        benchmark::DoNotOptimize(list.items.data());
        ++frames;
    }
    const long long allocations = bench::NewCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["items"] = static_cast<double>(list.items.size());
}

void BM_FluidDrops(benchmark::State& state) {
    Engine engine;
    auto& fluid = engine.scene().CreateObject("Fluid").AddComponent<FluidSolver>();
    fluid.SetParticleCount(static_cast<int>(state.range(0)));
    engine.RunFrames(180, 1.0f / 60.0f);  // full flow: every drop has left the source
    DrawList list;
    Measure(state, engine, list, [&] { fluid.CollectDrawItems(list); });
}
BENCHMARK(BM_FluidDrops)->Arg(360)->Arg(2048);

void BM_ReferenceMeshRenderers(benchmark::State& state) {
    Engine engine;
    const MeshRef sphere = Mesh::Sphere(4, 8, 0.5f);
    const auto material = Material::Create("Drop", glm::vec4(1.0f, 0.25f, 0.55f, 1.0f));
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject& object = engine.scene().CreateObject("Drop");
        object.transform().SetPosition({0.01f * static_cast<float>(i), 0.5f, 0.0f});
        object.AddComponent<MeshFilter>().SetSharedMesh(sphere);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(material);
        renderers.push_back(&renderer);
    }
    DrawList list;
    Measure(state, engine, list, [&] {
        for (const MeshRenderer* r : renderers) r->CollectDrawItems(list);
    });
}
BENCHMARK(BM_ReferenceMeshRenderers)->Arg(360)->Arg(2048);

}  // namespace

BENCHMARK_MAIN();
