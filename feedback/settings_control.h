#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace General::UI_Scripts {

/// The haptics toggle of the settings panel. The choice is stored under "isHapticAllowed"
/// (1 allowed, 0 not; 1 on a fresh install), so it survives a relaunch, and it reaches the
/// haptic manager and the phone's haptic service at once.
class SettingsControl : public platform::Component {
public:
    /// The toggle; its click is bound to HapticButtonFunc.
    platform::Handle<platform::Button> HapticButton;
    /// Shows HapticOnSprite or HapticOffSprite.
    platform::Handle<platform::Image> HapticImage;
    /// Reads "Haptic On" or "Haptic Off".
    platform::Handle<platform::Text> hapticText;
    /// Sprite names of the two states.
    std::string HapticOnSprite = "haptic_on";
    std::string HapticOffSprite = "haptic_off";
    /// The current choice.
    bool isHapticAllowed = true;

    /// Flips the choice and applies it.
    void HapticButtonFunc();
    /// Shows, stores and applies the current choice.
    void UpdateButton();

    /// Reads the stored choice and applies it.
    void OnStart() override;
};

}  // namespace General::UI_Scripts
