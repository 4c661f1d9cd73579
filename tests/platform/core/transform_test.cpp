// Transforms: Euler convention, parent chains, re-parenting, sibling order, LookAt and Rotate.
#include "platform/core/transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/core/engine.h"

namespace platform {
namespace {

// Builds small hierarchies in an engine's scene, changes them through Transform's setters and
// compares the resulting world axes, positions and scales with values worked out by hand. Angles
// are in degrees, +z is forward, +y up and +x right. Rotations read back as angles are compared as
// rotations where several angle triples can mean the same turn. Most checks need no frame to run;
// only destroying an object waits for a tick.
constexpr float kTol = 1e-4f;

// Compares each axis by itself, so a failure names the axis. Callers pass a looser tolerance where
// a value has been through several matrices or through angles.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Same rotation (q and -q are the same).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so 1
    // means no turn apart.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

class TransformTest : public ::testing::Test {
protected:
    Engine engine;
    Transform& Make(const std::string& name, Transform* parent = nullptr) {
        return engine.scene().CreateObject(name, parent).transform();
    }
};

// Angles to set, as x, y, z, and the directions in which the object's three axes must then point
// in the world.
struct EulerCase {
    const char* name;
    glm::vec3 euler;
    glm::vec3 forward, up, right;
};

// Each case tells the order apart: Z is applied first, then X, then Y.
const EulerCase kEulerCases[] = {
    {"Yaw90", {0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
    {"Pitch90", {90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
    {"Roll90", {0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {"RollThenYaw", {0, 90, 90}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {"RollThenPitch", {90, 0, 90}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
    {"PitchThenYaw", {90, 90, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

class EulerTest : public TransformTest, public ::testing::WithParamInterface<EulerCase> {};

// For RollThenYaw, the roll takes up from +y to -x and the yaw takes that on to +z, the expected
// (0, 0, 1). With the yaw first, up would end at -x.
TEST_P(EulerTest, AxesFollowZThenXThenY) {
    const EulerCase c = GetParam();
    Transform& t = Make("T");
    t.SetEulerAngles(c.euler);
    ExpectVec(t.forward(), c.forward);
    ExpectVec(t.up(), c.up);
    ExpectVec(t.right(), c.right);
    // Reading back and setting again gives the same rotation.
    Transform& copy = Make("Copy");
    copy.SetEulerAngles(t.eulerAngles());
    ExpectSameRotation(copy.rotation(), t.rotation());
}

INSTANTIATE_TEST_SUITE_P(Axes, EulerTest, ::testing::ValuesIn(kEulerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, EulerReadbackIsWrappedIntoZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    // One degree short of straight up, so that pitch, yaw and roll can still be told apart on
    // reading back.
    const Case cases[] = {{{-90 + 1, 0, 0}, {271, 0, 0}},
                          {{10, -20, 370}, {10, 340, 10}},
                          {{0, 720, -360}, {0, 0, 0}},
                          {{30, 200, 45}, {30, 200, 45}},
                          {{-30, -1, -179}, {330, 359, 181}}};
    Transform& t = Make("T");
    for (const Case& c : cases) {
        t.SetLocalEulerAngles(c.in);
        const glm::vec3 e = t.localEulerAngles();
        ExpectVec(e, c.out, 1e-2f);
        // The tolerance above would accept -0.005 or 360.005 for 0, so the half-open range is
        // checked exactly.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

// At a pitch of 90 or -90, yaw and roll turn about the same line and only their combination can be
// recovered. The angles read back may differ from those set, so the test compares the rotations.
TEST_F(TransformTest, GimbalLockReadbackKeepsTheRotation) {
    Transform& t = Make("T");
    for (const glm::vec3 e : {glm::vec3(90, 30, 20), glm::vec3(-90, 10, 50)}) {
        t.SetEulerAngles(e);
        Transform& copy = Make("Copy");
        copy.SetEulerAngles(t.eulerAngles());
        ExpectSameRotation(copy.rotation(), t.rotation());
    }
}

TEST_F(TransformTest, WorldAndLocalFollowARotatedScaledParentChain) {
    Transform& root = Make("Root");
    root.SetPosition({1, 2, 3});
    root.SetEulerAngles({0, 90, 0});
    root.SetLocalScale(glm::vec3(2));
    Transform& mid = Make("Mid", &root);
    EXPECT_EQ(mid.localPosition(), glm::vec3(0));  // made at the parent's origin
    mid.SetLocalPosition({1, 0, 0});
    ExpectVec(mid.position(), {1, 2, 1});  // local x of a yawed parent is world -z, scaled 2

    mid.SetLocalEulerAngles({90, 0, 0});
    mid.SetLocalScale({1, 3, 1});
    Transform& leaf = Make("Leaf", &mid);
    leaf.SetLocalPosition({0.5f, -1, 2});
    // Scales multiply per axis down the chain: 2 * 1, 2 * 3, 2 * 1.
    ExpectVec(leaf.lossyScale(), {2, 6, 2});
    const glm::vec3 world = leaf.position();
    // A child's local position is a point in its parent's space, so the parent's transform must
    // give the child's world position, and its inverse must lead back.
    ExpectVec(mid.TransformPoint(leaf.localPosition()), world);
    ExpectVec(mid.InverseTransformPoint(world), leaf.localPosition());
    for (const glm::vec3 p : {glm::vec3(0), glm::vec3(3, -4, 5), glm::vec3(-7, 0.25f, 9)}) {
        ExpectVec(leaf.InverseTransformPoint(leaf.TransformPoint(p)), p, 1e-3f);
        ExpectVec(leaf.TransformDirection(leaf.InverseTransformDirection(p)), p, 1e-3f);
    }

    // World setters must undo the turned and unevenly scaled parents to find the local values that
    // land here.
    leaf.SetPosition({4, 5, 6});
    ExpectVec(leaf.position(), {4, 5, 6}, 1e-3f);
    const glm::quat q = glm::angleAxis(glm::radians(33.0f), glm::normalize(glm::vec3(1, 2, 3)));
    leaf.SetRotation(q);
    ExpectSameRotation(leaf.rotation(), q);
}

TEST_F(TransformTest, ReparentKeepsWorldOrLocalPlacementAsAsked) {
    Transform& parent = Make("Parent");
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale(glm::vec3(2));
    Transform& kept = Make("Kept");
    Transform& local = Make("Local");
    for (Transform* t : {&kept, &local}) {
        t->SetPosition({1, 2, 3});
        t->SetEulerAngles({0, 45, 0});
    }

    kept.SetParent(&parent, true);
    ExpectVec(kept.position(), {1, 2, 3}, 1e-3f);
    ExpectVec(kept.eulerAngles(), {0, 45, 0}, 1e-2f);
    // Under a parent scaled by 2 this needs a local scale of 0.5; back at the top level below, it
    // has to return to 1.
    ExpectVec(kept.lossyScale(), {1, 1, 1});

    local.SetParent(&parent, false);
    ExpectVec(local.localPosition(), {1, 2, 3});
    // The same local numbers now mean another place: (1, 2, 3) doubled is (2, 4, 6), yawed by 90
    // it is (6, 4, -2), and the parent's position makes it (16, 4, -2).
    ExpectVec(local.position(), parent.TransformPoint({1, 2, 3}), 1e-3f);

    kept.SetParent(nullptr, true);
    ExpectVec(kept.position(), {1, 2, 3}, 1e-3f);
    ExpectVec(kept.localScale(), {1, 1, 1}, 1e-4f);
}

// Either call would close a loop in the parent chain, and a walk up to the root would not end. The
// refused calls must leave the existing links as they were.
TEST_F(TransformTest, ReparentingUnderOwnDescendantIsRefused) {
    Transform& a = Make("A");
    Transform& b = Make("B", &a);
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_TRUE(b.IsChildOf(a));
    EXPECT_FALSE(a.IsChildOf(b));
    EXPECT_EQ(&b.root(), &a);
}

TEST_F(TransformTest, ChildrenByIndexKeepSiblingOrder) {
    Transform& p = Make("P");
    Transform& a = Make("a", &p);
    Transform& b = Make("b", &p);
    Transform& c = Make("c", &p);
    // Reads the children afresh on each call, so the string shows the order at that moment.
    auto names = [&] {
        std::string s;
        for (int i = 0; i < p.childCount(); ++i) s += p.GetChild(i)->Object().name();
        return s;
    };
    EXPECT_EQ(names(), "abc");
    EXPECT_EQ(c.GetSiblingIndex(), 2);
    EXPECT_EQ(p.GetChild(3), nullptr);
    EXPECT_EQ(p.GetChild(-1), nullptr);
    EXPECT_EQ(p.Find("b"), &b);
    EXPECT_EQ(p.Find("zz"), nullptr);

    c.SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    // The index counts places after the object is taken out: "cab" without c is "ab", and place 1
    // gives "acb".
    c.SetSiblingIndex(1);
    EXPECT_EQ(names(), "acb");
    a.SetAsLastSibling();
    EXPECT_EQ(names(), "cba");
    // An index past the end means last place.
    b.SetSiblingIndex(99);
    EXPECT_EQ(names(), "cab");

    b.SetParent(nullptr);
    EXPECT_EQ(names(), "ca");
    engine.scene().Destroy(c.Object());
    // Destroy only takes hold during a tick. The reference c is not used after this.
    engine.Tick(0.02f);
    EXPECT_EQ(names(), "a");
    EXPECT_EQ(a.GetSiblingIndex(), 0);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    Transform& parent = Make("Parent");
    parent.SetEulerAngles({10, 20, 30});
    Transform& t = Make("T", &parent);
    t.SetPosition({1, 1, 1});
    // The last two targets lie straight above and below, where forward is parallel to world up and
    // a cross product of the two is zero. Normalising that would give NaN, hence the check on up.
    const glm::vec3 targets[] = {{1, 1, 5}, {-3, 1, 1}, {4, -2, 7}, {1, 9, 1}, {1, -9, 1}};
    for (const glm::vec3 target : targets) {
        t.LookAt(target);
        ExpectVec(t.forward(), glm::normalize(target - glm::vec3(1)), 1e-3f);
        EXPECT_FALSE(glm::any(glm::isnan(t.up())));
    }
    t.LookAt({2, 1, 1});
    ExpectVec(t.up(), {0, 1, 0}, 1e-3f);  // up stays as close to world up as it can
    const glm::quat before = t.rotation();
    t.LookAt(t.position());  // nothing to look at: unchanged
    ExpectSameRotation(t.rotation(), before);
}

TEST_F(TransformTest, RotateInSelfAndWorldSpace) {
    Transform& parent = Make("Parent");
    parent.SetEulerAngles({0, 0, 90});
    Transform& self = Make("Self", &parent);
    Transform& world = Make("World", &parent);
    // These are world angles, so both start out alike in spite of the parent's roll.
    for (Transform* t : {&self, &world}) t->SetEulerAngles({0, 90, 0});  // forward = +x

    self.Rotate(glm::vec3(90, 0, 0), Space::Self);  // pitch about its own right axis (-z)
    ExpectVec(self.forward(), {0, -1, 0});
    world.Rotate(glm::vec3(90, 0, 0), Space::World);  // about world x: +x stays
    ExpectVec(world.forward(), {1, 0, 0});
    // A quarter turn about world x leaves forward alone and carries up from +y to +z.
    ExpectVec(world.up(), {0, 0, 1});

    Transform& axis = Make("Axis");
    axis.Rotate(glm::vec3(0, 1, 0), 90.0f, Space::World);
    ExpectVec(axis.forward(), {1, 0, 0});
    axis.Rotate(glm::vec3(0, 0, 1), 90.0f, Space::Self);  // roll about its forward
    ExpectVec(axis.forward(), {1, 0, 0});
    ExpectVec(axis.up(), {0, 0, 1});
}

TEST_F(TransformTest, TranslateInSelfOrWorldSpace) {
    Transform& t = Make("T");
    t.SetEulerAngles({0, 90, 0});
    // Its own forward is world +x after the yaw, so this adds 2 to x; the same vector in world
    // space then adds 2 to z.
    t.Translate({0, 0, 2}, Space::Self);
    ExpectVec(t.position(), {2, 0, 0});
    t.Translate({0, 0, 2}, Space::World);
    ExpectVec(t.position(), {2, 0, 2});
}

}  // namespace
}  // namespace platform
