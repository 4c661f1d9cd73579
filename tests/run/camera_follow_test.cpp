/*
 * Checks where the follower ends up in its absolute, lerped and clamped modes, and that an unknown
 * mode logs an error and moves nothing. Each table row gets an engine of its own. A first frame
 * lets the follower take its offset, then both objects are placed and a second frame gives the
 * result to compare.
 */
#include "run/camera_follow.h"

#include "platform/core/engine.h"
#include "run_fixture.h"

namespace {

struct FollowCase {
    const char* name;
    CameraFollowType type;
    float lerpTime;  // frames are 20 ms
    float xPosOffset;
    float followedX;
    float expectedX;
};

// The follower starts at (1, 5, -10) and the followed object at the origin; then the followed
// object moves to (followedX, 2, 3) and one frame runs.
TEST(CameraFollowTable, ModesPlaceTheFollower) {
    // With 20 ms frames, k is lerpTime * 0.02: 25 gives 0.5 and 100 gives 2, which snaps. Halfway
    // from x = 1 to 2 is 1.5. Clamped mode aims at 0 while followedX is within xPosOffset, giving
    // 0.5, and at followedX beyond it: 1 + 0.5 * (1.1 - 1) = 1.05.
    const FollowCase cases[] = {
        {"absolute keeps the offset", CameraFollowType::AbsoluteFollow, 0.0f, 0.0f, 2.0f, 3.0f},
        {"lerped snaps when k >= 1", CameraFollowType::LerpedFollow, 100.0f, 0.0f, 2.0f, 2.0f},
        {"lerped halfway", CameraFollowType::LerpedFollow, 25.0f, 0.0f, 2.0f, 1.5f},
        {"clamped inside pulls to 0", CameraFollowType::ClampedFollow, 25.0f, 1.0f, 0.9f, 0.5f},
        {"clamped bound is inside", CameraFollowType::ClampedFollow, 25.0f, 1.0f, 1.0f, 0.5f},
        {"clamped outside follows", CameraFollowType::ClampedFollow, 25.0f, 1.0f, 1.1f, 1.05f},
    };
    for (const auto& c : cases) {
        platform::Engine engine;
        platform::Scene& scene = engine.scene();
        platform::SceneObject& followed = scene.CreateObject("Followed");
        auto& follower = run_testing::Make<CameraFollow>(scene, "Camera", [&](CameraFollow& f) {
            f.cameraFollowType = c.type;
            f.lerpTime = c.lerpTime;
            f.xPosOffset = c.xPosOffset;
            f.FollowObject = &followed;
        });
        follower.transform().SetPosition(glm::vec3(1.0f, 5.0f, -10.0f));
        engine.RunFrames(1, 0.02f);  // takes the offset and follows a still object
        // The first frame may already have moved x, for example from 1 to 0.5 with k = 0.5, so the
        // start position is set again.
        follower.transform().SetPosition(glm::vec3(1.0f, 5.0f, -10.0f));
        followed.transform().SetPosition(glm::vec3(c.followedX, 2.0f, 3.0f));
        engine.RunFrames(1, 0.02f);
        const glm::vec3 p = follower.transform().position();
        EXPECT_NEAR(p.x, c.expectedX, 1e-4f) << c.name;
        // The modes differ in x alone. Here y and z keep the full offset: 5 + 2 = 7 and -10 + 3 =
        // -7.
        EXPECT_NEAR(p.y, 7.0f, 1e-4f) << c.name;
        EXPECT_NEAR(p.z, -7.0f, 1e-4f) << c.name;
    }
}

TEST(CameraFollowTable, UnknownModeIsReportedAndDoesNotFollow) {
    platform::Engine engine;
    platform::SceneObject& followed = engine.scene().CreateObject("Followed");
    auto& follower = run_testing::Make<CameraFollow>(engine.scene(), "Camera", [&](auto& f) {
        // A value that matches none of the modes in the table above.
        f.cameraFollowType = static_cast<CameraFollowType>(7);
        f.FollowObject = &followed;
    });
    engine.RunFrames(1, 0.02f);
    followed.transform().SetPosition(glm::vec3(3.0f, 0.0f, 0.0f));
    engine.RunFrames(1, 0.02f);
    EXPECT_EQ(follower.transform().position(), glm::vec3(0.0f));
    bool reported = false;
    for (const auto& m : engine.log().Messages()) {
        reported |= m.level == platform::LogLevel::Error;
    }
    EXPECT_TRUE(reported);
}

}  // namespace
