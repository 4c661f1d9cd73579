/*
 * Moves a slider toward a target that other code raises or sets, one step per frame, and colours
 * the next-level badge on the completed event.
 */
#include "frame/progress_bar.h"

#include "frame/game_flow_actions.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace Reusable::UI {

void ProgressBar::SetProgress(float newProgress) {
    targetProgress = newProgress;
}

void ProgressBar::IncrementProgress(int incrementAmount) {
    // The step is 0 until OnStart has run, so earlier increments add nothing.
    targetProgress += percentIncreasePerItem * static_cast<float>(incrementAmount);
}

void ProgressBar::FillNextLevelBar(Managers::LevelType /*levelType*/) {
    FillNextLevelBar();
}

void ProgressBar::FillNextLevelBar() {
    if (nextLevelBgImage) nextLevelBgImage->SetColor(barForegroundColor);
}

void ProgressBar::OnStart() {
    // goalCount must not be 0. A goal of 4 gives 0.25 per item, so 2 items raise the target by
    // 0.5.
    percentIncreasePerItem = 1.0f / static_cast<float>(goalCount);
    if (slider) slider->SetValue(0.0f);
    if (auto* hub = Actions::GameFlowActions::Instance()) {
        hub->onLevelCompleted.Add(this, &ProgressBar::FillNextLevelBar);
    }
}

void ProgressBar::OnUpdate() {
    // No clamp to the target: the value may pass it by one frame's step; the bar never
    // moves down.
    if (slider && slider->value() < targetProgress) {
        // Scaling by frame time keeps the speed independent of frame rate; at 0.625 per second a
        // full bar takes 1.6 seconds.
        slider->SetValue(slider->value() + fillSpeed * engine().time().deltaTime());
    }
}

void ProgressBar::OnDestroy() {
    if (auto* hub = Actions::GameFlowActions::Instance()) {
        hub->onLevelCompleted.Remove(this, &ProgressBar::FillNextLevelBar);
    }
}

}  // namespace Reusable::UI
