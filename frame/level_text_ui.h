#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class Text;
}

namespace Reusable::UI {

/// Writes the current and next level numbers into UI texts once, on creation.
class LevelTextUI : public platform::Component {
public:
    /// Put before the number in currentLevelTexts and nextLevelTexts.
    std::string textPrefix = "Level ";
    /// Texts that get the current level number alone.
    std::vector<platform::Handle<platform::Text>> currentLevelNumberOnlyTexts;
    /// Texts that get the next level number alone.
    std::vector<platform::Handle<platform::Text>> nextLevelNumberOnlyTexts;
    /// Texts that get the prefix and the current level number.
    std::vector<platform::Handle<platform::Text>> currentLevelTexts;
    /// Texts that get the prefix and the next level number.
    std::vector<platform::Handle<platform::Text>> nextLevelTexts;
    /// The level number shown as current.
    int currentLevel = 1;

    void OnCreate() override;

private:
    void Fill(const std::vector<platform::Handle<platform::Text>>& texts, bool withPrefix,
              int number);

    std::string builder_;
};

}  // namespace Reusable::UI
