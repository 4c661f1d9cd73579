#pragma once

#include <glm/glm.hpp>

#include "frame/level_type.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class Image;
class Slider;
}  // namespace platform

namespace Reusable::UI {

/// Level progress bar: a slider that fills smoothly toward a target set by level content, and
/// a next-level badge that takes the bar's colour when the level is completed.
class ProgressBar : public platform::Component {
public:
    /// Number of items that fill the bar (at least 1).
    int goalCount = 1;
    /// Slider units per second.
    float fillSpeed = 0.625f;
    /// Colour the next-level badge takes on completion.
    glm::vec4 barForegroundColor{1.0f};
    /// The next-level badge.
    platform::Handle<platform::Image> nextLevelBgImage;
    /// The bar itself; full at 1.
    platform::Handle<platform::Slider> slider;
    /// 1 / goalCount, computed before the first frame.
    float percentIncreasePerItem = 0.0f;
    /// The value the slider moves toward.
    float targetProgress = 0.0f;

    /// Sets the target.
    void SetProgress(float newProgress);
    /// Raises the target by `incrementAmount` items.
    void IncrementProgress(int incrementAmount);
    /// Level completed handler: colours the next-level badge.
    void FillNextLevelBar(Managers::LevelType levelType);
    /// Colours the next-level badge.
    void FillNextLevelBar();

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
};

}  // namespace Reusable::UI
