#include "frame/background_color_change.h"

#include "frame/cyclic_index.h"
#include "frame/save_system.h"
#include "platform/render/mesh_renderer.h"

namespace Reusable::Utils {

int BackgroundColorChange::MaterialIndexForLevel(int level) const {
    const int count = static_cast<int>(bgMaterials.size());
    if (count == 0 || levelCountToChangeColor <= 0) return 0;
    const int step = level / levelCountToChangeColor;
    return CyclicIndex(step, count);
}

void BackgroundColorChange::OnStart() {
    if (bgMaterials.empty()) return;
    const auto* save = Save::SaveSystem::Instance();
    const int level = save ? save->currentLevel : 1;
    const auto& material = bgMaterials[static_cast<std::size_t>(MaterialIndexForLevel(level))];
    // The renderer gets its own copy, so other users of the material keep their look.
    if (mr && material) mr->SetMaterial(*material);
}

}  // namespace Reusable::Utils
