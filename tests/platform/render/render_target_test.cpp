/*
 * Follows a picture from camera to PNG bytes and checks the pool that lends out temporary render
 * targets. A camera clears its target to a known colour, a listener on the end-of-render notice
 * reads the pixels back and encodes them, and the test then inspects the file header. The listener
 * also returns the target to the pool and detaches it from the camera, so later renders have no
 * target.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/pixel_image.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_texture.h"

namespace platform {
namespace {

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Bytes 0, 0, 0, 40 give 40. Widening to 32 unsigned bits comes first, as a plain byte would
    // be promoted to int and a high one shifted by 24 could overflow. The caller must make sure
    // four bytes exist from the given position.
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

class RenderTargetTest : public ::testing::Test {
protected:
    RenderTargetTest() {
        camera = &engine.scene().CreateObject("Main").AddComponent<Camera>();
        // Half green is 127.5 of 255, which reads back rounded up to 128.
        camera->SetBackgroundColor({1, 0.5f, 0, 1});
    }
    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(RenderTargetTest, TemporaryTargetsAreReusedOnlyAfterRelease) {
    RenderTextureRef a = RenderTexture::GetTemporary(64, 96, 16);
    RenderTextureRef b = RenderTexture::GetTemporary(64, 96, 16);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->width(), 64);
    EXPECT_EQ(a->height(), 96);
    EXPECT_EQ(a->depth(), 16);

    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(a);  // a second release changes nothing
    EXPECT_EQ(RenderTexture::GetTemporary(64, 96, 16), a);
    EXPECT_NE(RenderTexture::GetTemporary(64, 96, 24), a);
    // The two first targets and the one of depth 24; the request that got the released target back
    // made no new one.
    EXPECT_EQ(RenderPipeline::Of(engine).temporaryCount(), 3);

    // Targets not from the pool are ignored by a release.
    auto own = std::make_shared<RenderTexture>(8, 8);
    RenderTexture::ReleaseTemporary(own);
    RenderTexture::ReleaseTemporary(nullptr);
    EXPECT_EQ(RenderPipeline::Of(engine).temporaryCount(), 3);
}

TEST_F(RenderTargetTest, RenderedTargetReadsBackAsItsClearColourAndEncodesToPng) {
    RenderTextureRef target = RenderTexture::GetTemporary(40, 30, 16);
    camera->SetTargetTexture(target);

    // Capture at the end of the camera's render, as the screenshot tool does.
    std::vector<std::uint8_t> png;
    int renders = 0;
    auto& notice = RenderPipeline::Of(engine).endCameraRendering();
    // The listener holds references to locals of this test, while the engine belongs to the
    // fixture and outlives them, so it has to be removed before the test ends.
    notice.Add(this, [&](Camera& cam) {
        ++renders;
        if (!cam.targetTexture()) return;
        const RenderTexture& t = *cam.targetTexture();
        PixelImage image(t.width(), t.height());
        image.ReadPixels(t, {0, 0, t.width(), t.height()});
        EXPECT_EQ(image.GetPixel(0, 0), glm::u8vec4(255, 128, 0, 255));
        EXPECT_EQ(image.GetPixel(39, 29), glm::u8vec4(255, 128, 0, 255));
        png = image.EncodeToPNG();
        // The release must come before the camera lets go, because it takes the target from the
        // camera.
        RenderTexture::ReleaseTemporary(cam.targetTexture());
        cam.SetTargetTexture(nullptr);
    });
    engine.Tick(0.016f);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(camera->targetTexture(), nullptr);

    ASSERT_GT(png.size(), 24u);
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    // The 8 signature bytes and a 4-byte chunk length come first, so the chunk type is at 12,
    // width at 16 and height at 20.
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(BigEndian32(png, 16), 40u);
    EXPECT_EQ(BigEndian32(png, 20), 30u);
    EXPECT_EQ(png[24], 8);  // bits per channel
    EXPECT_EQ(png[25], 6);  // RGBA

    // Rendering on request raises the notice too; a disabled camera is not rendered.
    camera->Render();
    EXPECT_EQ(renders, 2);
    camera->SetEnabled(false);
    engine.Tick(0.016f);
    EXPECT_EQ(renders, 2);
    notice.Remove(this);
}

TEST(PixelImage, ReadPixelsClipsToBothImagesAndPngOfNothingIsEmpty) {
    Engine engine;
    RenderTexture source(4, 4);
    source.hostPixels().assign(4 * 4 * 4, 200);
    PixelImage image(3, 3);
    // The rectangle asks for 4x4 pixels from (2, 2), but the source has only 2x2 left there.
    // Written at (1, 1), these fill pixels 1 to 2 on both axes and leave row and column 0
    // untouched.
    image.ReadPixels(source, {2, 2, 4, 4}, 1, 1);
    EXPECT_EQ(image.GetPixel(0, 0), glm::u8vec4(0));
    EXPECT_EQ(image.GetPixel(1, 1), glm::u8vec4(200));
    EXPECT_EQ(image.GetPixel(2, 2), glm::u8vec4(200));
    EXPECT_EQ(image.GetPixel(5, 5), glm::u8vec4(0));  // outside reads as nothing

    EXPECT_TRUE(PixelImage(0, 10).EncodeToPNG().empty());
    // Channels are clamped to 0..1 before scaling, and NaN becomes 0.
    EXPECT_EQ(ToRGBA8({2.0f, -1.0f, 0.5f, NAN}), glm::u8vec4(255, 0, 128, 0));
}

}  // namespace
}  // namespace platform
