#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/gl/gl_api.h"

namespace platform {
class RenderTexture;
}

namespace platform::gl {

/// The GPU side of one RenderTexture: a framebuffer object with an RGBA8 colour texture and,
/// when the target asks for depth bits, a depth renderbuffer. Kept alive by the texture's
/// backendData(), so it goes away with the texture.
struct GlRenderTarget {
    GlRenderTarget() = default;
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;
    /// Deletes the GL objects now (the context is about to go); later calls do nothing.
    void Release();

    /// The texture this target belongs to (only compared, never read through).
    const RenderTexture* owner = nullptr;
    /// Size and depth bits the objects were made for.
    glm::ivec2 size{0};
    int depthBits = 0;
    /// GL names (0 once released).
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    /// GPU memory of the colour and depth buffers.
    std::size_t bytes = 0;
};

/// Makes and finds the framebuffers of the render targets the backend draws into. Holds them
/// weakly: a target dies with its RenderTexture, and the list forgets it on the next creation.
class GlRenderTargets {
public:
    GlRenderTargets() = default;
    /// Releases the GL objects of every target still alive (their textures may outlive the
    /// context).
    ~GlRenderTargets();
    GlRenderTargets(const GlRenderTargets&) = delete;
    GlRenderTargets& operator=(const GlRenderTargets&) = delete;

    /// Binds the texture's framebuffer, making or remaking it when the size or depth changed;
    /// returns the size in pixels.
    glm::ivec2 Bind(RenderTexture& texture);
    /// The framebuffer last made for this texture, or nullptr when it was never rendered.
    const GlRenderTarget* Find(const RenderTexture& texture) const;
    /// GPU memory held by the live targets.
    std::size_t bytes() const;

private:
    std::shared_ptr<GlRenderTarget> Make(const RenderTexture& texture);

    std::vector<std::weak_ptr<GlRenderTarget>> targets_;
};

}  // namespace platform::gl
