/*
 * Hands level creation to the shared reminder and builds no content.
 */
#include "frame/level2_creator.h"

#include "frame/level_creator.h"

namespace Reusable::Managers {

void Level2Creator::CreateLevel() {
    LogCreateLevelReminder();
}

}  // namespace Reusable::Managers
