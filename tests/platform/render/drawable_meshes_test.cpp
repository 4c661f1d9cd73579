// The flat shapes the drawables and projectiles are made of.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <vector>

#include "platform/render/mesh.h"

namespace platform {
namespace {

// Every triangle faces the way its vertex normals say, and no triangle is degenerate.
void ExpectTrianglesFaceTheirNormals(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& t = mesh.triangles();
    ASSERT_EQ(n.size(), v.size());
    ASSERT_FALSE(t.empty());
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const glm::vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << i / 3;
        EXPECT_GT(glm::dot(face, n[t[i]]), 0.0f) << "triangle " << i / 3;
    }
}

TEST(DrawableMeshes, DiscLiesFlatFacingUp) {
    MeshRef disc = Mesh::Disc(0.5f, 12);
    ExpectTrianglesFaceTheirNormals(*disc);
    EXPECT_EQ(disc->bounds().size(), glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(disc->triangles().size(), 12u * 3u);
    EXPECT_EQ(Mesh::Disc(1.0f, 1)->triangles().size(), 3u * 3u);  // raised to three segments
}

TEST(DrawableMeshes, ExtrudedOutlinesAreClosedSlabsEitherWinding) {
    const std::vector<glm::vec2> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const std::vector<glm::vec2> reversed(square.rbegin(), square.rend());
    for (const auto* outline : {&square, &reversed}) {
        MeshRef slab = Mesh::Extrude(*outline, 0.2f);
        ExpectTrianglesFaceTheirNormals(*slab);
        EXPECT_EQ(slab->bounds().size(), glm::vec3(2.0f, 0.2f, 2.0f));
        // Two fans of four triangles and four sides of two.
        EXPECT_EQ(slab->triangles().size(), (4u + 4u + 8u) * 3u);
    }
    EXPECT_EQ(Mesh::Extrude(std::vector<glm::vec2>{{0, 0}, {1, 0}}, 1.0f)->vertexCount(), 0);
}

TEST(DrawableMeshes, StarHasItsTipsOnTheOuterCircleFirstTowardsZ) {
    MeshRef star = Mesh::Star(5, 0.5f, 0.2f, 0.05f);
    ExpectTrianglesFaceTheirNormals(*star);
    EXPECT_NEAR(star->bounds().max().z, 0.5f, 1e-5f);
    EXPECT_NEAR(star->bounds().size().y, 0.05f, 1e-6f);
    int tips = 0, inner = 0;
    for (const glm::vec3& p : star->vertices()) {
        const float r = glm::length(glm::vec2(p.x, p.z));
        tips += std::abs(r - 0.5f) < 1e-4f;
        inner += std::abs(r - 0.2f) < 1e-4f;
    }
    EXPECT_GT(tips, 0);
    EXPECT_GT(inner, 0);
    EXPECT_LT(star->bounds().min().z, -0.3f);  // the other tips reach round the back
}

}  // namespace
}  // namespace platform
