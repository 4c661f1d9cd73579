#pragma once

#include <string>

#include "platform/core/template.h"

namespace platform {
class SceneObject;
}

/// Configuration of one upgrade item: its name, value line, price line, maximum level and the
/// look of its button.
class IncrementalItem {
public:
    /// Display name of the item and the prefix of its stored level key.
    std::string _name;
    /// Value at level 1.
    float InitialValue = 0.0f;
    /// Level shown on the button template by ChangeButtonText (not the stored level).
    int Level = 1;
    /// Value added per level above 1.
    float _increaseValuePerLevel = 0.0f;
    /// Level at which the item counts as maxed.
    float _maxLevel = 1.0f;
    /// Price at level 1.
    float _initialPrice = 0.0f;
    /// Price added per level above 1.
    float _increasePricePerLevel = 0.0f;
    /// The button template of this item (carries an IncrementalButton).
    platform::TemplateRef ButtonUI;
    /// Sprite name of the button's background.
    std::string BackGroundImage;
    /// Sprite name of the button's icon.
    std::string FrontImage;

    /// Display name.
    const std::string& Name() const { return _name; }
    /// Value added per level above 1.
    float IncreaseValuePerLevel() const { return _increaseValuePerLevel; }
    /// Level at which the item counts as maxed.
    float MaxLevel() const { return _maxLevel; }
    /// Price at level 1.
    float InitialPrice() const { return _initialPrice; }
    /// Price added per level above 1.
    float IncreasePricePerLevel() const { return _increasePricePerLevel; }

    /// Gives the button template this item's images and texts.
    void ChangeButton();
    /// The template's own image shows BackGroundImage, its icon FrontImage.
    void ChangeButtonUIImage();
    /// The template's title shows the name, its level text "Level " and Level.
    void ChangeButtonText();

private:
    void WrapTemplate();
    void ApplyVisuals(platform::SceneObject& button) const;

    platform::TemplateRef baseButtonUI_;
    bool images_ = false;
    bool texts_ = false;
};
