// Trigger contacts of a crowd walking through thin gates: N sphere triggers (radius 0.3) in a
// grid 20 wide at 0.8 spacing move forward at 10 units per second, stepped at 60 Hz for 600
// steps, past 20 static box triggers of 24 x 4 x 0.5 at z = 5, 10, ..., 100. Entries and exits
// are counted on the spheres.
//
// BM_ContactsEngine runs the scene through our physics world (scene objects, colliders and the
// contact hooks). BM_ContactsBulletOnly is the reference: the same scene written directly on
// the collision library as one of its users would, with pair-caching ghost objects, the
// library's own collision detection every step and the usual walk over each ghost's pairs and
// contact manifolds to tell touching from merely overlapping bounds (with the manifolds
// cleared before each step, so no stale point counts). Both report the same "enters" and
// "exits"; the engine's time should be at most a quarter of the reference's.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace {

using namespace platform;

constexpr int kColumns = 20;
constexpr float kSpacing = 0.8f;
constexpr float kRadius = 0.3f;
constexpr float kSpeed = 10.0f;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kSteps = 600;
constexpr int kGates = 20;
constexpr float kGateGap = 5.0f;
const glm::vec3 kGateSize{24.0f, 4.0f, 0.5f};
// A contact point within this distance counts as touching (the engine's own rule).
constexpr btScalar kTouchSlop = btScalar(1e-3);

// Start place of sphere i; rows are laid out behind the first gate.
glm::vec3 StartOf(int i) {
    const float x = (static_cast<float>(i % kColumns) - 9.5f) * kSpacing;
    const float z = -0.4f - static_cast<float>(i / kColumns) * kSpacing;
    return {x, 0.0f, z};
}

// Place of sphere i at a step, computed the same way by both versions.
glm::vec3 PlaceAt(int i, int step) {
    glm::vec3 p = StartOf(i);
    p.z += static_cast<float>(step) * (kSpeed * kStep);
    return p;
}

float GateZ(int g) {
    return kGateGap * static_cast<float>(g + 1);
}

// Counts what the sphere it sits on meets.
class ContactCounter : public Component {
public:
    long long enters = 0;
    long long exits = 0;
    void OnTriggerEnter(const Contact&) override { ++enters; }
    void OnTriggerExit(const Contact&) override { ++exits; }
};

struct Counts {
    long long enters = 0;
    long long exits = 0;
};

// The workload on our engine.
Counts RunEngine(benchmark::State& state, int count) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>();
    PhysicsWorld& world = engine->GetOrAddSystem<PhysicsWorld>();
    Scene& scene = engine->scene();
    for (int g = 0; g < kGates; ++g) {
        SceneObject& gate = scene.CreateObject("Gate");
        gate.transform().SetPosition({0.0f, 0.0f, GateZ(g)});
        auto& box = gate.AddComponent<BoxCollider>();
        box.SetSize(kGateSize);
        box.SetIsTrigger(true);
    }
    std::vector<Transform*> spheres;
    std::vector<ContactCounter*> counters;
    for (int i = 0; i < count; ++i) {
        SceneObject& o = scene.CreateObject("Walker");
        o.transform().SetPosition(StartOf(i));
        auto& sphere = o.AddComponent<SphereCollider>();
        sphere.SetRadius(kRadius);
        sphere.SetIsTrigger(true);
        counters.push_back(&o.AddComponent<ContactCounter>());
        spheres.push_back(&o.transform());
    }
    state.ResumeTiming();
    for (int step = 0; step < kSteps; ++step) {
        for (int i = 0; i < count; ++i)
            spheres[static_cast<std::size_t>(i)]->SetPosition(PlaceAt(i, step));
        world.OnPhysicsStep(kStep);
    }
    state.PauseTiming();
    Counts c;
    for (const ContactCounter* k : counters) {
        c.enters += k->enters;
        c.exits += k->exits;
    }
    engine.reset();
    state.ResumeTiming();
    return c;
}

// The same workload written directly on the collision library.
struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btGhostPairCallback ghostCallback;
    btBoxShape gateShape{btVector3(kGateSize.x * 0.5f, kGateSize.y * 0.5f, kGateSize.z * 0.5f)};
    btSphereShape sphereShape{kRadius};
    std::vector<std::unique_ptr<btCollisionObject>> gates;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> spheres;
    std::vector<std::vector<const btCollisionObject*>> touching;  // per sphere, sorted
    std::vector<const btCollisionObject*> now;
    btManifoldArray manifolds;
    Counts counts;

    explicit BulletScene(int count) {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        for (int g = 0; g < kGates; ++g) {
            auto gate = std::make_unique<btCollisionObject>();
            gate->setCollisionShape(&gateShape);
            gate->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(0, 0, GateZ(g))));
            gate->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(
                gate.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            gates.push_back(std::move(gate));
        }
        for (int i = 0; i < count; ++i) {
            auto ghost = std::make_unique<btPairCachingGhostObject>();
            ghost->setCollisionShape(&sphereShape);
            ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            Place(*ghost, StartOf(i));
            world.addCollisionObject(ghost.get(), btBroadphaseProxy::SensorTrigger,
                                     btBroadphaseProxy::AllFilter);
            spheres.push_back(std::move(ghost));
        }
        touching.resize(static_cast<std::size_t>(count));
    }

    ~BulletScene() {
        for (auto& s : spheres) world.removeCollisionObject(s.get());
        for (auto& g : gates) world.removeCollisionObject(g.get());
    }

    static void Place(btCollisionObject& o, const glm::vec3& p) {
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    }

    void Step(int step) {
        for (std::size_t i = 0; i < spheres.size(); ++i) {
            Place(*spheres[i], PlaceAt(static_cast<int>(i), step));
        }
        // Bullet keeps contact points from earlier steps; one that a sphere left behind inside a
        // gate can outlive the touch by many steps. Only this step's points count.
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            dispatcher.getManifoldByIndexInternal(m)->clearManifold();
        }
        world.performDiscreteCollisionDetection();
        for (std::size_t i = 0; i < spheres.size(); ++i) Compare(i);
    }

    // What ghost i touches now, against what it touched at the previous step.
    void Compare(std::size_t i) {
        btPairCachingGhostObject& ghost = *spheres[i];
        now.clear();
        btBroadphasePairArray& pairs = ghost.getOverlappingPairCache()->getOverlappingPairArray();
        for (int p = 0; p < pairs.size(); ++p) {
            const btBroadphasePair* pair =
                world.getPairCache()->findPair(pairs[p].m_pProxy0, pairs[p].m_pProxy1);
            if (!pair || !pair->m_algorithm) continue;
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m) {
                const btPersistentManifold* man = manifolds[m];
                const btCollisionObject* other =
                    man->getBody0() == &ghost ? man->getBody1() : man->getBody0();
                for (int k = 0; k < man->getNumContacts(); ++k) {
                    if (man->getContactPoint(k).getDistance() <= kTouchSlop) {
                        now.push_back(other);
                        break;
                    }
                }
            }
        }
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        auto& before = touching[i];
        for (const btCollisionObject* o : now) {
            if (!std::binary_search(before.begin(), before.end(), o)) ++counts.enters;
        }
        for (const btCollisionObject* o : before) {
            if (!std::binary_search(now.begin(), now.end(), o)) ++counts.exits;
        }
        before.assign(now.begin(), now.end());
    }
};

Counts RunBullet(benchmark::State& state, int count) {
    state.PauseTiming();
    auto scene = std::make_unique<BulletScene>(count);
    state.ResumeTiming();
    for (int step = 0; step < kSteps; ++step) scene->Step(step);
    state.PauseTiming();
    const Counts c = scene->counts;
    scene.reset();
    state.ResumeTiming();
    return c;
}

void Report(benchmark::State& state, const Counts& c) {
    state.counters["enters"] = static_cast<double>(c.enters);
    state.counters["exits"] = static_cast<double>(c.exits);
}

void BM_ContactsEngine(benchmark::State& state) {
    Counts c;
    for (auto _ : state) c = RunEngine(state, static_cast<int>(state.range(0)));
    Report(state, c);
}
BENCHMARK(BM_ContactsEngine)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ContactsBulletOnly(benchmark::State& state) {
    Counts c;
    for (auto _ : state) c = RunBullet(state, static_cast<int>(state.range(0)));
    Report(state, c);
}
BENCHMARK(BM_ContactsBulletOnly)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
