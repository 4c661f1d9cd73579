#include "feedback/settings_control.h"

#include "feedback/haptic.h"
#include "feedback/haptic_manager.h"
#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/storage/preference_store.h"

namespace General::UI_Scripts {

namespace {

constexpr const char* kHapticAllowedKey = "isHapticAllowed";

}  // namespace

void SettingsControl::OnStart() {
    isHapticAllowed = engine().prefs().GetInt(kHapticAllowedKey, 1) == 1;
    UpdateButton();
    isSoundOn = engine().prefs().GetInt(kSoundOnKey, 1) == 1;
    UpdateSoundButton();
}

void SettingsControl::SoundButtonFunc() {
    isSoundOn = !isSoundOn;
    UpdateSoundButton();
}

// The audio service mutes at once, music included; the toggle runs from the scene's first
// frame, before any sound of that frame reaches the speakers.
void SettingsControl::UpdateSoundButton() {
    if (platform::Image* image = SoundImage.Get()) {
        image->SetSprite(isSoundOn ? SoundOnSprite : SoundOffSprite);
    }
    if (platform::Text* text = soundText.Get()) {
        text->SetText(isSoundOn ? "Sound On" : "Sound Off");
    }
    engine().prefs().SetInt(kSoundOnKey, isSoundOn ? 1 : 0);
    engine().GetOrAddSystem<platform::audio::AudioService>().SetMuted(!isSoundOn);
}

void SettingsControl::HapticButtonFunc() {
    isHapticAllowed = !isHapticAllowed;
    UpdateButton();
}

void SettingsControl::UpdateButton() {
    if (platform::Image* image = HapticImage.Get()) {
        image->SetSprite(isHapticAllowed ? HapticOnSprite : HapticOffSprite);
    }
    if (platform::Text* text = hapticText.Get()) {
        text->SetText(isHapticAllowed ? "Haptic On" : "Haptic Off");
    }
    engine().prefs().SetInt(kHapticAllowedKey, isHapticAllowed ? 1 : 0);
    if (HapticManager* manager = HapticManager::instance())
        manager->HapticAllowed = isHapticAllowed;
    // The manager hands its switch to the service only when it starts, which may come before
    // this toggle's start; set the service's switch too, so a player who switched haptics off
    // feels no pulse from the first frame on, and a press takes effect at once.
    if (auto* haptic = Reusable::Singleton::Haptic::Instance()) haptic->IsEnabled(isHapticAllowed);
}

}  // namespace General::UI_Scripts
