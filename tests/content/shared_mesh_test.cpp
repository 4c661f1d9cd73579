// Templates that many objects are made from share one mesh per shape, so spawning one costs no
// geometry. A shared mesh must never be rewritten through one holder, and a mesh that is bent
// per object (a jelly piece) must end up as that object's own copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/templates/endgame_templates.h"
#include "content/templates/stage_templates.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "stage/jelly_physics.h"

namespace content {
namespace {

// Hands back the reference the filter itself holds, so comparing two results asks whether they are
// the same mesh object, not whether the geometry matches. Reading through sharedMesh() keeps the
// check from making a copy of its own.
const platform::MeshRef& MeshOf(const platform::SceneObject& object) {
    return object.GetComponent<platform::MeshFilter>()->sharedMesh();
}

platform::SceneObject& ChildOf(platform::SceneObject& parent, const char* name) {
    platform::Transform* child = parent.transform().Find(name);
    EXPECT_NE(child, nullptr) << name;
    return child->Object();
}

// Compares contents rather than identity, so a template's mesh can be held against one built on
// the spot from the expected dimensions.
void ExpectSameGeometry(const platform::Mesh& made, const platform::Mesh& expected) {
    EXPECT_EQ(made.vertices(), expected.vertices());
    EXPECT_EQ(made.normals(), expected.normals());
    EXPECT_EQ(made.triangles(), expected.triangles());
}

class SharedMeshTest : public ::testing::Test {
protected:
    // The engine is declared first because the scene reference below is initialised from it.
    platform::Engine engine;
    platform::Scene& scene = engine.scene();
};

TEST_F(SharedMeshTest, BlobPiecesOfEveryBlobAndEverySpitShareOneUnchangedSphere) {
    platform::SceneObject& first = scene.Instantiate(*BlobTemplate(10.0f, 3));
    platform::SceneObject& second = scene.Instantiate(*BlobTemplate(10.0f, 3));
    platform::SceneObject& spat = scene.Instantiate(*BlobPieceTemplate());
    // Bound to the spit's filter, not to a blob piece's. The rewrite of pieces[0] further down
    // therefore leaves this reference on the original sphere.
    const platform::MeshRef& shared = MeshOf(spat);
    ASSERT_NE(shared, nullptr);
    ExpectSameGeometry(*shared, *platform::Mesh::Sphere(4, 8, 0.2f));
    std::vector<platform::SceneObject*> pieces;
    for (platform::SceneObject* blob : {&first, &second}) {
        platform::SceneObject& look = ChildOf(*blob, "Look");
        // Every child of Look is taken as a piece, so the two blobs of three give the six expected
        // below; an extra child under Look would break that count.
        for (int i = 0; i < look.transform().childCount(); ++i)
            pieces.push_back(&look.transform().GetChild(i)->Object());
    }
    ASSERT_EQ(pieces.size(), 6u);
    const platform::MaterialRef colour =
        spat.GetComponent<platform::MeshRenderer>()->sharedMaterial();
    for (const platform::SceneObject* piece : pieces) {
        EXPECT_EQ(MeshOf(*piece), shared);
        EXPECT_EQ(piece->GetComponent<platform::MeshRenderer>()->sharedMaterial(), colour);
    }

    // Rewriting one piece's mesh gives that piece its own copy; the others keep the sphere.
    const std::vector<glm::vec3> before = shared->vertices();
    // mesh() is the writing access, in contrast to the sharedMesh() used by MeshOf: it detaches
    // this filter from the shared sphere before handing out something that can be changed.
    // Vertices written through the shared mesh would flatten all the pieces at once.
    platform::Mesh& own = pieces[0]->GetComponent<platform::MeshFilter>()->mesh();
    std::vector<glm::vec3> squashed = own.vertices();
    for (glm::vec3& v : squashed) v.y = 0.0f;
    own.SetVertices(squashed);
    EXPECT_NE(MeshOf(*pieces[0]), shared);
    EXPECT_EQ(shared->vertices(), before);
    EXPECT_EQ(MeshOf(*pieces[1]), shared);

    // Recolouring one piece likewise leaves the shared colour alone.
    const glm::vec4 pink = colour->color();
    // material() does for colour what mesh() does for geometry: the piece gets a material of its
    // own, so green reaches neither the shared colour nor the piece beside it.
    pieces[0]->GetComponent<platform::MeshRenderer>()->material().SetColor({0, 1, 0, 1});
    EXPECT_EQ(colour->color(), pink);
    EXPECT_EQ(pieces[1]->GetComponent<platform::MeshRenderer>()->sharedMaterial(), colour);
}

TEST_F(SharedMeshTest, TheWobblingBlobBodyIsEachBlobsOwn) {
    // Here sharing would be the failure: with one mesh for both bodies, the wobble of one blob
    // would show on the other.
    platform::SceneObject& first = scene.Instantiate(*BlobTemplate());
    platform::SceneObject& second = scene.Instantiate(*BlobTemplate());
    EXPECT_NE(MeshOf(ChildOf(first, "Look")), MeshOf(ChildOf(second, "Look")));
}

TEST_F(SharedMeshTest, EveryBoardShowsTheSamePostAndPanelInBothLooks) {
    platform::SceneObject& first = scene.Instantiate(*HighScoreBoardTemplate());
    platform::SceneObject& second = scene.Instantiate(*HighScoreBoardTemplate());
    const platform::MeshRef& post = MeshOf(ChildOf(first, "Post"));
    const platform::MeshRef& panel = MeshOf(ChildOf(first, "Normal"));
    ExpectSameGeometry(*post, *platform::Mesh::Cylinder(0.08f, 2.0f));
    ExpectSameGeometry(*panel, *platform::Mesh::Box({1.6f, 0.8f, 0.1f}));
    // Normal and Reached are two looks of one panel, so they must hold the very same mesh within a
    // board, and the second board must reuse both the panel and the post of the first.
    EXPECT_EQ(MeshOf(ChildOf(first, "Reached")), panel);
    EXPECT_EQ(MeshOf(ChildOf(second, "Post")), post);
    EXPECT_EQ(MeshOf(ChildOf(second, "Normal")), panel);
    EXPECT_EQ(MeshOf(ChildOf(second, "Reached")), panel);
}

TEST_F(SharedMeshTest, JellyPiecesStartFromOneSphereAndEachBendsItsOwnCopy) {
    platform::SceneObject& jelly = scene.Instantiate(*JellyTemplate(2, 120));
    std::vector<platform::SceneObject*> pieces;
    for (int i = 0; i < jelly.transform().childCount(); ++i) {
        platform::SceneObject& child = jelly.transform().GetChild(i)->Object();
        // The jelly may have children that are not pieces, so they are picked by name; the two
        // found match the first argument of the template.
        if (child.name() == "JellyPiece") pieces.push_back(&child);
    }
    ASSERT_EQ(pieces.size(), 2u);
    // The JellyPhysics meshes are compared only after one frame has run, which gives the
    // components their chance to set themselves up.
    engine.Tick(1.0f / 60.0f);
    const auto* a = pieces[0]->GetComponent<JellyPhysics>();
    const auto* b = pieces[1]->GetComponent<JellyPhysics>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both pieces remember the same source mesh, yet each has its own clone that differs from the
    // source. The filter must show that clone, otherwise the bending would not be seen or would
    // land on the shared sphere.
    EXPECT_EQ(a->OriginalMesh, b->OriginalMesh);
    EXPECT_NE(a->MeshClone, b->MeshClone);
    EXPECT_NE(a->MeshClone, a->OriginalMesh);
    EXPECT_EQ(MeshOf(*pieces[0]), a->MeshClone);
    EXPECT_EQ(MeshOf(*pieces[1]), b->MeshClone);
}

}  // namespace
}  // namespace content
