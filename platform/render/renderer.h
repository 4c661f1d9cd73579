#pragma once

#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/bounds.h"
#include "platform/render/draw_list.h"
#include "platform/render/material.h"

namespace platform {

/// Base of everything drawn: a list of material slots and a world bounding box. The renderer is
/// drawn while the component is enabled and its object active (the component's enabled flag is
/// the renderer's enabled flag).
///
/// Shared materials are assets other renderers may use too; material() and materials() give
/// the renderer's own copies, made from the shared ones on first access, so changing them
/// leaves the shared assets and every other renderer unchanged.
class Renderer : public Component {
public:
    /// The material of the first slot as shared (null when there are no slots).
    MaterialRef sharedMaterial() const;
    /// Puts a shared material in the first slot (creating the slot if there is none).
    void SetSharedMaterial(MaterialRef material);
    /// Every slot's material as shared.
    const BlockVector<MaterialRef>& sharedMaterials() const { return slots_; }
    /// Replaces every slot with shared materials.
    void SetSharedMaterials(std::vector<MaterialRef> materials);
    /// Replaces every slot with copies of the shared materials in `materials` (the list itself
    /// stays with the caller, so a look shared by many renderers is not copied first).
    void CopySharedMaterials(std::span<const MaterialRef> materials);

    /// The renderer's own copy of the first slot's material, made on first access. A renderer
    /// without slots gets one slot with a fresh default material.
    Material& material() { return material(0); }
    /// The renderer's own copy of a slot's material; an index past the slots throws
    /// std::out_of_range.
    Material& material(int slot);
    /// Gives the renderer its own copy of `material` in the first slot; `material` itself is
    /// never changed through this renderer.
    void SetMaterial(const Material& material);
    /// Own copies of every slot (made on first access).
    std::span<const MaterialRef> materials();
    /// Number of material slots.
    int materialCount() const { return static_cast<int>(slots_.size()); }
    /// True when the slot's material is this renderer's own copy.
    bool HasOwnMaterial(int slot) const;

    /// World-space bounding box of what is drawn.
    virtual Bounds bounds() const;
    /// Adds what this renderer draws this frame to `out` (nothing by default).
    virtual void CollectDrawItems(DrawList& out) const;

    /// Joins the render pipeline's renderers (subclasses that override it call it too).
    void OnEnable() override;
    /// Leaves the render pipeline's renderers.
    void OnDisable() override;
    /// Slot in the pipeline's registry (-1 when not in it); kept by the registry.
    int registrySlot = -1;

private:
    // In the block allocator: renderers made in play (projectiles, pieces) bring theirs along.
    BlockVector<MaterialRef> slots_;
    BlockVector<bool> owned_;
};

}  // namespace platform
