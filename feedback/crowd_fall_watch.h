#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/handle.h"
#include "run/formation_controller.h"
#include "run/player_controller.h"
#include "run/stickman_controller.h"

namespace General {

/// Tells which crowd members of the last frame have fallen since: it keeps a copy of the
/// crowd's member list, as a fallen stickman leaves that list in the step it falls.
class CrowdFallWatch {
public:
    /// Makes room for `members` crowd members, so a growing crowd does not make the copy grow
    /// during the run.
    void Reserve(std::size_t members) { members_.reserve(members); }

    /// Calls `fallen(stickman)` for every member of the last call that is dead now, then
    /// copies the crowd's current members for the next call.
    template <class Fn>
    void Step(const PlayerController* crowd, Fn&& fallen) {
        for (const auto& member : members_) {
            const StickmanController* stickman = member.Get();
            if (stickman && stickman->isDead()) fallen(*stickman);
        }
        members_.clear();
        if (const FormationController* formation =
                crowd ? crowd->formationController.Get() : nullptr)
            members_.assign(formation->activeStickmans.begin(), formation->activeStickmans.end());
    }

private:
    std::vector<platform::Handle<StickmanController>> members_;
};

}  // namespace General
