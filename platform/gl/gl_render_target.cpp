/*
 * Makes, finds and frees the framebuffers behind render textures. Bind looks the texture up in a
 * list of weak pointers and, when the target found no longer fits, has Make build another and
 * stores it in the texture's backend slot, the one lasting reference. Dropping that reference
 * deletes the GL objects; the list's destructor deletes them sooner for textures that live on.
 */
#include "platform/gl/gl_render_target.h"

#include <stdexcept>

#include "platform/render/render_texture.h"

namespace platform::gl {
namespace {

std::size_t PixelCount(const GlRenderTarget& target) {
    return static_cast<std::size_t>(target.size.x) * static_cast<std::size_t>(target.size.y);
}

// The RGBA8 colour texture; returns its bytes.
std::size_t MakeColor(GlRenderTarget& target) {
    glGenTextures(1, &target.color);
    glBindTexture(GL_TEXTURE_2D, target.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.size.x, target.size.y, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
    // incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return PixelCount(target) * 4;
}

// The depth renderbuffer: 16 bits where asked for, else 24 (ES 3.0 has no 32-bit integer
// depth renderbuffer); returns its bytes.
std::size_t MakeDepth(GlRenderTarget& target) {
    const bool small = target.depthBits <= 16;
    glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, small ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                          target.size.x, target.size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // A 24-bit depth value is counted as 4 bytes: a 256 by 256 target with depth 24 totals 262144
    // for colour plus 262144 for depth.
    return PixelCount(target) * (small ? 2 : 4);
}

}  // namespace

GlRenderTarget::~GlRenderTarget() {
    Release();
}

void GlRenderTarget::Release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    framebuffer = color = depth = 0;
    bytes = 0;
}

GlRenderTargets::~GlRenderTargets() {
    for (const auto& weak : targets_) {
        // The struct stays in its texture with its names at 0, so its own destructor later makes
        // no GL call.
        if (auto target = weak.lock()) target->Release();
    }
}

glm::ivec2 GlRenderTargets::Bind(RenderTexture& texture) {
    const glm::ivec2 size(texture.width(), texture.height());
    const GlRenderTarget* found = Find(texture);
    // The backend slot is ours only when our list knows the object in it.
    if (!found || found != texture.backendData().get() || found->size != size ||
        found->depthBits != texture.depth() || found->framebuffer == 0) {
        // The new target is built before the assignment drops the old one, whose GL objects go at
        // that moment. Pointers got earlier from Find for this texture dangle from here on.
        texture.backendData() = Make(texture);
        found = static_cast<const GlRenderTarget*>(texture.backendData().get());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, found->framebuffer);
    return size;
}

const GlRenderTarget* GlRenderTargets::Find(const RenderTexture& texture) const {
    for (const auto& weak : targets_) {
        // Only the texture's backendData holds a target, so a live entry means a live owner.
        if (auto target = weak.lock(); target && target->owner == &texture) return target.get();
    }
    return nullptr;
}

std::size_t GlRenderTargets::bytes() const {
    std::size_t total = 0;
    for (const auto& weak : targets_) {
        if (auto target = weak.lock()) total += target->bytes;
    }
    return total;
}

std::shared_ptr<GlRenderTarget> GlRenderTargets::Make(const RenderTexture& texture) {
    // Drops expired entries and this texture's former one, so Find meets at most one live target
    // per texture.
    std::erase_if(targets_, [&](const std::weak_ptr<GlRenderTarget>& weak) {
        auto target = weak.lock();
        return !target || target->owner == &texture;
    });
    auto target = std::make_shared<GlRenderTarget>();
    target->owner = &texture;
    target->size = {texture.width(), texture.height()};
    target->depthBits = texture.depth();

    target->bytes = MakeColor(*target);
    glGenFramebuffers(1, &target->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->color, 0);
    // With no depth attachment, depth tests in this framebuffer pass as if switched off.
    if (target->depthBits > 0) {
        target->bytes += MakeDepth(*target);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  target->depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // The unwinding destroys `target` and with it the GL names made so far. It was not yet
        // listed, so the next Bind tries again.
        throw std::runtime_error("render target framebuffer is incomplete");
    }
    targets_.push_back(target);
    return target;
}

}  // namespace platform::gl
