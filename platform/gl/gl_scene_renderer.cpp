#include "platform/gl/gl_scene_renderer.h"

#include "platform/gl/gl_api.h"
#include "platform/render/camera.h"

namespace platform::gl {

GlSceneRenderer::GlSceneRenderer() = default;
GlSceneRenderer::~GlSceneRenderer() = default;

void GlSceneRenderer::Draw(const Camera& camera, glm::ivec2 viewport, GlFrameStats& stats) {
    (void)viewport;
    (void)stats;
    const glm::vec4 c = camera.backgroundColor();
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace platform::gl
