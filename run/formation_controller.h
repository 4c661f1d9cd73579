#pragma once

#include <map>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

class StickmanController;

/// The crowd's formation: fixed slot transforms, which of them are free, and the list of the
/// crowd's members in the order they joined.
class FormationController : public platform::Component {
public:
    /// Free flag and slot object of one slot.
    using SlotEntry = std::pair<bool, platform::Handle<platform::SceneObject>>;

    /// The formation's reference point; its world x is the centre of the sideways limits.
    platform::Handle<platform::SceneObject> StageTarget;
    /// The slots, in slot order (set in the editor).
    std::vector<platform::Handle<platform::SceneObject>> formationPositionsEmpty;
    /// The crowd's members, in the order they got their slots.
    std::vector<platform::Handle<StickmanController>> activeStickmans;

    /// Takes the lowest free slot for the stickman and enrols it; nullptr when none is free.
    platform::Transform* GetPoint(StickmanController* stickmanController);
    /// Takes the stickman out of the member list and frees every slot that is `parent`.
    void DeletePoint(StickmanController* stickmanController, const platform::Transform* parent);
    /// Puts the new stickman at the old one's place in the member list.
    void OverRidePoint(StickmanController* oldStickman, StickmanController* newStickman);
    /// Sends every member back to its slot after the stage.
    void StickmansMoveToGang();
    /// The number of members.
    int GetActiveStickman() const { return static_cast<int>(activeStickmans.size()); }
    /// True when slot `index` is free.
    bool IsSlotFree(int index) const;

    void OnCreate() override;

private:
    std::vector<int> indexs_;
    std::map<int, SlotEntry> parentDictionary_;
};
