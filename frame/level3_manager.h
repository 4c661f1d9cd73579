#pragma once

#include "frame/direct_index_level_manager.h"
#include "frame/level3_creator.h"

namespace Reusable::Managers {

/// Level manager of the third level kind.
class Level3Manager : public DirectIndexLevelManager<Level3Manager, Level3Creator> {};

}  // namespace Reusable::Managers
