#pragma once

#include <string_view>

namespace Reusable::Save {

/// Keys of the stored level counters.
struct PlayerPrefConstants {
    /// Key of the global level counter.
    static constexpr std::string_view CURRENT_LEVEL_KEY = "CURRENT_LEVEL";
    /// Prefix of the per-kind level counter keys (followed by the LevelType value).
    static constexpr std::string_view GAME_TYPE_KEY = "GAME_TYPE_";
    /// Reserved prefix; nothing is stored under it.
    static constexpr std::string_view GAME_ACTIVE_STATUS_KEY = "GAME_ACTIVE_STATUS_";
};

}  // namespace Reusable::Save
