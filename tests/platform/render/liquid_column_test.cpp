/*
 * Checks the geometry and colours of the liquid drawn inside a tube. The fixture hangs the liquid
 * under a tube object, and each test sets a fill level, collects the draw items and measures their
 * boxes in world space. The items come in a fixed order, the main body first and the thin top
 * layer second, which the tests rely on when indexing.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/draw_list.h"
#include "platform/render/liquid_volume.h"
#include "platform/render/mesh.h"

namespace platform {
namespace {

// The stage's tube layout: the liquid's object 0.9 above the tube's foot, the glass 2 tall.
class LiquidColumnTest : public ::testing::Test {
protected:
    LiquidColumnTest() {
        SceneObject& tube = engine.scene().CreateObject("CreatorTube");
        tube.transform().SetPosition({1.0f, 0.0f, 4.0f});
        SceneObject& object = engine.scene().CreateObject("Liquid", &tube.transform());
        // The offset is half the column height of 1.8, so the column is centred on its object and
        // its bottom sits at the tube's foot, world y 0.
        object.transform().SetLocalPosition({0.0f, 0.9f, 0.0f});
        liquid = &object.AddComponent<LiquidVolume>();
        liquid->SetRadius(0.36f);
        liquid->SetHeight(1.8f);
        liquid->SetColor({0.95f, 0.3f, 0.55f, 1.0f});
        liquid->SetSecondColor({0.3f, 0.8f, 1.0f, 1.0f});
    }
    DrawList Draw() const {
        DrawList list;
        liquid->CollectDrawItems(list);
        return list;
    }
    static Bounds WorldBox(const DrawItem& item) {
        return item.mesh->bounds().Transformed(item.model);
    }
    Engine engine;
    LiquidVolume* liquid = nullptr;
};

TEST_F(LiquidColumnTest, HalfFullTubeShowsTheMainColourBelowAThinTopLayer) {
    liquid->SetLevel(0.5f);
    const DrawList list = Draw();
    ASSERT_EQ(list.items.size(), 2u);
    const Bounds body = WorldBox(list.items[0]), top = WorldBox(list.items[1]);
    // Standing just clear of the tube's floor, up to half of the 1.8 column.
    EXPECT_GT(body.min().y, 0.0f);
    EXPECT_LT(body.min().y, 0.03f);
    // Half of 1.8 is 0.9, measured from the foot of the tube.
    EXPECT_NEAR(top.max().y, 0.9f, 0.03f);
    // The layer begins where the body ends, leaving neither a gap nor an overlap.
    EXPECT_NEAR(body.max().y, top.min().y, 1e-4f);
    EXPECT_LT(top.size().y, 0.2f * body.size().y);
    // Twice the radius of 0.36.
    EXPECT_NEAR(body.size().x, 0.72f, 1e-3f);
    EXPECT_NEAR(body.center.x, 1.0f, 1e-4f);
    EXPECT_NEAR(body.center.z, 4.0f, 1e-4f);
    for (const DrawItem& item : list.items) {
        EXPECT_TRUE(item.transparent);
        // Both colours were set with alpha 1, yet the liquid is still drawn see-through.
        EXPECT_LT(item.color.a, 1.0f);
    }
    EXPECT_EQ(glm::vec3(list.items[0].color), glm::vec3(0.95f, 0.3f, 0.55f));
    EXPECT_EQ(glm::vec3(list.items[1].color), glm::vec3(0.3f, 0.8f, 1.0f));
}

TEST_F(LiquidColumnTest, HeightFollowsTheLevelAndTheTubesScale) {
    const struct {
        float level;
        // Each top is the level times 1.8, for example 0.75 * 1.8 = 1.35.
        float top;
    } cases[] = {{0.1f, 0.18f}, {0.75f, 1.35f}, {1.0f, 1.8f}};
    for (const auto& c : cases) {
        liquid->SetLevel(c.level);
        const DrawList list = Draw();
        ASSERT_EQ(list.items.size(), 2u) << c.level;
        EXPECT_NEAR(WorldBox(list.items[1]).max().y, c.top, 0.03f) << c.level;
        // Even in a nearly empty tube the top layer may take at most 0.4 of the liquid's height,
        // which is 0.072 at level 0.1.
        EXPECT_LE(WorldBox(list.items[1]).size().y, 0.4f * c.top + 1e-4f);
    }
    // The stage squashes a tube's body; the liquid squashes with it.
    liquid->SetLevel(1.0f);
    liquid->transform().parent()->SetLocalScale({1.0f, 0.5f, 1.0f});
    // The full column of 1.8 is halved by the parent's scale, with the foot staying at 0.
    EXPECT_NEAR(WorldBox(Draw().items[1]).max().y, 0.9f, 0.03f);
}

TEST_F(LiquidColumnTest, EmptyOrDisabledDrawsNothing) {
    // No level has been set yet, so the tube starts out empty.
    EXPECT_TRUE(Draw().items.empty());
    liquid->SetLevel(0.5f);
    liquid->SetEnabled(false);
    EXPECT_TRUE(Draw().items.empty());
}

}  // namespace
}  // namespace platform
