// Builders of the level scene's screen UI: the helpers every screen element is made with, the
// settings button and panel, the tutorial overlay, the opening win and fail panels and the
// developer tools.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/core/scene_object.h"

namespace platform {
class Button;
class Scene;
class Text;
class TouchSurface;
}  // namespace platform

namespace Reusable::UI {
class LevelTextUI;
}

namespace content {

/// Name of the in-game button that opens the settings panel.
inline constexpr const char* kSettingsButtonName = "SettingsButton";
/// Name of the settings panel's haptics toggle.
inline constexpr const char* kHapticButtonName = "HapticButton";
/// Name of the settings panel's sound toggle.
inline constexpr const char* kSoundButtonName = "SoundButton";
/// Name of the button that closes the settings panel.
inline constexpr const char* kSettingsCloseButtonName = "SettingsCloseButton";
/// Name of the object whose activity is the open settings panel.
inline constexpr const char* kSettingsPanelName = "SettingsPanel";
/// Name of the tutorial overlay (TutorialManager's Panel).
inline constexpr const char* kTutorialPanelName = "TutorialPanel";
/// Name of the tutorial's hold-and-drag hint.
inline constexpr const char* kHoldAndDragHintName = "HoldAndDrag";
/// Name of the tutorial hand (TutorialManager's handImage).
inline constexpr const char* kTutorialHandName = "TutorialHand";
/// Name of the object carrying the developer tools (built in developer mode only).
inline constexpr const char* kDeveloperToolsName = "DeveloperTools";

namespace ui {

/// A text child centred at `position` in a 600x90 rectangle, font size 56.
platform::Text& TextUi(platform::SceneObject& parent, const std::string& name, glm::vec2 position,
                       const std::string& text = "");

/// A 420x160 button child drawn with `sprite`, its caption a text child named "Caption".
platform::Button& ButtonUi(platform::SceneObject& parent, const std::string& name,
                           glm::vec2 position, const std::string& caption, const char* sprite);

/// Pins a UI element to a point of its parent (fractions of its rectangle), `position` from
/// there. The places are those of the reference 1080x1920 screen; pinned to an edge, an element
/// keeps its distance to that edge on wider and taller screens.
void Pin(platform::SceneObject& object, glm::vec2 anchor, glm::vec2 position);

/// Makes a UI element cover its whole parent and follow its edges.
void Stretch(platform::SceneObject& object);

/// A screen-overlay canvas laid out for the portrait 1080x1920 reference screen, drawn and
/// pressed above canvases of a lower `order`.
platform::SceneObject& ScreenCanvas(platform::Scene& scene, const char* name, int order);

}  // namespace ui

/// What tells a win panel from a fail panel.
struct EndPanelLook {
    /// Words in the top bar.
    const char* title;
    /// Colour of the top bar.
    glm::vec4 barColor;
    /// Name, caption and sprite of the panel's one button.
    const char* buttonName;
    const char* caption;
    const char* buttonSprite;
    /// Line under the level number.
    const char* message;
    /// Tint of the three coins of the reward row: gold for a win, greyed for what a loss
    /// missed.
    glm::vec4 coinTint;
};

/// Fills an end canvas with its opening panel (PanelBehaviour): a background panel, a top bar
/// holding the title that drops in, the level number (filled in by `levelTexts`), the reward
/// coins and the message that grow in, and the button, shown once the opening has ended.
/// Returns the button.
platform::Button& BuildEndPanel(platform::SceneObject& canvas, const EndPanelLook& look,
                                Reusable::UI::LevelTextUI& levelTexts);

/// The settings button (a gear, top left under the level texts' band) on `inGameCanvas`, and
/// the settings canvas above every other canvas: a dimmed backdrop that takes every press, the
/// panel with its title, the haptics toggle (SettingsControl) and the close button. The button
/// hides when the level is completed or failed.
void BuildSettings(platform::Scene& scene, platform::SceneObject& inGameCanvas);

/// The tutorial: its overlay canvas with the four hints, the tutorial hand gliding across the
/// track ahead of `followTarget` (the crowd's forward object), and its start on the first level
/// of a save that has not finished it; the player's first drag on `surface` ends it for good.
void BuildTutorial(platform::Scene& scene, platform::TouchSurface& surface,
                   platform::SceneObject& followTarget);

/// The developer tools: screenshots at the store sizes on key P, and key N to complete the
/// level. They act only in developer mode.
void BuildDeveloperTools(platform::Scene& scene);

}  // namespace content
