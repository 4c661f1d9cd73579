/*
 * Builds a small two-piece panel and checks what it hands to the renderer: colours, blending,
 * placement and bounds. The fixture gives the renderer two material slots and one mesh for each,
 * and every test changes the slots or parts and then collects a new draw list to see the effect.
 */
#include "content/templates/parts_renderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/material.h"

namespace content {
namespace {

// A door's look: a solid rim in slot 0 and see-through glass in slot 1, as the game paints it.
class PartsRendererTest : public ::testing::Test {
protected:
    PartsRendererTest() {
        platform::SceneObject& object = engine.scene().CreateObject("Panel");
        object.transform().SetPosition({0.0f, 1.2f, 5.0f});
        parts = &object.AddComponent<PartsRenderer>();
        parts->SetSharedMaterials(
            {platform::Material::Create("Rim"),
             platform::Material::Create("Glass", glm::vec4(1, 1, 1, 0.4f), "Transparent")});
        // The rim sits 1 above the object's origin, which is itself at height 1.2, so it is drawn
        // at 2.2. The glass has no offset.
        parts->AddPart(platform::Mesh::Box({2.0f, 0.1f, 0.1f}), 0,
                       glm::translate(glm::mat4(1.0f), {0.0f, 1.0f, 0.0f}));
        parts->AddPart(platform::Mesh::Box({2.0f, 2.0f, 0.04f}), 1);
    }
    platform::DrawList Draw() const {
        platform::DrawList list;
        parts->CollectDrawItems(list);
        return list;
    }
    platform::Engine engine;
    // Owned by the scene object inside `engine`, so it stays valid for the whole test.
    PartsRenderer* parts = nullptr;
};

TEST_F(PartsRendererTest, EachPieceTakesItsSlotsColourAndPaintingASlotRecoloursIt) {
    const glm::vec4 green(0.2f, 0.85f, 0.3f, 1.0f), greenGlass(0.2f, 0.85f, 0.3f, 0.4f);
    parts->material(0).SetColor(green);
    parts->material(1).SetColor(greenGlass);
    const platform::DrawList list = Draw();
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].color, green);
    EXPECT_FALSE(list.items[0].transparent);
    EXPECT_EQ(list.items[1].color, greenGlass);
    EXPECT_TRUE(list.items[1].transparent);
    EXPECT_NEAR(list.items[0].model[3].y, 2.2f, 1e-5f);  // placed in the object's space
    // An opaque colour written into a "Transparent" slot still blends.
    parts->material(1).SetColor(green);
    EXPECT_TRUE(Draw().items[1].transparent);
}

TEST_F(PartsRendererTest, PiecesWithoutASlotAreSkippedAndTheBoxCoversTheRest) {
    // Only slots 0 and 1 exist, so this third piece has no material and the list stays at two.
    parts->AddPart(platform::Mesh::Box(), 5);
    EXPECT_EQ(Draw().items.size(), 2u);
    const platform::Bounds b = parts->bounds();
    // The top is the rim's: 1.2 for the object, 1 for the offset and 0.05 for half its thickness,
    // which is 2.25. The glass reaches only 2.2.
    EXPECT_NEAR(b.max().y, 1.2f + 1.05f, 1e-4f);
    EXPECT_NEAR(b.min().x, -1.0f, 1e-4f);
    parts->SetEnabled(false);
    EXPECT_TRUE(Draw().items.empty());
}

}  // namespace
}  // namespace content
