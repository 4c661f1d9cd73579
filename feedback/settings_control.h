#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace General::UI_Scripts {

/// The haptics and sound toggles of the settings panel. The haptics choice is stored under
/// "isHapticAllowed" (1 allowed, 0 not; 1 on a fresh install), so it survives a relaunch, and
/// it reaches the haptic manager and the phone's haptic service at once. The sound choice is
/// stored the same way under "isSoundOn" and mutes or unmutes the audio service at once, music
/// included.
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

    /// Key of the stored sound choice.
    static constexpr const char* kSoundOnKey = "isSoundOn";
    /// The sound toggle; its click is bound to SoundButtonFunc.
    platform::Handle<platform::Button> SoundButton;
    /// Shows SoundOnSprite or SoundOffSprite.
    platform::Handle<platform::Image> SoundImage;
    /// Reads "Sound On" or "Sound Off".
    platform::Handle<platform::Text> soundText;
    std::string SoundOnSprite = "sound_on";
    std::string SoundOffSprite = "sound_off";
    /// The current sound choice.
    bool isSoundOn = true;

    /// Flips the choice and applies it.
    void HapticButtonFunc();
    /// Shows, stores and applies the current choice.
    void UpdateButton();
    /// Flips the sound choice and applies it.
    void SoundButtonFunc();
    /// Shows, stores and applies the current sound choice.
    void UpdateSoundButton();

    /// Reads the stored choices and applies them.
    void OnStart() override;
};

}  // namespace General::UI_Scripts
