// Dynamic bodies must come to rest the same way whatever else the world holds: the collision
// library finds pairs in an order that hangs on its bounds tree, and that order must not reach
// the solver or the grouping of touching bodies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/physics/physics_fixture.h"

namespace physics_test {
namespace {

// Where each box of the pile ended, bit for bit.
struct Placement {
    glm::vec3 pos;
    glm::quat rot;
};

// What else the world holds besides the pile.
enum class Extras {
    None,
    TriggersAfter,   // a swarm of triggers far away, registered after the pile
    TriggersBefore,  // the same swarm registered before it
};

// Sphere triggers far from the pile, drifting through each other so pairs keep coming and going.
void AddSwarm(Scene& scene) {
    for (int i = 0; i < 120; ++i) {
        SceneObject& o = scene.CreateObject("swarm");
        o.transform().SetPosition(
            {400.0f + 0.7f * static_cast<float>(i % 12), 0.0f, 0.7f * static_cast<float>(i / 12)});
        auto& c = o.AddComponent<SphereCollider>();
        c.SetRadius(0.5f);
        c.SetIsTrigger(true);
        o.AddComponent<Mover>().speed = static_cast<float>(i % 7) - 3.0f;
    }
}

// Columns of boxes standing slightly askew on a floor, so they topple into each other.
std::vector<SceneObject*> AddPile(Scene& scene) {
    SceneObject& floor = scene.CreateObject("floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({30, 1, 30});
    std::vector<SceneObject*> boxes;
    for (int column = 0; column < 9; ++column) {
        for (int level = 0; level < 5; ++level) {
            SceneObject& o = scene.CreateObject("box");
            const float skew = 0.13f * static_cast<float>((column * 5 + level) % 4);
            o.transform().SetPosition({1.05f * static_cast<float>(column % 3) + skew,
                                       0.5f + 1.02f * static_cast<float>(level),
                                       1.05f * static_cast<float>(column / 3) - skew});
            o.transform().SetRotation(glm::angleAxis(skew, glm::normalize(glm::vec3(1, 2, 3))));
            o.AddComponent<BoxCollider>();
            o.AddComponent<Rigidbody>();
            boxes.push_back(&o);
        }
    }
    return boxes;
}

// Runs the pile for eight seconds; `start` gets where the boxes began.
std::vector<Placement> Simulate(Extras extras, std::vector<glm::vec3>* start = nullptr) {
    Engine engine;
    Scene& scene = engine.scene();
    engine.GetOrAddSystem<PhysicsWorld>();
    if (extras == Extras::TriggersBefore) AddSwarm(scene);
    const std::vector<SceneObject*> boxes = AddPile(scene);
    if (extras == Extras::TriggersAfter) AddSwarm(scene);
    for (const SceneObject* b : boxes) {
        if (start) start->push_back(b->transform().position());
    }
    engine.RunFrames(400, 0.02f);
    std::vector<Placement> out;
    for (const SceneObject* b : boxes) {
        out.push_back({b->transform().position(), b->transform().rotation()});
    }
    return out;
}

TEST(PhysicsBodyOrder, PileSettlesAlikeWhateverElseTheWorldHolds) {
    std::vector<glm::vec3> start;
    const std::vector<Placement> alone = Simulate(Extras::None, &start);
    // The pile really moved: tilted boxes tipped over and columns slid.
    float farthest = 0.0f;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        farthest = std::max(farthest, glm::length(alone[i].pos - start[i]));
    }
    EXPECT_GT(farthest, 0.3f);
    for (const Extras extras : {Extras::TriggersAfter, Extras::TriggersBefore}) {
        const std::vector<Placement> other = Simulate(extras);
        ASSERT_EQ(other.size(), alone.size());
        int differing = 0;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            if (std::memcmp(&alone[i], &other[i], sizeof(Placement)) != 0) ++differing;
        }
        EXPECT_EQ(differing, 0) << "with extras " << static_cast<int>(extras);
    }
}

}  // namespace
}  // namespace physics_test
