// A hidden window with an OpenGL 3.3 core context for tests that draw with the GPU. Without a
// display (no X server) the test is skipped with a message; scripts/test.sh runs these tests
// under Xvfb with Mesa's software renderer.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace testsupport {

class GlTestContext {
public:
    /// Opens a hidden window of the given size with a current GL 3.3 core context.
    GlTestContext(int width = 256, int height = 256) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("no display: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                   height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (!context_) error_ = std::string("no GL 3.3 context: ") + SDL_GetError();
    }
    ~GlTestContext() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    /// True when the context is current and usable.
    bool ok() const { return context_ != nullptr; }
    /// Why there is no context.
    const std::string& error() const { return error_; }
    /// The hidden window (its default framebuffer is the "screen").
    SDL_Window* window() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

}  // namespace testsupport

/// Skips the current test when no GL context could be made.
#define SKIP_WITHOUT_GL(ctx) \
    if (!(ctx).ok()) GTEST_SKIP() << (ctx).error()
