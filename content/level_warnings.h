#pragma once

#include "content/content_data.h"
#include "content/content_error.h"

namespace content {

/// The track's door width (the door templates' trigger), which the door-pair check reads.
inline constexpr float kDoorWidth = 2.2f;

/// Places where a level that loads cannot play as designed, each named by its file and field:
/// - a wall whose pushes take longer than kWallWarnSeconds to break it (each push throws the
///   crowd 3 units back, and the crowd must run them again);
/// - a stage tube the fire head cannot reach: outside the leader's sideways limits in the
///   stage, widened by the head's and the tube's half widths;
/// - a pair of doors side by side (within 1 unit along the track) that a crowd running down
///   the middle touches both of: before the stage a crowd of one, after it the crowd the
///   stage's lbs can make in its cheapest tube (patrolling doors are left out).
/// Nothing here stops the game from loading the level.
ContentErrors LevelWarnings(const GameContent& content);

/// Seconds of pushes above which a wall counts as one no crowd breaks in a level's time.
inline constexpr float kWallWarnSeconds = 12.0f;

}  // namespace content
