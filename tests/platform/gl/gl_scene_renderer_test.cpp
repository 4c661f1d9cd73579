// The 3D scene drawn by the GPU backend into render targets and read back as real pixels:
// lit boxes over the sky, blended panels, meshes that change, orthographic and stacked
// cameras, layers, textures and billboards. Every picture is saved under
// $RUNNER_TEST_BIN_DIR/artifacts for a person to look at.
#include "platform/gl/gl_scene_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/render/camera.h"
#include "platform/render/liquid_volume.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/pixel_image.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_texture.h"
#include "support/artifacts.h"
#include "support/gl_scene_fixture.h"

namespace platform::gl {
namespace {

// Draws small scenes with the GPU backend into a 320x240 render target and judges single pixels
// read back from it. The fixture sets up a main camera at (0, 3, -6) facing the origin; a test
// adds objects through MakeBox, calls Render and then takes a Snapshot. At finds the pixel of a
// world point through the main camera, so that camera must still stand where it stood when the
// picture was drawn. Draw call counts in the backend's stats add up over renders until ResetStats,
// which is why tests reset them just before the render they measure.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
const glm::vec4 kOrange(1.0f, 0.5f, 0.1f, 1.0f);
const glm::vec4 kBlue(0.15f, 0.35f, 1.0f, 1.0f);

// A sum of the three colour channels, from 0 to 765, not an average; the limits in the tests below
// are on that scale. Alpha is left out.
int Brightness(glm::u8vec4 c) {
    return c.r + c.g + c.b;
}

// The 8-bit channels are promoted to int before the subtraction, so a negative difference reaches
// std::abs intact. The result runs from 0 for equal colours to 765 for black against white, and
// ignores alpha.
int Distance(glm::u8vec4 a, glm::u8vec4 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The light blue sky, whatever its height in the gradient.
bool IsSky(glm::u8vec4 c) {
    // The brightness limit keeps blue objects from passing as sky: kBlue at its plain colour is
    // about 38 + 89 + 255 = 382, below 450, although its blue is far above its red.
    return c.b > c.r + 20 && Brightness(c) > 450;
}

bool IsOrange(glm::u8vec4 c) {
    // Tests the order of the channels instead of fixed values, so shaded faces pass too. kOrange
    // is about (255, 128, 26); at 30% light it is about (77, 38, 8), and 77 is still more than 8 +
    // 60.
    return c.r > c.g && c.g > c.b && c.r > c.b + 60;
}

using testsupport::LookRotation;

// An engine whose pipeline draws with the GPU backend into a small render target.
class GlSceneTest : public testsupport::GlSceneFixture {
protected:
    GlSceneTest() : GlSceneFixture(kWidth, kHeight) {}

    void SetUp() override {
        GlSceneFixture::SetUp();
        // A skip raised inside the base's SetUp returns from that function alone, so it has to be
        // checked here before the camera is made.
        if (IsSkipped()) return;
        camera = &MakeCamera("Main", {0, 3, -6}, target);
    }

    // The view direction is -position, from the camera to the origin, so a camera at (0, 3, -6)
    // looks along (0, -3, 6). The position must not be the origin, which would leave no direction.
    // Two cameras given the same target draw into one picture.
    Camera& MakeCamera(const char* name, const glm::vec3& position, RenderTextureRef into) {
        SceneObject& object = engine.scene().CreateObject(name);
        object.transform().SetPosition(position);
        object.transform().SetRotation(LookRotation(-position));
        Camera& cam = object.AddComponent<Camera>();
        cam.SetTargetTexture(std::move(into));
        return cam;
    }

    // Each call creates a material of its own, so boxes from separate calls share one only after a
    // later SetSharedMaterial. The default mesh is evaluated anew per call as well; pass the same
    // MeshRef to several calls to make them share a mesh.
    MeshRenderer& MakeBox(const char* name, const glm::vec3& position, const glm::vec4& color,
                          MeshRef mesh = Mesh::Box()) {
        SceneObject& object = engine.scene().CreateObject(name);
        object.transform().SetPosition(position);
        object.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(Material::Create(name, color));
        return renderer;
    }

    // The target as drawn, saved as artifacts/<name>.png.
    PixelImage Snapshot(const std::string& name) { return SaveTarget(name); }

    static void Save(const PixelImage& image, const std::string& name) {
        testsupport::SaveArtifact(image, name);
    }

    // The pixel where a world point lands in the main camera's picture.
    glm::u8vec4 At(const PixelImage& image, const glm::vec3& world) const {
        // The cast drops the fraction, giving the pixel that contains the point. The result is
        // whatever was drawn at that pixel, so a nearer object hides the point asked for.
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(GlSceneTest, LitBoxStandsOutFromTheSkyWithFacesOfDifferentBrightness) {
    MeshRenderer& box = MakeBox("Box", {0, 0, 0}, kOrange);
    // The turn brings a side face into view and gives the front and that side different angles to
    // the light, which the last check relies on.
    box.transform().SetEulerAngles({0, 30, 0});
    camera->Render();
    const PixelImage image = Snapshot("lit_box");

    const glm::u8vec4 corner = image.GetPixel(2, kHeight - 3);
    const glm::u8vec4 bottom = image.GetPixel(2, 2);
    EXPECT_GT(Brightness(corner), 500) << "the sky is light";
    EXPECT_GT(corner.b, corner.r) << "and blue";
    EXPECT_NE(corner, bottom) << "and a gradient";

    // The three faces the camera sees: top, front (-z before the turn) and the side turned
    // towards the camera.
    const Transform& t = box.transform();
    const glm::vec3 toCamera = camera->transform().position() - t.position();
    // Picks whichever of the +x and -x faces points at the camera. After a 30 degree turn the x
    // axis has a z part of 0.5 in size, and with toCamera = (0, 3, -6) the dot product is 3 or -3,
    // so the choice holds for either direction of turning.
    const float sideX = glm::dot(t.TransformDirection({1, 0, 0}), toCamera) > 0 ? 0.5f : -0.5f;
    const glm::u8vec4 top = At(image, t.TransformPoint({0, 0.5f, 0}));
    const glm::u8vec4 front = At(image, t.TransformPoint({0, 0, -0.5f}));
    const glm::u8vec4 side = At(image, t.TransformPoint({sideX, 0, 0}));
    for (glm::u8vec4 face : {top, front, side}) {
        EXPECT_GT(Distance(face, corner), 150) << "the box is not the sky";
        EXPECT_GT(face.r, face.g) << "orange";
        EXPECT_GT(face.g, face.b) << "orange";
    }
    EXPECT_GT(Brightness(top), Brightness(front) + 30);
    EXPECT_GT(std::abs(Brightness(front) - Brightness(side)), 20);
}

TEST_F(GlSceneTest, SkyRunsFromTheHorizonColourAtTheBottomToTheTopColour) {
    // The first colour belongs to the top and the second to the horizon. Row 0 is the bottom of
    // the picture and row 239 the top, so the top reads red, the bottom green, and the middle row
    // about half of each, 128 of 255.
    camera->SetSkyColors({1, 0, 0, 1}, {0, 1, 0, 1});
    camera->Render();
    const PixelImage image = Snapshot("sky_colours");
    const glm::u8vec4 top = image.GetPixel(kWidth / 2, kHeight - 1);
    const glm::u8vec4 bottom = image.GetPixel(kWidth / 2, 0);
    const glm::u8vec4 middle = image.GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(top.r, 250);
    EXPECT_LT(top.g, 5);
    EXPECT_GT(bottom.g, 250);
    EXPECT_LT(bottom.r, 5);
    EXPECT_NEAR(middle.r, 128, 6);
    EXPECT_NEAR(middle.g, 128, 6);
    EXPECT_EQ(top.a, 255);
}

TEST_F(GlSceneTest, TransparentPanelTintsWhatLiesBehindIt) {
    MakeBox("Back", {0.6f, 0, 1.5f}, kBlue);
    // The panel spans x from -1.4 to 0.6, in front of the blue box, which spans 0.1 to 1.1. The
    // first sample point is on the box's front face, seen through the panel; the second is on the
    // panel with sky behind. The line of sight to the control point (1.0, -0.3, 1.2) crosses the
    // panel's plane at x = 1.0 * 6 / 7.2 = 0.83, past its edge, so that pixel must match exactly.
    MeshRenderer& panel =
        MakeBox("Panel", {-0.4f, 0, 0}, glm::vec4(1, 0.1f, 0.1f, 0.5f), Mesh::Box({2, 2, 0.1f}));
    camera->Render();
    const PixelImage mixed = Snapshot("transparent_panel");

    panel.SetEnabled(false);
    camera->Render();
    const PixelImage clear = Snapshot("transparent_panel_off");

    // Behind the panel the blue box and the sky shift towards red, but still show through.
    for (const glm::vec3 point : {glm::vec3(0.3f, 0.3f, 1.0f), glm::vec3(-1.1f, 0.9f, 0.0f)}) {
        const glm::u8vec4 seen = At(mixed, point);
        const glm::u8vec4 bare = At(clear, point);
        EXPECT_GT(seen.r, bare.r + 10) << point.x;
        EXPECT_LT(seen.b, bare.b - 40) << point.x;
        EXPECT_GT(seen.b, 50) << "what is behind still shows";
    }
    // Off the panel nothing changed.
    EXPECT_EQ(At(mixed, {1.0f, -0.3f, 1.2f}), At(clear, {1.0f, -0.3f, 1.2f}));
}

TEST_F(GlSceneTest, BlendedBoxTintsOnceWithItsNearFacesOnly) {
    // Equal top and horizon colours make the sky flat, so the colour behind the glass is the same
    // at both sample points.
    camera->SetSkyColors({0.1f, 0.2f, 0.9f, 1}, {0.1f, 0.2f, 0.9f, 1});
    MeshRenderer& solid = MakeBox("Solid", {0, 0, 0}, kOrange, Mesh::Box({2, 2, 2}));
    // Same size, place and base colour as the solid box, so the opaque picture supplies the lit
    // colour of the faces that the blend is checked against. The two boxes coincide, so just one
    // of them is enabled in any picture.
    MeshRenderer& glass =
        MakeBox("Glass", {0, 0, 0}, glm::vec4(glm::vec3(kOrange), 0.5f), Mesh::Box({2, 2, 2}));
    glass.SetEnabled(false);
    camera->Render();
    const PixelImage opaque = Snapshot("glass_box_solid");
    solid.SetEnabled(false);
    camera->Render();
    const PixelImage sky = Snapshot("glass_box_sky");
    glass.SetEnabled(true);
    camera->Render();
    const PixelImage blended = Snapshot("glass_box_blended");

    // Half of the lit face over half of the sky: the far faces (bottom, back, sides) would
    // tint it twice.
    for (const glm::vec3 point : {glm::vec3(0, 0, -1), glm::vec3(0.5f, 1, 0)}) {
        const glm::u8vec4 face = At(opaque, point);
        const glm::u8vec4 behind = At(sky, point);
        const glm::u8vec4 seen = At(blended, point);
        for (int k = 0; k < 3; ++k) {
            // One layer at alpha 0.5 is the plain average. With a blue of 26 on the face and 230
            // in the sky that is 128; a second layer of the same colour would give 26 * 0.75 + 230
            // * 0.25, about 77, far outside the tolerance of 4.
            EXPECT_NEAR(seen[k], (face[k] + behind[k]) / 2, 4) << point.y << " channel " << k;
        }
    }
}

TEST_F(GlSceneTest, FadedOutPanelCostsNoDrawCall) {
    MeshRenderer& veil =
        MakeBox("Veil", {0, 0, 0}, glm::vec4(1, 0.2f, 0.2f, 0.0f), Mesh::Box({4, 4, 0.1f}));
    backend->ResetStats();
    camera->Render();
    EXPECT_EQ(backend->stats().drawCalls, 1) << "the sky only";
    EXPECT_EQ(backend->sceneRenderer().lastItemCount(), 0);
    EXPECT_TRUE(IsSky(At(Snapshot("faded_out_panel"), {0, 0, 0})));

    // Changes the material in place, without touching the renderer. Any alpha above zero must
    // bring the item back, even 0.01, so the count rises from the sky's one call to two.
    veil.sharedMaterial()->SetColor(glm::vec4(1, 0.2f, 0.2f, 0.01f));
    backend->ResetStats();
    camera->Render();
    EXPECT_EQ(backend->stats().drawCalls, 2) << "a faint one is drawn";
}

TEST_F(GlSceneTest, WithoutADepthBufferTheSkyStaysBehindTheScene) {
    // Zero depth bits: nothing but the order of drawing can keep the sky behind the box. The
    // fixture's own target is replaced along with the camera's, because Snapshot saves the
    // fixture's.
    target = std::make_shared<RenderTexture>(kWidth, kHeight, 0);
    camera->SetTargetTexture(target);
    MakeBox("Box", {0, 0, 0}, kOrange);
    camera->Render();
    const PixelImage image = Snapshot("no_depth_buffer");
    EXPECT_TRUE(IsOrange(At(image, {0, 0.5f, 0})));
    EXPECT_TRUE(IsSky(image.GetPixel(2, kHeight - 3)));
}

TEST_F(GlSceneTest, RewrittenVerticesAreDrawnWithoutGrowingGpuMemory) {
    MeshRef mesh = Mesh::Box();
    MakeBox("Jelly", {0, 0, 0}, kOrange, mesh);
    camera->Render();
    const PixelImage before = Snapshot("mesh_before");
    // Both baselines are taken after the first render, once the mesh has been uploaded. The
    // rewrites below keep the vertex count, so the byte count must stay where it is.
    const std::size_t bytes = backend->stats().meshBytes;
    const auto uploads = backend->sceneRenderer().meshCache().uploadCount();
    EXPECT_GT(bytes, 0u);

    // Slide the vertices 1.5 units to the left, as a wobble rewrites them in place.
    std::vector<glm::vec3> moved = mesh->vertices();
    for (glm::vec3& v : moved) v.x -= 1.5f;
    mesh->SetVertices(moved);
    camera->Render();
    const PixelImage after = Snapshot("mesh_after");

    EXPECT_TRUE(IsOrange(At(before, {0, 0.5f, 0})));
    EXPECT_TRUE(IsSky(At(after, {0, 0.5f, 0}))) << "the middle is sky now";
    EXPECT_TRUE(IsOrange(At(after, {-1.5f, 0.5f, 0}))) << "the box moved left";

    for (int i = 0; i < 5; ++i) {
        for (glm::vec3& v : moved) v.y += 0.01f;
        mesh->SetVertices(moved);
        camera->Render();
    }
    EXPECT_EQ(backend->stats().meshBytes, bytes);
    // One upload for the slide to the left and one for each of the five small lifts in the loop: 1
    // + 5 = 6.
    EXPECT_EQ(backend->sceneRenderer().meshCache().uploadCount(), uploads + 6);
    // Drawing again without a change uploads nothing.
    camera->Render();
    EXPECT_EQ(backend->sceneRenderer().meshCache().uploadCount(), uploads + 6);
}

TEST_F(GlSceneTest, OrthographicCameraKeepsSizeWithDistance) {
    camera->transform().SetPosition({0, 0, -10});
    camera->transform().SetRotation(glm::quat(1, 0, 0, 0));
    camera->SetOrthographic(true);
    // The size is half the view's height, so 4 world units fill 240 rows at 60 pixels a unit. The
    // box, 2 units tall, covers rows 60 to 180; the checks at rows 62 and 178 must hit it and
    // those at 58 and 182 must miss. Moving it from z = 0 to z = 40 changes none of this.
    camera->SetOrthographicSize(2.0f);
    MeshRenderer& box = MakeBox("Box", {0, 0, 0}, kOrange, Mesh::Box({2, 2, 2}));

    // The box is half the view's height tall, wherever it stands.
    for (float z : {0.0f, 40.0f}) {
        box.transform().SetPosition({0, 0, z});
        camera->Render();
        const PixelImage image = Snapshot("orthographic_" + std::to_string(int(z)));
        const int x = kWidth / 2;
        EXPECT_TRUE(IsOrange(image.GetPixel(x, kHeight / 2))) << z;
        EXPECT_TRUE(IsOrange(image.GetPixel(x, kHeight / 4 + 2))) << z;
        EXPECT_TRUE(IsOrange(image.GetPixel(x, 3 * kHeight / 4 - 2))) << z;
        EXPECT_TRUE(IsSky(image.GetPixel(x, kHeight / 4 - 2))) << z;
        EXPECT_TRUE(IsSky(image.GetPixel(x, 3 * kHeight / 4 + 2))) << z;
    }
}

TEST_F(GlSceneTest, CamerasComposeInDepthOrderAndDrawOnlyTheirLayers) {
    constexpr int kOverlayLayer = 5;
    MakeBox("World", {0, 0, 0}, kOrange, Mesh::Box({3, 3, 3}));
    // The marker reaches from z = -1.9 to -1.3 and the world box's front is at -1.5, so the marker
    // sticks out. The sample point (0, 0, -1.9) is the middle of the marker's front face.
    MeshRenderer& marker = MakeBox("Marker", {0, 0, -1.6f}, kBlue, Mesh::Box({0.6f, 0.6f, 0.6f}));
    marker.Object().SetLayer(kOverlayLayer);
    camera->SetCullingMask(~(1u << kOverlayLayer));

    // Enabled before the main camera but deeper, so it draws second, over the main picture.
    Camera& overlay = MakeCamera("Overlay", {0, 3, -6}, target);
    overlay.SetDepth(1.0f);
    // Clearing depth alone keeps the colours the main camera has just drawn into the shared
    // target. Clearing colour as well would wipe the world box, which the second sample looks for.
    overlay.SetClearFlags(CameraClear::DepthOnly);
    overlay.SetCullingMask(1u << kOverlayLayer);
    camera->SetDepth(0.0f);
    pipeline().RenderAll();
    const PixelImage image = Snapshot("two_cameras");

    const glm::u8vec4 centre = At(image, {0, 0, -1.9f});
    EXPECT_GT(centre.b, centre.r) << "the marker is drawn by the overlay, over the world box";
    const glm::u8vec4 world = At(image, {1.2f, 1.5f, 0});
    EXPECT_GT(world.r, world.b) << "the overlay kept the main camera's colours";

    // Swapped depths: the main camera clears the overlay's marker away.
    overlay.SetDepth(-1.0f);
    // The overlay now goes first. The main camera then clears its marker and, with layer 5 masked
    // out, does not draw it again, so the same pixel shows the orange world box.
    pipeline().RenderAll();
    const glm::u8vec4 again = At(Snapshot("two_cameras_swapped"), {0, 0, -1.9f});
    EXPECT_GT(again.r, again.b);
}

TEST_F(GlSceneTest, CameraWithCullingOffDrawsNothing) {
    MakeBox("Box", {0, 0, 0}, kOrange);
    camera->SetCullingMask(0);
    camera->SetClearFlags(CameraClear::SolidColor);
    camera->SetBackgroundColor({0, 1, 0, 1});
    backend->ResetStats();
    camera->Render();
    const PixelImage cleared = Snapshot("culling_off");
    // A clear to a solid colour is not counted as a draw call.
    EXPECT_EQ(backend->stats().drawCalls, 0);
    EXPECT_EQ(cleared.GetPixel(kWidth / 2, kHeight / 2), glm::u8vec4(0, 255, 0, 255));

    // Without a clear either, it leaves the target as it was and costs nothing.
    camera->SetClearFlags(CameraClear::Nothing);
    camera->SetCullingMask(~0u);
    camera->Render();
    EXPECT_NE(Snapshot("box_over_green").GetPixel(kWidth / 2, kHeight / 2),
              glm::u8vec4(0, 255, 0, 255));
    camera->SetCullingMask(0);
    // Red is set as a marker: it would show at (2, 2) if the target were cleared in spite of
    // CameraClear::Nothing. The green there comes from the first render.
    camera->SetBackgroundColor({1, 0, 0, 1});
    camera->Render();
    EXPECT_EQ(Snapshot("untouched").GetPixel(2, 2), glm::u8vec4(0, 255, 0, 255));
    // The total over three renders since the reset: none for the clear, one for the box, with no
    // sky under CameraClear::Nothing, and none with culling off.
    EXPECT_EQ(backend->stats().drawCalls, 1);
}

TEST_F(GlSceneTest, HiddenRenderersAreNotDrawnAndEqualMeshesShareADrawCall) {
    MeshRef shared = Mesh::Box({0.3f, 0.3f, 0.3f});
    MaterialRef material = Material::Create("Crowd", kOrange);
    for (int i = 0; i < 40; ++i) {
        MeshRenderer& r =
            MakeBox("Member", {-2.0f + 0.4f * (i % 10), 0, 0.4f * (i / 10)}, kOrange, shared);
        // MakeBox gave each member a material of its own; sharing both mesh and material is what
        // lets the 40 boxes go out in a single call.
        r.SetSharedMaterial(material);
    }
    MeshRenderer& inactive = MakeBox("Inactive", {0, 1.5f, 0}, kBlue);
    inactive.Object().SetActive(false);
    // Placed exactly where the inactive box is, so the one sky check at (0, 1.5, 0) covers both
    // ways of hiding.
    MeshRenderer& disabled = MakeBox("Disabled", {0, 1.5f, 0}, kBlue);
    disabled.SetEnabled(false);
    MakeBox("Behind", {0, 0, -20}, kBlue);  // behind the camera: culled

    backend->ResetStats();
    camera->Render();
    const PixelImage image = Snapshot("crowd");
    EXPECT_EQ(backend->sceneRenderer().lastItemCount(), 40);
    EXPECT_EQ(backend->stats().drawCalls, 2) << "the sky and one instanced call";
    EXPECT_TRUE(IsSky(At(image, {0, 1.5f, 0}))) << "only sky where the hidden boxes are";
}

TEST_F(GlSceneTest, MainTextureIsPaintedWithItsOffsetAndUnknownNamesDrawPlain) {
    camera->transform().SetPosition({0, 5, 0});
    // The tiny z part keeps the direction from being exactly parallel to the vertical axis, where
    // the heading would be undefined.
    camera->transform().SetRotation(LookRotation({0, -1, 0.0001f}));
    camera->SetFieldOfView(40.0f);
    MeshRenderer& plane =
        MakeBox("Floor", {0, 0, 0}, glm::vec4(0.3f, 0.8f, 0.3f, 1), Mesh::Plane({3, 3}));
    Material& material = plane.material();
    material.SetMainTextureScale({4, 4});

    struct Case {
        const char* texture;
        glm::vec2 offset;
        bool patterned;
    };
    const Case cases[] = {{"checker", {0, 0}, true},
                          {"grid", {0, 0}, true},
                          {"band", {0, 0}, true},
                          {"no such texture", {0, 0}, false}};
    for (const Case& c : cases) {
        material.SetMainTexture(c.texture);
        material.SetMainTextureOffset(c.offset);
        camera->Render();
        const PixelImage image = Snapshot(std::string("texture_") + c.texture);
        int darkest = 255 * 3, brightest = 0;
        // The 60x60 pixel block has to be wider than a tile to catch light and dark. Four tiles on
        // 3 units make a tile 0.75 units wide; 40 degrees of vertical view from 5 units up shows
        // about 3.64 units in 240 rows, so 60 pixels span about 0.91 units.
        for (int x = kWidth / 2 - 30; x < kWidth / 2 + 30; ++x) {
            for (int y = kHeight / 2 - 30; y < kHeight / 2 + 30; ++y) {
                darkest = std::min(darkest, Brightness(image.GetPixel(x, y)));
                brightest = std::max(brightest, Brightness(image.GetPixel(x, y)));
            }
        }
        if (c.patterned) {
            EXPECT_GT(brightest - darkest, 40) << c.texture;
        } else {
            EXPECT_LT(brightest - darkest, 6) << c.texture;
        }
    }

    // Scrolling the checker by half a tile swaps its light and dark cells (the point is in the
    // middle of a cell).
    const glm::vec3 point(0.9375f, 0, 0.9375f);
    material.SetMainTexture("checker");
    material.SetMainTextureOffset({0, 0});
    camera->Render();
    const glm::u8vec4 still = At(Snapshot("checker_still"), point);
    // Counted from the plane's -x edge, the sample point is at (0.9375 + 1.5) / 3 * 4 = 3.25
    // tiles, the middle of a half-tile cell. Half a tile of offset lands it in the middle of the
    // neighbouring cell, far from any edge.
    material.SetMainTextureOffset({0.5f, 0});
    camera->Render();
    const glm::u8vec4 scrolled = At(Snapshot("checker_scrolled"), point);
    EXPECT_GT(std::abs(Brightness(still) - Brightness(scrolled)), 40);
}

// A drawable that only lists camera-facing spots, as effects do.
class Sparks : public Renderer {
public:
    // Appends to the shared list without clearing it. The first spot is opaque yellow, 1.5 in
    // size, at the object's position; the second is half transparent magenta, 0.8 in size, one
    // unit along world x.
    void CollectDrawItems(DrawList& out) const override {
        out.billboards.push_back({transform().position(), 1.5f, {1, 0.9f, 0.2f, 1}});
        out.billboards.push_back(
            {transform().position() + glm::vec3(1, 0, 0), 0.8f, {1, 0, 1, 0.5f}});
    }
};

TEST_F(GlSceneTest, BillboardsAreSoftRoundSpotsFacingTheCamera) {
    SceneObject& sparks = engine.scene().CreateObject("Sparks");
    sparks.AddComponent<Sparks>();
    backend->ResetStats();
    camera->Render();
    const PixelImage image = Snapshot("billboards");
    EXPECT_EQ(backend->sceneRenderer().lastBillboardCount(), 2);
    EXPECT_EQ(backend->stats().drawCalls, 2) << "the sky and one call for every spot";

    const glm::u8vec4 centre = At(image, {0, 0, 0});
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.b, 90);
    // The square's corner is faded out to the sky: the spot is round.
    const glm::vec3 right = camera->transform().right();
    const glm::vec3 up = camera->transform().up();
    // The spot is 1.5 wide, so 0.7 along both camera axes is still inside its square, whose half
    // width is 0.75, but about 0.99 from the centre and so outside the circle.
    const glm::vec3 cornerAt = camera->WorldToScreenPoint((right + up) * 0.7f);
    const glm::u8vec4 corner = image.GetPixel(int(cornerAt.x), int(cornerAt.y));
    // The sky changes with height, so the reference pixel is taken from the same row.
    const glm::u8vec4 sky = image.GetPixel(2, int(cornerAt.y));
    EXPECT_LT(Distance(corner, sky), 12);
    const glm::u8vec4 halfSeen = At(image, glm::vec3(1, 0, 0));
    EXPECT_GT(halfSeen.r, halfSeen.g + 40) << "the magenta spot is blended";
}

TEST_F(GlSceneTest, ParticleEffectsAndLiquidsAreDrawnWhileOnAndActive) {
    SceneObject& tube = engine.scene().CreateObject("Tube");
    tube.transform().SetPosition({-1.2f, 0, 0});
    LiquidVolume& liquid = tube.AddComponent<LiquidVolume>();
    liquid.SetRadius(0.4f);
    liquid.SetHeight(2.0f);
    liquid.SetLevel(0.75f);
    liquid.SetColor({0.1f, 0.9f, 0.2f, 1});
    liquid.SetSecondColor({0.1f, 0.6f, 1.0f, 1});

    SceneObject& burst = engine.scene().CreateObject("Burst");
    burst.transform().SetPosition({1.2f, 0.5f, 0});
    ParticleEffect& effect = burst.AddComponent<ParticleEffect>();
    effect.SetStartColor({1, 0.85f, 0.1f, 1});
    effect.SetEmissionRate(60.0f);
    effect.SetStartLifetime(2.0f);
    effect.SetStartSize(0.3f);
    effect.Play();
    // Half a second at 60 particles a second emits about 30. With a lifetime of 2 seconds none has
    // expired yet, which leaves a wide margin over the 10 asked for below.
    engine.RunFrames(30, 1.0f / 60.0f);

    camera->Render();
    const PixelImage image = Snapshot("effects_and_liquid");
    EXPECT_GT(backend->sceneRenderer().lastBillboardCount(), 10);
    const glm::u8vec4 column = At(image, {-1.2f, -0.2f, -0.4f});
    EXPECT_GT(column.g, column.r + 60) << "the green liquid fills the lower part";

    // The liquid is hidden through its object and the effect through its component, so both
    // switches are tested.
    tube.SetActive(false);
    effect.SetEnabled(false);
    camera->Render();
    const PixelImage hidden = Snapshot("effects_and_liquid_off");
    EXPECT_EQ(backend->sceneRenderer().lastBillboardCount(), 0);
    EXPECT_TRUE(IsSky(At(hidden, {-1.2f, -0.2f, -0.4f})));
}

}  // namespace
}  // namespace platform::gl
