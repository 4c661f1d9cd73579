#pragma once

#include "content/content_data.h"

namespace content {

/// The pass through the repeat cycle that level counter `counter` plays: 0 while the counter is
/// within the first-play list (or there is no repeat list), then 1 for the first pass through
/// the repeat list, 2 for the second, and so on.
int RepeatCycle(const Tuning& tuning, int counter);

/// A copy of `layout` made harder for `cycle` as `scaling` says (see RepeatScaling); cycle 0
/// gives the layout unchanged.
LevelLayout LayoutForCycle(const LevelLayout& layout, const RepeatScaling& scaling, int cycle);

}  // namespace content
