/*
 * Fills the level number texts once from the saved global counter. The save system must be
 * published before this component is created; otherwise the texts show level 1.
 */
#include "frame/level_text_ui.h"

#include "economy/number_format.h"
#include "frame/level_counter.h"
#include "frame/save_system.h"
#include "platform/ui/text.h"

namespace Reusable::UI {

void LevelTextUI::OnCreate() {
    const auto* save = Save::SaveSystem::Instance();
    currentLevel = save ? save->currentLevel : 1;
    Fill(currentLevelTexts, true, currentLevel);
    // Next stops at the largest int, where both numbers are then equal.
    Fill(nextLevelTexts, true, Save::LevelCounter::Next(currentLevel));
    Fill(currentLevelNumberOnlyTexts, false, currentLevel);
    Fill(nextLevelNumberOnlyTexts, false, Save::LevelCounter::Next(currentLevel));
}

void LevelTextUI::Fill(const std::vector<platform::Handle<platform::Text>>& texts, bool withPrefix,
                       int number) {
    for (const auto& text : texts) {
        // Unassigned or destroyed texts are skipped.
        if (!text) continue;
        builder_.clear();
        if (withPrefix) builder_ += textPrefix;
        builder_ += NumberFormat::Integer(number);
        text->SetText(builder_);
    }
}

}  // namespace Reusable::UI
