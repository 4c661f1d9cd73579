// The particle fluid as the GPU draws it, seen from behind and above as the follow camera sees
// the stage: a fountain of drops over a pool while the solver is on, nothing while it is off,
// and the same picture whatever the frame rate. Every picture is saved under
// $RUNNER_TEST_BIN_DIR/artifacts for a person to look at.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "content/templates/stage_templates.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/gl/gl_scene_renderer.h"
#include "platform/render/camera.h"
#include "platform/render/fluid_solver.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/pixel_image.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_texture.h"
#include "support/artifacts.h"
#include "support/gl_scene_fixture.h"

namespace platform::gl {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
const glm::vec4 kFluidPink(1.0f, 0.25f, 0.55f, 1.0f);
const glm::vec4 kGround(0.62f, 0.66f, 0.72f, 1.0f);

// The drops' pink under any light: far more red than green, blue between them.
bool IsDrop(glm::u8vec4 c) {
    return c.r > 130 && c.r > c.g + 80 && c.b > c.g + 15;
}

// The see-through pool over the grey ground: a milder pink.
bool IsPool(glm::u8vec4 c) {
    return c.r > c.g + 35 && c.b > c.g + 5;
}

using testsupport::LookRotation;

class GlFluidTest : public testsupport::GlSceneFixture {
protected:
    GlFluidTest() : GlSceneFixture(kWidth, kHeight) {}

    void SetUp() override {
        GlSceneFixture::SetUp();
        if (IsSkipped()) return;
        MakeCamera({0.0f, 4.0f, -7.0f}, {0.0f, 1.0f, 0.0f});
        MakeGround();
        SceneObject& object = engine.scene().CreateObject("Fluid");
        object.transform().SetPosition({0.0f, 0.0f, 0.0f});
        fluid = &object.AddComponent<FluidSolver>();
        fluid->SetColor(kFluidPink);
        fluid->SetParticleCount(360);
        fluid->SetParticleSize(0.15f);
        fluid->SetJetHeight(2.4f);
        fluid->SetSpread(1.2f);
    }

    void MakeCamera(const glm::vec3& position, const glm::vec3& at) {
        SceneObject& object = engine.scene().CreateObject("Camera");
        object.transform().SetPosition(position);
        object.transform().SetRotation(LookRotation(at - position));
        camera = &object.AddComponent<Camera>();
        camera->SetFieldOfView(45.0f);
        camera->SetTargetTexture(target);
    }

    void MakeGround() {
        SceneObject& object = engine.scene().CreateObject("Ground");
        object.AddComponent<MeshFilter>().SetSharedMesh(Mesh::Plane({30.0f, 30.0f}));
        object.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create("Ground", kGround));
    }

    // Runs the game for `seconds` in frames of `step`, then draws.
    PixelImage RunAndDraw(float seconds, float step, const std::string& name) {
        engine.RunFrames(static_cast<int>(seconds / step + 0.5f), step);
        camera->Render();
        return SaveTarget(name);
    }

    template <class Test>
    static int CountAll(const PixelImage& image, Test test) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) n += test(image.GetPixel(x, y));
        }
        return n;
    }

    // Switches the solver off and on again, so the fountain starts afresh now.
    void Restart() {
        fluid->SetEnabled(false);
        fluid->SetEnabled(true);
    }

    FluidSolver* fluid = nullptr;
};

TEST_F(GlFluidTest, RunningFountainRisesOverItsSourceAndFallsBackIntoAPool) {
    const PixelImage image = RunAndDraw(3.0f, 0.02f, "fluid_fountain");
    // The jet stands over the source, up to about its height and no higher.
    EXPECT_GT(CountAround(image, {0.0f, 0.8f, 0.0f}, 8, IsDrop), 40);
    EXPECT_GT(CountAround(image, {0.0f, 1.8f, 0.0f}, 8, IsDrop), 15);
    EXPECT_EQ(CountAround(image, {0.0f, 3.6f, 0.0f}, 10, IsDrop), 0);
    // Drops and pool lie on the ground all round it, within its spread.
    for (const glm::vec3 at : {glm::vec3(1.1f, 0.05f, 0.0f), glm::vec3(-1.1f, 0.05f, 0.0f),
                               glm::vec3(0.0f, 0.05f, -1.1f)}) {
        EXPECT_GT(CountAround(image, at, 6, IsPool), 30) << at.x << " " << at.z;
    }
    // Clear ground beyond it on either side.
    EXPECT_EQ(CountAround(image, {3.0f, 0.05f, 0.0f}, 10, IsPool), 0);
    EXPECT_EQ(CountAround(image, {-3.0f, 0.05f, 0.0f}, 10, IsPool), 0);
    // Every drop is one instance of the shared drop mesh: a handful of draw calls in all.
    EXPECT_GT(backend->sceneRenderer().lastItemCount(), 300);
    EXPECT_LT(backend->sceneRenderer().lastDrawCalls(), 8);
}

TEST_F(GlFluidTest, SwitchedOffItShowsNothingAndSwitchedOnItWellsUpAfresh) {
    RunAndDraw(3.0f, 0.02f, "fluid_before_off");
    fluid->SetEnabled(false);
    const PixelImage off = RunAndDraw(0.5f, 0.02f, "fluid_off");
    EXPECT_EQ(CountAll(off, IsPool), 0);

    // A moment after switching on, the first drops are only leaving the source.
    fluid->SetEnabled(true);
    const PixelImage early = RunAndDraw(0.12f, 0.02f, "fluid_welling_up");
    EXPECT_GT(CountAround(early, {0.0f, 0.2f, 0.0f}, 10, IsDrop), 0);
    EXPECT_EQ(CountAround(early, {0.0f, 1.8f, 0.0f}, 10, IsDrop), 0);
    EXPECT_EQ(CountAround(early, {1.1f, 0.05f, 0.0f}, 8, IsPool), 0);
    // Then the full jet.
    const PixelImage full = RunAndDraw(2.5f, 0.02f, "fluid_full_again");
    EXPECT_GT(CountAround(full, {0.0f, 1.8f, 0.0f}, 8, IsDrop), 15);

    // An inactive object or a camera that does not draw its layer shows none of it.
    fluid->Object().SetActive(false);
    EXPECT_EQ(CountAll(RunAndDraw(0.02f, 0.02f, "fluid_inactive"), IsPool), 0);
    fluid->Object().SetActive(true);
    fluid->Object().SetLayer(5);
    camera->SetCullingMask(camera->cullingMask() & ~(1u << 5));
    EXPECT_EQ(CountAll(RunAndDraw(0.02f, 0.02f, "fluid_other_layer"), IsDrop), 0);
}

TEST_F(GlFluidTest, TheFluidLooksTheSameAtAnyFrameRate) {
    Restart();
    const PixelImage fast = RunAndDraw(1.5f, 1.0f / 50.0f, "fluid_at_50fps");
    Restart();
    const PixelImage slow = RunAndDraw(1.5f, 1.0f / 20.0f, "fluid_at_20fps");
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) differing += fast.GetPixel(x, y) != slow.GetPixel(x, y);
    }
    EXPECT_GT(CountAll(fast, IsDrop), 200);
    // Rounding of the time may move a drop's edge by a pixel, no more.
    EXPECT_LT(differing, 40);
}

TEST_F(GlFluidTest, TheStagesFluidStartsOffAndWellsUpInItsOwnPinkOnceSwitchedOn) {
    fluid->SetEnabled(false);
    SceneObject& stage = engine.scene().Instantiate(*content::FluidTemplate(20.0f, 5.0f));
    stage.transform().SetPosition({0.0f, 0.0f, 0.0f});
    auto* solver = stage.GetComponent<FluidSolver>();
    ASSERT_NE(solver, nullptr);
    // Its opening controller has finished its start (no crowd here, so it switches nothing on).
    const PixelImage before = RunAndDraw(2.2f, 0.02f, "fluid_stage_off");
    EXPECT_EQ(CountAll(before, IsPool), 0);

    solver->SetEnabled(true);
    const PixelImage on = RunAndDraw(3.0f, 0.02f, "fluid_stage_on");
    EXPECT_GT(CountAround(on, {0.0f, 1.0f, 0.0f}, 8, IsDrop), 40);
    EXPECT_GT(CountAround(on, {0.0f, 0.05f, -1.1f}, 6, IsPool), 30);
}

}  // namespace
}  // namespace platform::gl
