/*
 * Plays a panel's opening from a look recorded once. OnCreate stores scales and alphas before
 * anything alters them; each enable then runs OpenPanel, which sets the start state and hands over
 * to the tweens. Recording, reset and tweening share one element index, so the element lists must
 * keep their order after creation. The background fade finishes the sequence by restoring touches
 * and showing the next button.
 */
#include "feedback/panel_behaviour.h"

#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"

namespace General::UI_Scripts {

namespace {

namespace tw = platform::tween;

// Where the top bar comes to rest, and how far above it the drop starts.
constexpr float kTopBarRestY = 315.0f;
constexpr float kTopBarDrop = 200.0f;

}  // namespace

void PanelBehaviour::OnCreate() {
    initialScales.clear();
    initialAlphas.clear();
    initialScales.reserve(images.size() + texts.size());
    initialAlphas.reserve(images.size() + texts.size());
    // A null element still records a placeholder (scale 1, alpha 1), so later elements keep the
    // index they are looked up by.
    ForEachElement([this](std::size_t, platform::Graphic* g) {
        initialScales.push_back(g ? g->transform().localScale() : glm::vec3(1.0f));
        initialAlphas.push_back(g ? g->alpha() : 1.0f);
    });
    if (platform::Image* background = panel.Get()) panelAlpha = background->alpha();
}

void PanelBehaviour::OnEnable() {
    OpenPanel();
}

void PanelBehaviour::OpenPanel() {
    if (platform::SceneObject* top = panelTopPanel.Get()) {
        if (auto* rect = top->GetComponent<platform::RectTransform>()) {
            // The offset adds to the bar's current position while the tween ends at a fixed
            // height: a bar resting at 315 starts from 515.
            rect->SetAnchoredPosition(rect->anchoredPosition() + glm::vec2(0.0f, kTopBarDrop));
        }
    }
    if (platform::SceneObject* next = NextBtn.Get()) next->SetActive(false);
    if (platform::Image* background = panel.Get()) background->SetRaycastTarget(false);
    // Must precede the tweens: the scale tween is given only its end value, so the shrunken scale
    // has to be in place first.
    ScaleAndAlphaChange();
    OpenPanelTweens();
}

void PanelBehaviour::ScaleAndAlphaChange() {
    if (platform::Image* background = panel.Get()) background->SetAlpha(0.0f);
    ForEachElement([this](std::size_t i, platform::Graphic* g) {
        // Elements added after creation have no recorded look and are left as they are.
        if (!g || i >= initialScales.size()) return;
        // Scales from the recorded value, not the current one, so repeated openings don't shrink
        // further: recorded 2 with factor 0.5 starts at 1 each time.
        g->transform().SetLocalScale(initialScales[i] * initialScaleAmount);
        g->SetAlpha(0.0f);
    });
}

void PanelBehaviour::OpenPanelTweens() {
    if (platform::SceneObject* top = panelTopPanel.Get()) {
        if (auto* rect = top->GetComponent<platform::RectTransform>()) {
            tw::AnchorMoveY(*rect, kTopBarRestY, openTime).SetEase(tw::Ease::OutBounce);
        }
    }
    ForEachElement([this](std::size_t i, platform::Graphic* g) {
        if (!g || i >= initialScales.size()) return;
        tw::Scale(g->transform(), initialScales[i], openTime).SetEase(tw::Ease::Linear);
        // The tween can outlive the element, so the callback holds a handle and checks it on each
        // step.
        const platform::Handle<platform::Graphic> target(g);
        tw::FromTo(g->Object(), 0.0f, initialAlphas[i], openTime, [target](float a) {
            if (target) target->SetAlpha(a);
        }).SetEase(tw::Ease::Linear);
    });
    FadeInBackground();
}

void PanelBehaviour::FadeInBackground() {
    // Runs on the panel's own object, so a panel without a background still shows its next
    // button after openTime.
    const platform::Handle<PanelBehaviour> self(this);
    tw::FromTo(Object(), 0.0f, panelAlpha, openTime,
               [self](float a) {
                   if (!self) return;
                   if (platform::Image* background = self->panel.Get()) background->SetAlpha(a);
               })
        .SetEase(tw::Ease::Linear)
        .OnComplete([self] {
            if (!self) return;
            if (platform::Image* background = self->panel.Get()) background->SetRaycastTarget(true);
            if (platform::SceneObject* next = self->NextBtn.Get()) next->SetActive(true);
        });
}

}  // namespace General::UI_Scripts
