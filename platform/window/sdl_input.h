#pragma once

#include <SDL_events.h>

#include <glm/glm.hpp>

namespace platform {
class Engine;
}

namespace platform::window {

/// What an event asks of the window loop beyond the input it fed.
struct WindowEvents {
    /// The user asked to quit (window closed, SIGINT or SIGTERM through SDL).
    bool quit = false;
    /// The drawable changed size; the renderer's screen must follow.
    bool resized = false;
};

/// Translates SDL events into the engine's input, as one finger: the left mouse button, or the
/// first finger on a touch screen (further fingers are ignored while it is down; mouse events
/// SDL makes from touches and touch events it makes from the mouse are dropped, so one press
/// never counts twice). Positions go from screen points, origin top left, to drawable pixels,
/// origin bottom left, as platform::Input expects. Keys feed the keys the game reads. Losing
/// focus lifts the pointer and pauses the engine (Time::SetPaused); regaining it resumes.
class SdlInput {
public:
    /// Feeds `engine`'s input; sizes start at the engine's screen size with no high-DPI scale.
    explicit SdlInput(Engine& engine);

    /// Sets the window's size in points and its drawable's size in pixels, and the engine's
    /// screen size to the drawable.
    void SetSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
    /// Reads the sizes from the window on every resize (without it a resize keeps the pixel
    /// scale and takes the event's size as the new window size).
    void SetWindow(SDL_Window* window) { window_ = window; }
    /// Drawable size in pixels.
    glm::ivec2 drawableSize() const { return drawable_; }
    /// Whether the window has focus (true until told otherwise).
    bool focused() const { return focused_; }

    /// Translates one event; the result says what the loop must do besides.
    WindowEvents Handle(const SDL_Event& event);
    /// Drains SDL's queue through Handle, merging what the events ask.
    WindowEvents Poll();

private:
    glm::vec2 ToPixels(float xPoints, float yPoints) const;
    void Mouse(const SDL_Event& event);
    void Finger(const SDL_Event& event);
    void Key(const SDL_KeyboardEvent& key);
    WindowEvents Window(const SDL_WindowEvent& window);
    void SetFocus(bool focused);

    Engine* engine_;
    SDL_Window* window_ = nullptr;
    glm::ivec2 points_;
    glm::ivec2 drawable_;
    glm::vec2 last_{0.0f};
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    SDL_FingerID finger_ = 0;
    bool focused_ = true;
};

}  // namespace platform::window
