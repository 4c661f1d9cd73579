/*
 * Answers a creation request with the shared reminder, building no content.
 */
#include "frame/level3_creator.h"

#include "frame/level_creator.h"

namespace Reusable::Managers {

void Level3Creator::CreateLevel() {
    LogCreateLevelReminder();
}

}  // namespace Reusable::Managers
