#include "endgame/end_game_creator.h"

#include <string>
#include <vector>

#include "endgame/end_game_object_controller.h"
#include "endgame/end_road_controller.h"
#include "endgame_fixture.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"

namespace {

using endgame_testing::EndGameTest;

class EndGameCreatorTest : public EndGameTest {
protected:
    // Lays a run-out and lets the roads make their objects (the frame after the creator starts).
    EndGameCreator& Lay(const content::EndGameSettings& settings, const glm::vec3& at) {
        auto& object = scene().Instantiate(*content::EndGameCreatorTemplate(settings), at);
        Frames(2);
        return *object.GetComponent<EndGameCreator>();
    }
    std::vector<EndRoadController*> Roads() {
        return scene().FindObjectsOfType<EndRoadController>();
    }
};

struct RoadTable {
    const char* name;
    int spawnCount;
    int healthMultiply;
    std::vector<int> healths;  // object health of road 1, 2, ...
};

class RoadTableTest : public EndGameCreatorTest, public ::testing::WithParamInterface<RoadTable> {};

TEST_P(RoadTableTest, NumbersPlacesAndHealths) {
    const RoadTable& table = GetParam();
    content::EndGameSettings settings;
    settings.spawnCount = table.spawnCount;
    settings.healthMultiply = table.healthMultiply;
    settings.roadLength = 6.0f;
    const glm::vec3 origin(0.5f, 0.0f, 100.0f);
    EndGameCreator& creator = Lay(settings, origin);

    EXPECT_FLOAT_EQ(creator.roadHeight, 6.0f);
    EXPECT_FLOAT_EQ(creator.checkerHeight, content::kFinishPieceLength);
    EXPECT_EQ(manager->currentEndGameCreator(), &creator);
    const auto roads = Roads();
    ASSERT_EQ(roads.size(), table.healths.size());
    // The first road begins where the finish piece ends, and each one follows the last.
    const float firstZ = origin.z + 3.0f + content::kFinishPieceLength * 0.5f;
    for (std::size_t i = 0; i < roads.size(); ++i) {
        const EndRoadController& road = *roads[i];
        const int number = static_cast<int>(i) + 1;
        SCOPED_TRACE("road " + std::to_string(number));
        EXPECT_EQ(road.endroadIndex, number);
        EXPECT_EQ(road.multiplyText->text(), "x " + std::to_string(number));
        EXPECT_EQ(road.objectHealths, table.healths[i]);
        const glm::vec3 at = road.transform().position();
        EXPECT_NEAR(at.x, origin.x, 1e-4f);
        EXPECT_NEAR(at.y, 0.0f, 1e-4f);
        EXPECT_NEAR(at.z, firstZ + 6.0f * static_cast<float>(i), 1e-3f);
        EXPECT_EQ(road.transform().parent(), &creator.transform());
        ASSERT_EQ(road.objectList.size(), 3u);
        for (const auto& object : road.objectList) {
            auto* end = object->GetComponent<EndGameObjectController>();
            EXPECT_FLOAT_EQ(end->objectHealth, static_cast<float>(table.healths[i]));
            EXPECT_EQ(end->healthText->text(), std::to_string(table.healths[i]));
        }
    }
    EXPECT_EQ(creator.endroadIndex, table.spawnCount + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, RoadTableTest,
    ::testing::Values(
        RoadTable{"Twelve", 12, 10, {10, 20, 30, 540, 550, 560, 570, 580, 590, 600, 610, 620}},
        RoadTable{"FiveAllGetTheExtra", 5, 10, {510, 520, 530, 540, 550}},
        RoadTable{"None", 0, 10, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndGameCreatorTest, RoadWithoutSpawnPointsHasNoObjects) {
    content::EndGameSettings settings;
    settings.spawnCount = 2;
    settings.objectsPerRoad = 0;
    Lay(settings, glm::vec3(0.0f));
    for (EndRoadController* road : Roads()) EXPECT_TRUE(road->objectList.empty());
    EXPECT_TRUE(scene().FindObjectsOfType<EndGameObjectController>().empty());
}

TEST_F(EndGameCreatorTest, BonusModeLaysNoRoadButStillMeasuresAndRegisters) {
    auto tmpl = platform::MakeTemplate("BonusCreator", [](platform::SceneObject& root) {
        content::EndGameSettings settings;
        settings.spawnCount = 4;
        content::EndGameCreatorTemplate(settings)->build(root);
        auto* creator = root.GetComponent<EndGameCreator>();
        creator->hasBonusObject = true;
        creator->bonusRoadInside = platform::MakeTemplate("Inside", [](platform::SceneObject& o) {
            o.AddComponent<platform::MeshFilter>().SetSharedMesh(
                platform::Mesh::Box(glm::vec3(4.0f, 0.2f, 2.5f)));
            o.AddComponent<platform::MeshRenderer>();
        });
    });
    auto* creator = scene().Instantiate(*tmpl).GetComponent<EndGameCreator>();
    Frames(2);
    EXPECT_TRUE(Roads().empty());
    EXPECT_EQ(creator->endroadIndex, 1);
    EXPECT_FLOAT_EQ(creator->bonusRoadHeight, 2.5f);
    EXPECT_EQ(manager->currentEndGameCreator(), creator);
}

// Measuring copies must not leave live objects behind: no extra end objects or roads.
TEST_F(EndGameCreatorTest, MeasuringLeavesNothingBehind) {
    content::EndGameSettings settings;
    settings.spawnCount = 1;
    Lay(settings, glm::vec3(0.0f));
    EXPECT_EQ(Roads().size(), 1u);
    EXPECT_EQ(scene().FindObjectsOfType<EndGameObjectController>(true).size(), 3u);
    EXPECT_EQ(scene().FindAllWithTag("EndRoad").size(), 1u);
}

struct ColorCase {
    const char* name;
    std::vector<glm::vec4> stops;
    float step;
    int spawnCount;
    int colorIndex;
    glm::vec4 color;
};

class ColorProgressionTest : public EndGameCreatorTest,
                             public ::testing::WithParamInterface<ColorCase> {};

TEST_P(ColorProgressionTest, ComputedPerStep) {
    const ColorCase& c = GetParam();
    content::EndGameSettings settings;
    settings.spawnCount = c.spawnCount;
    settings.colorList = c.stops;
    settings.colorLerpIncreaseValue = c.step;
    EndGameCreator& creator = Lay(settings, glm::vec3(0.0f));
    EXPECT_EQ(creator.colorIndex, c.colorIndex);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(creator.newColor[k], c.color[k], 1e-5f) << k;
}

const glm::vec4 kBlack(0, 0, 0, 1), kWhite(1, 1, 1, 1), kRed(1, 0, 0, 1);

INSTANTIATE_TEST_SUITE_P(
    Colors, ColorProgressionTest,
    ::testing::Values(
        // 10 % of the way each step: 0.1, 0.19, 0.271; the third step wraps back to stop 0.
        ColorCase{"TwoStopsWrap", {kBlack, kWhite}, 0.5f, 3, 0, {0.271f, 0.271f, 0.271f, 1}},
        // A whole step per road: towards white, then red (index 1), then white again (wrapped).
        ColorCase{"ThreeStops", {kBlack, kWhite, kRed}, 1.0f, 3, 0, {0.271f, 0.181f, 0.181f, 1}},
        ColorCase{"OneStopStays", {kRed}, 1.0f, 3, 0, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The road's helpers that designers may bind: the chair point, its own colour and the pulse.
TEST_F(EndGameCreatorTest, RoadColourAndChairPoint) {
    content::EndGameSettings settings;
    settings.spawnCount = 1;
    Lay(settings, glm::vec3(0.0f));
    EndRoadController& road = *Roads().front();
    // Half the slab (0.2) plus half the end object's block (1.2); half the road length (6).
    const glm::vec3 chair = road.GetChairSpawnPoint();
    EXPECT_NEAR(chair.x, 0.0f, 1e-5f);
    EXPECT_NEAR(chair.y, 0.7f, 1e-5f);
    EXPECT_NEAR(chair.z, 3.0f, 1e-5f);

    auto* renderer = road.roadMeshObject->GetComponent<platform::MeshRenderer>();
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    road.ChangeColor(red);
    EXPECT_EQ(renderer->material().color(), red);
    EXPECT_TRUE(renderer->HasOwnMaterial(0));
    road.LeanColor();
    RunFor(0.3f);  // one way of the pulse: white
    EXPECT_NEAR(renderer->material().color().g, 1.0f, 0.05f);
    RunFor(0.3f);  // and back
    EXPECT_NEAR(renderer->material().color().g, 0.0f, 0.05f);
    EXPECT_TRUE(platform::tween::IsTweening(*road.roadMeshObject));
}

}  // namespace

namespace {

// A level loads with its run-out in place: every road and end object exists, with its health,
// before the first frame, asleep; the creator's start wakes the roads, and the end objects wake
// once that frame's physics steps are done, so they join the physics world at the frame's end,
// ahead of the next step; the first frames make nothing.
TEST_F(EndGameCreatorTest, RunOutMadeWhileTheLevelLoadsIsLaidBeforeTheFirstFrame) {
    content::EndGameSettings settings;
    settings.spawnCount = 12;
    settings.healthMultiply = 10;
    engine.RegisterScene("Runout", [&settings](platform::Scene& s) {
        s.Instantiate(*content::EndGameCreatorTemplate(settings), glm::vec3(0.0f, 0.0f, 50.0f));
    });
    engine.LoadScene("Runout");
    const auto roads = scene().FindObjectsOfType<EndRoadController>(true);
    ASSERT_EQ(roads.size(), 12u);
    const auto ends = scene().FindObjectsOfType<EndGameObjectController>(true);
    EXPECT_EQ(ends.size(), 36u);
    for (EndRoadController* road : roads) {
        ASSERT_TRUE(road->objectsSpawned());
        EXPECT_FALSE(road->Object().activeInHierarchy());
        auto* end = road->objectList.front()->GetComponent<EndGameObjectController>();
        EXPECT_FLOAT_EQ(end->objectHealth, static_cast<float>(road->objectHealths));
        EXPECT_EQ(end->healthText->text(), std::to_string(road->objectHealths));
    }
    const std::size_t objects = scene().objects().size();
    platform::PhysicsWorld& physics = engine.GetOrAddSystem<platform::PhysicsWorld>();
    const int aheadBefore = physics.takenInAhead();
    Frames(1);
    EXPECT_EQ(Roads().size(), 12u);
    EXPECT_EQ(scene().FindObjectsOfType<EndGameObjectController>().size(), 36u);
    // Five colliders an end object (its trigger, block and three money pieces), two a road.
    EXPECT_GE(physics.takenInAhead() - aheadBefore, 36 * 5);
    Frames(1);
    EXPECT_EQ(scene().FindObjectsOfType<EndGameObjectController>().size(), 36u);
    EXPECT_LE(scene().objects().size(), objects);  // only the measuring copies went
    auto* creator = scene().FindObjectOfType<EndGameCreator>();
    ASSERT_NE(creator, nullptr);
    EXPECT_TRUE(creator->laid());
}

}  // namespace

namespace {

// Roads laid once the creator has started come to life at once and make their objects before
// their own first frame, numbered on from the last road.
TEST_F(EndGameCreatorTest, RoadsLaidAfterTheStartWakeAtOnce) {
    content::EndGameSettings settings;
    settings.spawnCount = 2;
    EndGameCreator& creator = Lay(settings, glm::vec3(0.0f));
    ASSERT_EQ(Roads().size(), 2u);
    creator.SpawnRoads();
    const auto roads = Roads();
    ASSERT_EQ(roads.size(), 4u);
    EXPECT_EQ(roads.back()->endroadIndex, 4);
    Frames(1);
    EXPECT_EQ(scene().FindObjectsOfType<EndGameObjectController>().size(), 12u);
}

}  // namespace
