/*
 * Exercises the object pool through a real engine and scene, using a template whose copies carry a
 * recording component on the root and on a child. The recorders append every hook call to one
 * shared event list and the template's builder counts its runs, so a test can tell a reused copy
 * from a new one and check the order of hooks. Tests spawn, despawn and spawn again, then compare
 * addresses, the build count, the event list and the number of parked copies. Further cases cover
 * foreign objects, double despawns, copies destroyed elsewhere, prewarming, scene loads and
 * several templates.
 */
#include "platform/pool/object_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Events = std::vector<std::string>;

// Logs its lifecycle and pool hooks, with whether the object was active and where it was
// when spawned.
class Recorder : public Component {
public:
    Events* log = nullptr;
    std::string tag;
    glm::vec3 spawnedAt{-1.0f};
    bool activeWhenSpawned = false;

    void Add(const char* what) {
        // Without a log the hooks are silent, so a recorder works before its builder has wired it
        // up.
        if (log) log->push_back(tag + what);
    }
    void OnCreate() override { Add("create"); }
    void OnEnable() override { Add("enable"); }
    void OnDisable() override { Add("disable"); }
    void OnSpawned() override {
        // Sampled inside the hook, so a test can prove that placement and activation were finished
        // before the notification, not merely by the time Spawn returned.
        spawnedAt = transform().position();
        activeWhenSpawned = Object().activeInHierarchy();
        Add("spawned");
    }
    void OnDespawned() override { Add("despawned"); }
};

class ObjectPoolTest : public ::testing::Test {
protected:
    ObjectPoolTest()
        : projectile{"Projectile", [this](SceneObject& root) {
                         Recorder& r = root.AddComponent<Recorder>();
                         // Log and tag are set after AddComponent, yet the expected events include
                         // "create" with the right tag: creation hooks run only once the builder
                         // is done.
                         r.log = &events;
                         SceneObject& trail = root.scene().CreateObject("Trail", &root.transform());
                         Recorder& t = trail.AddComponent<Recorder>();
                         t.log = &events;
                         // The root keeps an empty tag, so its events read "enable" while the
                         // child's read "child enable".
                         t.tag = "child ";
                         // Goes up once per copy built and stays put on reuse, which makes it the
                         // measure of whether the pool recycled.
                         ++builds;
                     }} {}

    Scene& scene() { return engine.scene(); }
    ObjectPool& pool() { return engine.GetOrAddSystem<ObjectPool>(); }

    // Declared before the engine: its teardown hooks still write to them.
    Events events;
    int builds = 0;
    Engine engine;
    Template projectile;
};

TEST_F(ObjectPoolTest, SecondSpawnReusesTheDespawnedCopy) {
    SceneObject& hand = scene().CreateObject("Hand");
    hand.transform().SetPosition({3, 1, 0});
    SceneObject& first = pool().Spawn(projectile, &hand.transform());
    // Both position and scale are changed so that the next spawn has something to reset.
    first.transform().SetLocalPosition({0, 0, 9});  // flew away
    first.transform().SetLocalScale({2, 2, 2});
    EXPECT_TRUE(pool().IsSpawned(first));
    pool().Despawn(first);
    EXPECT_FALSE(pool().IsSpawned(first));
    EXPECT_FALSE(first.activeSelf());
    EXPECT_EQ(pool().AvailableCount(projectile), 1);

    SceneObject& second = pool().Spawn(projectile, &hand.transform());
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(second.transform().parent(), &hand.transform());
    EXPECT_EQ(second.transform().position(), glm::vec3(3, 1, 0));  // back at the hand
    EXPECT_EQ(second.transform().localScale(), glm::vec3(1));
    EXPECT_TRUE(second.activeInHierarchy());
    EXPECT_EQ(pool().AvailableCount(projectile), 0);

    // The only copy is in use again, so this spawn has to build another one.
    SceneObject& third = pool().Spawn(projectile, &hand.transform());
    EXPECT_NE(&third, &first);
    EXPECT_EQ(builds, 2);
}

TEST_F(ObjectPoolTest, NotifiesSpawnAfterActivationAndDespawnBeforeDeactivation) {
    SceneObject& a = pool().Spawn(projectile, glm::vec3(1, 2, 3));
    // The whole hierarchy is created and enabled before the first spawn hook runs, so a spawn hook
    // may rely on its children being active.
    EXPECT_EQ(events, (Events{"create", "enable", "child create", "child enable", "spawned",
                              "child spawned"}));
    Recorder* r = a.GetComponent<Recorder>();
    EXPECT_EQ(r->spawnedAt, glm::vec3(1, 2, 3));
    EXPECT_TRUE(r->activeWhenSpawned);

    events.clear();
    pool().Despawn(a);
    EXPECT_EQ(events, (Events{"despawned", "child despawned", "disable", "child disable"}));

    events.clear();
    // The copy was created on its first spawn, so this time "create" is missing and only enabling
    // and the spawn hooks follow.
    pool().Spawn(projectile, glm::vec3(4, 5, 6));
    EXPECT_EQ(events, (Events{"enable", "child enable", "spawned", "child spawned"}));
    // The pointer taken from the first spawn still sees the new position, because the same
    // recorder came back with the copy.
    EXPECT_EQ(r->spawnedAt, glm::vec3(4, 5, 6));
}

TEST_F(ObjectPoolTest, SpawnAtAPositionUnderAParentKeepsTheWorldPlacement) {
    SceneObject& road = scene().CreateObject("Road");
    road.transform().SetPosition({0, 0, 100});
    const glm::quat turn = EulerToQuat({0, 90, 0});
    SceneObject& o = pool().Spawn(projectile, glm::vec3(1, 0, 104), turn, &road.transform());
    EXPECT_EQ(o.transform().parent(), &road.transform());
    // World z 104 under a road at z 100 leaves a local z of 4.
    EXPECT_NEAR(o.transform().localPosition().z, 4.0f, 1e-5f);
    EXPECT_NEAR(o.transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(ObjectPoolTest, DespawningAStrangerDestroysItWithAWarning) {
    SceneObject& stranger = scene().CreateObject("Stranger");
    Handle<SceneObject> h(&stranger);
    pool().Despawn(stranger);
    EXPECT_TRUE(engine.log().ContainsWarning("Stranger"));
    // Destruction is only marked here; the object goes away during the next tick, and the handle
    // then reads as empty.
    EXPECT_TRUE(stranger.IsDestroying());
    engine.Tick(0.02f);
    EXPECT_FALSE(h);
}

TEST_F(ObjectPoolTest, DespawningTwiceIsIgnored) {
    SceneObject& o = pool().Spawn(projectile, nullptr);
    pool().Despawn(o);
    // Cleared so that whatever is logged next could only come from the second despawn.
    events.clear();
    pool().Despawn(o);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pool().AvailableCount(projectile), 1);
    EXPECT_TRUE(engine.log().Warnings().empty());
    EXPECT_EQ(&pool().Spawn(projectile, nullptr), &o);
    EXPECT_EQ(pool().AvailableCount(projectile), 0);  // handed out once, not twice
}

TEST_F(ObjectPoolTest, CopiesDestroyedByOthersCountAsGone) {
    SceneObject& parked = pool().Spawn(projectile, nullptr);
    SceneObject& outside = pool().Spawn(projectile, nullptr);
    pool().Despawn(parked);
    scene().Destroy(parked);   // e.g. destroyed on arrival instead of despawned
    scene().Destroy(outside);  // destroyed while handed out
    // The parked copy stops counting as soon as it is marked for destruction, before the tick
    // removes it.
    EXPECT_EQ(pool().AvailableCount(projectile), 0);
    engine.Tick(0.02f);
    EXPECT_EQ(pool().AvailableCount(projectile), 0);

    SceneObject& fresh = pool().Spawn(projectile, nullptr);
    // Two builds for the destroyed copies and one for this spawn.
    EXPECT_EQ(builds, 3);
    EXPECT_TRUE(fresh.activeInHierarchy());
}

TEST_F(ObjectPoolTest, PrewarmedCopiesAreCreatedAtTheirFirstSpawn) {
    pool().Prewarm(projectile, 3);
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(pool().AvailableCount(projectile), 3);
    EXPECT_TRUE(events.empty());  // built inactive: no hooks yet

    pool().Spawn(projectile, glm::vec3(0));
    EXPECT_EQ(builds, 3);
    // Creation was put off by the inactive build, so the first spawn runs the full sequence from
    // "create" to "child spawned".
    EXPECT_EQ(events.front(), "create");
    EXPECT_EQ(events.back(), "child spawned");
    EXPECT_EQ(pool().AvailableCount(projectile), 2);
}

TEST_F(ObjectPoolTest, SceneLoadForgetsEverything) {
    engine.RegisterScene("Level", [](Scene&) {});
    SceneObject& o = pool().Spawn(projectile, nullptr);
    pool().Despawn(o);
    engine.LoadScene("Level");
    // The parked copy is forgotten without a tick in between.
    EXPECT_EQ(pool().AvailableCount(projectile), 0);

    SceneObject& fresh = pool().Spawn(projectile, nullptr);
    EXPECT_EQ(builds, 2);
    // The pool keeps working for the new scene: its own copy is parked as usual.
    pool().Despawn(fresh);
    EXPECT_EQ(pool().AvailableCount(projectile), 1);
}

TEST_F(ObjectPoolTest, TemplatesArePooledSeparately) {
    const TemplateRef piece = MakeTemplate("Piece", [](SceneObject&) {});
    SceneObject& p = pool().Spawn(piece, nullptr);
    pool().Despawn(p);
    SceneObject& q = pool().Spawn(projectile, nullptr);
    EXPECT_NE(&q, &p);
    EXPECT_EQ(q.name(), "Projectile");
    // The parked piece was passed over by the projectile spawn and is still there for its own
    // template.
    EXPECT_EQ(&pool().Spawn(piece, nullptr), &p);
}

}  // namespace
}  // namespace platform
