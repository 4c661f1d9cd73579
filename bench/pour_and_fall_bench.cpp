// Two small costs of a steady frame, each next to the way it was paid before, in the same run.
//
// Pouring: the fire head asks the collect tube for a new fill level in every physics step. A
// frame of one physics step with the tube taking the request (it takes over its running ease),
// against the same frame with a request that kills the level tween and makes a new one from
// the current level (what the tube did before, and what it still shows), and against a frame
// with no request at all, the floor both pay.
//
// Falls: the sound and the popup bindings each ask the crowd fall watch, every frame, which
// members fell. The watch on a crowd of N members that has not changed, against a watch that
// reads every member and copies the member list on every call (what it did before).
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "feedback/crowd_fall_watch.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/liquid_volume.h"
#include "platform/tween/tween.h"
#include "run/formation_controller.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"
#include "stage/collect_tube_controller.h"
#include "stage/lbs.h"

namespace {

namespace tw = platform::tween;

constexpr float kStep = 0.02f;

// Runs a call in every physics step, as the fire head pours from its contacts.
class EveryStep : public platform::Component {
public:
    std::function<void()> step;
    void OnFixedUpdate() override {
        if (step) step();
    }
};

enum class PourRequest { Tube, RestartTween, None };

void BM_PourFrame(benchmark::State& state) {
    const auto request = static_cast<PourRequest>(state.range(0));
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
    CollectTubeController* tube = nullptr;
    platform::LiquidVolume* liquid = nullptr;
    {
        platform::BuildScope build(scene);
        platform::SceneObject& object = scene.CreateObject("CollectTube");
        tube = &object.AddComponent<CollectTubeController>();
        liquid = &scene.CreateObject("Liquid", &object.transform())
                      .AddComponent<platform::LiquidVolume>();
        tube->cylinderLiquid = liquid;
    }
    // Far more held than poured, so the level moves a little in every step, as it climbs.
    tube->AddBeganBlobValue(1.0e6f);
    tube->AddBlob(6.0e5f);
    tw::Tween restarted;
    auto& pourer = scene.CreateObject("Pourer").AddComponent<EveryStep>();
    pourer.step = [&] {
        switch (request) {
            case PourRequest::Tube:
                tube->EmptyTube(0.01f);
                break;
            case PourRequest::RestartTween: {
                tube->allLbs -= 0.01f;
                restarted.Kill();
                platform::Handle<platform::LiquidVolume> target(liquid);
                restarted = tw::FromTo(tube->Object(), liquid->level(),
                                       LiquidFillLevel(tube->currentLbs(), tube->allLbs), 0.15f,
                                       [target](float level) {
                                           if (auto* l = target.Get()) l->SetLevel(level);
                                       });
                break;
            }
            case PourRequest::None:
                break;
        }
    };
    engine.RunFrames(30, kStep);
    const long long before = bench::NewCount();
    long long frames = 0;
    for (auto _ : state) {
        engine.Tick(kStep);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::NewCount() - before) / static_cast<double>(frames);
    state.counters["level"] = liquid->level();
}
BENCHMARK(BM_PourFrame)
    ->ArgName("request")
    ->Arg(static_cast<int>(PourRequest::Tube))
    ->Arg(static_cast<int>(PourRequest::RestartTween))
    ->Arg(static_cast<int>(PourRequest::None));

// A crowd owner with a formation of `members` stickmen, built bare (no looks, no slots).
struct Crowd {
    platform::Engine engine;
    PlayerController* owner = nullptr;
    explicit Crowd(int members) {
        platform::Scene& scene = engine.scene();
        platform::BuildScope build(scene);
        platform::SceneObject& object = scene.CreateObject("Crowd");
        owner = &object.AddComponent<PlayerController>();
        auto& formation = object.AddComponent<FormationController>();
        owner->formationController = &formation;
        for (int i = 0; i < members; ++i) {
            formation.activeStickmans.emplace_back(
                &scene.CreateObject("Stickman").AddComponent<StickmanController>());
        }
    }
};

// The watch as it was: every member read, then the member list copied, on every call.
class CopyEveryCallWatch {
public:
    template <class Fn>
    void Step(const PlayerController* crowd, Fn&& fallen) {
        for (const auto& member : members_) {
            const StickmanController* stickman = member.Get();
            if (stickman && stickman->isDead()) fallen(*stickman);
        }
        members_.clear();
        if (const FormationController* formation =
                crowd ? crowd->formationController.Get() : nullptr)
            members_.assign(formation->activeStickmans.begin(), formation->activeStickmans.end());
    }

private:
    std::vector<platform::Handle<StickmanController>> members_;
};

template <class Watch>
void RunWatch(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    Watch watch;
    int fallen = 0;
    auto count = [&fallen](const StickmanController&) { ++fallen; };
    watch.Step(crowd.owner, count);
    for (auto _ : state) {
        watch.Step(crowd.owner, count);
        benchmark::DoNotOptimize(fallen);
    }
    state.counters["fallen"] = fallen;
}

void BM_FallWatch(benchmark::State& state) {
    RunWatch<General::CrowdFallWatch>(state);
}
BENCHMARK(BM_FallWatch)->ArgName("members")->Arg(10)->Arg(50)->Arg(200);

void BM_FallWatchCopyEveryCallReference(benchmark::State& state) {
    RunWatch<CopyEveryCallWatch>(state);
}
BENCHMARK(BM_FallWatchCopyEveryCallReference)->ArgName("members")->Arg(10)->Arg(50)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
