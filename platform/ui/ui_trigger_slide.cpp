/*
 * Polls an animator's trigger count and moves a UI element from its home position by an offset
 * once that count grows. OnUpdate does the watching, advances the elapsed time and places the
 * element from the eased progress, while SlideOut and Restore change the same state directly. With
 * neither flag set the element is home, sliding_ means on the way and out_ means arrived.
 */
#include "platform/ui/ui_trigger_slide.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/animator.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void UiTriggerSlide::SetTrigger(std::string_view name) {
    triggerId_ = Animator::StringToHash(name);
}

void UiTriggerSlide::OnCreate() {
    if (!animator) animator = Object().GetComponent<Animator>();
    // Firings counted before this point are taken as seen, so they start no slide.
    if (const Animator* a = animator.Get(); a && triggerId_ != 0) {
        seenTriggers_ = a->TriggerCount(triggerId_);
    }
}

// SlideOut and Restore may run before OnStart, so they call this too: home_ has to be read before
// Place first moves the element.
void UiTriggerSlide::Prepare() {
    if (started_) return;
    started_ = true;
    rect_ = Object().GetComponent<RectTransform>();
    if (rect_) home_ = rect_->anchoredPosition();
}

void UiTriggerSlide::OnStart() {
    Prepare();
}

void UiTriggerSlide::SlideOut() {
    Prepare();
    if (sliding_ || out_) return;
    sliding_ = true;
    elapsed_ = 0.0f;
}

void UiTriggerSlide::Restore() {
    Prepare();
    sliding_ = false;
    out_ = false;
    elapsed_ = 0.0f;
    Place(0.0f);
}

float UiTriggerSlide::progress() const {
    if (out_) return 1.0f;
    if (!sliding_) return 0.0f;
    // With a duration of 0.35, 0.14 seconds elapsed gives 0.4; a zero or negative duration skips
    // the division and finishes on the next update.
    return duration > 0.0f ? std::min(elapsed_ / duration, 1.0f) : 1.0f;
}

void UiTriggerSlide::OnUpdate() {
    // A count that grew since the last look is a trigger fired in between, whoever reads it.
    if (const Animator* a = animator.Get(); a && triggerId_ != 0) {
        const int count = a->TriggerCount(triggerId_);
        if (count > seenTriggers_) {
            seenTriggers_ = count;
            SlideOut();
        }
    }
    if (!sliding_) return;
    elapsed_ += engine().time().deltaTime();
    const float t = progress();
    Place(tween::EaseValue(ease, t));
    if (t >= 1.0f) {
        sliding_ = false;
        out_ = true;
    }
}

void UiTriggerSlide::Place(float t) {
    // Placing from home_ rather than from the current position keeps steps from accumulating.
    if (RectTransform* rect = rect_.Get()) rect->SetAnchoredPosition(home_ + offset * t);
}

}  // namespace platform
