/*
 * Checks the fake shadow drawn under an object by asking the component for its draw items
 * directly, without rendering a frame. The tests move the object, collect a new list and inspect
 * the colour, size and height of the discs in world space.
 */
#include "platform/render/blob_shadow.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh.h"

namespace platform {
namespace {

class BlobShadowTest : public ::testing::Test {
protected:
    BlobShadowTest() {
        object = &engine.scene().CreateObject("Stickman");
        shadow = &object->AddComponent<BlobShadow>();
        shadow->SetRadius(0.4f);
    }
    DrawList Draw() const {
        DrawList list;
        shadow->CollectDrawItems(list);
        return list;
    }
    Engine engine;
    SceneObject* object = nullptr;
    BlobShadow* shadow = nullptr;
};

TEST_F(BlobShadowTest, DarkSoftDiscJustAboveTheGroundUnderTheObject) {
    object->transform().SetPosition({1.5f, 0.0f, 7.0f});
    const DrawList list = Draw();
    ASSERT_EQ(list.items.size(), 2u);
    float widest = 0.0f;
    for (const DrawItem& item : list.items) {
        EXPECT_TRUE(item.transparent);
        EXPECT_TRUE(item.unlit);
        EXPECT_EQ(glm::vec3(item.color), glm::vec3(0.0f));
        EXPECT_GT(item.color.a, 0.1f);
        // The mesh bounds are local, so the item's model matrix is applied to compare them with
        // world positions.
        const Bounds b = item.mesh->bounds().Transformed(item.model);
        EXPECT_NEAR(b.center.x, 1.5f, 1e-4f);
        EXPECT_NEAR(b.center.z, 7.0f, 1e-4f);
        EXPECT_GT(b.center.y, 0.0f);
        EXPECT_LT(b.center.y, 0.03f);
        // Half the box width is the disc's radius; the widest disc must match the 0.4 set in the
        // fixture.
        widest = std::max(widest, b.size().x * 0.5f);
    }
    EXPECT_NEAR(widest, 0.4f, 1e-4f);
    // The smaller disc lies over the wide one, darkening the middle: a soft edge.
    EXPECT_LT(list.items[1].mesh->bounds().Transformed(list.items[1].model).size().x,
              2.0f * widest);
}

TEST_F(BlobShadowTest, StaysOnTheGroundAndFadesAsTheObjectRises) {
    const struct {
        float height;
        // The shadow is still drawn at 2.9 and gone at 3.0, and an object below the ground has
        // none.
        bool drawn;
    } cases[] = {{0.0f, true}, {1.0f, true}, {2.9f, true}, {3.0f, false}, {-1.0f, false}};
    float lastAlpha = 1.0f;
    for (const auto& c : cases) {
        object->transform().SetPosition({0.0f, c.height, 0.0f});
        const DrawList list = Draw();
        SCOPED_TRACE(c.height);
        ASSERT_EQ(!list.items.empty(), c.drawn);
        // Undrawn cases yield an empty list, so the item checks below must be skipped.
        if (!c.drawn) continue;
        // Column 3 of the model matrix holds the translation, so this is the disc's world height.
        EXPECT_LT(list.items[0].model[3].y, 0.03f);  // on the ground, not at the object
        // Heights are listed in rising order, so each alpha may be at most the one before it.
        EXPECT_LE(list.items[0].color.a, lastAlpha);
        lastAlpha = list.items[0].color.a;
    }
}

TEST_F(BlobShadowTest, NothingWhileDisabled) {
    shadow->SetEnabled(false);
    EXPECT_TRUE(Draw().items.empty());
}

}  // namespace
}  // namespace platform
