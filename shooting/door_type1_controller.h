#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class ParticleEffect;
class Renderer;
class Text;
}  // namespace platform

/// An upgrade door: projectiles raise (or lower) its value, and the first stickman that walks
/// through hands value / 15 to one of the crowd's bonuses; then the door sinks away.
class DoorType1Controller : public platform::Component {
public:
    /// Which bonus the door gives.
    enum class DoorType { FireRate = 0, FireRange = 1, Damage = 2 };

    /// Which bonus the door gives (set in the editor).
    DoorType doorType = DoorType::FireRate;
    /// The door's value, shown on the door.
    float mainValue = 10.0f;
    /// Value added per unit of projectile power.
    float multiplyValue = 1.0f;
    /// False once a stickman has passed.
    bool isDoorOpen = true;
    /// The door panel: material 0 is the panel colour, material 1 the translucent overlay.
    platform::Handle<platform::Renderer> doorIc;
    /// The two posts.
    platform::Handle<platform::Renderer> doorStick1;
    platform::Handle<platform::Renderer> doorStick2;
    /// Played on every hit; its first child effect is coloured with it.
    platform::Handle<platform::ParticleEffect> healParticle;
    /// Solid and translucent colours of a negative value.
    glm::vec4 redColor{0.9f, 0.2f, 0.2f, 1.0f};
    glm::vec4 redAlphaColor{0.9f, 0.2f, 0.2f, 0.4f};
    /// Solid and translucent colours of a value at zero or above.
    glm::vec4 greenColor{0.2f, 0.85f, 0.3f, 1.0f};
    glm::vec4 greenAlphaColor{0.2f, 0.85f, 0.3f, 0.4f};
    /// The door's caption, its step and its value.
    platform::Handle<platform::Text> headerText;
    platform::Handle<platform::Text> multiplyText;
    platform::Handle<platform::Text> mainValueText;

    /// The caption of a door type ("Fire Rate", "Fire Range", "Damage").
    static std::string_view Caption(DoorType type);
    /// The bonus index PlayerController::SetIncrementalMultiply takes for this door (0, 1, -1).
    int GetValueTypeForPlayer() const;
    /// The bonus the door gives now: mainValue / 15.
    float GetValueForPlayer() const { return mainValue / 15.0f; }

    /// Writes caption, step and value.
    void SetCanvas();
    /// Colours panel, posts and particles green (value >= 0) or red.
    void SetColor();
    /// A projectile hit of `power`: particles, value, colour, pulse and a medium haptic.
    void Damage(float power);
    /// Adds multiplyValue x power to the value and shows it.
    void AddValue(float power);
    /// A short scale pulse, unless the door is already being tweened.
    void ScaleEffect();
    /// Closes the door for good: heavy haptic, collider off, sinks, destroyed 1 s later.
    void CloseTheDoor();

    void OnStart() override;
    void OnTriggerEnter(const platform::Contact& contact) override;
};
