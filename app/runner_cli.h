#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/runner_options.h"
#include "content/content_data.h"

namespace platform {
class Engine;
}

namespace app {

/// A front-end that plays the checked content with the options; gives the exit code.
using FrontEnd =
    std::function<int(std::shared_ptr<const content::GameContent> content,
                      const RunnerOptions& options, std::ostream& out, std::ostream& err)>;

/// Exit codes of the runner.
inline constexpr int kExitOk = 0;
/// Bad options, bad content, no display for the window, or a data folder in use.
inline constexpr int kExitBadInput = 2;
/// An internal error.
inline constexpr int kExitInternalError = 3;
/// A level did not end within --max-seconds.
inline constexpr int kExitTimedOut = 4;
/// Stopped by SIGINT or SIGTERM (after saving).
inline constexpr int kExitStopped = 130;

/// Plays headless: one JSON line per level on `out`, written as each level ends; gives kExitOk
/// on a finished run, kExitTimedOut when a level timed out, kExitStopped after a stop signal
/// and kExitInternalError on an internal error (with the message on `err`).
int RunHeadless(std::shared_ptr<const content::GameContent> content, const RunnerOptions& options,
                std::ostream& out, std::ostream& err);

/// Writes the errors the engine logged from message `from` on to `err`; gives the number of
/// messages logged so far (where the next call starts).
std::size_t ReportLoggedProblems(platform::Engine& engine, std::size_t from, std::ostream& err);

/// Writes the warnings and errors the engine logged while starting (the store's) to `err`.
void ReportStartupProblems(platform::Engine& engine, std::ostream& err);

/// The whole runner: parses the flags, loads and checks the content, then plays it headless
/// (--headless) or through `window`; gives 0 on a finished run and 2 on bad flags or content or
/// when there is no window front-end (with the message on `err`).
int RunnerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const FrontEnd& window = {});

}  // namespace app
