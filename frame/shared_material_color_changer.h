#pragma once

#include <memory>

#include "frame/color_list.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/material.h"

namespace platform {
class MeshRenderer;
}

namespace Reusable::Utils {

/// Tints a shared material with the colour picked by the level number, so every object that
/// uses the material changes colour.
class SharedMaterialColorChanger : public platform::Component {
public:
    /// Developer switch: step to the next colour when settings change.
    bool updateColor = false;
    /// Renderer whose shared material is tinted.
    platform::Handle<platform::MeshRenderer> sharedMaterialHolder;
    /// The colours to pick from.
    std::shared_ptr<const Managers::ColorList> colors;
    /// The number the colour is picked by (the level at start).
    int colorCounter = 0;

    void OnStart() override;
    void OnSettingsChanged() override;

private:
    void ApplyColor();

    // Resolved with the component, so a developer step before the first frame tints too.
    int colorId_ = platform::Material::PropertyToID("_BaseColor");
};

}  // namespace Reusable::Utils
