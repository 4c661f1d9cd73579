/*
 * Collects fed events in pending fields and copies them to the visible state once per frame, so a
 * press and release fed between two frames show as both down and up.
 */
#include "platform/core/input.h"

namespace platform {

void Input::FeedPointerDown(glm::vec2 pixels) {
    pendingPosition_ = pixels;
    pendingHeld_ = true;
    pendingDown_ = true;
}

void Input::FeedPointerUp(glm::vec2 pixels) {
    pendingPosition_ = pixels;
    pendingHeld_ = false;
    pendingUp_ = true;
}

void Input::FeedKey(Key k, bool held) {
    const std::size_t i = Index(k);
    // Repeated press events for a held key add no new press.
    if (held && !pendingKeys_[i]) pendingKeysDown_[i] = true;
    pendingKeys_[i] = held;
}

void Input::BeginFrame() {
    position_ = pendingPosition_;
    down_ = pendingDown_;
    up_ = pendingUp_;
    held_ = pendingHeld_;
    pendingDown_ = pendingUp_ = false;
    keys_ = pendingKeys_;
    keysDown_ = pendingKeysDown_;
    pendingKeysDown_.fill(false);
}

}  // namespace platform
