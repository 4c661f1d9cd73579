// The runner's command line: content checks, then the headless or the window front-end.
#include "app/runner_cli.h"

#include <exception>
#include <optional>
#include <ostream>

#include "app/headless_game.h"
#include "content/content_loader.h"
#include "platform/storage/data_dir.h"

namespace app {

int RunHeadless(std::shared_ptr<const content::GameContent> content, const RunnerOptions& options,
                std::ostream& out, std::ostream& err) {
    try {
        HeadlessGame game(std::move(content), options);
        for (const LevelReport& report : game.Play()) out << report.ToJson(options.timing) << "\n";
    } catch (const std::exception& e) {
        err << "runner: " << e.what() << "\n";
        return 3;
    }
    return 0;
}

int RunnerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const FrontEnd& window) {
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
        options->contentDir.empty() ? content::DefaultContentFolder() : options->contentDir;
    content::ContentErrors errors;
    std::optional<content::GameContent> loaded = content::LoadContent(folder, errors);
    if (!loaded) {
        err << errors.Joined() << "runner: " << errors.size() << " content error(s) in " << folder
            << "\n";
        return 2;
    }
    if (options->validate) {
        out << "content OK: " << loaded->layouts.size() << " layouts in " << folder << "\n";
        return 0;
    }
    if (!options->headless && !window) {
        err << "runner: this build has no window front-end; use --headless to play without one\n";
        return 2;
    }
    RunnerOptions play = *options;
    if (play.noSave) {
        play.dataDir.clear();
    } else if (play.dataDir.empty()) {
        play.dataDir = platform::ResolveDataDir(std::nullopt, "stickman-runner").string();
    }
    auto shared = std::make_shared<const content::GameContent>(std::move(*loaded));
    if (play.headless) return RunHeadless(std::move(shared), play, out, err);
    return window(std::move(shared), play, out, err);
}

}  // namespace app
