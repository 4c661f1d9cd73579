/*
 * Manages a renderer's material slots with copy on first access: a slot holds a shared asset until
 * material() replaces it with a private instance. slots_ and owned_ must stay equal in length, as
 * owned_ marks which slots are private. Assigning shared materials clears those marks, so the next
 * access copies again.
 */
#include "platform/render/renderer.h"

#include <stdexcept>

#include "platform/core/transform.h"
#include "platform/render/render_pipeline.h"

namespace platform {

MaterialRef Renderer::sharedMaterial() const {
    return slots_.empty() ? nullptr : slots_[0];
}

void Renderer::SetSharedMaterial(MaterialRef material) {
    if (slots_.empty()) {
        slots_.push_back(std::move(material));
        owned_.push_back(false);
        return;
    }
    slots_[0] = std::move(material);
    owned_[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialRef> materials) {
    slots_.assign(std::make_move_iterator(materials.begin()),
                  std::make_move_iterator(materials.end()));
    owned_.assign(slots_.size(), false);
}

void Renderer::CopySharedMaterials(std::span<const MaterialRef> materials) {
    slots_.assign(materials.begin(), materials.end());
    owned_.assign(slots_.size(), false);
}

Material& Renderer::material(int slot) {
    // Lets slot 0 work on a renderer without slots; any other index still throws below.
    if (slots_.empty() && slot == 0) SetSharedMaterial(nullptr);
    if (slot < 0 || slot >= materialCount()) {
        throw std::out_of_range("Renderer has no material slot " + std::to_string(slot));
    }
    const auto i = static_cast<std::size_t>(slot);
    if (!owned_[i]) {
        // A null slot gets a default material, as there is nothing to copy.
        slots_[i] = slots_[i] ? slots_[i]->Instantiate() : std::make_shared<Material>();
        owned_[i] = true;
    }
    return *slots_[i];
}

void Renderer::SetMaterial(const Material& material) {
    SetSharedMaterial(std::make_shared<Material>(material));
    // Must follow SetSharedMaterial, which clears the mark; without it material() would copy this
    // private copy again.
    owned_[0] = true;
}

std::span<const MaterialRef> Renderer::materials() {
    // Called for its side effect of making each slot private. Afterwards sharedMaterials() shows
    // these copies too, since both return slots_.
    for (int i = 0; i < materialCount(); ++i) material(i);
    return slots_;
}

bool Renderer::HasOwnMaterial(int slot) const {
    return slot >= 0 && slot < materialCount() && owned_[static_cast<std::size_t>(slot)];
}

Bounds Renderer::bounds() const {
    return Bounds(transform().position(), glm::vec3(0.0f));
}

void Renderer::CollectDrawItems(DrawList&) const {}

void Renderer::OnEnable() {
    RenderPipeline::Of(engine()).renderers().Add(*this);
}

void Renderer::OnDisable() {
    RenderPipeline::Of(engine()).renderers().Remove(*this);
}

}  // namespace platform
