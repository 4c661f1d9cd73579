#pragma once

#include <array>
#include <glm/glm.hpp>

namespace platform {

/// Keyboard keys the game and its developer tools read.
enum class Key : int {
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Space = ' ',
    Escape = 27,
    Left = 200,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count = 256
};

/// Pointer and keyboard state for the current frame. A front-end (window or headless script)
/// feeds events between frames; the engine applies them in the frame's input phase, so
/// "down this frame" and "up this frame" hold for exactly one frame.
class Input {
public:
    /// Pointer position in pixels, origin at the bottom left of the screen.
    glm::vec2 pointerPosition() const { return position_; }
    /// True while the pointer (finger or mouse button) is held.
    bool pointerHeld() const { return held_; }
    /// True in the frame the pointer went down.
    bool pointerDown() const { return down_; }
    /// True in the frame the pointer went up.
    bool pointerUp() const { return up_; }
    /// Whether more than one finger is tracked; the game switches it off.
    bool multiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }
    /// True while the key is held.
    bool GetKey(Key k) const { return keys_[Index(k)]; }
    /// True in the frame the key went down.
    bool GetKeyDown(Key k) const { return keysDown_[Index(k)]; }
    /// Screen size in pixels, used to convert pointer positions.
    glm::vec2 screenSize() const { return screen_; }
    void SetScreenSize(glm::vec2 pixels) { screen_ = pixels; }

    /// Feeds a pointer move.
    void FeedPointerMove(glm::vec2 pixels) { pendingPosition_ = pixels; }
    /// Feeds a pointer press at a position.
    void FeedPointerDown(glm::vec2 pixels);
    /// Feeds a pointer release at a position.
    void FeedPointerUp(glm::vec2 pixels);
    /// Feeds a key press or release.
    void FeedKey(Key k, bool held);

    /// Engine: applies fed events for the new frame.
    void BeginFrame();

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k) & 0xff; }
    glm::vec2 position_{0.0f};
    glm::vec2 pendingPosition_{0.0f};
    glm::vec2 screen_{1080.0f, 1920.0f};
    bool held_ = false, down_ = false, up_ = false;
    bool pendingHeld_ = false, pendingDown_ = false, pendingUp_ = false;
    bool multiTouch_ = true;
    std::array<bool, 256> keys_{}, keysDown_{}, pendingKeys_{}, pendingKeysDown_{};
};

}  // namespace platform
