// The game's physics layers: projectiles fly through the crowd that throws them and over the
// run-out roads (no handler on either side reacts to the other, and a crowd's volleys would
// otherwise test every shot against every stickman and road), while all of them still meet
// everything else.
#include "content/physics_layers.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/templates/endgame_templates.h"
#include "content/templates/run_templates.h"
#include "content/templates/shooting_templates.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace {

using content::kCrowdLayer;
using content::kEndRoadLayer;
using content::kProjectileLayer;

TEST(PhysicsLayers, ProjectilesIgnoreTheCrowdAndMeetEverythingElse) {
    platform::Engine engine;
    auto& physics = engine.GetOrAddSystem<platform::PhysicsWorld>();
    content::SetUpPhysicsLayers(physics);
    content::SetUpPhysicsLayers(physics);  // a second level's set-up changes nothing
    for (int layer : {kCrowdLayer, kEndRoadLayer}) {
        EXPECT_FALSE(physics.GetLayerCollision(kProjectileLayer, layer)) << layer;
        EXPECT_FALSE(physics.GetLayerCollision(layer, kProjectileLayer)) << layer;
    }
    for (int other = 0; other < platform::PhysicsWorld::kLayerCount; ++other) {
        if (other != kCrowdLayer && other != kEndRoadLayer) {
            EXPECT_TRUE(physics.GetLayerCollision(kProjectileLayer, other)) << other;
        }
        if (other != kProjectileLayer) {
            EXPECT_TRUE(physics.GetLayerCollision(kCrowdLayer, other)) << other;
            EXPECT_TRUE(physics.GetLayerCollision(kEndRoadLayer, other)) << other;
        }
    }
}

// Every collider of a template's copy, with the layer of its object.
std::vector<int> ColliderLayers(platform::Scene& scene, const platform::TemplateRef& source) {
    platform::SceneObject& copy = scene.Instantiate(*source);
    std::vector<int> layers;
    for (const platform::Collider* c : copy.GetComponentsInChildren<platform::Collider>(true)) {
        layers.push_back(c->Object().layer());
    }
    return layers;
}

TEST(PhysicsLayers, StickmenTheCrowdOwnerAndProjectilesAreOnTheirLayers) {
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
    for (int kind = 0; kind < content::kStickmanKindCount; ++kind) {
        const auto k = static_cast<content::StickmanKind>(kind);
        const std::vector<int> stickman = ColliderLayers(scene, content::StickmanTemplate(k));
        EXPECT_EQ(stickman, std::vector<int>{kCrowdLayer}) << "stickman kind " << kind;
        const std::vector<int> shot = ColliderLayers(scene, content::ProjectileTemplate(k));
        EXPECT_EQ(shot, std::vector<int>{kProjectileLayer}) << "projectile kind " << kind;
    }
    const std::vector<int> rig = ColliderLayers(scene, content::CrowdRigTemplate());
    ASSERT_FALSE(rig.empty());
    for (int layer : rig) EXPECT_EQ(layer, kCrowdLayer);
    // The road's own trigger; its slab and end objects stay on the default layer.
    platform::SceneObject& road = scene.Instantiate(*content::EndRoadTemplate());
    const auto* trigger = road.GetComponent<platform::Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_EQ(road.layer(), kEndRoadLayer);
}

}  // namespace
