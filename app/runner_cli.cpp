// The runner's command line: content checks, then the headless or the window front-end.
#include "app/runner_cli.h"

#include <unistd.h>

#include <exception>
#include <optional>
#include <ostream>

#include "app/balance_report.h"
#include "app/game_setup.h"
#include "app/headless_game.h"
#include "content/content_loader.h"
#include "content/level_warnings.h"
#include "platform/core/engine.h"
#include "platform/core/stop_request.h"
#include "platform/files/file_system.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/data_dir_lock.h"

namespace app {

int RunHeadless(std::shared_ptr<const content::GameContent> content, const RunnerOptions& options,
                std::ostream& out, std::ostream& err) {
    bool timedOut = false;
    try {
        platform::StopRequest::InstallHandlers();
        HeadlessGame game(std::move(content), options);
        ReportStartupProblems(game.engine(), err);
        std::size_t logged = game.engine().log().Count();
        // Each report goes out as its level ends, so a long series shows its progress; errors
        // the game logged meanwhile go to `err`, never between the reports. (Its warnings are
        // the level scene's fixed reminders, the same every level, and stay in the log.)
        game.Play([&](const LevelReport& report) {
            out << report.ToJson(options.timing) << std::endl;
            logged = ReportLoggedProblems(game.engine(), logged, err);
            timedOut = timedOut || report.timedOut;
        });
    } catch (const std::exception& e) {
        err << "runner: " << e.what() << "\n";
        return kExitInternalError;
    }
    if (platform::StopRequest::Requested()) return kExitStopped;
    if (timedOut) {
        err << "runner: a level did not end within --max-seconds " << options.maxSeconds << "\n";
        return kExitTimedOut;
    }
    return kExitOk;
}

std::size_t ReportLoggedProblems(platform::Engine& engine, std::size_t from, std::ostream& err) {
    const std::vector<platform::LogMessage> messages = engine.log().MessagesFrom(from);
    for (const platform::LogMessage& m : messages) {
        if (m.level == platform::LogLevel::Error) err << "runner: " << m.text << "\n";
    }
    return from + messages.size();
}

void ReportStartupProblems(platform::Engine& engine, std::ostream& err) {
    // The store's own warnings (a file set aside, a folder that cannot be made, values that
    // could not be read): a player whose progress vanished must be told why. Called before
    // any scene is loaded, so everything logged so far is the engine's start.
    for (const std::string& problem : StartupProblems(engine, engine.log().Count())) {
        err << "runner: " << problem << "\n";
    }
}

int RunnerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const FrontEnd& window) {
    std::string error;
    const std::optional<RunnerOptions> options = ParseRunnerOptions(args, error);
    if (!options) {
        err << "runner: " << error << "\n";
        return kExitBadInput;
    }
    if (options->help) {
        out << RunnerUsage();
        return kExitOk;
    }
    const std::string folder =
        options->contentDir.empty() ? content::DefaultContentFolder() : options->contentDir;
    content::ContentErrors errors;
    std::optional<content::GameContent> loaded = content::LoadContent(folder, errors);
    if (!loaded) {
        err << errors.Joined() << "runner: " << errors.size() << " content error(s) in " << folder
            << "\n";
        return kExitBadInput;
    }
    if (options->validate) {
        // Warnings name what will not play as designed; the content still loads and plays.
        const content::ContentErrors warnings = content::LevelWarnings(*loaded);
        for (const content::ContentError& w : warnings.list()) {
            out << "warning: " << w.ToString() << "\n";
        }
        out << "content OK: " << loaded->layouts.size() << " layouts in " << folder;
        if (!warnings.empty()) out << ", " << warnings.size() << " warning(s)";
        out << "\n";
        return kExitOk;
    }
    if (!options->balanceDir.empty()) {
        // The balance report plays in memory only: the player's saved progress stays as it is.
        return RunBalance(std::make_shared<const content::GameContent>(std::move(*loaded)),
                          *options, out, err, isatty(STDERR_FILENO) == 1);
    }
    if (!options->headless && !window) {
        err << "runner: this build has no window front-end; use --headless to play without one\n";
        return kExitBadInput;
    }
    RunnerOptions play = *options;
    if (play.noSave) {
        play.dataDir.clear();
    } else if (play.dataDir.empty()) {
        play.dataDir = platform::ResolveDataDir(std::nullopt, "stickman-runner").string();
    }
    // One game per data folder: a second one would save over the first one's progress.
    std::optional<platform::DataDirLock> lock;
    if (!play.dataDir.empty() && platform::files::DirectoryExists(play.dataDir)) {
        std::string why;
        lock = platform::DataDirLock::Acquire(play.dataDir, why);
        if (!lock) {
            err << "runner: " << why << "; close the other game, or use --data-dir or --no-save\n";
            return kExitBadInput;
        }
    }
    auto shared = std::make_shared<const content::GameContent>(std::move(*loaded));
    if (play.headless) return RunHeadless(std::move(shared), play, out, err);
    return window(std::move(shared), play, out, err);
}

}  // namespace app
