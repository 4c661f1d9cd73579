#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "endgame/damage_number_prop.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace General {

/// Shows the money popups of the end run-out.
class DamageNumberManager : public platform::Component {
public:
    /// The live manager, or nullptr.
    static DamageNumberManager* instance();

    /// Popup templates; only the first is used.
    std::vector<DamageNumberProp> damageNumberList;

    /// Shows `value` as "12.5 $" at a world position.
    void SpawnDamageNumberEndGameMoney(float value, const glm::vec3& targetPos);
    /// The popup text for a money value: one decimal, then " $".
    static std::string FormatEndGameMoney(float value);

    /// Becomes the live manager, or removes itself when another one is live.
    void OnCreate() override;
    /// Developer key E shows a popup of 2 at the world origin.
    void OnUpdate() override;

private:
    static platform::Handle<DamageNumberManager>& Slot();
};

}  // namespace General
