#include "platform/render/virtual_camera.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/camera_brain.h"

namespace platform {
namespace {

constexpr float kFrame = 0.05f;

// A follower that moves its object in the late update, after the brain (created later).
class LateMover : public Component {
public:
    void OnLateUpdate() override {
        transform().SetPosition(transform().position() + glm::vec3(0, 0, 1));
    }
};

class VirtualCameraTest : public ::testing::Test {
protected:
    VirtualCameraTest() {
        SceneObject& o = engine.scene().CreateObject("Main Camera");
        o.SetTag("MainCamera");
        camera = &o.AddComponent<Camera>();
        brain = &o.AddComponent<CameraBrain>();
        brain->SetBlendTime(0.5f);
    }
    VirtualCamera& MakeRig(const char* name, glm::vec3 position, float fov = 60) {
        SceneObject& o = engine.scene().CreateObject(name);
        o.transform().SetPosition(position);
        VirtualCamera& rig = o.AddComponent<VirtualCamera>();
        Lens lens;
        lens.fieldOfView = fov;
        rig.SetLens(lens);
        return rig;
    }
    glm::vec3 CameraPosition() const { return camera->transform().position(); }

    Engine engine;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(VirtualCameraTest, NewestRigWinsWithAnEasedBlendAndFallsBackWhenSwitchedOff) {
    VirtualCamera& normal = MakeRig("Normal", {0, 5, -10}, 60);
    engine.Tick(kFrame);
    // The first rig is taken at once.
    EXPECT_EQ(CameraPosition(), glm::vec3(0, 5, -10));
    EXPECT_EQ(brain->activeRig(), &normal);

    VirtualCamera& stage = MakeRig("Stage", {10, 5, -10}, 40);
    engine.Tick(kFrame);  // switch seen; blend starts
    EXPECT_EQ(brain->activeRig(), &stage);
    EXPECT_TRUE(brain->isBlending());

    // Ease-in-out: slow at first, halfway at half the blend time, there at the end.
    engine.Tick(kFrame);
    const float early = CameraPosition().x;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 10.0f * 2 * kFrame / 0.5f);
    engine.RunFrames(3, kFrame);  // 0.25 s in
    EXPECT_NEAR(CameraPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(camera->fieldOfView(), 50.0f, 1e-3f);
    engine.RunFrames(6, kFrame);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(CameraPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(camera->fieldOfView(), 40.0f, 1e-4f);

    // Switching the stage rig's object off hands the view back to the normal rig, blended.
    stage.Object().SetActive(false);
    engine.Tick(kFrame);
    EXPECT_EQ(brain->activeRig(), &normal);
    EXPECT_TRUE(brain->isBlending());
    engine.RunFrames(12, kFrame);
    EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-4f);

    // Switching it on again makes it the newest once more.
    stage.Object().SetActive(true);
    engine.RunFrames(12, kFrame);
    EXPECT_NEAR(CameraPosition().x, 10.0f, 1e-4f);
}

TEST_F(VirtualCameraTest, HigherPriorityBeatsNewerAndDestroyedRigsFallBack) {
    VirtualCamera& high = MakeRig("High", {0, 0, 0});
    high.SetPriority(20);
    engine.Tick(kFrame);
    VirtualCamera& newer = MakeRig("Newer", {5, 0, 0});
    engine.Tick(kFrame);
    EXPECT_EQ(brain->activeRig(), &high);

    high.SetPriority(0);
    engine.Tick(kFrame);
    EXPECT_EQ(brain->activeRig(), &newer);

    engine.scene().Destroy(newer.Object());
    engine.RunFrames(15, kFrame);
    EXPECT_EQ(brain->activeRig(), &high);
    EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-4f);
}

TEST_F(VirtualCameraTest, FollowAndLookAtTargetsPlaceTheRig) {
    SceneObject& crowd = engine.scene().CreateObject("Crowd");
    crowd.transform().SetPosition({2, 0, 30});
    VirtualCamera& rig = MakeRig("Follow", {0, 0, 0});
    rig.SetFollow(&crowd);
    rig.SetFollowOffset({0, 6, -8});
    rig.SetLookAt(&crowd);

    const CameraPose pose = rig.State();
    EXPECT_EQ(pose.position, glm::vec3(2, 6, 22));
    const glm::vec3 forward = pose.rotation * glm::vec3(0, 0, 1);
    const glm::vec3 wanted = glm::normalize(glm::vec3(0, -6, 8));
    EXPECT_NEAR(glm::dot(forward, wanted), 1.0f, 1e-5f);

    // The camera ends each frame on a target that moves after the brain's own late update.
    crowd.AddComponent<LateMover>();
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_EQ(crowd.transform().position(), glm::vec3(2, 0, 32));
    EXPECT_EQ(CameraPosition(), glm::vec3(2, 6, 24));
}

TEST(CameraBrainEasing, InOutIsSymmetricAndBounded) {
    EXPECT_EQ(CameraBrain::EaseInOut(0), 0);
    EXPECT_EQ(CameraBrain::EaseInOut(1), 1);
    EXPECT_NEAR(CameraBrain::EaseInOut(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(CameraBrain::EaseInOut(0.2f) + CameraBrain::EaseInOut(0.8f), 1.0f, 1e-6f);
    EXPECT_EQ(CameraBrain::EaseInOut(2), 1);
}

}  // namespace
}  // namespace platform
