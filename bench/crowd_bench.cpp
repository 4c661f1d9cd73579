// A crowd of 100 stickmen of mixed weapon kinds attacking a field of upgrade and weapon doors:
// every frame runs the whole update (shooters, projectile flight, animation loops, doors,
// tweens, physics contacts and the pool). Each benchmark iteration is 600 frames at 60 frames
// per second after a warm-up of the same length; the counters give the time of one frame and
// the heap allocations per frame, which must be zero in steady state.
//
// BM_ForcedCrowdLevel plays shipped levels (track, doors, the collecting stage and the run-out)
// with the crowd forced to 200 stickmen before the run starts, the way the game's own
// creator tubes add them; it reports the frame time (median and worst), the projectiles in
// flight (most at once, and per stickman) and the allocations per frame. The same level with
// the crowd the game gives it is the reference in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <variant>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/shipped_content.h"
#include "content/content_loader.h"
#include "content/level_builder.h"
#include "content/physics_layers.h"
#include "content/templates/run_templates.h"
#include "content/templates/shooting_templates.h"
#include "frame/game_config_behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/pool/object_pool.h"
#include "run/formation_controller.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"
#include "shooting/door_type1_controller.h"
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
void Enrol(platform::Scene& scene, FormationController& formation, int crowdSize = kCrowdSize) {
    for (int i = formation.GetActiveStickman(); i < crowdSize; ++i) {
        const auto kind = static_cast<content::StickmanKind>(i % content::kStickmanKindCount);
        platform::SceneObject& copy = scene.Instantiate(*content::StickmanTemplate(kind));
        auto* stickman = copy.GetComponent<StickmanController>();
        platform::Transform* slot = formation.GetPoint(stickman);
        if (!slot) {
            scene.Destroy(copy);
            return;
        }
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
    content::SetUpPhysicsLayers(engine.GetOrAddSystem<platform::PhysicsWorld>());
    Tune(Make<Reusable::Managers::GameConfigBehaviour>(scene, "Config").cfg);
    auto& manager = Make<GameManager>(scene, "GameManager");
    const int crowdSize = static_cast<int>(state.range(0));
    content::CrowdRigSettings rigSettings;
    rigSettings.slotCount = std::max(crowdSize, rigSettings.slotCount);
    platform::SceneObject& rig = scene.Instantiate(*content::CrowdRigTemplate(rigSettings));
    PlayerController* crowd = rig.GetComponentInChildren<PlayerController>(true);
    engine.RunFor(0.1f, kFrame);  // the first stickman
    Enrol(scene, *crowd->formationController, crowdSize);
    PlaceDoors(scene);
    // Volleys line up now and then and need a few more copies than usual; a warm pool keeps
    // those rare peaks from building new ones during the measurement.
    auto& pool = engine.GetOrAddSystem<platform::ObjectPool>();
    for (int kind = 0; kind < content::kStickmanKindCount; ++kind)
        pool.Prewarm(content::ProjectileTemplate(static_cast<content::StickmanKind>(kind)),
                     std::max(48, crowdSize / 2));
    engine.Tick(kFrame);
    manager.isGameStarted = true;
    PlayerController::MovementAnimationAction.Invoke(true);
    engine.RunFrames(kFrames, kFrame);  // warm-up: pools, tween records and contact tables

    long long frames = 0, allocations = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const long long before = bench::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        engine.RunFrames(kFrames, kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocations += bench::AllocationCount() - before;
        frames += kFrames;
    }
    state.counters["frame_us"] = benchmark::Counter(1e6 * seconds / static_cast<double>(frames));
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["stickmen"] = crowd->formationController->GetActiveStickman();
    state.counters["in_flight"] = Flying(scene);
    if (allocations != 0) state.SkipWithError("steady-state frames allocated");
}
BENCHMARK(BM_CrowdAttacksDoors)
    ->ArgName("crowd")
    ->Arg(kCrowdSize)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

using benchsupport::SharedContent;

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// What one run down a shipped track measured.
struct TrackRun {
    std::vector<double> frames;  // seconds
    long long allocations = 0;
    int peakInFlight = 0;
    double peakPerStickman = 0.0;
    int stickmen = 0;
    float fireRateBonus = 0.0f;
};

constexpr int kTrackFrames = 1500;  // 25 s: the doors, the stage and the run-out's first roads

// Fire-rate doors that keep the value they were laid with: every hit still counts as a hit
// (particles, pulse, text), but a big crowd's volleys no longer add to the bonus they give.
content::LevelLayout WithSteadyFireRateDoors(content::LevelLayout layout) {
    for (content::PlacedObject& o : layout.objects) {
        auto* door = std::get_if<content::UpgradeDoorData>(&o.data);
        if (door && door->doorType == static_cast<int>(DoorType1Controller::DoorType::FireRate))
            door->multiplyValue = 0.0f;
    }
    return layout;
}

// A crowd of `crowd` stickmen (a formation made that large) runs `frames` frames down the
// track of a shipped layout, shooting its doors, blobs and jellies. The in-flight count is read
// every tenth frame, outside the timed part.
TrackRun RunTrack(int layoutIndex, int crowd, bool steadyDoors, int frames = kTrackFrames) {
    const auto shared = SharedContent();
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
    content::SetUpPhysicsLayers(engine.GetOrAddSystem<platform::PhysicsWorld>());
    Make<Reusable::Managers::GameConfigBehaviour>(scene, "Config").cfg = shared->tuning.game;
    auto& manager = Make<GameManager>(scene, "GameManager");
    content::CrowdRigSettings rigSettings;
    rigSettings.slotCount = std::max(crowd, rigSettings.slotCount);
    platform::SceneObject& rig = scene.Instantiate(*content::CrowdRigTemplate(rigSettings));
    PlayerController* owner = rig.GetComponentInChildren<PlayerController>(true);
    content::LevelLayout layout = shared->layouts[static_cast<std::size_t>(layoutIndex)];
    if (steadyDoors) layout = WithSteadyFireRateDoors(std::move(layout));
    scene.Instantiate(*content::LevelLayoutTemplate(layout, shared->tuning));
    engine.RunFor(0.1f, kFrame);  // the first stickman
    Enrol(scene, *owner->formationController, crowd);
    auto& pool = engine.GetOrAddSystem<platform::ObjectPool>();
    for (int kind = 0; kind < content::kStickmanKindCount; ++kind)
        pool.Prewarm(content::ProjectileTemplate(static_cast<content::StickmanKind>(kind)), 48);
    engine.Tick(kFrame);  // the new stickmen start and listen for the attack switch
    manager.isGameStarted = true;
    GameManager::GameStartAction.Invoke(true);
    PlayerController::MovementAnimationAction.Invoke(true);
    TrackRun out;
    out.frames.reserve(static_cast<std::size_t>(frames));
    for (int frame = 0; frame < frames; ++frame) {
        const long long a0 = bench::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        engine.Tick(kFrame);
        out.frames.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        out.allocations += bench::AllocationCount() - a0;
        if (frame % 10 != 0) continue;
        const int stickmen = owner->formationController->GetActiveStickman();
        const int flying = Flying(scene);
        out.peakInFlight = std::max(out.peakInFlight, flying);
        if (stickmen > 0)
            out.peakPerStickman = std::max(out.peakPerStickman, double(flying) / stickmen);
    }
    out.stickmen = owner->formationController->GetActiveStickman();
    out.fireRateBonus = owner->FireRateMultiply();
    return out;
}

void Report(benchmark::State& state, const TrackRun& run) {
    state.counters["median_ms"] = Median(run.frames) * 1e3;
    state.counters["worst_ms"] = *std::max_element(run.frames.begin(), run.frames.end()) * 1e3;
    state.counters["allocs_per_frame"] =
        static_cast<double>(run.allocations) / static_cast<double>(run.frames.size());
    state.counters["peak_in_flight"] = run.peakInFlight;
    state.counters["peak_per_stickman"] = run.peakPerStickman;
    state.counters["stickmen_at_end"] = run.stickmen;
    state.counters["fire_rate_bonus"] = run.fireRateBonus;
}

// Arg 0: the layout; arg 1: the crowd. Fire-rate doors keep their laid values (see
// BM_CrowdFireRateSurge for what the crowd does to them otherwise). A crowd of 10, about what a
// player has, is the reference for 200 in the same run.
void BM_CrowdOnTrack(benchmark::State& state) {
    if (!SharedContent()) {
        state.SkipWithError("the shipped content does not load");
        return;
    }
    TrackRun run;
    for (auto _ : state)
        run = RunTrack(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    Report(state, run);
}
BENCHMARK(BM_CrowdOnTrack)
    ->ArgNames({"layout", "crowd"})
    ->Args({1, 10})
    ->Args({1, 200})
    ->Args({7, 10})
    ->Args({7, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same track with the shipped fire-rate door, for the first 4.5 s: every hit of a volley
// raises the door's value, and the first stickman through hands value / 15 to every shooter,
// so the bonus, and with it the projectiles per stickman, grows with the crowd.
void BM_CrowdFireRateSurge(benchmark::State& state) {
    if (!SharedContent()) {
        state.SkipWithError("the shipped content does not load");
        return;
    }
    TrackRun run;
    for (auto _ : state) run = RunTrack(1, static_cast<int>(state.range(0)), false, 270);
    Report(state, run);
}
BENCHMARK(BM_CrowdFireRateSurge)
    ->ArgName("crowd")
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
