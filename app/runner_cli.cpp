// The runner's command line: flags, content checks and the headless play.
#include <charconv>
#include <exception>
#include <ostream>

#include "content/content_loader.h"
#include "content/headless_game.h"
#include "platform/storage/data_dir.h"

namespace content {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Reads the value after a flag; false (with `error` set) when it is missing.
bool Value(const std::vector<std::string>& args, std::size_t& i, std::string& out,
           std::string& error) {
    if (i + 1 >= args.size()) {
        error = args[i] + ": expects a value";
        return false;
    }
    out = args[++i];
    return true;
}

bool ParseFlag(const std::vector<std::string>& args, std::size_t& i, RunnerOptions& o,
               std::string& error) {
    const std::string& flag = args[i];
    std::string v;
    if (flag == "--headless") return o.headless = true;
    if (flag == "--dev") return o.developer = true;
    if (flag == "--no-dev") {
        o.developer = false;
        return true;
    }
    if (flag == "--validate") return o.validate = true;
    if (flag == "--timing") return o.timing = true;
    if (flag == "--no-save") return o.noSave = true;
    if (flag == "--help" || flag == "-h") return o.help = true;
    if (!Value(args, i, v, error)) return false;
    bool ok = true;
    if (flag == "--level") {
        ok = ParseNumber(v, o.level) && o.level >= 1;
    } else if (flag == "--levels") {
        ok = ParseNumber(v, o.levels) && o.levels >= 1 && o.levels <= 1000;
    } else if (flag == "--bot") {
        ok = ParseBotStyle(v, o.bot);
    } else if (flag == "--seed") {
        ok = ParseNumber(v, o.seed);
    } else if (flag == "--data-dir") {
        o.dataDir = v;
    } else if (flag == "--content") {
        o.contentDir = v;
    } else if (flag == "--frame-time") {
        ok = ParseNumber(v, o.frameTime) && o.frameTime >= 0.001f && o.frameTime <= 0.1f;
    } else if (flag == "--max-seconds") {
        ok = ParseNumber(v, o.maxSeconds) && o.maxSeconds > 0.0f;
    } else {
        error = flag + ": unknown option (see --help)";
        return false;
    }
    if (!ok) error = flag + ": bad value \"" + v + "\"";
    return ok;
}

}  // namespace

std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args,
                                                std::string& error) {
    RunnerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!ParseFlag(args, i, options, error)) return std::nullopt;
    }
    return options;
}

std::string RunnerUsage() {
    return "usage: runner --headless [options]\n"
           "  --headless        play without a window, with a bot (the only front-end so far)\n"
           "  --level N         start at level counter N (default: the saved progress)\n"
           "  --levels K        play K levels in a row; the bot buys upgrades between them\n"
           "  --bot NAME        centre (never steers), greedy (default) or random\n"
           "  --seed S          seed of the game's and the bot's randomness (default 1)\n"
           "  --data-dir D      keep the saved progress in folder D (default: $RUNNER_DATA_DIR,\n"
           "                    else $XDG_DATA_HOME/stickman-runner or "
           "~/.local/share/stickman-runner)\n"
           "  --no-save         keep progress in memory for this run only\n"
           "  --content DIR     read tuning.json and the levels from DIR\n"
           "  --frame-time T    seconds per simulated frame (default 1/60)\n"
           "  --max-seconds S   simulated seconds after which a level counts as stuck (600)\n"
           "  --dev             developer mode: developer keys and tools are live (default in\n"
           "                    debug builds; --no-dev turns it off)\n"
           "  --timing          add wall time and simulation speed to the report\n"
           "  --validate        check every content file, list all errors, exit 0 or 2\n"
           "Prints one JSON line per level. Exit code 0 on a finished run, 2 on bad options or\n"
           "bad content, 3 on an internal error.\n";
}

int RunnerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<RunnerOptions> options = ParseRunnerOptions(args, error);
    if (!options) {
        err << "runner: " << error << "\n";
        return 2;
    }
    if (options->help) {
        out << RunnerUsage();
        return 0;
    }
    const std::string folder =
        options->contentDir.empty() ? DefaultContentFolder() : options->contentDir;
    ContentErrors errors;
    std::optional<GameContent> content = LoadContent(folder, errors);
    if (!content) {
        err << errors.Joined() << "runner: " << errors.size() << " content error(s) in " << folder
            << "\n";
        return 2;
    }
    if (options->validate) {
        out << "content OK: " << content->layouts.size() << " layouts in " << folder << "\n";
        return 0;
    }
    if (!options->headless) err << "runner: no window front-end yet; playing headless\n";
    RunnerOptions play = *options;
    if (play.noSave) {
        play.dataDir.clear();
    } else if (play.dataDir.empty()) {
        play.dataDir = platform::ResolveDataDir(std::nullopt, "stickman-runner").string();
    }
    try {
        HeadlessGame game(std::make_shared<const GameContent>(std::move(*content)), play);
        for (const LevelReport& report : game.Play()) out << report.ToJson(options->timing) << "\n";
    } catch (const std::exception& e) {
        err << "runner: " << e.what() << "\n";
        return 3;
    }
    return 0;
}

}  // namespace content
