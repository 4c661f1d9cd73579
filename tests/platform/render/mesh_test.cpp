/*
 * Checks the geometry layer on small shapes whose results can be worked out by hand. The
 * hand-built triangle is copied, shrunk and combined, then its vertices, indices, normals and
 * bounds are read back, which shows what a setter has to refresh, drop or refuse. Generated shapes
 * are checked by size and index validity instead of exact vertices.
 */
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {
namespace {

void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Wound so that the computed normals are (0, 0, 1). The legs are 1 and 2 long, so swapped axes
// show up in the bounds. Normals come last because they are worked out from the vertices and
// triangles.
MeshRef Triangle() {
    auto m = std::make_shared<Mesh>("Tri");
    const std::vector<glm::vec3> v = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
    const std::vector<std::uint32_t> t = {0, 1, 2};
    m->SetVertices(v);
    m->SetTriangles(t);
    m->RecalculateNormals();
    return m;
}

TEST(Bounds, EncapsulateAndTransform) {
    // The arguments are centre and full size, so this box runs from -1 to 1 on each axis.
    Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate(glm::vec3(3, 0, 0));
    EXPECT_EQ(b.min(), glm::vec3(-1, -1, -1));
    EXPECT_EQ(b.max(), glm::vec3(3, 1, 1));
    EXPECT_TRUE(b.Contains({3, 1, 1}));
    EXPECT_FALSE(b.Contains({3.01f, 0, 0}));
    b.Encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
    EXPECT_EQ(b.max().y, 5.5f);

    const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1), {0, 0, 10}), glm::radians(90.0f),
                                    glm::vec3(0, 0, 1));
    // The matrix turns first, then moves: centre (1, 0, 0) goes to (0, 1, 0) and on to (0, 1, 10).
    // The quarter turn swaps the x and y sizes.
    const Bounds moved = Bounds({1, 0, 0}, {2, 4, 6}).Transformed(m);
    ExpectVecNear(moved.center, {0, 1, 10});
    ExpectVecNear(moved.size(), {4, 2, 6});
}

TEST(Mesh, CopyIsIndependentAndRewritingVerticesUpdatesBounds) {
    MeshRef original = Triangle();
    MeshRef copy = original->Copy();
    std::vector<glm::vec3> v = copy->vertices();
    v[2].y = 6;
    // The vertex count stays at 3, so triangles and normals are kept while the bounds follow the
    // new height.
    copy->SetVertices(v);

    EXPECT_EQ(original->vertices()[2].y, 2);
    EXPECT_EQ(original->bounds().max().y, 2);
    EXPECT_EQ(copy->bounds().max().y, 6);
    EXPECT_EQ(copy->triangles(), original->triangles());
    EXPECT_EQ(copy->normals().size(), 3u);
}

TEST(Mesh, BadTrianglesAreRejectedAndShrinkingDropsDanglingOnes) {
    MeshRef m = Triangle();
    const std::vector<std::uint32_t> past = {0, 1, 3};
    const std::vector<std::uint32_t> partial = {0, 1};
    // Three vertices allow indices 0 to 2, and the index count must be a multiple of three. A
    // refused list leaves the old one in place.
    EXPECT_THROW(m->SetTriangles(past), std::invalid_argument);
    EXPECT_THROW(m->SetTriangles(partial), std::invalid_argument);
    EXPECT_EQ(m->triangles().size(), 3u);

    const std::vector<glm::vec3> two = {{0, 0, 0}, {1, 1, 1}};
    m->SetVertices(two);
    EXPECT_TRUE(m->triangles().empty());
    EXPECT_TRUE(m->normals().empty());
    const std::vector<glm::vec3> wrongNormals = {{0, 1, 0}};
    EXPECT_THROW(m->SetNormals(wrongNormals), std::invalid_argument);
}

TEST(Mesh, CombineMovesPartsAndOffsetsTheirIndices) {
    MeshRef tri = Triangle();
    const glm::mat4 shift = glm::translate(glm::mat4(1), {10, 0, 0});
    const glm::mat4 turn = glm::rotate(glm::mat4(1), glm::radians(180.0f), glm::vec3(0, 1, 0));
    const std::vector<CombineInstance> parts = {
        {tri, glm::mat4(1)}, {nullptr, shift}, {tri, shift * turn}};
    MeshRef combined = Mesh::Combine(parts);

    ASSERT_EQ(combined->vertexCount(), 6);
    // Corner (1, 0, 0) of the second copy turns to (-1, 0, 0) and shifts to (9, 0, 0). The null
    // part adds no vertices, so this copy's indices start at 3.
    ExpectVecNear(combined->vertices()[4], {9, 0, 0});
    EXPECT_EQ(combined->triangles(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // The turned triangle faces the other way.
    ExpectVecNear(combined->normals()[0], {0, 0, 1});
    ExpectVecNear(combined->normals()[3], {0, 0, -1});
    ExpectVecNear(combined->bounds().min(), {0, 0, 0});
    ExpectVecNear(combined->bounds().max(), {10, 2, 0});

    // A flattening matrix still gives finite, unit normals.
    const std::vector<CombineInstance> flat = {{tri, glm::scale(glm::mat4(1), glm::vec3(1, 0, 1))}};
    // Zero scale in y makes the matrix singular, so normals cannot come from its plain inverse.
    MeshRef flattened = Mesh::Combine(flat);
    for (const glm::vec3& n : flattened->normals()) {
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    }

    MeshRef empty = Mesh::Combine({});
    EXPECT_EQ(empty->vertexCount(), 0);
    EXPECT_EQ(empty->bounds().size(), glm::vec3(0.0f));
}

TEST(Mesh, ShapesHaveTheirSizeAndValidTriangles) {
    struct Case {
        const char* name;
        MeshRef mesh;
        glm::vec3 size;
    };
    const Case cases[] = {
        {"box", Mesh::Box({1, 2, 3}), {1, 2, 3}},
        {"sphere", Mesh::Sphere(8, 16, 0.5f), {1, 1, 1}},
        {"capsule", Mesh::Capsule(0.5f, 2.0f), {1, 2, 1}},
        {"plane", Mesh::Plane({10, 4}, 3), {10, 0, 4}},
        {"cylinder", Mesh::Cylinder(0.5f, 2.0f), {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Heights include the round ends: the capsule of radius 0.5 and height 2 is 2 tall, not 3.
        ExpectVecNear(c.mesh->bounds().size(), c.size, 1e-3f);
        ExpectVecNear(c.mesh->bounds().center, {0, 0, 0}, 1e-3f);
        EXPECT_GT(c.mesh->triangles().size(), 0u);
        EXPECT_EQ(c.mesh->triangles().size() % 3, 0u);
        EXPECT_EQ(c.mesh->normals().size(), c.mesh->vertices().size());
        for (std::uint32_t i : c.mesh->triangles()) ASSERT_LT(i, c.mesh->vertices().size());
    }
}

}  // namespace
}  // namespace platform
