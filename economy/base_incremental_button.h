#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class Button;
}

class UpgradeManager;

namespace General::UI_Scripts {

/// Base of upgrade-panel buttons: binds the button on its own object to ClickAction.
class BaseIncrementalButton : public platform::Component {
public:
    /// The button on this object, taken before the first frame.
    platform::Handle<platform::Button> incrementalButton;

    /// What a click does; nothing in the base.
    virtual void ClickAction() {}

    void OnStart() override;
    void OnDestroy() override;

protected:
    /// The scene's upgrade panel manager, or nullptr.
    UpgradeManager* _upgradeManager() const;
};

}  // namespace General::UI_Scripts
