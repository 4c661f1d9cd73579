#include "run/formation_controller.h"

#include <algorithm>

#include "run/stickman_controller.h"

namespace {

// Members a crowd may have past its slots: replacements of stickmen that died in the swap.
constexpr std::size_t kSpareMembers = 16;

}  // namespace

void FormationController::OnCreate() {
    // Members fill the slots (and a few join past them, see OverRidePoint): room for all now.
    activeStickmans.reserve(formationPositionsEmpty.size() + kSpareMembers);
    for (int i = 0; i < static_cast<int>(formationPositionsEmpty.size()); ++i) {
        parentDictionary_[i] = SlotEntry(true, formationPositionsEmpty[i]);
    }
}

platform::Transform* FormationController::GetPoint(StickmanController* stickmanController) {
    const int count = static_cast<int>(parentDictionary_.size());
    for (int i = 0; i < count; ++i) {
        SlotEntry& entry = parentDictionary_[i];
        if (!entry.first) continue;
        entry.first = false;
        activeStickmans.emplace_back(stickmanController);
        platform::SceneObject* slot = entry.second.Get();
        return slot ? &slot->transform() : nullptr;
    }
    return nullptr;
}

void FormationController::DeletePoint(StickmanController* stickmanController,
                                      const platform::Transform* parent) {
    auto it =
        std::find_if(activeStickmans.begin(), activeStickmans.end(),
                     [stickmanController](const auto& h) { return h.Get() == stickmanController; });
    if (it != activeStickmans.end()) activeStickmans.erase(it);
    if (!parent) return;
    for (auto& [index, entry] : parentDictionary_) {
        platform::SceneObject* slot = entry.second.Get();
        if (slot && &slot->transform() == parent) entry.first = true;
    }
}

// A new stickman whose predecessor is not a member (it died meanwhile) still joins the crowd:
// it is appended, so it counts and is sent back to its slot after the stage.
void FormationController::OverRidePoint(StickmanController* oldStickman,
                                        StickmanController* newStickman) {
    auto it = std::find_if(activeStickmans.begin(), activeStickmans.end(),
                           [oldStickman](const auto& h) { return h.Get() == oldStickman; });
    if (it != activeStickmans.end()) {
        *it = newStickman;
    } else {
        activeStickmans.emplace_back(newStickman);
    }
}

void FormationController::StickmansMoveToGang() {
    // Indexed walk: MoveToGang never changes the list, but a copy would allocate.
    for (std::size_t i = 0; i < activeStickmans.size(); ++i) {
        if (StickmanController* stickman = activeStickmans[i].Get()) stickman->MoveToGang();
    }
}

bool FormationController::IsSlotFree(int index) const {
    auto it = parentDictionary_.find(index);
    return it != parentDictionary_.end() && it->second.first;
}
