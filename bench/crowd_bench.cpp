// A crowd of 100 stickmen of mixed weapon kinds attacking a field of upgrade and weapon doors:
// every frame runs the whole update (shooters, projectile flight, animation loops, doors,
// tweens, physics contacts and the pool). Each benchmark iteration is 600 frames at 60 frames
// per second after a warm-up of the same length; the counters give the time of one frame and
// the heap allocations per frame, which must be zero in steady state.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/alloc_counter.h"
#include "content/templates/run_templates.h"
#include "content/templates/shooting_templates.h"
#include "frame/game_config_behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/pool/object_pool.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"
#include "shooting/projectile_controller.h"

namespace {

constexpr int kCrowdSize = 100;
constexpr int kFrames = 600;
constexpr float kFrame = 1.0f / 60.0f;

template <class T>
T& Make(platform::Scene& scene, const char* name) {
    platform::BuildScope build(scene);
    return scene.CreateObject(name).AddComponent<T>();
}

void Tune(Reusable::Managers::GameConfig& cfg) {
    cfg.playerMovementSpeed = 0.0f;  // the crowd stands: the same doors take every volley
    cfg.projectileLife = 14.0f;
    cfg.projectileSpeed = 18.0f;
    cfg.StickmenData = {{"Knife", 2.0f, 1.0f, true},
                        {"Star", 2.5f, 0.8f, true},
                        {"Axe", 1.5f, 1.5f, true},
                        {"Pistol", 3.0f, 0.6f, false},
                        {"Bomba", 1.0f, 3.0f, true}};
}

// Rows of doors ahead of the crowd, each row an upgrade door and a weapon door side by side;
// the weapon doors' locks never run out, so both kinds keep taking hits.
void PlaceDoors(platform::Scene& scene) {
    using DoorType = DoorType1Controller::DoorType;
    using Gun = DoorType2Controller::DoorGunType;
    const DoorType types[] = {DoorType::FireRate, DoorType::FireRange, DoorType::Damage};
    for (int row = 0; row < 6; ++row) {
        const float z = 6.0f + 2.0f * static_cast<float>(row);
        const float left = row % 2 ? -1.8f : -0.6f;
        scene.Instantiate(*content::UpgradeDoorTemplate(types[row % 3], 10.0f),
                          glm::vec3(left, 0.0f, z));
        scene.Instantiate(*content::WeaponDoorTemplate(static_cast<Gun>(row % 4), 1e9f),
                          glm::vec3(left + 2.4f, 0.0f, z));
    }
}

// Fills the formation up to the crowd size with stickmen of every kind in turn.
void Enrol(platform::Scene& scene, FormationController& formation) {
    for (int i = formation.GetActiveStickman(); i < kCrowdSize; ++i) {
        const auto kind = static_cast<content::StickmanKind>(i % content::kStickmanKindCount);
        platform::SceneObject& copy = scene.Instantiate(*content::StickmanTemplate(kind));
        auto* stickman = copy.GetComponent<StickmanController>();
        platform::Transform* slot = formation.GetPoint(stickman);
        stickman->currentParent = &slot->Object();
        copy.transform().SetParent(slot, false);
        copy.transform().SetLocalPosition(glm::vec3(0.0f));
    }
}

int Flying(platform::Scene& scene) {
    int count = 0;
    for (auto* p : scene.FindObjectsOfType<ProjectileController>()) count += p->isMovable;
    return count;
}

void BM_CrowdAttacksDoors(benchmark::State& state) {
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
    Tune(Make<Reusable::Managers::GameConfigBehaviour>(scene, "Config").cfg);
    auto& manager = Make<GameManager>(scene, "GameManager");
    platform::SceneObject& rig = scene.Instantiate(*content::CrowdRigTemplate());
    PlayerController* crowd = rig.GetComponentInChildren<PlayerController>(true);
    engine.RunFor(0.1f, kFrame);  // the first stickman
    Enrol(scene, *crowd->formationController);
    PlaceDoors(scene);
    // Volleys line up now and then and need a few more copies than usual; a warm pool keeps
    // those rare peaks from building new ones during the measurement.
    auto& pool = engine.GetOrAddSystem<platform::ObjectPool>();
    for (int kind = 0; kind < content::kStickmanKindCount; ++kind)
        pool.Prewarm(content::ProjectileTemplate(static_cast<content::StickmanKind>(kind)), 48);
    engine.Tick(kFrame);
    manager.isGameStarted = true;
    PlayerController::MovementAnimationAction.Invoke(true);
    engine.RunFrames(kFrames, kFrame);  // warm-up: pools, tween records and contact tables

    long long frames = 0, allocations = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const long long before = bench::NewCount();
        const auto start = std::chrono::steady_clock::now();
        engine.RunFrames(kFrames, kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocations += bench::NewCount() - before;
        frames += kFrames;
    }
    state.counters["frame_us"] = benchmark::Counter(1e6 * seconds / static_cast<double>(frames));
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["stickmen"] = crowd->formationController->GetActiveStickman();
    state.counters["in_flight"] = Flying(scene);
    if (allocations != 0) state.SkipWithError("steady-state frames allocated");
}
BENCHMARK(BM_CrowdAttacksDoors)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
