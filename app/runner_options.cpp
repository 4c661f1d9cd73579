/*
 * Turns the argument list into a RunnerOptions, or into one error message at the first argument it
 * cannot accept. ParseRunnerOptions walks the arguments with an index that its helpers share by
 * reference: ParseFlag tries the switches, then takes the next argument as a value for ParseValue,
 * which passes flags it does not know to ParseWindowValue. Some flags fill a general option and
 * its window counterpart, because the two have different defaults.
 */
#include "app/runner_options.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "app/screenshot_moments.h"

namespace app {

namespace {

// Reads a whole number; the end check refuses leftovers, and a value too large for T fails in
// from_chars. With "12x" the result is false although `out` already holds 12, so a caller that
// must keep its old value reads into a temporary.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Floats are read with strtof, as not every standard library the game builds with (the web
// one) has from_chars for them; the same plain decimal forms from_chars takes are accepted:
// no leading space or plus sign, no hexadecimal, nothing after the number.
bool ParseNumber(const std::string& text, float& out) {
    // Keeps out forms strtof would take, such as "inf", "0x10" and a leading space. Empty text
    // must be refused here: its start is also its end, so it would pass the check below as 0.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos ||
        text.front() == '+') {
        return false;
    }
    // strtof sets errno but does not clear it; a stale ERANGE would refuse a good number.
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // "1e99" gives ERANGE; "1e" is read as 1 and stops at the e, short of the end.
    if (errno == ERANGE || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

// A number within [lo, hi]; "inf" and "nan" are outside every range.
template <class T>
bool ParseBounded(const std::string& text, T& out, T lo, T hi) {
    T value{};
    // The negated form also refuses a NaN, for which both comparisons are false; `out` keeps its
    // default on failure.
    if (!ParseNumber(text, value) || !(value >= lo && value <= hi)) return false;
    out = value;
    return true;
}

// What each bounded flag accepts, for the message of a bad value.
const char* Expected(const std::string& flag) {
    // These texts repeat the limits used by the parsers, so change both together. For a flag
    // without an entry, ParseFlag leaves out the "expected" part.
    if (flag == "--level") return "a level from 1 to 1000000";
    if (flag == "--levels") return "a count from 1 to 1000";
    if (flag == "--frames") return "a count from 1 to 10000000";
    if (flag == "--frame-time") return "seconds from 0.001 to 0.1";
    if (flag == "--max-seconds") return "seconds from 1 to 86400";
    if (flag == "--window") return "WxH, each from 64 to 16384";
    if (flag == "--seed") return "a whole number from 0 to 18446744073709551615";
    if (flag == "--seeds") return "a count from 1 to 100";
    if (flag == "--balance") return "a folder for the report's files";
    return nullptr;
}

// Reads "WxH" with both sides in a size a screen can show.
bool ParseWindowSize(const std::string& text, glm::ivec2& size) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    glm::ivec2 s;
    // "540x960" gives 540 and 960; "540x960x2" fails on the rest, "960x2", and an empty side fails
    // too.
    if (!ParseNumber(text.substr(0, x), s.x) || !ParseNumber(text.substr(x + 1), s.y)) return false;
    if (s.x < 64 || s.y < 64 || s.x > 16384 || s.y > 16384) return false;
    size = s;
    return true;
}

// Reads the value after a flag; false (with `error` set) when it is missing.
bool Value(const std::vector<std::string>& args, std::size_t& i, std::string& out,
           std::string& error) {
    if (i + 1 >= args.size()) {
        error = args[i] + ": expects a value";
        return false;
    }
    // Moves the caller's index onto the value, so the main loop steps to the next flag. Whatever
    // follows is taken: in "--level --headless" the second word is a bad level.
    out = args[++i];
    return true;
}

// Flags without a value; false when `flag` is none of them.
bool ParseSwitch(const std::string& flag, RunnerOptions& o) {
    // The assignment yields the true it stores, which doubles as "recognised"; --no-dev stores
    // false and needs its own return.
    if (flag == "--headless") return o.headless = true;
    if (flag == "--dev") return o.developer = true;
    if (flag == "--no-dev") {
        o.developer = false;
        return true;
    }
    if (flag == "--validate") return o.validate = true;
    if (flag == "--timing") return o.timing = true;
    if (flag == "--no-save") return o.noSave = true;
    if (flag == "--fullscreen") return o.window.fullscreen = true;
    if (flag == "--help" || flag == "-h") return o.help = true;
    return false;
}

// Flags that only the window front-end reads; `known` is false for any other flag.
bool ParseWindowValue(const std::string& flag, const std::string& v, WindowRunOptions& w,
                      bool& known) {
    // Stays true when a flag matched but its value was bad, which lets ParseFlag tell that from an
    // unknown flag.
    known = true;
    if (flag == "--window") return ParseWindowSize(v, w.size);
    if (flag == "--frames") return ParseBounded(v, w.frames, 1LL, 10000000LL);
    if (flag == "--screenshot-dir") {
        w.screenshotDir = v;
        return !v.empty();
    }
    if (flag == "--screenshot-at") {
        std::vector<Moment> moments;
        // A second --screenshot-at replaces the first list instead of adding to it.
        w.screenshotAt.clear();
        if (!ParseMomentList(v, moments)) return false;
        for (Moment m : moments) w.screenshotAt.emplace_back(MomentName(m));
        return true;
    }
    known = false;
    return false;
}

bool ParseValue(const std::string& flag, const std::string& v, RunnerOptions& o, bool& known) {
    known = true;
    if (flag == "--level") return ParseBounded(v, o.level, 1, 1000000);
    if (flag == "--levels") {
        const bool ok = ParseBounded(v, o.levels, 1, 1000);
        // Copied only when the flag is given: without it the window keeps 0 (play on), while the
        // headless count defaults to 1.
        o.window.levels = o.levels;
        o.levelsGiven = true;
        return ok;
    }
    if (flag == "--bot") {
        o.window.bot = ParseBotStyle(v, o.bot);
        return o.window.bot;
    }
    // No range is needed: the unsigned 64-bit type itself refuses "-1" and 18446744073709551616.
    if (flag == "--seed") return ParseNumber(v, o.seed);
    if (flag == "--seeds") return ParseBounded(v, o.seeds, 1, 100);
    if (flag == "--balance") {
        o.balanceDir = v;
        // RunnerMain reads an empty folder as "no balance report", so an empty value is an error
        // here.
        return !v.empty();
    }
    if (flag == "--data-dir") {
        o.dataDir = v;
        return true;
    }
    if (flag == "--content") {
        o.contentDir = v;
        return true;
    }
    if (flag == "--frame-time") {
        // `frameTime` holds 1/60 even without the flag, so the window needs this mark to leave its
        // clock.
        o.window.fixedFrameTime = true;
        return ParseBounded(v, o.frameTime, 0.001f, 0.1f);
    }
    if (flag == "--max-seconds") {
        // Bounded, so a level that never ends still ends the run.
        const bool ok = ParseBounded(v, o.maxSeconds, 1.0f, 86400.0f);
        // The window's 0 means no bound, whereas `maxSeconds` starts at 600, so the two cannot
        // share one field.
        o.window.seconds = o.maxSeconds;
        return ok;
    }
    return ParseWindowValue(flag, v, o.window, known);
}

// Handles the flag at `i` and its value, if it takes one. Switches come first because any other
// flag uses up the next argument.
bool ParseFlag(const std::vector<std::string>& args, std::size_t& i, RunnerOptions& o,
               std::string& error) {
    const std::string& flag = args[i];
    if (ParseSwitch(flag, o)) return true;
    std::string v;
    if (!Value(args, i, v, error)) return false;
    bool known = false;
    if (ParseValue(flag, v, o, known)) return true;
    if (!known) {
        error = flag + ": unknown option (see --help)";
    } else {
        const char* expected = Expected(flag);
        error = flag + ": bad value \"" + v + "\"" +
                (expected ? std::string(" (expected ") + expected + ")" : std::string());
    }
    return false;
}

}  // namespace

// Flags apply from left to right, so "--level 3 --level 5" starts at 5; WebPage relies on this to
// let page parameters change its own settings. The first failure discards the options filled so
// far.
std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args,
                                                std::string& error) {
    RunnerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!ParseFlag(args, i, options, error)) return std::nullopt;
    }
    return options;
}

// The defaults in this text (540x960, 600 seconds, 3 seeds) repeat those in RunnerOptions and must
// be changed along with them.
std::string RunnerUsage() {
    return "usage: runner [options]            play in a window (mouse or touch)\n"
           "       runner --headless [options] a bot plays without a window and reports\n"
           "  --headless        play without a window, with a bot; one JSON line per level\n"
           "  --level N         start at level counter N (default: the saved progress)\n"
           "  --levels K        headless: play K levels in a row, the bot buying upgrades\n"
           "                    between them; window: close after K levels ended\n"
           "  --bot NAME        centre (never steers), greedy (the headless default) or random;\n"
           "                    in the window the bot plays visibly (a person plays otherwise)\n"
           "  --seed S          seed of the game's and the bot's randomness (default 1)\n"
           "  --data-dir D      keep the saved progress in folder D (default: $RUNNER_DATA_DIR,\n"
           "                    else $XDG_DATA_HOME/stickman-runner or "
           "~/.local/share/stickman-runner)\n"
           "  --no-save         keep progress in memory for this run only\n"
           "  --content DIR     read tuning.json and the levels from DIR\n"
           "  --frame-time T    seconds per simulated frame (headless default 1/60; the window\n"
           "                    uses the clock unless this is given)\n"
           "  --max-seconds S   headless: simulated seconds after which a level counts as stuck\n"
           "                    (600); window: close after S seconds\n"
           "  --window WxH      window size in screen points (default 540x960)\n"
           "  --fullscreen      cover the whole screen\n"
           "  --frames N        window: close after N frames\n"
           "  --screenshot-dir D  window: save screenshots as PNG files in D\n"
           "  --screenshot-at LIST  window: the moments to capture, comma-separated, from\n"
           "                    start, running, stage, runout, win, lose (default: all but lose)\n"
           "  --dev             developer mode: developer keys and tools are live (default in\n"
           "                    debug builds; --no-dev turns it off)\n"
           "  --timing          add wall time and simulation speed to the report\n"
           "  --validate        check every content file, list all errors and the warnings\n"
           "                    about levels that cannot play as designed, exit 0 or 2\n"
           "  --balance DIR     play the levels (every shipped one, or --level/--levels) with\n"
           "                    every bot over several seeds; print a table per level and\n"
           "                    write DIR/balance.csv and DIR/balance.svg\n"
           "  --seeds N         balance: seeds per bot, from --seed on (default 3)\n"
           "In the window, press and drag with the left mouse button or one finger to steer;\n"
           "Escape or closing the window saves and quits.\n"
           "Exit code 0 on a finished run, 2 on bad options, bad content or no display for the\n"
           "window, 3 on an internal error.\n";
}

}  // namespace app
