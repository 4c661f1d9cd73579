// The balance report's chart, written as plain SVG.
#include "app/balance_chart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/balance_report.h"

namespace app {

namespace {

constexpr double kWidth = 960.0;
constexpr double kPanelHeight = 300.0;
// The right margin is wide because Legend draws in it, starting 15 units past the frame. The gap
// holds the first panel's level numbers and the second panel's title.
constexpr double kLeft = 70.0, kRight = 140.0, kTop = 40.0, kGap = 70.0, kBottom = 40.0;

// Line and Legend both take their colours from here, so a bot's line and its key cannot differ.
// Black is the answer for a value outside the enum.
const char* BotColour(BotStyle bot) {
    switch (bot) {
        case BotStyle::Greedy:
            return "#2e7d32";
        case BotStyle::Centre:
            return "#1565c0";
        case BotStyle::Random:
            return "#ef6c00";
    }
    return "#000000";
}

// A round top for the value axis: 1, 2 or 5 times a power of ten, at least `value`.
double NiceCeiling(double value) {
    // Zero has no finite logarithm, and Y divides by the result, so an empty or all-zero chart
    // gets a top of 1.
    if (value <= 0.0) return 1.0;
    // For 340 the logarithm is about 2.53, so the power is 100; the steps try 100, 200 and 500,
    // and 500 is the first that reaches 340.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        if (step * power >= value) return step * power;
    }
    // A value is below ten times its power, so the loop has normally returned; this covers
    // rounding in log10 or pow.
    return 10.0 * power;
}

// One chart: a frame, the value grid, the level numbers and one line per bot.
struct Panel {
    // Both references are borrowed: the report and the level list must outlive the panel.
    const BalanceReport& report;
    const std::vector<int>& levels;
    double top;
    const char* title;
    // Picks the figure to plot from a row. It is a plain function pointer, so a lambda given here
    // cannot capture.
    double (*value)(const BalanceRow&);

    // Levels are spaced by their place in the list, not by their number. The span is 750, so three
    // levels stand at 70, 445 and 820. A single level goes in the middle, which also avoids
    // dividing by zero.
    double X(std::size_t i) const {
        const double span = kWidth - kLeft - kRight;
        return levels.size() < 2
                   ? kLeft + span / 2.0
                   : kLeft + span * static_cast<double>(i) / static_cast<double>(levels.size() - 1);
    }
    // SVG's y grows downwards, so the height is taken off the bottom edge. With top 40 and ceiling
    // 500, a value of 250 lands at 190.
    double Y(double v, double ceiling) const {
        return top + kPanelHeight - kPanelHeight * std::clamp(v / ceiling, 0.0, 1.0);
    }
    // Takes the highest value over every bot's rows, so the lines share one scale and can be
    // compared.
    double Ceiling() const {
        double most = 0.0;
        for (const BalanceRow& row : report.rows) most = std::max(most, value(row));
        return NiceCeiling(most);
    }
    std::string Draw() const;
    std::string Axes(double ceiling) const;
    std::string Line(BotStyle bot, double ceiling) const;
};

std::string Panel::Axes(double ceiling) const {
    std::string out = fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"16\" font-weight=\"bold\">{}</text>\n", kLeft,
        top - 12.0, title);
    out += fmt::format(
        "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#fafafa\" "
        "stroke=\"#888888\"/>\n",
        kLeft, top, kWidth - kLeft - kRight, kPanelHeight);
    // Five grid lines, both edges included: a ceiling of 500 gives 0, 125, 250, 375 and 500.
    for (int tick = 0; tick <= 4; ++tick) {
        const double v = ceiling * tick / 4.0;
        const double y = Y(v, ceiling);
        out += fmt::format(
            "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#dddddd\"/>\n"
            "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"12\" text-anchor=\"end\">{:g}</text>\n",
            kLeft, y, kWidth - kRight, y, kLeft - 6.0, y + 4.0, v);
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Whether a level can be lost comes from its layout and repeat cycle, not from the bot, so
        // the first bot's row answers for all.
        const BalanceRow* row = report.Find(levels[i], kBalanceBots[0]);
        const bool canFail = row && row->canFail;
        out += fmt::format(
            "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"12\" "
            "text-anchor=\"middle\"{}>{}{}</text>\n",
            X(i), top + kPanelHeight + 16.0, canFail ? " fill=\"#c62828\"" : "", levels[i],
            canFail ? "!" : "");
    }
    return out;
}

std::string Panel::Line(BotStyle bot, double ceiling) const {
    std::string points, dots;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const BalanceRow* row = report.Find(levels[i], bot);
        // A level this bot has no row for is left out, and the line runs straight between its
        // neighbours.
        if (!row) continue;
        const double x = X(i), y = Y(value(*row), ceiling);
        points += fmt::format("{:.1f},{:.1f} ", x, y);
        dots += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\" fill=\"{}\"/>\n", x, y,
                            BotColour(bot));
    }
    // With no points there is nothing to draw, and pop_back below needs a non-empty string to drop
    // the last space.
    if (points.empty()) return {};
    points.pop_back();
    // The dots come after the line so that they are painted over it. They also show a bot with one
    // level, whose polyline has no length.
    return fmt::format("<polyline points=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"2\"/>\n",
                       points, BotColour(bot)) +
           dots;
}

// The axes come first because SVG paints later elements on top. Axes and Line must get the same
// ceiling, or the points would not match the grid.
std::string Panel::Draw() const {
    const double ceiling = Ceiling();
    std::string out = Axes(ceiling);
    for (BotStyle bot : kBalanceBots) out += Line(bot, ceiling);
    return out;
}

std::string Legend() {
    std::string out;
    double y = kTop + 10.0;
    for (BotStyle bot : kBalanceBots) {
        out += fmt::format(
            "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\" "
            "stroke-width=\"3\"/>\n<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"14\">{}</text>\n",
            kWidth - kRight + 15.0, y, kWidth - kRight + 45.0, y, BotColour(bot),
            kWidth - kRight + 52.0, y + 5.0, BotName(bot));
        y += 24.0;
    }
    // The loop has left y one step below the last bot, so this note follows the list however many
    // bots there are.
    out += fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"12\" fill=\"#c62828\">! can be lost</text>\n",
        kWidth - kRight + 15.0, y + 5.0);
    return out;
}

}  // namespace

std::string BalanceChartSvg(const BalanceReport& report) {
    // Kept in a local because both panels refer to it until they are drawn.
    const std::vector<int> levels = report.Levels();
    const double height = kTop + 2.0 * kPanelHeight + kGap + kBottom;
    std::string out = fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{1:.0f}\" "
        "viewBox=\"0 0 {0:.0f} {1:.0f}\" font-family=\"sans-serif\">\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n",
        kWidth, height);
    const Panel money{report, levels, kTop, "Money earned per level (mean over seeds)",
                      [](const BalanceRow& r) { return r.money; }};
    const Panel crowd{report, levels, kTop + kPanelHeight + kGap,
                      "Peak crowd per level (stickmen, mean over seeds)",
                      [](const BalanceRow& r) { return r.peakCrowd; }};
    out += money.Draw();
    out += crowd.Draw();
    out += Legend();
    out += "</svg>\n";
    return out;
}

}  // namespace app
