// The floating feedback popups of a level: their looks and the manager that shows them, bound
// to what the crowd lives through.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/template.h"

namespace platform {
class Scene;
}  // namespace platform

namespace content {

/// Colours of the popups: money gold, bad news red, a door's bonus green and its malus red.
inline constexpr glm::vec4 kMoneyPopupColor{1.0f, 0.8f, 0.2f, 1.0f};
inline constexpr glm::vec4 kBadPopupColor{1.0f, 0.3f, 0.25f, 1.0f};
inline constexpr glm::vec4 kDoorBonusPopupColor{0.35f, 0.95f, 0.4f, 1.0f};
inline constexpr glm::vec4 kDoorMalusPopupColor{1.0f, 0.3f, 0.25f, 1.0f};

/// Seconds a popup lives and world units it rises meanwhile.
inline constexpr float kPopupSeconds = 1.0f;
inline constexpr float kPopupRise = 1.5f;

/// One popup look: a root with a NumberPopup (kPopupSeconds, kPopupRise) and child 0 "Text", a
/// world-space canvas scaled 0.01 like the doors' canvases, holding a Text of `color` and
/// `fontSize` canvas units that shows `text` until the popup is given its own.
platform::TemplateRef FeedbackPopupTemplate(const std::string& name, const glm::vec4& color,
                                            float fontSize, const std::string& text = "");

/// The money popup ("+12 $", gold).
platform::TemplateRef MoneyFeedbackTemplate();
/// The bad popup (red).
platform::TemplateRef BadFeedbackTemplate();
/// A door's bonus ("+0.4 Fire Rate", green).
platform::TemplateRef DoorBonusFeedbackTemplate();
/// A door's malus ("-0.3 Fire Range", red).
platform::TemplateRef DoorMalusFeedbackTemplate();
/// The bonus way at the run-out ("Bonus!").
platform::TemplateRef BonusWayFeedbackTemplate();
/// The positive reactions: "Great!", "Awesome!", "Nice!".
std::vector<platform::TemplateRef> PositiveFeedbackTemplates();
/// The negative reactions: "Oops!", "Ouch!".
std::vector<platform::TemplateRef> NegativeFeedbackTemplates();

/// The scene's popups and sounds: object "PopUps" with General::PopUpManager holding every
/// template above, General::PopUpBindings wired to it, and General::SoundBindings wired to the
/// game's sounds, which the first build renders into the engine's audio service
/// (RegisterGameSounds). The sounds add no object of their own to the scene.
platform::TemplateRef PopUpsTemplate();

/// Adds the popups (PopUpsTemplate) to a level scene; call it once, at the end of the build.
void BuildPopUps(platform::Scene& scene);

}  // namespace content
