// Fuzz target: any bytes as the saved preferences file. Opening must keep what can be read, set
// the rest aside, and leave a store that saves; it must never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("fuzz-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
        std::filesystem::remove(entry.path(), ignored);
    }
    const std::filesystem::path file = dir / "preferences.db";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                static_cast<std::streamsize>(size));
    platform::Log log;
    platform::PreferenceStore store = platform::PreferenceStore::Open(file, log);
    store.GetInt("CURRENT_LEVEL", 1);
    store.GetFloat("money", 0.0f);
    store.SetInt("CURRENT_LEVEL", 2);
    store.Save();
    return 0;
}
