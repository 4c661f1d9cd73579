#include "platform/window/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/gl/gl_api.h"

namespace platform::window {

namespace {

void AskForContext(int samples) {
#ifdef __EMSCRIPTEN__
    // In a web page: WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // Core profiles on macOS exist only forward-compatible; elsewhere the flag changes nothing.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

// Without a reachable display SDL falls back to drivers that show nothing (offscreen, dummy,
// evdev): nobody could see or play in such a window, so it counts as no display unless the
// driver was asked for by name.
bool ShowsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!driver) return true;
    if (asked && SDL_strcasecmp(asked, driver) == 0) return false;
    for (const char* blind : {"offscreen", "dummy", "evdev"}) {
        if (SDL_strcasecmp(driver, blind) == 0) return true;
    }
    return false;
}

// Windows start hidden and are shown once their context is settled, so a window reopened
// without multisampling does not flash on the screen.
Uint32 WindowFlags(const WindowOptions& options) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return flags;
}

// OpenGL 3.3 on the desktop; in a web page SDL only makes a WebGL 2 context when it can.
bool RecentEnough() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return epoxy_gl_version() >= 33;
#endif
}

bool Contains(std::string_view text, std::string_view word) {
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

// Starts SDL's video; false with the reason when no display can show a window.
bool StartVideo(std::string& message) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        message = std::string("no display: ") + SDL_GetError();
        return false;
    }
    if (ShowsNothing()) {
        message = std::string("no display: only SDL's ") + SDL_GetCurrentVideoDriver() +
                  " video driver started";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    return true;
}

}  // namespace

int MultisampleSamplesFor(std::string_view renderer, int asked) {
    for (std::string_view software :
         {"llvmpipe", "softpipe", "swr", "software", "basic render driver"}) {
        if (Contains(renderer, software)) return 0;
    }
    return std::max(asked, 0);
}

bool SdlWindow::HasDisplay(std::string& message) {
    if (!StartVideo(message)) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return true;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, OpenError& error,
                                           std::string& message) {
    if (!StartVideo(message)) {
        error = OpenError::NoDisplay;
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    if (!window->CreateWithMultisampling(options)) {
        error = OpenError::NoContext;
        message = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;  // the destructor gives SDL's video back
    }
    if (!options.hidden) SDL_ShowWindow(window->window_);
    error = OpenError::None;
    return window;
}

// Multisampling is a nicety: a display without multisampled visuals still gets a window.
// Which renderer draws is known only once a context exists; on a software rasterizer the
// window is made again without multisampling.
bool SdlWindow::CreateWithMultisampling(const WindowOptions& options) {
    const int asked = options.msaaSamples;
    if (!Create(options, asked) && !(asked > 0 && Create(options, 0))) return false;
    if (asked <= 0) return true;
    const bool software = MultisampleSamplesFor(renderer_, asked) < asked;
    if (software && samples_ > 0) {
        Destroy();
        if (!Create(options, 0)) return false;
    }
    SDL_Log("OpenGL renderer %s: %d multisampling samples of %d asked for%s", renderer_.c_str(),
            samples_, asked, software ? " (a software rasterizer: multisampling off)" : "");
    return true;
}

bool SdlWindow::Create(const WindowOptions& options, int samples) {
    AskForContext(samples);
    // A fullscreen window starts at the desktop's size: without a window manager to apply
    // the fullscreen state, the window would keep its first size while SDL reports the new.
    glm::ivec2 size = options.size;
    SDL_DisplayMode desktop;
    if (options.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        size = {desktop.w, desktop.h};
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, size.x, size.y, WindowFlags(options));
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0 || !RecentEnough()) {
        Destroy();
        return false;
    }
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples_) != 0) samples_ = 0;
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer_ = name ? name : "";
    SetVsync(options.vsync);
    return true;
}

void SdlWindow::Destroy() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void SdlWindow::SetVsync(bool on) {
    vsync_ = on && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
}

SdlWindow::~SdlWindow() {
    Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlWindow::windowSize() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(window_, &size.x, &size.y);
    return size;
}

glm::ivec2 SdlWindow::drawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace platform::window
