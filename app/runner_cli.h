#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/runner_options.h"
#include "content/content_data.h"

namespace app {

/// A front-end that plays the checked content with the options; gives the exit code.
using FrontEnd =
    std::function<int(std::shared_ptr<const content::GameContent> content,
                      const RunnerOptions& options, std::ostream& out, std::ostream& err)>;

/// Plays headless: one JSON line per level on `out`; 0 on a finished run, 3 on an internal
/// error (with the message on `err`).
int RunHeadless(std::shared_ptr<const content::GameContent> content, const RunnerOptions& options,
                std::ostream& out, std::ostream& err);

/// The whole runner: parses the flags, loads and checks the content, then plays it headless
/// (--headless) or through `window`; gives 0 on a finished run and 2 on bad flags or content or
/// when there is no window front-end (with the message on `err`).
int RunnerMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const FrontEnd& window = {});

}  // namespace app
