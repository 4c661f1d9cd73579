#pragma once

#include "frame/direct_index_level_manager.h"
#include "frame/level2_creator.h"

namespace Reusable::Managers {

/// Level manager of the second level kind.
class Level2Manager : public DirectIndexLevelManager<Level2Manager, Level2Creator> {};

}  // namespace Reusable::Managers
