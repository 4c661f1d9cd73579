// Cached world placement: stale marks reach the whole subtree (re-parenting included), cached
// values are bit-identical to a walk up the chain, and the change counter tells observers.
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace platform {
namespace {

// The world values computed up the parent chain from the local ones, with no cache.
struct Fresh {
    glm::mat4 matrix;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

// Recurses to the root and combines the levels on the way back, parent on the left. Floating-point
// results depend on the order of operations, so a bit-for-bit match needs the cached code to do
// the same arithmetic; regrouping a product here or there can change the last bits.
Fresh Walk(const Transform& t) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                            glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.0f), t.localScale());
    // A root returns its local values untouched, without normalising the rotation, since even that
    // could alter a bit.
    if (!t.parent()) return {local, t.localPosition(), t.localRotation(), t.localScale()};
    const Fresh up = Walk(*t.parent());
    // Position goes through the parent's matrix, rotation is normalised at each level, and scale
    // is a plain product per axis that ignores any skew from rotated, unevenly scaled parents.
    return {up.matrix * local, glm::vec3(up.matrix * glm::vec4(t.localPosition(), 1.0f)),
            glm::normalize(up.rotation * t.localRotation()), up.scale * t.localScale()};
}

// Stricter than ==, which treats 0.0 and -0.0 as equal. It suits only types without padding, whose
// bytes would be arbitrary.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Walks first, then reads the accessors, which may answer from the cache. The object's name in the
// message tells which level differs.
void ExpectMatchesWalk(const Transform& t) {
    const Fresh f = Walk(t);
    EXPECT_TRUE(SameBits(t.localToWorldMatrix(), f.matrix)) << t.Object().name();
    EXPECT_TRUE(SameBits(t.position(), f.position)) << t.Object().name();
    EXPECT_TRUE(SameBits(t.rotation(), f.rotation)) << t.Object().name();
    EXPECT_TRUE(SameBits(t.lossyScale(), f.scale)) << t.Object().name();
}

class TransformCacheTest : public ::testing::Test {
protected:
    Engine engine;
    Transform& Make(const std::string& name, Transform* parent = nullptr) {
        return engine.scene().CreateObject(name, parent).transform();
    }
};

TEST_F(TransformCacheTest, ParentChangeMarksTheWholeSubtree) {
    Transform& root = Make("Root");
    Transform& mid = Make("Mid", &root);
    Transform& leaf = Make("Leaf", &mid);
    Transform& other = Make("Other");
    leaf.SetLocalPosition({1, 2, 3});
    mid.SetLocalEulerAngles({0, 90, 0});
    (void)leaf.position();
    (void)other.position();
    // Only the leaf and the unrelated object were read; mid and root are cached because computing
    // the leaf needed them.
    ASSERT_TRUE(leaf.worldCached() && mid.worldCached() && root.worldCached());
    const std::uint32_t leafCount = leaf.changeCount();
    const std::uint32_t otherCount = other.changeCount();

    root.SetLocalPosition({0, 0, 10});
    EXPECT_FALSE(root.worldCached());
    EXPECT_FALSE(mid.worldCached());
    EXPECT_FALSE(leaf.worldCached());
    EXPECT_TRUE(other.worldCached());
    // Only a difference is asked for, not a step of one: observers compare the counter with the
    // value they last saw.
    EXPECT_NE(leaf.changeCount(), leafCount);
    EXPECT_EQ(other.changeCount(), otherCount);
    // The leaf's (1, 2, 3) turned by a yaw of 90 becomes (3, 2, -1), and the root's 10 along z
    // makes that (3, 2, 9).
    EXPECT_NEAR(leaf.position().x, 3.0f, 1e-5f);  // turned by the middle object
    EXPECT_NEAR(leaf.position().z, 9.0f, 1e-5f);
    EXPECT_TRUE(leaf.worldCached());
}

TEST_F(TransformCacheTest, ReadingAChildAloneLeavesNothingStaleAbove) {
    Transform& root = Make("Root");
    Transform& child = Make("Child", &root);
    root.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(child.position().x, 2.0f, 1e-6f);
    // A fresh child under a stale root would be dangerous: if marking stops at objects already
    // stale, the next change of the root would not reach the child.
    EXPECT_TRUE(root.worldCached());
    // A second change of the root must still reach the (now fresh) child.
    const std::uint32_t before = child.changeCount();
    root.SetLocalScale({3, 3, 3});
    EXPECT_NE(child.changeCount(), before);
    EXPECT_NEAR(child.position().x, 3.0f, 1e-6f);
}

TEST_F(TransformCacheTest, ReparentingMarksTheMovedSubtree) {
    Transform& a = Make("A");
    Transform& b = Make("B");
    Transform& child = Make("Child", &a);
    Transform& grandchild = Make("Grandchild", &child);
    a.SetLocalPosition({5, 0, 0});
    b.SetLocalPosition({0, 0, 7});
    grandchild.SetLocalPosition({0, 1, 0});
    // Fills the cache under the old parent, so that the move below has something to make stale.
    EXPECT_NEAR(grandchild.position().x, 5.0f, 1e-6f);

    const std::uint32_t before = grandchild.changeCount();
    child.SetParent(&b, false);  // keeps the local placement: the world one moves
    EXPECT_NE(grandchild.changeCount(), before);
    EXPECT_NEAR(grandchild.position().x, 0.0f, 1e-6f);
    EXPECT_NEAR(grandchild.position().z, 7.0f, 1e-6f);
    // Moving the old parent no longer touches the moved subtree.
    const std::uint32_t after = grandchild.changeCount();
    a.SetLocalPosition({9, 9, 9});
    EXPECT_EQ(grandchild.changeCount(), after);
    // Keeping the world placement across a re-parent keeps the cached world values right.
    child.SetParent(&a, true);
    // The child stood at (0, 0, 7), so under the parent at (9, 9, 9) its local position becomes
    // (-9, -9, -2) and the grandchild's z stays 7.
    EXPECT_NEAR(grandchild.position().z, 7.0f, 1e-5f);
    ExpectMatchesWalk(grandchild);
}

// Uneven angles and scales make nearly every operation round, so a different order of arithmetic
// would show.
TEST_F(TransformCacheTest, CachedValuesAreBitIdenticalToAChainWalk) {
    Transform& root = Make("Root");
    Transform& mid = Make("Mid", &root);
    Transform& leaf = Make("Leaf", &mid);
    root.SetLocalPosition({0.1f, -3.7f, 12.3f});
    root.SetLocalEulerAngles({13, 27, 71});
    root.SetLocalScale({1.3f, 0.7f, 2.1f});
    mid.SetLocalPosition({-0.3f, 0.9f, 1.7f});
    mid.Rotate({0.2f, 1, 0.3f}, 33.0f);
    leaf.SetPosition({4.4f, 1.1f, -2.2f});
    leaf.SetRotation(EulerToQuat({5, 6, 7}));
    for (int step = 0; step < 50; ++step) {
        // Odd steps move in world space and even ones in the object's own; the leaf turns in its
        // own space on every third step. The root changes on every seventh, so staleness arrives
        // from above as well.
        mid.Translate({0.01f, 0.02f, 0.3f}, step % 2 ? Space::World : Space::Self);
        leaf.Rotate({1, 2, 3}, step % 3 ? Space::World : Space::Self);
        if (step % 7 == 0) root.SetLocalScale(root.localScale() * 1.01f);
        ExpectMatchesWalk(leaf);
        ExpectMatchesWalk(mid);
    }
}

TEST_F(TransformCacheTest, DetachedChildTakesItsLocalPlacementAsWorld) {
    Transform& parent = Make("Parent");
    Transform& child = Make("Child", &parent);
    parent.SetLocalPosition({3, 0, 0});
    child.SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(child.position().x, 4.0f, 1e-6f);
    // Keeps the local (1, 0, 0) and lets the world position jump from 4 to 1, unlike SetParent
    // with true.
    child.DetachFromParent();
    EXPECT_NEAR(child.position().x, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace platform
