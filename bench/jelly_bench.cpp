// Jelly mesh physics: 20 jelly pieces of 500 vertices wobbling at once, as a jelly target looks
// right after a hit. Reports the time of one physics step's jelly work and the heap
// allocations per step, counted with a replacement global operator new; the per-step pass
// must allocate nothing ("allocs_per_step" stays 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "stage/jelly_physics.h"

namespace {

constexpr int kPieces = 20;

// A sphere of (19 + 1) x (24 + 1) = 500 vertices.
platform::MeshRef PieceMesh() {
    platform::MeshRef mesh = platform::Mesh::Sphere(19, 24, 0.3f);
    if (mesh->vertexCount() != 500) std::abort();
    return mesh;
}

std::vector<JellyPhysics*> MakePieces(platform::Engine& engine) {
    platform::MeshRef mesh = PieceMesh();
    std::vector<JellyPhysics*> pieces;
    for (int i = 0; i < kPieces; ++i) {
        platform::SceneObject& object = engine.scene().CreateObject("JellyPiece");
        object.transform().SetPosition(
            glm::vec3(0.7f * static_cast<float>(i % 5), 0.0f, 0.7f * static_cast<float>(i / 5)));
        auto& filter = object.AddComponent<platform::MeshFilter>();
        filter.SetSharedMesh(mesh);
        object.AddComponent<platform::MeshRenderer>();
        auto& physics = object.AddComponent<JellyPhysics>();
        physics.JellyProcess(filter);
        physics.JellyOpen(true);
        pieces.push_back(&physics);
    }
    return pieces;
}

// Each step the pieces are shaken sideways, so every vertex is away from its rest place.
void BM_JellyStep(benchmark::State& state) {
    platform::Engine engine;
    std::vector<JellyPhysics*> pieces = MakePieces(engine);
    long long steps = 0;
    for (int warm = 0; warm < 10; ++warm) {
        for (JellyPhysics* p : pieces) p->Step(0.02f);
    }
    const long long before = bench::NewCount();
    for (auto _ : state) {
        const float offset = 0.05f * std::sin(static_cast<float>(steps) * 0.7f);
        for (JellyPhysics* p : pieces) {
            glm::vec3 at = p->transform().position();
            at.x += offset;
            p->transform().SetPosition(at);
            p->Step(0.02f);
        }
        ++steps;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(bench::NewCount() - before) / static_cast<double>(steps);
    state.counters["vertices"] = static_cast<double>(kPieces * 500);
}
BENCHMARK(BM_JellyStep);

// The same through the engine: one 0.02 s frame runs one physics step with the pieces'
// OnFixedUpdate (the engine's own frame work included).
void BM_JellyEngineFrame(benchmark::State& state) {
    platform::Engine engine;
    std::vector<JellyPhysics*> pieces = MakePieces(engine);
    engine.RunFrames(10, 0.02f);
    long long frames = 0;
    const long long before = bench::NewCount();
    for (auto _ : state) {
        const float offset = 0.05f * std::sin(static_cast<float>(frames) * 0.7f);
        for (JellyPhysics* p : pieces) {
            glm::vec3 at = p->transform().position();
            at.x += offset;
            p->transform().SetPosition(at);
        }
        engine.Tick(0.02f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::NewCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_JellyEngineFrame);

}  // namespace

BENCHMARK_MAIN();
