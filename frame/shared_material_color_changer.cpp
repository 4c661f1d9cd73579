/*
 * Chooses a colour from the list by a running counter and writes it to the holder's shared
 * material, at start and on each developer step.
 */
#include "frame/shared_material_color_changer.h"

#include "frame/cyclic_index.h"
#include "frame/save_system.h"
#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace Reusable::Utils {

void SharedMaterialColorChanger::OnStart() {
    const auto* save = Save::SaveSystem::Instance();
    colorCounter = save ? save->currentLevel : 1;
    ApplyColor();
}

void SharedMaterialColorChanger::OnSettingsChanged() {
    if (!updateColor) return;
    // Cleared before the holder check, so each request is used up even when it ends in the
    // warning.
    updateColor = false;
    if (!sharedMaterialHolder) {
        engine().log().Warning(
            "Shared material holder is null! Assign an object with a mesh renderer component!");
        return;
    }
    colorCounter += 1;
    ApplyColor();
}

void SharedMaterialColorChanger::ApplyColor() {
    // An empty list must stop here: otherwise CyclicIndex would get a count of zero.
    if (!sharedMaterialHolder || !colors || colors->items.empty()) return;
    const platform::MaterialRef material = sharedMaterialHolder->sharedMaterial();
    if (!material) return;
    const int count = static_cast<int>(colors->items.size());
    const int index = CyclicIndex(colorCounter, count);
    material->SetColor(colorId_, colors->items[static_cast<std::size_t>(index)]);
}

}  // namespace Reusable::Utils
