#pragma once

#include <string>

namespace app {

struct BalanceReport;

/// The balance report as an SVG picture: two charts above each other, the money earned and
/// the peak crowd per level, one line per bot (means over the seeds), with their axes, level
/// numbers, a legend and the levels that can be lost marked.
std::string BalanceChartSvg(const BalanceReport& report);

}  // namespace app
