// The GPU backend behind the render pipeline: pixels read back from a target land where asked
// and clip at both images' edges, the screen is drawn at the size it was given, GPU memory is
// counted and handed back, and a whole level draws in a modest number of calls. Pictures go to
// $RUNNER_TEST_BIN_DIR/artifacts.
#include "platform/gl/gl_render_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "content/content_loader.h"
#include "content/level_scene.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/gl/gl_scene_renderer.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/pixel_image.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_texture.h"
#include "support/artifacts.h"
#include "support/gl_test_context.h"

namespace platform::gl {
namespace {

const glm::u8vec4 kUntouched(1, 2, 3, 4);

void Save(const PixelImage& image, const std::string& name) {
    testsupport::SaveArtifact(image, name);
}

PixelImage ReadAll(const RenderTexture& target) {
    PixelImage image(target.width(), target.height());
    image.ReadPixels(target, {0, 0, target.width(), target.height()});
    return image;
}

// An engine drawing with the GPU backend; the camera looks along +z from z = -5 with an
// orthographic view, so a box on the right half makes a picture that differs by column, and the
// sky gradient one that differs by row.
class GlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL(ctx);
        auto owned = std::make_unique<GlRenderBackend>();
        backend = owned.get();
        RenderPipeline::Of(engine).SetBackend(std::move(owned));
        RenderPipeline::Of(engine).SetRenderEveryFrame(false);
        SceneObject& eye = engine.scene().CreateObject("Camera");
        eye.transform().SetPosition({0, 0, -5});
        camera = &eye.AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
    }

    MeshRenderer& MakeBox(const glm::vec3& position, const glm::vec3& size) {
        SceneObject& object = engine.scene().CreateObject("Box");
        object.transform().SetPosition(position);
        object.AddComponent<MeshFilter>().SetSharedMesh(Mesh::Box(size));
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(Material::Create("Box", {1, 0.4f, 0.1f, 1}));
        return renderer;
    }

    testsupport::GlTestContext ctx{320, 240};
    Engine engine;
    GlRenderBackend* backend = nullptr;
    Camera* camera = nullptr;
};

TEST_F(GlBackendTest, ReadPixelsCopiesTheRectangleToItsPlaceAndClipsAtBothEdges) {
    auto target = std::make_shared<RenderTexture>(40, 30, 16);
    camera->SetTargetTexture(target);
    MakeBox({1.0f, 0, 0}, {2, 4, 1});
    camera->Render();
    const PixelImage full = ReadAll(*target);
    Save(full, "read_pixels_source");
    ASSERT_NE(full.GetPixel(5, 15), full.GetPixel(35, 15));
    ASSERT_NE(full.GetPixel(5, 2), full.GetPixel(5, 27));

    struct Case {
        const char* name;
        RectInt rect;
        int destX, destY;
    };
    const Case cases[] = {
        {"inside", {3, 4, 20, 10}, 2, 1},
        {"past the source's top right", {30, 25, 20, 20}, 0, 0},
        {"left of and below the source", {-5, -3, 12, 9}, 4, 4},
        {"past the destination's edges", {0, 0, 40, 30}, 10, 8},
        {"left of the destination", {10, 10, 10, 10}, -4, -6},
    };
    for (const Case& c : cases) {
        PixelImage dest(24, 16);
        for (int y = 0; y < dest.height(); ++y) {
            for (int x = 0; x < dest.width(); ++x) dest.SetPixel(x, y, kUntouched);
        }
        dest.ReadPixels(*target, c.rect, c.destX, c.destY);
        for (int y = 0; y < dest.height(); ++y) {
            for (int x = 0; x < dest.width(); ++x) {
                const int sx = c.rect.x + x - c.destX;
                const int sy = c.rect.y + y - c.destY;
                const bool copied = sx >= c.rect.x && sx < c.rect.x + c.rect.width &&
                                    sy >= c.rect.y && sy < c.rect.y + c.rect.height && sx >= 0 &&
                                    sy >= 0 && sx < full.width() && sy < full.height();
                ASSERT_EQ(dest.GetPixel(x, y), copied ? full.GetPixel(sx, sy) : kUntouched)
                    << c.name << " at " << x << "," << y;
            }
        }
    }

    // A target never drawn by this backend reads as its host pixels (transparent black).
    RenderTexture unseen(8, 8);
    PixelImage dest(8, 8);
    dest.Fill({1, 1, 1, 1});
    dest.ReadPixels(unseen, {0, 0, 8, 8});
    EXPECT_EQ(dest.GetPixel(3, 3), glm::u8vec4(0));
}

TEST_F(GlBackendTest, CameraWithoutTargetDrawsTheScreenAtItsSize) {
    backend->SetScreenSize({320, 240});
    engine.input().SetScreenSize({320, 240});
    camera->SetClearFlags(CameraClear::SolidColor);
    camera->SetBackgroundColor({0, 0, 1, 1});
    MakeBox({1.0f, 0, 0}, {2, 4, 1});
    camera->Render();
    const PixelImage screen = backend->ReadScreen();
    Save(screen, "screen");
    ASSERT_EQ(screen.width(), 320);
    EXPECT_EQ(screen.GetPixel(20, 120), glm::u8vec4(0, 0, 255, 255));
    const glm::u8vec4 box = screen.GetPixel(300, 120);
    EXPECT_GT(box.r, 150);
    EXPECT_LT(box.b, 100);
    // The box's left edge is the middle of the screen.
    EXPECT_EQ(screen.GetPixel(157, 120), glm::u8vec4(0, 0, 255, 255));
    EXPECT_NE(screen.GetPixel(163, 120), glm::u8vec4(0, 0, 255, 255));
}

TEST_F(GlBackendTest, GpuMemoryIsCountedAndHandedBackWhenTargetsAndMeshesGo) {
    MeshRenderer& box = MakeBox({0, 0, 0}, {1, 1, 1});
    camera->Render();  // onto the screen: the scene's own textures, no target yet
    const GlFrameStats empty = backend->stats();
    auto target = std::make_shared<RenderTexture>(64, 32, 24);
    camera->SetTargetTexture(target);
    camera->Render();
    const GlFrameStats drawn = backend->stats();
    EXPECT_EQ(drawn.textureBytes - empty.textureBytes, 64u * 32u * (4 + 4));
    // 24 vertices of 8 floats and 36 16-bit indices.
    EXPECT_EQ(drawn.meshBytes, 24u * 32u + 36u * 2u);

    // A target of another size replaces the old framebuffer.
    auto bigger = std::make_shared<RenderTexture>(128, 32, 16);
    camera->SetTargetTexture(bigger);
    target.reset();
    camera->Render();
    EXPECT_EQ(backend->stats().textureBytes - empty.textureBytes, 128u * 32u * (4 + 2));

    // A mesh no longer drawn is let go after a while.
    engine.scene().Destroy(box.Object());
    engine.Tick(0.016f);
    for (int i = 0; i < 400; ++i) camera->Render();
    EXPECT_EQ(backend->stats().meshBytes, 0u);
    EXPECT_EQ(backend->sceneRenderer().meshCache().size(), 0u);
}

// Level 1 at its start as the player's main camera sees it on a phone, captured at the end of
// the camera's render the way the screenshot tool does.
TEST(GlLevelScene, DrawsTheWholeLevelInFewCalls) {
    testsupport::GlTestContext ctx(64, 64);
    SKIP_WITHOUT_GL(ctx);
    content::ContentErrors errors;
    auto loaded = content::LoadContent(content::DefaultContentFolder(), errors);
    ASSERT_TRUE(loaded.has_value());
    auto scenes = std::make_shared<content::LevelSceneContent>(content::PrepareLevelScenes(
        std::make_shared<const content::GameContent>(std::move(*loaded))));
    Engine engine;
    engine.input().SetScreenSize({540, 960});
    auto owned = std::make_unique<GlRenderBackend>();
    GlRenderBackend& backend = *owned;
    RenderPipeline& pipeline = RenderPipeline::Of(engine);
    pipeline.SetBackend(std::move(owned));
    backend.SetScreenSize({540, 960});
    content::RegisterLevelScenes(engine, scenes);
    engine.LoadScene(0);
    for (int i = 0; i < 10; ++i) engine.Tick(1.0f / 60.0f);

    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    // The touch camera only converts touches: it draws nothing.
    SceneObject* touch = engine.scene().Find("OrtoCam");
    ASSERT_NE(touch, nullptr);
    touch->GetComponent<Camera>()->SetCullingMask(0);
    touch->GetComponent<Camera>()->SetClearFlags(CameraClear::Nothing);
    auto target = std::make_shared<RenderTexture>(540, 960, 16);
    main->SetTargetTexture(target);
    PixelImage picture;
    int sceneCalls = 0;
    pipeline.endCameraRendering().Add(&picture, [&](Camera& cam) {
        if (cam.targetTexture() == target) picture = ReadAll(*target);
        sceneCalls = backend.sceneRenderer().lastDrawCalls();
    });
    backend.ResetStats();
    const auto start = std::chrono::steady_clock::now();
    engine.Tick(1.0f / 60.0f);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    main->SetTargetTexture(nullptr);
    pipeline.endCameraRendering().Remove(static_cast<const void*>(&picture));
    ASSERT_EQ(picture.width(), 540);
    Save(picture, "level1_start");

    const int renderers = static_cast<int>(pipeline.renderers().items().size());
    RecordProperty("renderers", renderers);
    RecordProperty("drawCalls", backend.stats().drawCalls);
    std::printf(
        "level 1: %d renderers, %d items drawn, %d draw calls (%d for the 3D scene), %.1f ms a "
        "frame (software)\n",
        renderers, backend.sceneRenderer().lastItemCount(), backend.stats().drawCalls, sceneCalls,
        ms);
    EXPECT_GT(backend.sceneRenderer().lastItemCount(), 10);
    EXPECT_LT(sceneCalls, 100);
    EXPECT_LT(backend.stats().drawCalls, 300);

    // The track and the crowd stand where only sky is without them.
    main->SetTargetTexture(target);
    main->SetCullingMask(0);
    main->Render();
    const PixelImage sky = ReadAll(*target);
    main->SetTargetTexture(nullptr);
    auto distance = [](glm::u8vec4 a, glm::u8vec4 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    EXPECT_GT(distance(picture.GetPixel(270, 300), sky.GetPixel(270, 300)), 40);
    EXPECT_GT(distance(picture.GetPixel(270, 330), sky.GetPixel(270, 330)), 40);
}

}  // namespace
}  // namespace platform::gl
