/*
 * Turns SDL events into one pointer, key states and window requests for the engine. Poll drains
 * the queue through Handle, which passes each event by type to the mouse, finger, key or window
 * code; only quit and window events can ask something of the caller. mouseHeld_ and fingerHeld_
 * record which device owns the pointer and are never both set. The sizes set by SetSizes drive the
 * conversion to pixels, and last_ keeps the latest position so that a focus loss can release the
 * pointer there.
 */
#include "platform/window/sdl_input.h"

#include <SDL.h>

#include "platform/core/engine.h"

namespace platform::window {

namespace {

// The game's key for an SDL key, or Key::Count for one it does not read.
platform::Key GameKey(SDL_Keycode code) {
    // SDL's letter codes are consecutive, and this relies on platform::Key listing A to Z
    // consecutively too: SDLK_c lands two places after A.
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<platform::Key>(static_cast<int>(platform::Key::A) + (code - SDLK_a));
    }
    // The same offset rule holds for F1 to F12, so those enumerators must stay in order as well.
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return static_cast<platform::Key>(static_cast<int>(platform::Key::F1) + (code - SDLK_F1));
    }
    switch (code) {
        case SDLK_SPACE:
            return platform::Key::Space;
        case SDLK_ESCAPE:
            return platform::Key::Escape;
        case SDLK_LEFT:
            return platform::Key::Left;
        case SDLK_RIGHT:
            return platform::Key::Right;
        case SDLK_UP:
            return platform::Key::Up;
        case SDLK_DOWN:
            return platform::Key::Down;
        default:
            return platform::Key::Count;
    }
}

}  // namespace

SdlInput::SdlInput(Engine& engine) : engine_(&engine) {
    const glm::vec2 screen = engine.input().screenSize();
    drawable_ = glm::ivec2(screen);
    points_ = drawable_;
}

void SdlInput::SetSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
    // At least 1 in both directions, because ToPixels and Window divide by points_ and a window
    // may report a zero size.
    points_ = glm::max(windowPoints, glm::ivec2(1));
    drawable_ = glm::max(drawablePixels, glm::ivec2(1));
    engine_->input().SetScreenSize(glm::vec2(drawable_));
}

glm::vec2 SdlInput::ToPixels(float xPoints, float yPoints) const {
    const glm::vec2 scale = glm::vec2(drawable_) / glm::vec2(points_);
    // The y axis is flipped after scaling: with 800x600 points on a 1600x1200 drawable, (100, 50)
    // becomes (200, 1100).
    return {xPoints * scale.x, static_cast<float>(drawable_.y) - yPoints * scale.y};
}

WindowEvents SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return {.quit = true};
        case SDL_WINDOWEVENT:
            return Window(event.window);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            Mouse(event);
            return {};
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            Finger(event);
            return {};
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(event.key);
            return {};
        default:
            return {};
    }
}

WindowEvents SdlInput::Poll() {
    WindowEvents merged;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const WindowEvents e = Handle(event);
        // Requests are combined with "or", so a later event in the queue cannot erase an earlier
        // quit or resize.
        merged.quit = merged.quit || e.quit;
        merged.resized = merged.resized || e.resized;
    }
    return merged;
}

// The left button is the finger; a touch screen's own finger wins while it is down.
void SdlInput::Mouse(const SDL_Event& event) {
    Input& input = engine_->input();
    if (event.type == SDL_MOUSEMOTION) {
        // Motion is fed even with no button down, so the pointer also follows a hovering mouse.
        if (event.motion.which == SDL_TOUCH_MOUSEID || fingerHeld_) return;
        last_ = ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        input.FeedPointerMove(last_);
        return;
    }
    const SDL_MouseButtonEvent& b = event.button;
    if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT || fingerHeld_) return;
    last_ = ToPixels(static_cast<float>(b.x), static_cast<float>(b.y));
    // Feeds a down or up only when it changes the held state; a release that arrives after
    // SetFocus has already lifted the pointer is therefore dropped.
    if (event.type == SDL_MOUSEBUTTONDOWN && !mouseHeld_) {
        mouseHeld_ = true;
        input.FeedPointerDown(last_);
    } else if (event.type == SDL_MOUSEBUTTONUP && mouseHeld_) {
        mouseHeld_ = false;
        input.FeedPointerUp(last_);
    }
}

// Touch positions come as fractions of the window, top left first.
void SdlInput::Finger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID || mouseHeld_) return;
    const bool mine = fingerHeld_ && f.fingerId == finger_;
    // A new finger is refused while one is held, and a move or lift counts only for the finger
    // that went down first.
    if (event.type == SDL_FINGERDOWN ? fingerHeld_ : !mine) return;
    Input& input = engine_->input();
    // Fractions scale directly by the drawable, with no need for points_: (0.25, 0.25) on
    // 1600x1200 gives (400, 900).
    last_ = {f.x * static_cast<float>(drawable_.x), (1.0f - f.y) * static_cast<float>(drawable_.y)};
    if (event.type == SDL_FINGERDOWN) {
        fingerHeld_ = true;
        finger_ = f.fingerId;
        input.FeedPointerDown(last_);
    } else if (event.type == SDL_FINGERUP) {
        fingerHeld_ = false;
        input.FeedPointerUp(last_);
    } else {
        input.FeedPointerMove(last_);
    }
}

void SdlInput::Key(const SDL_KeyboardEvent& key) {
    // Auto-repeat events are skipped, so a key held down is fed as one press.
    if (key.repeat) return;
    const platform::Key k = GameKey(key.keysym.sym);
    if (k != platform::Key::Count) engine_->input().FeedKey(k, key.state == SDL_PRESSED);
}

WindowEvents SdlInput::Window(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return {.quit = true};
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetFocus(false);
            return {};
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetFocus(true);
            return {};
        // SDL sends this event whether the user or the program changed the size, so both cases
        // reach the code below.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            break;
        default:
            return {};
    }
    glm::ivec2 points{window.data1, window.data2};
    // Carries the old pixel scale over to the new size, so it has to run before SetSizes replaces
    // points_ and drawable_: 800x600 points at 1600x1200 pixels, resized to 1000x700, gives
    // 2000x1400.
    glm::ivec2 pixels = glm::ivec2(glm::vec2(points) * glm::vec2(drawable_) / glm::vec2(points_));
    if (window_) {
        SDL_GetWindowSize(window_, &points.x, &points.y);
        SDL_GL_GetDrawableSize(window_, &pixels.x, &pixels.y);
    }
    SetSizes(points, pixels);
    return {.resized = true};
}

// A finger held while the window goes to the background is lifted, as a phone cancels a touch.
void SdlInput::SetFocus(bool focused) {
    // A repeated focus event changes nothing, so the pause state is set only on a real change.
    if (focused_ == focused) return;
    focused_ = focused;
    if (!focused && (mouseHeld_ || fingerHeld_)) {
        // Clearing both flags lets the next press from either device start afresh after focus
        // returns.
        mouseHeld_ = fingerHeld_ = false;
        engine_->input().FeedPointerUp(last_);
    }
    engine_->time().SetPaused(!focused);
}

}  // namespace platform::window
