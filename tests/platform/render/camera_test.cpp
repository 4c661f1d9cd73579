/*
 * Checks the camera's conversions between screen, viewport and world space, its picking rays, the
 * choice of the main camera and the order in which cameras render. The fixture fixes a 1000 by
 * 2000 screen and places cameras at a tilted, off-centre pose, so that mixed-up axes or signs
 * show. Most conversion tests compare against hand-computed points or convert there and back,
 * while the ordering test records camera names during a tick.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_pipeline.h"

namespace platform {
namespace {

// The default tolerance is loose because the same helper compares screen coordinates in the
// thousands, where float round trips lose digits.
void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() { engine.input().SetScreenSize({1000, 2000}); }
    Camera& MakeCamera(bool ortho) {
        SceneObject& o = engine.scene().CreateObject("Camera");
        o.transform().SetPosition({1, 8, -6});
        o.transform().SetEulerAngles({30, 20, 0});
        Camera& cam = o.AddComponent<Camera>();
        cam.SetOrthographic(ortho);
        cam.SetOrthographicSize(4);
        cam.SetFieldOfView(60);
        return cam;
    }
    Engine engine;
};

TEST_F(CameraTest, ScreenAndWorldRoundTripInBothProjections) {
    const glm::vec3 screenPoints[] = {
        {0, 0, 5}, {500, 1000, 10}, {1000, 2000, 0.5f}, {123, 1789, 42}};
    // Each pass adds another camera to the same engine; the conversions use only the camera they
    // are called on.
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera& cam = MakeCamera(ortho);
        for (const glm::vec3& s : screenPoints) {
            const glm::vec3 world = cam.ScreenToWorldPoint(s);
            ExpectVecNear(cam.WorldToScreenPoint(world), s);
            // The depth is the distance along the camera's forward axis.
            EXPECT_NEAR(glm::dot(world - cam.transform().position(), cam.transform().forward()),
                        s.z, 1e-3f);
        }
        // The screen centre lies straight ahead.
        ExpectVecNear(cam.ScreenToWorldPoint({500, 1000, 7}),
                      cam.transform().position() + cam.transform().forward() * 7.0f);
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheHeightAndAspectComesFromTheScreen) {
    Camera& cam = MakeCamera(true);
    cam.transform().SetEulerAngles({0, 0, 0});
    cam.transform().SetPosition({0, 0, 0});
    EXPECT_FLOAT_EQ(cam.aspect(), 0.5f);
    // Size 4 is half the view height, and the aspect of 0.5 makes half the width 2, so the top
    // right corner lies at (2, 4).
    ExpectVecNear(cam.ScreenToWorldPoint({1000, 2000, 3}), {2, 4, 3});
    ExpectVecNear(cam.ScreenToWorldPoint({0, 0, 3}), {-2, -4, 3});

    // A finger moving across half the screen moves half the view width, at any depth.
    const float dx = cam.ScreenToWorldPoint({750, 0, 1}).x - cam.ScreenToWorldPoint({250, 0, 9}).x;
    // The view is 4 units wide over 1000 pixels, so 500 pixels are 2 units. The two points use
    // depths 1 and 9 to show that depth has no influence without perspective.
    EXPECT_NEAR(dx, 2.0f, 1e-4f);

    // A target texture decides the aspect instead of the screen.
    cam.SetTargetTexture(std::make_shared<RenderTexture>(300, 100));
    EXPECT_FLOAT_EQ(cam.aspect(), 3.0f);
    EXPECT_FLOAT_EQ(cam.pixelWidth(), 300.0f);
}

TEST_F(CameraTest, ViewportRunsFromZeroToOneAcrossTheScreen) {
    Camera& cam = MakeCamera(false);
    // 250 of 1000 pixels is 0.25 and 2000 of 2000 is 1, while the depth passes through unchanged.
    ExpectVecNear(cam.ScreenToViewportPoint({250, 2000, 3}), {0.25f, 1, 3});
    ExpectVecNear(cam.ViewportToScreenPoint({0.25f, 1, 3}), {250, 2000, 3});
    const glm::vec3 world = cam.ScreenToWorldPoint({250, 1500, 12});
    ExpectVecNear(cam.WorldToViewportPoint(world), {0.25f, 0.75f, 12});
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughThePoint) {
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera& cam = MakeCamera(ortho);
        const Ray ray = cam.ScreenPointToRay({700, 300, 0});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        const glm::vec3 far = cam.ScreenToWorldPoint({700, 300, 20});
        // Projecting the far point onto the unit direction gives its distance along the ray; the
        // ray's point at that distance equals it only if the ray really passes through it.
        const float along = glm::dot(far - ray.origin, ray.direction);
        ExpectVecNear(ray.GetPoint(along), far);
        // Measured along the forward axis, not along the ray, since a perspective ray away from
        // the centre travels further than the near distance to reach the plane.
        EXPECT_NEAR(glm::dot(ray.origin - cam.transform().position(), cam.transform().forward()),
                    cam.nearClipPlane(), 1e-4f);
    }
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCameraElseTheFirst) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera(true);
    Camera& tagged = MakeCamera(false);
    // No camera is tagged yet, so the one made first is chosen.
    EXPECT_EQ(Camera::main(), &first);
    tagged.Object().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    tagged.SetEnabled(true);
    // Deactivating the object has to rule the camera out just as disabling the component did.
    tagged.Object().SetActive(false);
    EXPECT_EQ(Camera::main(), &first);
    engine.scene().Destroy(first.Object());
    engine.Tick(0.016f);
    // The tagged camera still exists, but its object is inactive, so no candidate is left.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, CamerasRenderLowestDepthFirstAndEqualDepthsInEnableOrder) {
    struct Case {
        const char* name;
        float depth;
    };
    // Depths are shuffled and repeated: sorting gives b and e at -1, d at 0, then a, c and f at 2,
    // with ties kept in creation order.
    const Case cameras[] = {{"a", 2}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}, {"f", 2}};
    for (const Case& c : cameras) {
        Camera& cam = MakeCamera(false);
        cam.Object().SetName(c.name);
        cam.SetDepth(c.depth);
    }
    std::string order;
    // Each camera appends its name as it finishes, so the string spells the render order of one
    // tick.
    RenderPipeline::Of(engine).endCameraRendering().Add(
        nullptr, [&order](Camera& cam) { order += cam.Object().name(); });
    engine.Tick(0.016f);
    EXPECT_EQ(order, "bedacf");
    // A camera switched off and on again goes behind the others of its depth.
    order.clear();
    engine.scene().Find("a")->GetComponent<Camera>()->SetEnabled(false);
    engine.scene().Find("a")->GetComponent<Camera>()->SetEnabled(true);
    engine.Tick(0.016f);
    // Only a moves, to the end of the depth 2 group behind c and f; the other depths are
    // unaffected.
    EXPECT_EQ(order, "bedcfa");
}

}  // namespace
}  // namespace platform
