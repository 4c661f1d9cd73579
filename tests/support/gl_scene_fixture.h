// A fixture for the GPU scene tests: a hidden GL context and an engine whose pipeline draws with
// the GPU backend, only when a test asks, into a render target of the test's size; with the
// camera placement, the read-back and the pixel counts those tests share.
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/render/camera.h"
#include "platform/render/pixel_image.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_texture.h"
#include "support/artifacts.h"
#include "support/gl_test_context.h"

namespace testsupport {

/// A rotation whose forward (+z) axis points along `direction` with +y kept up.
inline glm::quat LookRotation(const glm::vec3& direction) {
    const glm::vec3 forward = glm::normalize(direction);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
    const glm::vec3 up = glm::cross(forward, right);
    return glm::quat_cast(glm::mat3(right, up, forward));
}

class GlSceneFixture : public ::testing::Test {
protected:
    /// A render target of `width` x `height` pixels with a depth buffer.
    GlSceneFixture(int width, int height) : width_(width), height_(height) {}

    /// Skips without a GL context; a derived SetUp returns when IsSkipped() after calling this.
    void SetUp() override {
        SKIP_WITHOUT_GL(ctx);
        auto owned = std::make_unique<platform::gl::GlRenderBackend>();
        backend = owned.get();
        pipeline().SetBackend(std::move(owned));
        pipeline().SetRenderEveryFrame(false);
        target = std::make_shared<platform::RenderTexture>(width_, height_, 24);
    }

    platform::RenderPipeline& pipeline() { return platform::RenderPipeline::Of(engine); }

    /// The target as last drawn, saved as artifacts/<name>.png.
    platform::PixelImage SaveTarget(const std::string& name) {
        platform::PixelImage image(target->width(), target->height());
        image.ReadPixels(*target, {0, 0, target->width(), target->height()});
        SaveArtifact(image, name);
        return image;
    }

    /// How many pixels in a square of `half` pixels around a world point pass `test`.
    template <class Test>
    int CountAround(const platform::PixelImage& image, const glm::vec3& world, int half,
                    Test test) const {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        int n = 0;
        for (int y = static_cast<int>(p.y) - half; y <= static_cast<int>(p.y) + half; ++y) {
            for (int x = static_cast<int>(p.x) - half; x <= static_cast<int>(p.x) + half; ++x) {
                if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
                    n += test(image.GetPixel(x, y));
            }
        }
        return n;
    }

    GlTestContext ctx;
    platform::Engine engine;
    platform::gl::GlRenderBackend* backend = nullptr;
    platform::RenderTextureRef target;
    /// The camera the test looks through (set by the test).
    platform::Camera* camera = nullptr;

private:
    int width_;
    int height_;
};

}  // namespace testsupport
