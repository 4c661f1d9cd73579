#pragma once

#include "content/physics_layers.h"
#include "content/templates/run_templates.h"
#include "platform/core/template.h"
#include "shooting/door_type1_controller.h"
#include "shooting/door_type2_controller.h"
#include "shooting/gate.h"

namespace content {

/// The projectile of one weapon kind: ProjectileController with its look, flight orientation
/// and spin, a spinning body child and a small box collider on the projectile layer. The same
/// template object is returned on every call, as the pool tells templates apart by address.
platform::TemplateRef ProjectileTemplate(StickmanKind kind);

/// An upgrade door of a type: trigger box, panel with two materials, posts, hit particles with a
/// coloured child, and the caption, step and value texts.
platform::TemplateRef UpgradeDoorTemplate(DoorType1Controller::DoorType type,
                                          float mainValue = 10.0f, float multiplyValue = 1.0f);

/// A weapon door of a type with its lock value: trigger box, hit particles and one info group
/// per weapon type (icon first, lock bar second), only the door's own group shown.
platform::TemplateRef WeaponDoorTemplate(DoorType2Controller::DoorGunType type,
                                         float lockValue = 10.0f);

/// A gate of a kind and property with its level and multiplier.
platform::TemplateRef GateTemplate(GateType type, GatePropertyType property, int level,
                                   int multiplier = 1);

/// A wall with its number of pushes: trigger box, the model and an animator with "Fall".
platform::TemplateRef WallTemplate(int health = 3);

/// A spinning obstacle: sphere trigger and a spinning bar.
platform::TemplateRef SpinningObstacleTemplate();

/// A money piece tagged "Money", which the crowd collects.
platform::TemplateRef MoneyCollectableTemplate();

/// A star collectable.
platform::TemplateRef StarCollectableTemplate();

}  // namespace content
