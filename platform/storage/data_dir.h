#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/util/log.h"

namespace platform {

/// Looks up an environment variable; empty optional when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// Reads the real process environment.
std::optional<std::string> ProcessEnv(std::string_view name);

/// Picks the folder where the game keeps its saved data and creates it if missing. The first
/// of these that is set and non-empty wins:
///   1. `flag` (the --data-dir command line value), used as is;
///   2. $RUNNER_DATA_DIR, used as is;
///   3. $XDG_DATA_HOME/<gameFolder> (ignored unless absolute, as the XDG rules say);
///   4. $HOME/.local/share/<gameFolder>;
///   5. <current directory>/<gameFolder>, so a bare environment still gets somewhere to save.
/// A folder that cannot be created is reported as a warning and still returned: the
/// preference store then falls back to memory and the game runs without saving.
std::filesystem::path ResolveDataDir(std::optional<std::string> flag, std::string_view gameFolder);

/// ResolveDataDir with the environment and the log supplied by the caller (for tests).
std::filesystem::path ResolveDataDir(std::optional<std::string> flag, std::string_view gameFolder,
                                     const EnvLookup& env, Log& log);

}  // namespace platform
