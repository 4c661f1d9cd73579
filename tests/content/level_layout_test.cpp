// What a layout file's looks and stage extras become in the scene: the level's own sky on the
// main camera, scrolling bands, and the stage's fluid with its opening distances; and the
// located errors of the fields that describe them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/content_loader.h"
#include "content/level_builder.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "run/tile_movement.h"
#include "stage/fluid_opening_controller.h"

namespace {

using nlohmann::json;

// A small layout with a sky, a scrolling band, a plain band and a stage with a fluid.
json Layout() {
    // The shared starting point: tests erase or change one part of a fresh copy. Their paths rely
    // on its order, with the stage as object 0, the scrolling band as scenery 0 and the plain band
    // as scenery 1.
    return json::parse(R"({
      "name": "Looks",
      "track": {"length": 60, "color": [0.6, 0.5, 0.4, 1]},
      "sky": {"top": [0.9, 0.5, 0.3, 1], "horizon": [1, 0.9, 0.7, 1]},
      "objects": [
        {"template": "stage", "position": [0, 0, 10], "tubes": ["Knife", "Star"],
         "targets": [{"kind": "blob", "position": [0, 0, 3], "lbs": 4}],
         "fluid": {"triggerDistance": 18, "closeDistance": 4}},
        {"template": "runout", "position": [0, 0, 60], "roadCount": 3, "healthStep": 1}
      ],
      "scenery": [
        {"kind": "band", "position": [7, 0, 20], "scroll": 1.5},
        {"kind": "band", "position": [-7, 0, 20]}
      ]
    })");
}

// The document is already in memory; the path given here is the name the error messages start
// with.
content::LevelLayout Read(const json& doc, content::ContentErrors& errors) {
    return content::ReadLayout(doc, "levels/looks.json", errors);
}

class LevelLayoutTest : public ::testing::Test {
protected:
    // Builds the layout into a scene that has a main camera and the sky's tint veil.
    platform::SceneObject& Build(const content::LevelLayout& layout) {
        // Camera and tint are made before the layout because the tests check them straight after
        // Build, with no frame run in between: the level's sky has to take effect while the layout
        // is instantiated. The tint hangs below the camera.
        platform::SceneObject& main = engine.scene().CreateObject("MainCamera");
        main.SetTag("MainCamera");
        camera = &main.AddComponent<platform::Camera>();
        tint = &engine.scene().CreateObject("SkyTint", &main.transform());
        return engine.scene().Instantiate(*content::LevelLayoutTemplate(layout, {}));
    }

    // The engine's scene owns the objects; the two pointers only refer into it and are set by the
    // latest Build. Each test gets a new fixture and so an empty scene.
    platform::Engine engine;
    platform::Camera* camera = nullptr;
    platform::SceneObject* tint = nullptr;
};

TEST_F(LevelLayoutTest, TheLevelsSkyReplacesTheTintAndBandsScrollOnlyWhenTheySaySo) {
    content::ContentErrors errors;
    const content::LevelLayout layout = Read(Layout(), errors);
    ASSERT_TRUE(errors.empty()) << errors.Joined();
    platform::SceneObject& root = Build(layout);
    EXPECT_EQ(camera->skyTopColor(), glm::vec4(0.9f, 0.5f, 0.3f, 1.0f));
    EXPECT_EQ(camera->skyHorizonColor(), glm::vec4(1.0f, 0.9f, 0.7f, 1.0f));
    EXPECT_FALSE(tint->activeSelf());
    const auto tiles = root.GetComponentsInChildren<TileMovement>(true);
    // Two bands are in the layout, but only the one with a scroll value gets a mover; the plain
    // one would make this 2.
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_FLOAT_EQ(tiles[0]->speed, 1.5f);
    auto* band = tiles[0]->Object().GetComponent<platform::MeshRenderer>();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->material().mainTexture(), "stripes");
}

TEST_F(LevelLayoutTest, ALevelWithoutASkyKeepsTheCamerasAndTheTint) {
    json doc = Layout();
    doc.erase("sky");
    content::ContentErrors errors;
    const content::LevelLayout layout = Read(doc, errors);
    ASSERT_TRUE(errors.empty()) << errors.Joined();
    // A default-constructed camera gives the reference colour, since Build adds its camera the
    // same way and sets no sky on it.
    const glm::vec4 before = platform::Camera().skyTopColor();
    Build(layout);
    EXPECT_EQ(camera->skyTopColor(), before);
    EXPECT_TRUE(tint->activeSelf());
}

TEST_F(LevelLayoutTest, TheStagesFluidRunsByTheDistancesTheFileGives) {
    content::ContentErrors errors;
    platform::SceneObject& root = Build(Read(Layout(), errors));
    const auto fluids = root.GetComponentsInChildren<FluidOpeningController>(true);
    ASSERT_EQ(fluids.size(), 1u);
    EXPECT_FLOAT_EQ(fluids[0]->tiggerDistance, 18.0f);
    EXPECT_FLOAT_EQ(fluids[0]->closeDistance, 4.0f);
    EXPECT_TRUE(fluids[0]->fluidSolver);
    json doc = Layout();
    doc["objects"][0].erase("fluid");
    // The second level joins the first in the same scene. The search starts at its own root, so
    // the first level's fluid is not counted.
    platform::SceneObject& plain = Build(Read(doc, errors));
    EXPECT_TRUE(plain.GetComponentsInChildren<FluidOpeningController>(true).empty());
}

struct BadLooks {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(json&);
    const char* expected;
};

class BadLooksTest : public ::testing::TestWithParam<BadLooks> {};

// Only reads the changed document and builds no scene, so the error has to come from the reader
// itself. The layout it returns is not used.
TEST_P(BadLooksTest, NamesTheField) {
    json doc = Layout();
    GetParam().change(doc);
    content::ContentErrors errors;
    Read(doc, errors);
    EXPECT_NE(errors.Joined().find(GetParam().expected), std::string::npos) << errors.Joined();
}

// Each case changes a layout that reads without errors. FluidClosesBeforeItOpens, for instance,
// raises the close distance from 4 to 30, past the trigger distance of 18.
const BadLooks kBadLooks[] = {
    {"SkyColourOutOfRange",
     [](json& d) {
         // Only the green value, 2.0, is out of range, yet the message names the colour as a whole
         // and not one component.
         d["sky"]["top"] = {0.5, 2.0, 0.5, 1.0};
     },
     "levels/looks.json: /sky/top: expected a colour"},
    {"SkyNotAnObject", [](json& d) { d["sky"] = "blue"; }, "levels/looks.json: /sky"},
    {"UnknownSkyField",
     [](json& d) {
         d["sky"]["bottom"] = {0, 0, 0, 1};
     },
     "/sky/bottom: unknown field"},
    {"ScrollOnATree",
     [](json& d) {
         // The band without a scroll becomes a tree first and is then given one, so the scroll
         // value itself is acceptable and only the kind makes it wrong.
         d["scenery"][1]["kind"] = "tree";
         d["scenery"][1]["scroll"] = 1;
     },
     "levels/looks.json: /scenery/1/scroll: only a band scrolls"},
    {"ScrollTooFast", [](json& d) { d["scenery"][0]["scroll"] = 99; },
     "/scenery/0/scroll: value 99 is outside"},
    {"FluidClosesBeforeItOpens", [](json& d) { d["objects"][0]["fluid"]["closeDistance"] = 30; },
     "levels/looks.json: /objects/0/fluid/closeDistance: must be smaller than triggerDistance"},
    {"FluidWithoutTrigger", [](json& d) { d["objects"][0]["fluid"].erase("triggerDistance"); },
     "/objects/0/fluid/triggerDistance: missing required field"},
};

INSTANTIATE_TEST_SUITE_P(Layout, BadLooksTest, ::testing::ValuesIn(kBadLooks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
