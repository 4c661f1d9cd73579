#pragma once

namespace Reusable::Managers {

/// Level content asset: which of the game manager's level templates this level plays.
struct LevelType1 {
    /// Position of this level's template in the game manager's list of level templates.
    int levelIndex = 0;
};

}  // namespace Reusable::Managers
