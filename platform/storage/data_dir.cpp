/*
 * Chooses the save folder from the flag, the environment or the current directory, then tries to
 * create it. The choice itself touches no files beyond asking for the current directory, and
 * creation happens afterwards in one place. The environment lookup and the log are passed in, and
 * the shorter overload supplies the real ones.
 */
#include "platform/storage/data_dir.h"

#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

// An empty variable counts as unset: `RUNNER_DATA_DIR= ./runner` should not save into ".".
std::optional<std::string> NonEmpty(std::optional<std::string> value) {
    if (value && value->empty()) return std::nullopt;
    return value;
}

std::filesystem::path ChooseDataDir(std::optional<std::string> flag, std::string_view gameFolder,
                                    const EnvLookup& env) {
    if (auto chosen = NonEmpty(std::move(flag))) return *chosen;
    if (auto chosen = NonEmpty(env("RUNNER_DATA_DIR"))) return *chosen;
    if (auto xdg = NonEmpty(env("XDG_DATA_HOME"))) {
        const std::filesystem::path base(*xdg);
        // A relative value falls through to HOME: "data" is skipped, while "/data" gives
        // /data/<gameFolder>.
        if (base.is_absolute()) return base / gameFolder;
    }
    if (auto home = NonEmpty(env("HOME"))) {
        return std::filesystem::path(*home) / ".local" / "share" / gameFolder;
    }
    // If the current directory cannot be read, the path comes back empty and the result is the
    // bare relative game folder, with no exception thrown.
    std::error_code ignored;
    return std::filesystem::current_path(ignored) / gameFolder;
}

}  // namespace

std::optional<std::string> ProcessEnv(std::string_view name) {
    // A string_view need not end in a null character, which getenv requires, hence the temporary
    // string.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::filesystem::path ResolveDataDir(std::optional<std::string> flag, std::string_view gameFolder) {
    return ResolveDataDir(std::move(flag), gameFolder, ProcessEnv, Log::Default());
}

std::filesystem::path ResolveDataDir(std::optional<std::string> flag, std::string_view gameFolder,
                                     const EnvLookup& env, Log& log) {
    const std::filesystem::path dir = ChooseDataDir(std::move(flag), gameFolder, env);
    std::error_code error;
    // A folder that already exists is not an error, so repeated starts log nothing.
    std::filesystem::create_directories(dir, error);
    if (error) {
        log.Warning("cannot create data folder {}: {}", dir.string(), error.message());
    }
    return dir;
}

}  // namespace platform
