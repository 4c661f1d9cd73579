#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/handle.h"
#include "run/formation_controller.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"

namespace General {

/// Tells which crowd members of the last frame have fallen since. A fallen stickman leaves the
/// crowd's member list in the step it falls, so the watch keeps its own copy of the list; it
/// takes a new copy only when the list has changed, which the crowd shows without a compare:
/// a member joins only at the end of the list (the count grows), and one leaves or gives way
/// only by dying, by being destroyed or by being replaced in a weapon swap, each of which
/// marks the member itself. While the count holds and no member of the copy is marked, the
/// list is still the copy, so a frame without a change only reads the members' marks.
class CrowdFallWatch {
public:
    /// Makes room for `members` crowd members, so a growing crowd does not make the copy grow
    /// during the run.
    void Reserve(std::size_t members) { members_.reserve(members); }

    /// Calls `fallen(stickman)` for every member of the last call that is dead now, in member
    /// order, then keeps the crowd's current members for the next call.
    template <class Fn>
    void Step(const PlayerController* crowd, Fn&& fallen) {
        const FormationController* formation = crowd ? crowd->formationController.Get() : nullptr;
        bool changed = !formation || formation->activeStickmans.size() != members_.size();
        for (const auto& member : members_) {
            const StickmanController* stickman = member.Get();
            if (!stickman) {
                changed = true;
            } else if (stickman->isDead()) {
                fallen(*stickman);
                changed = true;
            } else if (stickman->IsReplaced() || stickman->IsDestroying()) {
                changed = true;
            }
        }
        if (!changed) return;
        members_.clear();
        if (formation)
            members_.assign(formation->activeStickmans.begin(), formation->activeStickmans.end());
    }

private:
    std::vector<platform::Handle<StickmanController>> members_;
};

}  // namespace General
