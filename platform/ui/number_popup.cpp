/*
 * Keeps a copy of the text, then on each update ages the popup, lifts it from its start position
 * and fades its graphics until the object is destroyed. The text may be set before or after
 * OnCreate, since both paths end in ApplyText.
 */
#include "platform/ui/number_popup.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/tween/ease.h"
#include "platform/ui/text.h"

namespace platform {

void NumberPopup::SetText(std::string_view text) {
    text_.assign(text.data(), text.size());
    hasText_ = true;
    ApplyText();
}

void NumberPopup::SetNumber(float value) {
    SetNumber(value, NumberFormat());
}

void NumberPopup::SetNumber(float value, const NumberFormat& format) {
    number_ = value;
    SetText(format ? format(value) : fmt::format("{:g}", value));
}

void NumberPopup::ApplyText() {
    if (!hasText_) return;
    if (Text* t = Object().GetComponentInChildren<Text>(true)) t->SetText(text_);
}

void NumberPopup::OnCreate() {
    start_ = transform().position();
    BlockVector<Graphic*> found;
    Object().AppendComponentsInChildren<Graphic>(found, true);
    graphics_.reserve(found.size());
    baseAlphas_.reserve(found.size());
    for (Graphic* g : found) {
        graphics_.emplace_back(g);
        // Stored at the same index as its graphic; fading from this base instead of the current
        // alpha keeps the factor from compounding every frame.
        baseAlphas_.push_back(g->alpha());
    }
    ApplyText();
}

void NumberPopup::OnUpdate() {
    age_ += engine().time().deltaTime();
    Apply();
    if (age_ >= lifetime_) engine().scene().Destroy(Object());
}

void NumberPopup::Apply() {
    const float t = lifetime_ > 0 ? std::clamp(age_ / lifetime_, 0.0f, 1.0f) : 1.0f;
    const float rise = riseDistance_ * tween::EaseValue(tween::Ease::OutCubic, t);
    transform().SetPosition(start_ + glm::vec3(0.0f, rise, 0.0f));
    const float fadeStart = 1.0f - std::clamp(fadeFraction_, 0.0f, 1.0f);
    if (t <= fadeStart) {
        opacity_ = 1.0f;
    } else {
        // With fadeFraction 0.5, t = 0.75 gives 0.25 / 0.5 = 0.5. A fadeFraction of 0 never
        // divides by zero, because t <= 1 takes the branch above.
        opacity_ = std::clamp((1.0f - t) / (1.0f - fadeStart), 0.0f, 1.0f);
    }
    for (std::size_t i = 0; i < graphics_.size(); ++i) {
        if (Graphic* g = graphics_[i].Get()) g->SetAlpha(baseAlphas_[i] * opacity_);
    }
}

}  // namespace platform
