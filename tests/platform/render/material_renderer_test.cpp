/*
 * Checks material properties, the split between shared and own materials on renderers, world
 * bounds, and the same split for meshes on filters. Asking for the own material or mesh gives the
 * component a private copy, which the shared getter then returns as well. The tests write through
 * one side and confirm that the other side and other users of the shared object stay unchanged.
 */
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace platform {
namespace {

const glm::vec4 kRed(1, 0, 0, 1);
const glm::vec4 kBlue(0, 0, 1, 1);

void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Material, BaseColorIsTheMainColourUnderEitherName) {
    Material m("Door");
    m.SetColor("_BaseColor", kRed);
    EXPECT_EQ(m.color(), kRed);
    m.SetColor(kBlue);
    EXPECT_EQ(m.GetColor("_BaseColor"), kBlue);
    EXPECT_EQ(m.GetColor("_Color"), kBlue);
    // A property can be addressed by name or by its numeric id, and both reach the same value.
    EXPECT_EQ(m.GetColor(Material::PropertyToID("_BaseColor")), kBlue);

    // Other names are separate properties; an unknown one reads as zero.
    m.SetColor("_EmissionColor", kRed);
    EXPECT_EQ(m.color(), kBlue);
    EXPECT_EQ(m.GetColor("_Missing"), glm::vec4(0.0f));
    EXPECT_FALSE(m.HasColor("_Missing"));
}

class RendererTest : public ::testing::Test {
protected:
    Engine engine;
    MeshRenderer& MakeRenderer(const char* name) {
        return engine.scene().CreateObject(name).AddComponent<MeshRenderer>();
    }
};

TEST_F(RendererTest, OwnMaterialIsCopiedOnFirstWriteAndSharedOneStaysUnchanged) {
    MaterialRef shared = Material::Create("Road", kRed);
    MeshRenderer& a = MakeRenderer("A");
    MeshRenderer& b = MakeRenderer("B");
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    // This first call makes the copy; the offset on the next line is written to that same copy.
    a.material().SetColor(kBlue);
    a.material().SetMainTextureOffset({0.25f, 0.5f});

    EXPECT_EQ(shared->color(), kRed);
    EXPECT_EQ(shared->mainTextureOffset(), glm::vec2(0.0f));
    EXPECT_EQ(b.sharedMaterial(), shared);
    // Once a renderer has its own copy, its shared getter returns that copy and no longer the
    // original.
    EXPECT_NE(a.sharedMaterial(), shared);
    EXPECT_EQ(a.sharedMaterial()->color(), kBlue);
    // Later writes go to the same own copy, not a fresh one each time.
    Material* own = &a.material();
    a.material().SetColor(kRed);
    EXPECT_EQ(&a.material(), own);

    // Tinting the shared material reaches every renderer still sharing it.
    shared->SetColor("_BaseColor", glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(b.sharedMaterial()->color(), glm::vec4(0, 1, 0, 1));
    // Renderer A was detached earlier, so the tint does not reach it.
    EXPECT_EQ(a.material().color(), kRed);
}

TEST_F(RendererTest, EverySlotGetsItsOwnCopyAndAssignedMaterialsAreNotWrittenThrough) {
    MaterialRef panel = Material::Create("Panel", kRed);
    MaterialRef overlay = Material::Create("Overlay", kBlue);
    MeshRenderer& r = MakeRenderer("Door");
    r.SetSharedMaterials({panel, overlay});

    r.material(1).SetColor(glm::vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(overlay->color(), kBlue);
    EXPECT_TRUE(r.HasOwnMaterial(1));
    // Copies are made per slot, so writing to slot 1 leaves slot 0 shared.
    EXPECT_FALSE(r.HasOwnMaterial(0));
    EXPECT_THROW(r.material(2), std::out_of_range);

    // Asking for the whole list gives every slot its own copy, so slot 0 no longer holds the
    // shared panel either.
    for (const MaterialRef& m : r.materials()) EXPECT_NE(m, panel);

    Material background("Background", "Unlit", kRed);
    // The renderer takes a copy of this local material, so later writes do not reach it.
    r.SetMaterial(background);
    r.material().SetColor(kBlue);
    EXPECT_EQ(background.color(), kRed);

    // A renderer without materials still hands out a usable own material.
    MeshRenderer& bare = MakeRenderer("Bare");
    bare.material().SetColor(kBlue);
    // Asking for the material created the missing first slot.
    EXPECT_EQ(bare.materialCount(), 1);
}

TEST_F(RendererTest, WorldBoundsFollowScaleRotationAndParents) {
    MeshRenderer& r = MakeRenderer("Road");
    r.Object().AddComponent<MeshFilter>(Mesh::Box({2, 1, 4}));

    SceneObject& parent = engine.scene().CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    r.transform().SetParent(&parent.transform(), false);
    r.transform().SetLocalPosition({0, 1, 0});
    r.transform().SetLocalScale({1, 2, 1});
    r.transform().SetLocalEulerAngles({0, 90, 0});  // x and z swap in world space

    const Bounds b = r.bounds();
    ExpectVecNear(b.center, {10, 1, 0});
    // The 2 x 1 x 4 box is scaled to 2 x 2 x 4, and the quarter turn then swaps x and z to give 4
    // x 2 x 2.
    ExpectVecNear(b.size(), {4, 2, 2});

    // A 45-degree turn widens the box to hold the turned corners.
    r.transform().SetLocalEulerAngles({0, 45, 0});
    r.transform().SetLocalScale({1, 1, 1});
    // Each side adds its projection onto the axis, (2 + 4) / sqrt(2), about 4.24. The height is
    // back to 1 because the scale was reset.
    const float diag = (2.0f + 4.0f) / std::sqrt(2.0f);
    ExpectVecNear(r.bounds().size(), {diag, 1, diag});

    // Without a mesh the box shrinks to the object's position.
    MeshRenderer& empty = MakeRenderer("Empty");
    empty.transform().SetPosition({1, 2, 3});
    EXPECT_EQ(empty.bounds().center, glm::vec3(1, 2, 3));
    EXPECT_EQ(empty.bounds().size(), glm::vec3(0.0f));
}

TEST_F(RendererTest, FilterOwnMeshIsACopyOfTheSharedOne) {
    MeshRef shared = Mesh::Box();
    MeshFilter& f = engine.scene().CreateObject("Jelly").AddComponent<MeshFilter>(shared);
    // The first call detaches the filter from the shared mesh; the vertices are then edited in a
    // separate list and take effect only through SetVertices.
    std::vector<glm::vec3> v = f.mesh().vertices();
    v[0] += glm::vec3(5, 0, 0);
    f.mesh().SetVertices(v);
    EXPECT_NE(f.sharedMesh(), shared);
    // A newly made box serves as the reference for the untouched shared mesh.
    EXPECT_EQ(shared->vertices(), Mesh::Box()->vertices());
    EXPECT_EQ(f.sharedMesh()->vertices()[0], v[0]);
}

}  // namespace
}  // namespace platform
