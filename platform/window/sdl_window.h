#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;

namespace platform::window {

/// How the window is opened.
struct WindowOptions {
    /// Title bar text.
    std::string title = "Stickman Runner";
    /// Size in screen points (portrait, like a phone held upright).
    glm::ivec2 size{540, 960};
    /// Cover the whole screen at the desktop's resolution.
    bool fullscreen = false;
    /// Let the user resize the window.
    bool resizable = true;
    /// Keep the window off screen (tests).
    bool hidden = false;
    /// Multisampling samples asked for on a GPU; software rasterizers and displays without
    /// multisampled visuals get a window without multisampling.
    int msaaSamples = 4;
    /// Ask for frames paced by the display.
    bool vsync = true;
};

/// Why a window could not be opened.
enum class OpenError {
    /// It opened.
    None,
    /// SDL's video could not start (no display, no X server): play headless instead.
    NoDisplay,
    /// A display exists but no window with an OpenGL 3.3 core context could be made on it.
    NoContext,
};

/// Multisampling samples to keep for a context of the OpenGL renderer named `renderer` when
/// `asked` were asked for: none on a software rasterizer (Mesa's llvmpipe, softpipe, SWR or any
/// renderer calling itself software), where every sample is tested and blended on the CPU and
/// 4x more than doubles the cost of a frame; the asked-for samples on a GPU.
int MultisampleSamplesFor(std::string_view renderer, int asked);

/// An SDL2 window with a current OpenGL 3.3 core context, high-DPI aware: its drawable (the
/// framebuffer, in pixels) may be larger than its size in screen points. libepoxy loads the
/// OpenGL functions on first use. Holds SDL's video from opening to destruction.
class SdlWindow {
public:
    /// Opens the window and makes its context current; nullptr (with `error` and `message`
    /// set) when it cannot.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, OpenError& error,
                                           std::string& message);
    /// True when a window could be shown (SDL's video starts on a real display); otherwise
    /// false with the reason in `message`.
    static bool HasDisplay(std::string& message);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// The SDL window (for event routing and sizes).
    SDL_Window* handle() const { return window_; }
    /// Size in screen points, the unit of mouse positions.
    glm::ivec2 windowSize() const;
    /// Size of the drawable in pixels, the unit of the game's screen.
    glm::ivec2 drawableSize() const;
    /// True when swaps wait for the display (the swap interval was accepted).
    bool vsync() const { return vsync_; }
    /// Turns waiting for the display on or off (benchmarks time frames without it).
    void SetVsync(bool on);
    /// The OpenGL renderer's name (GL_RENDERER).
    const std::string& renderer() const { return renderer_; }
    /// Multisampling samples the context got (0 without multisampling).
    int msaaSamples() const { return samples_; }
    /// Shows the frame drawn since the last swap.
    void Swap();

private:
    SdlWindow() = default;
    bool CreateWithMultisampling(const WindowOptions& options);
    bool Create(const WindowOptions& options, int samples);
    void Destroy();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    int samples_ = 0;
    std::string renderer_;
};

}  // namespace platform::window
