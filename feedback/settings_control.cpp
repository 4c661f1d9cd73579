#include "feedback/settings_control.h"

#include "feedback/haptic.h"
#include "feedback/haptic_manager.h"
#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/storage/preference_store.h"

namespace General::UI_Scripts {

namespace {

constexpr const char* kHapticAllowedKey = "isHapticAllowed";

// How one toggle of the panel shows and keeps its choice: its sprite, its caption
// ("<label> On" or "<label> Off") and the stored 1 or 0 under `key`.
void ShowAndStore(bool on, const platform::Handle<platform::Image>& image,
                  const std::string& onSprite, const std::string& offSprite,
                  const platform::Handle<platform::Text>& text, const std::string& label,
                  const char* key, platform::PreferenceStore& prefs) {
    if (platform::Image* shown = image.Get()) shown->SetSprite(on ? onSprite : offSprite);
    if (platform::Text* caption = text.Get()) caption->SetText(label + (on ? " On" : " Off"));
    prefs.SetInt(key, on ? 1 : 0);
}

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
    ShowAndStore(isSoundOn, SoundImage, SoundOnSprite, SoundOffSprite, soundText, "Sound",
                 kSoundOnKey, engine().prefs());
    engine().GetOrAddSystem<platform::audio::AudioService>().SetMuted(!isSoundOn);
}

void SettingsControl::HapticButtonFunc() {
    isHapticAllowed = !isHapticAllowed;
    UpdateButton();
}

void SettingsControl::UpdateButton() {
    ShowAndStore(isHapticAllowed, HapticImage, HapticOnSprite, HapticOffSprite, hapticText,
                 "Haptic", kHapticAllowedKey, engine().prefs());
    if (HapticManager* manager = HapticManager::instance())
        manager->HapticAllowed = isHapticAllowed;
    // The manager hands its switch to the service only when it starts, which may come before
    // this toggle's start; set the service's switch too, so a player who switched haptics off
    // feels no pulse from the first frame on, and a press takes effect at once.
    if (auto* haptic = Reusable::Singleton::Haptic::Instance()) haptic->IsEnabled(isHapticAllowed);
}

}  // namespace General::UI_Scripts
