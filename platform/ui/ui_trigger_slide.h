#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/tween/ease.h"

namespace platform {

class Animator;
class RectTransform;

/// Slides a UI element away when an animator's trigger fires: the element's RectTransform
/// moves from where it stood at its start to that place plus `offset`, eased over `duration`
/// seconds of game time. The objects stay active, so a slid-out panel keeps its state, and a
/// trigger fired again while out (or on the way) changes nothing. The trigger is watched
/// through its set count, not consumed, so other readers of the animator still see it; a
/// trigger counts once the component exists.
class UiTriggerSlide : public Component {
public:
    /// The animator whose trigger starts the slide (the one on this object when unset).
    Handle<Animator> animator;
    /// Canvas units the element moves by.
    glm::vec2 offset{0.0f};
    /// Seconds the slide lasts (0 or less: a jump).
    float duration = 0.35f;
    /// Easing of the slide.
    tween::Ease ease = tween::Ease::InBack;

    /// Names the trigger that starts the slide.
    void SetTrigger(std::string_view name);
    /// Starts the slide now, as the trigger would.
    void SlideOut();
    /// Puts the element back where it started, at once, ready to slide again.
    void Restore();
    /// True once the slide has started (it may still be on the way).
    bool slidOut() const { return sliding_ || out_; }
    /// Fraction of the slide done, in [0, 1].
    float progress() const;
    /// Where the element stood at its start, in canvas units from its anchors.
    glm::vec2 home() const { return home_; }

    /// Takes the animator and its trigger count so far.
    void OnCreate() override;
    /// Takes the element's home position.
    void OnStart() override;
    /// Starts the slide on a new trigger and moves the element along.
    void OnUpdate() override;

private:
    // Takes the element and its home position once, at the first need.
    void Prepare();
    void Place(float t);

    Handle<RectTransform> rect_;
    int triggerId_ = 0;
    int seenTriggers_ = 0;
    glm::vec2 home_{0.0f};
    float elapsed_ = 0.0f;
    bool sliding_ = false;
    bool out_ = false;
    bool started_ = false;
};

}  // namespace platform
