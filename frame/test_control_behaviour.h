#pragma once

#include "platform/core/component.h"

namespace Reusable::Utils {

/// Developer aid: key N completes the level for every level manager present; two switches
/// simulate a win or a failure through TestActions when settings change.
class TestControlBehaviour : public platform::Component {
public:
    /// Developer switch: simulate a win.
    bool simulateWin = false;
    /// Developer switch: simulate a failure.
    bool simulateFail = false;

    void OnUpdate() override;
    void OnSettingsChanged() override;
};

}  // namespace Reusable::Utils
