#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace platform {
class Image;
}

class IncrementalManager;

/// The component on each upgrade button: which item it buys and the parts it shows.
class IncrementalButton : public platform::Component {
public:
    /// Whom a click calls.
    platform::Handle<IncrementalManager> _incrementalManager;
    /// The item index of this button.
    int index = 0;
    /// Holds the icon image.
    platform::Handle<platform::SceneObject> FrontImageObj;
    /// Item name text.
    platform::Handle<platform::SceneObject> TitleText;
    /// "Level " and a number.
    platform::Handle<platform::SceneObject> LevelText;
    /// Price text.
    platform::Handle<platform::SceneObject> PriceText;
    /// Coin icon next to the price.
    platform::Handle<platform::SceneObject> MoneyImage;
    /// Shown when the item is maxed.
    platform::Handle<platform::SceneObject> MaxText;
    /// Progress fill of the progress item.
    platform::Handle<platform::Image> FilledImage;

    /// A click: a purchase attempt for this button's item.
    void OnClick();
    /// Sets whom a click calls.
    void SetIncrementalManager(IncrementalManager* manager);

    void OnEnable() override;
    void OnDisable() override;
};
