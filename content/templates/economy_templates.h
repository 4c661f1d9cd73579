#pragma once

#include "platform/core/template.h"

namespace content {

/// The scene's haptics: one object carrying the Haptic adapter and the HapticManager, whose
/// continuous pulse fires every `continuousInterval` seconds.
platform::TemplateRef HapticsTemplate(float continuousInterval = 0.1f);

/// The money counter for a screen canvas: a root with MoneyManager, its pulsing panel (coin
/// image and balance text) as child 0.
platform::TemplateRef MoneyCounterTemplate();

/// The two-button upgrade panel for a screen canvas: a root with UpgradeManager; child 0 the
/// panel with the money text and the add-member and income buttons, each with its level text,
/// price text and coin icon, and its click bound to the manager.
platform::TemplateRef UpgradePanelTemplate();

}  // namespace content
