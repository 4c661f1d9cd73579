// Exact overlap of the trigger shapes: every pair of box, sphere and capsule, turned or not,
// just touching, just apart, and the rounded box corners round shapes meet.
#include "platform/physics/overlap.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace platform::physics_detail {
namespace {

constexpr float kSlop = 1e-3f;

PlacedShape Box(glm::vec3 pos, glm::vec3 half, glm::quat rot = glm::quat(1, 0, 0, 0),
                float margin = 0.04f) {
    PlacedShape s;
    s.kind = ColliderShape::Box;
    s.pos = pos;
    s.half = half;
    s.rot = rot;
    s.margin = margin;
    return s;
}

PlacedShape Sphere(glm::vec3 pos, float r) {
    PlacedShape s;
    s.kind = ColliderShape::Sphere;
    s.pos = pos;
    s.half = glm::vec3(r);
    return s;
}

// A capsule of radius r and full length `length` (caps included) along local `axis`.
PlacedShape Capsule(glm::vec3 pos, float r, float length, int axis,
                    glm::quat rot = glm::quat(1, 0, 0, 0)) {
    PlacedShape s;
    s.kind = ColliderShape::Capsule;
    s.pos = pos;
    s.half = glm::vec3(r);
    s.half[axis] = length * 0.5f;
    s.axis = axis;
    s.rot = rot;
    return s;
}

glm::quat Turn(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

struct OverlapCase {
    const char* name;
    PlacedShape a;
    PlacedShape b;
    bool overlap;
};

const OverlapCase kCases[] = {
    {"SpheresApart", Sphere({0, 0, 0}, 0.5f), Sphere({1.01f, 0, 0}, 0.5f), false},
    {"SpheresTouching", Sphere({0, 0, 0}, 0.5f), Sphere({0.999f, 0, 0}, 0.5f), true},
    {"SphereOnBoxFace", Sphere({0, 0, 1.29f}, 0.3f), Box({0, 0, 0}, {1, 1, 1}), true},
    {"SphereOffBoxFace", Sphere({0, 0, 1.31f}, 0.3f), Box({0, 0, 0}, {1, 1, 1}), false},
    {"SphereInsideBox", Sphere({0.2f, 0.1f, 0}, 0.1f), Box({0, 0, 0}, {1, 1, 1}), true},
    // The corner is rounded by the margin: 0.3 + 0.04 from the shrunk corner, not the sharp one.
    {"SphereNearSharpCorner", Sphere({1.1674f, 1.1674f, 1.1674f}, 0.3f), Box({0, 0, 0}, {1, 1, 1}),
     false},
    {"SphereAtRoundedCorner", Sphere({1.14f, 1.14f, 1.14f}, 0.3f), Box({0, 0, 0}, {1, 1, 1}), true},
    {"SphereBesideTurnedBox", Sphere({1.2f, 0, 0}, 0.1f),
     Box({0, 0, 0}, {1, 1, 1}, Turn(45, {0, 0, 1})), true},
    {"BoxesApartOnFace", Box({0, 0, 0}, {1, 1, 1}), Box({2.01f, 0, 0}, {1, 1, 1}), false},
    {"BoxesOverlapping", Box({0, 0, 0}, {1, 1, 1}), Box({1.99f, 0.5f, 0}, {1, 1, 1}), true},
    // A box turned 45 degrees reaches sqrt(2) along x with its edge.
    {"TurnedBoxEdgeReaches", Box({0, 0, 0}, {1, 1, 1}, Turn(45, {0, 0, 1})),
     Box({2.3f, 0, 0}, {1, 1, 1}), true},
    {"TurnedBoxEdgeShort", Box({0, 0, 0}, {1, 1, 1}, Turn(45, {0, 0, 1})),
     Box({2.5f, 0, 0}, {1, 1, 1}), false},
    // Apart only along the cross product of two edges: face axes alone would call it a touch.
    {"BoxesApartOnEdgeAxis", Box({0, 0, 0}, {1, 1, 1}, Turn(45, {0, 0, 1})),
     Box({2.9f, 0, 0}, {1, 1, 1}, Turn(45, {0, 1, 0})), false},
    {"BoxesEdgesCrossing", Box({0, 0, 0}, {1, 1, 1}, Turn(45, {0, 0, 1})),
     Box({2.8f, 0, 0}, {1, 1, 1}, Turn(45, {0, 1, 0})), true},
    {"CapsulesCrossing", Capsule({0, 0, 0}, 0.2f, 4, 0), Capsule({0, 0.39f, 0}, 0.2f, 4, 2), true},
    {"CapsulesCrossingApart", Capsule({0, 0, 0}, 0.2f, 4, 0), Capsule({0, 0.41f, 0}, 0.2f, 4, 2),
     false},
    {"CapsulesEndToEnd", Capsule({0, 0, 0}, 0.5f, 2, 1), Capsule({0, 1.99f, 0}, 0.5f, 2, 1), true},
    {"CapsulesParallelApart", Capsule({0, 0, 0}, 0.5f, 3, 1), Capsule({1.01f, 0.5f, 0}, 0.5f, 3, 1),
     false},
    {"CapsuleCapOnSphere", Capsule({0, 0, 0}, 0.3f, 2, 1), Sphere({0, 1.49f, 0}, 0.5f), true},
    {"CapsuleSideOffSphere", Capsule({0, 0, 0}, 0.3f, 2, 1), Sphere({0.81f, 0.2f, 0}, 0.5f), false},
    {"TurnedCapsuleOnSphere", Capsule({0, 0, 0}, 0.3f, 2, 1, Turn(90, {0, 0, 1})),
     Sphere({1.49f, 0, 0}, 0.5f), true},
    {"CapsuleAlongBoxFace", Capsule({0, 1.29f, 0}, 0.3f, 4, 0), Box({0, 0, 0}, {1, 1, 1}), true},
    {"CapsuleAboveBox", Capsule({0, 1.31f, 0}, 0.3f, 4, 0), Box({0, 0, 0}, {1, 1, 1}), false},
    // The segment passes the box's edge diagonally; its middle, not its ends, comes closest.
    {"CapsuleMiddleNearBoxEdge", Capsule({1.1f, 1.1f, 0}, 0.2f, 6, 0, Turn(-45, {0, 0, 1})),
     Box({0, 0, 0}, {1, 1, 1}), true},
    {"CapsuleThroughTurnedBox", Capsule({0, 0, 0}, 0.1f, 6, 2),
     Box({0, 0, 0}, {0.5f, 0.5f, 0.1f}, Turn(30, {1, 1, 0})), true},
    {"CapsuleBesideTurnedBox", Capsule({1.5f, 0, 0}, 0.1f, 6, 2),
     Box({0, 0, 0}, {0.5f, 0.5f, 0.1f}, Turn(30, {0, 0, 1})), false},
};

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapTest, MatchesTheGeometry) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(ShapesOverlap(c.a, c.b, kSlop, false), c.overlap);
    EXPECT_EQ(ShapesOverlap(c.b, c.a, kSlop, false), c.overlap) << "order of the pair";
}

INSTANTIATE_TEST_SUITE_P(Shapes, OverlapTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OverlapSlopTest, RoundShapesCountNearMissesBoxesOnlyWhileTouching) {
    // 0.0005 apart: within the allowance.
    const PlacedShape box = Box({0, 0, 0}, {1, 1, 1});
    const PlacedShape near = Box({2.0005f, 0, 0}, {1, 1, 1});
    EXPECT_FALSE(ShapesOverlap(box, near, kSlop, false)) << "a new box pair must really touch";
    EXPECT_TRUE(ShapesOverlap(box, near, kSlop, true)) << "a touching box pair keeps touching";
    EXPECT_TRUE(ShapesOverlap(Sphere({0, 0, 1.3005f}, 0.3f), box, kSlop, false));
    EXPECT_FALSE(ShapesOverlap(Sphere({0, 0, 1.302f}, 0.3f), box, kSlop, true));
}

}  // namespace
}  // namespace platform::physics_detail
