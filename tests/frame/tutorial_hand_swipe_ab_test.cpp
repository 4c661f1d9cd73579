// The tutorial hand's path, rest and restart.
#include "frame/tutorial_hand_swipe_ab.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include "frame_fixture.h"
#include "platform/render/mesh_renderer.h"

namespace frame_testing {
namespace {

using Reusable::Utils::TutorialHandSwipeAB;

// Builds a hand with its waypoints and a renderer, and measures its timing in frames of 0.02 s.
class TutorialHandTest : public FrameTest {
protected:
    TutorialHandSwipeAB& MakeHand(std::vector<glm::vec3> points, glm::vec3 offset = {}) {
        std::vector<platform::Handle<platform::SceneObject>> waypoints;
        for (const auto& p : points) {
            auto& w = scene().CreateObject("Waypoint");
            w.transform().SetPosition(p);
            waypoints.emplace_back(&w);
        }
        auto& hand = Make<TutorialHandSwipeAB>(scene(), "Hand", [&](TutorialHandSwipeAB& h) {
            h.waypoints = waypoints;
            h.followOffset = offset;
        });
        // The renderer is added after the hand, yet the tests expect the hand to show and hide it.
        // The hand therefore has to look it up later than its own creation.
        renderer = &hand.Object().AddComponent<platform::MeshRenderer>();
        return hand;
    }
    // Runs frames until `done` holds; returns the seconds that took (or -1 after 10 s).
    float SecondsUntil(const std::function<bool()>& done) {
        // The condition is checked after each frame, so the shortest result is 0.02. A timeout
        // returns -1, which fails the time comparisons below.
        for (int frame = 1; frame <= 500; ++frame) {
            Frames(1);
            if (done()) return static_cast<float>(frame) * 0.02f;
        }
        return -1.0f;
    }
    platform::MeshRenderer* renderer = nullptr;
};

TEST_F(TutorialHandTest, ThreeWaypointsTakeOneSecondEachThenRestAndStartOver) {
    const glm::vec3 offset(0.0f, 1.0f, 0.0f);
    auto& hand = MakeHand({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}, offset);
    Frames(1);
    EXPECT_TRUE(renderer->enabled());
    EXPECT_TRUE(hand.shouldMove);
    EXPECT_EQ(hand.waypointCount, 3);

    // The limit applies to the squared distance, so 0.02 allows about 0.141 units. The follow
    // offset is added because the hand hovers above its waypoint.
    const auto near = [&](glm::vec3 p) {
        return glm::distance2(hand.transform().position(), p + offset) < 0.02f;
    };
    // Arrival counts within about 0.141 units, so each leg ends up to two frames early.
    EXPECT_NEAR(SecondsUntil([&] { return hand.currentWaypointIndex == 2; }), 1.0f, 0.05f);
    // An index equal to waypointCount means the last waypoint has been reached and the rest has
    // begun.
    EXPECT_NEAR(SecondsUntil([&] { return hand.currentWaypointIndex == 3; }), 1.0f, 0.05f);
    EXPECT_TRUE(near({0, 0, 10}));
    EXPECT_TRUE(renderer->enabled()) << "the hand stays visible while it rests";
    // After resting 2.5 s the hand is put back on waypoint 0 and heads for the next one, so the
    // restart shows as index 1.
    EXPECT_NEAR(SecondsUntil([&] { return hand.currentWaypointIndex == 1; }), 2.5f, 0.03f);
    EXPECT_TRUE(near({0, 0, 0})) << "jumps back to the first waypoint";
}

TEST_F(TutorialHandTest, WithoutWaypointsTheHandWarnsAndStaysHidden) {
    auto& hand = MakeHand({});
    Frames(2);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_FALSE(hand.shouldMove);
    EXPECT_TRUE(engine.log().ContainsWarning("Please provide waypoints to TutorialHand!"));
}

TEST_F(TutorialHandTest, ASingleWaypointRestartsEveryRestPeriod) {
    auto& hand = MakeHand({{2, 0, 3}});
    Frames(1);
    int restarts = 0;
    // Six seconds hold two full rests of 2.5 s, and a third would end at 7.5 s. A timer of exactly
    // zero after a frame marks a restart.
    for (int frame = 0; frame < 300; ++frame) {  // 6 s
        Frames(1);
        restarts += hand.timer == 0.0f ? 1 : 0;
        EXPECT_EQ(hand.transform().position(), glm::vec3(2, 0, 3));
    }
    EXPECT_EQ(restarts, 2);
}

TEST_F(TutorialHandTest, DisablingStopsAndHidesTheHand) {
    auto& hand = MakeHand({{0, 0, 0}, {0, 0, 5}});
    Frames(5);
    // Disabling switches off the whole object, not just its renderer.
    hand.DisableTutorial();
    EXPECT_FALSE(hand.shouldMove);
    EXPECT_FALSE(hand.Object().activeSelf());
}

}  // namespace
}  // namespace frame_testing
