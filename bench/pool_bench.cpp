// Spawn/despawn cycles of a projectile-like template through the object pool, counting heap
// allocations with a replacement global operator new. In steady state a cycle must allocate
// nothing; the "allocs_per_cycle" counter shows it.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/pool/object_pool.h"

namespace {

using namespace platform;

// Stands in for the game's projectile: resets its flight state on spawn, stops on despawn.
class FakeProjectile : public Component {
public:
    void OnSpawned() override {
        movable_ = false;
        distance_ = 12.0f;
        transform().SetLocalPosition(glm::vec3(0.0f));
        transform().SetLocalEulerAngles(glm::vec3(0.0f));
    }
    void OnDespawned() override { movable_ = false; }
    void OnUpdate() override {
        if (movable_) transform().Translate(glm::vec3(0, 0, distance_ * 0.016f));
    }

private:
    bool movable_ = false;
    float distance_ = 0.0f;
};

class FakeSpin : public Component {};

TemplateRef ProjectileTemplate() {
    return MakeTemplate("Projectile", [](SceneObject& root) {
        root.AddComponent<FakeProjectile>();
        SceneObject& spin = root.scene().CreateObject("Rotation", &root.transform());
        spin.AddComponent<FakeSpin>();
    });
}

// Runs `cycle` until the pool is warm, then measures it and reports allocations per cycle.
template <class Cycle>
void Measure(benchmark::State& state, Engine& engine, Cycle cycle) {
    for (int i = 0; i < 256; ++i) cycle();
    engine.Tick(0.016f);  // components start, so re-enabling queues nothing new
    for (int i = 0; i < 256; ++i) cycle();
    const long long before = bench::NewCount();
    long long cycles = 0;
    for (auto _ : state) {
        cycle();
        ++cycles;
    }
    const long long allocs = bench::NewCount() - before;
    state.counters["allocs_per_cycle"] =
        benchmark::Counter(cycles ? static_cast<double>(allocs) / static_cast<double>(cycles) : 0);
    if (allocs != 0) state.SkipWithError("steady-state spawn/despawn allocated");
}

void BM_SpawnUnderParentDespawn(benchmark::State& state) {
    Engine engine;
    const TemplateRef tmpl = ProjectileTemplate();
    ObjectPool& pool = engine.GetOrAddSystem<ObjectPool>();
    SceneObject& hand = engine.scene().CreateObject("Hand");
    Measure(state, engine, [&] {
        SceneObject& p = pool.Spawn(tmpl, &hand.transform());
        benchmark::DoNotOptimize(&p);
        pool.Despawn(p);
    });
}
BENCHMARK(BM_SpawnUnderParentDespawn);

void BM_SpawnAtPositionDespawn(benchmark::State& state) {
    Engine engine;
    const TemplateRef tmpl = ProjectileTemplate();
    ObjectPool& pool = engine.GetOrAddSystem<ObjectPool>();
    Measure(state, engine, [&] {
        SceneObject& p = pool.Spawn(tmpl, glm::vec3(1, 0, 20));
        benchmark::DoNotOptimize(&p);
        pool.Despawn(p);
    });
}
BENCHMARK(BM_SpawnAtPositionDespawn);

// A volley: many copies out at once, then all back, as a crowd of throwers does.
void BM_VolleyOf64(benchmark::State& state) {
    Engine engine;
    const TemplateRef tmpl = ProjectileTemplate();
    ObjectPool& pool = engine.GetOrAddSystem<ObjectPool>();
    SceneObject& hand = engine.scene().CreateObject("Hand");
    std::array<SceneObject*, 64> out{};
    Measure(state, engine, [&] {
        for (auto& o : out) o = &pool.Spawn(tmpl, &hand.transform());
        for (auto* o : out) pool.Despawn(*o);
    });
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_VolleyOf64);

}  // namespace

BENCHMARK_MAIN();
