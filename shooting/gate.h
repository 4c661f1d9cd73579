#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/render/material.h"

namespace platform {
class Renderer;
class Text;
}  // namespace platform

/// Whether a gate shows its multiplier.
enum class GateType { WealthShooterGate = 0, NonWealthShooterGate = 1 };

/// Which caption a gate shows.
enum class GatePropertyType { FireRate = 0, FireRange = 1 };

/// A decorated frame on the track showing a property, a signed level and (for one kind) a
/// signed multiplier, green or red by the level's sign. Nothing passing through changes it.
class Gate : public platform::Component {
public:
    /// Whether the gate shows its multiplier.
    GateType gateType = GateType::WealthShooterGate;
    /// Which caption the gate shows.
    GatePropertyType gatePropertyType = GatePropertyType::FireRate;
    /// Signed level shown on the gate.
    int gateLevel = 0;
    /// Signed multiplier shown on the gate.
    int gateMultiplier = 0;
    /// Caption, level and multiplier texts.
    platform::Handle<platform::Text> gateInfoText;
    platform::Handle<platform::Text> gateLevelText;
    platform::Handle<platform::Text> gateMultiplierText;
    /// The frame around the multiplier text.
    platform::Handle<platform::SceneObject> multiplierHolderObject;
    /// The gate's frame and its curtain.
    platform::Handle<platform::Renderer> gateCoreModel;
    platform::Handle<platform::Renderer> gateCurtainModel;
    /// Frame and curtain materials for a level at zero or above, and for a negative one.
    platform::MaterialRef greenMat;
    platform::MaterialRef greenCurtainMat;
    platform::MaterialRef redMat;
    platform::MaterialRef redCurtainMat;

    /// The signed level shown on the gate.
    int GateLevel() const { return gateLevel; }
    /// The caption of a property ("Fire Rate", "Fire Range").
    static std::string_view Caption(GatePropertyType type);

    /// Sets texts and materials once.
    void StartSettings();
    /// Writes the caption and the multiplier.
    void SetInfoText();
    /// Writes the level and picks the materials by its sign.
    void SetGateLevel();

    void OnStart() override;
};
