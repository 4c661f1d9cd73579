// Physics steps of a busy track: 500 small projectile colliders flying forward past 20 thin
// trigger doors, with a crowd of 100 kinematic trigger colliders swaying sideways at the first
// door. Projectiles that pass the last door are switched off, put back at the start and
// switched on again, as the object pool does.
//
// Heap use is counted twice: a replacement global operator new (our code and the standard
// library) and replacement malloc/calloc/realloc (the collision library allocates with malloc
// directly). In steady state a step must allocate nothing; "new_per_step" and
// "malloc_per_step" show it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace platform;

constexpr int kShotLayer = 8;
constexpr int kCrowdLayer = 9;
constexpr int kShots = 500;
constexpr int kDoors = 20;
constexpr int kCrowd = 100;
constexpr float kStep = 0.02f;
constexpr float kShotSpeed = 30.0f;
constexpr float kTrackEnd = 210.0f;

// Counts the contacts a door sees, as a door controller would look at them.
class DoorCounter : public Component {
public:
    long long enters = 0;
    void OnTriggerEnter(const Contact& c) override { enters += c.otherObject ? 1 : 0; }
};

struct Track {
    Engine engine;
    PhysicsWorld& world = engine.GetOrAddSystem<PhysicsWorld>();
    std::vector<SceneObject*> shots;
    std::vector<BoxCollider*> shotColliders;
    std::vector<SceneObject*> crowd;
    std::vector<DoorCounter*> doors;
    int step = 0;

    Track() {
        Scene& scene = engine.scene();
        world.IgnoreLayerCollision(kShotLayer, kCrowdLayer);
        for (int i = 0; i < kDoors; ++i) {
            SceneObject& door = scene.CreateObject("Door");
            door.transform().SetPosition({0, 1, 10.0f + 10.0f * static_cast<float>(i)});
            auto& box = door.AddComponent<BoxCollider>();
            box.SetSize({4, 3, 0.2f});
            box.SetIsTrigger(true);
            doors.push_back(&door.AddComponent<DoorCounter>());
        }
        for (int i = 0; i < kCrowd; ++i) {
            SceneObject& man = scene.CreateObject("Stickman");
            man.SetLayer(kCrowdLayer);
            man.transform().SetPosition(CrowdPlace(i, 0.0f));
            man.AddComponent<Rigidbody>().SetIsKinematic(true);
            auto& box = man.AddComponent<BoxCollider>();
            box.SetSize({0.3f, 1.0f, 0.3f});
            box.SetIsTrigger(true);
            crowd.push_back(&man);
        }
        for (int i = 0; i < kShots; ++i) {
            SceneObject& shot = scene.CreateObject("Projectile");
            shot.SetLayer(kShotLayer);
            const float x = -1.8f + 3.6f * static_cast<float>(i % 25) / 24.0f;
            const float z = kTrackEnd * static_cast<float>(i) / kShots;
            shot.transform().SetPosition({x, 1, z});
            auto& box = shot.AddComponent<BoxCollider>();
            box.SetSize(glm::vec3(0.1f));
            shots.push_back(&shot);
            shotColliders.push_back(&box);
        }
    }

    static glm::vec3 CrowdPlace(int i, float sway) {
        const float x = -2.25f + 0.5f * static_cast<float>(i % 10) + sway;
        const float z = 7.75f + 0.5f * static_cast<float>(i / 10);
        return {x, 1, z};
    }

    // Game code of one fixed step: the crowd sways, projectiles fly, then the world steps.
    void Step() {
        const float sway = 0.3f * std::sin(static_cast<float>(step) * 0.05f);
        for (int i = 0; i < kCrowd; ++i) crowd[i]->transform().SetPosition(CrowdPlace(i, sway));
        for (int i = 0; i < kShots; ++i) {
            Transform& t = shots[i]->transform();
            glm::vec3 p = t.position();
            p.z += kShotSpeed * kStep;
            if (p.z > kTrackEnd) {
                shotColliders[i]->SetEnabled(false);  // back to the pool and out again
                p.z -= kTrackEnd;
                t.SetPosition(p);
                shotColliders[i]->SetEnabled(true);
            } else {
                t.SetPosition(p);
            }
        }
        world.OnPhysicsStep(kStep);
        ++step;
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Track track;
    for (int i = 0; i < 800; ++i) track.Step();  // every projectile wraps at least once
    const long long news = bench::NewCount();
    const long long mallocs = bench::MallocCount();
    long long steps = 0;
    for (auto _ : state) {
        track.Step();
        ++steps;
    }
    const double n = static_cast<double>(steps);
    state.counters["new_per_step"] = static_cast<double>(bench::NewCount() - news) / n;
    state.counters["malloc_per_step"] = static_cast<double>(bench::MallocCount() - mallocs) / n;
    state.counters["pairs"] = track.world.pairCount();
    state.counters["colliders"] = track.world.colliderCount();
    long long enters = 0;
    for (const DoorCounter* d : track.doors) enters += d->enters;
    state.counters["door_enters_per_step"] = static_cast<double>(enters) / (n + 800.0);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
