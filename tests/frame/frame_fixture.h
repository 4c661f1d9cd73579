// Shared set-up for the game frame tests: an engine, builders that set a component's fields
// before its creation step runs, and the skeleton of a level scene.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/game_flow_actions.h"
#include "frame/save_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/preference_store.h"
#include "support/game_test_fixture.h"

namespace frame_testing {

/// A fresh folder under the system's temp folder, removed at the end of the test.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("frame-") + info->test_suite_name() + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

using game_testing::Make;

/// Holds a temp folder; listed before FrameTest among bases so the folder exists first.
struct TempDirHolder {
    TempDir dir;
};

/// Base fixture: an engine with an in-memory store and helpers for the level skeleton.
class FrameTest : public game_testing::GameTest {
protected:
    explicit FrameTest(platform::EngineOptions options = {}) : GameTest(std::move(options)) {}

    platform::PreferenceStore& prefs() { return engine.prefs(); }

    /// The hub and the save system, in scene order.
    Reusable::Save::SaveSystem& MakeHubAndSave() {
        MakeHub();
        return Make<Reusable::Save::SaveSystem>(scene(), "SaveSystem");
    }
};

/// A frame fixture whose store lives on disk, so tests can check what a later launch reads.
class DiskFrameTest : protected TempDirHolder, public FrameTest {
protected:
    DiskFrameTest() : FrameTest(Options(dir)) {}
    static platform::EngineOptions Options(const TempDir& dir) {
        platform::EngineOptions options;
        options.dataPath = dir.path().string();
        return options;
    }
    /// What a later launch would read from disk.
    platform::PreferenceStore Reopen() {
        return platform::PreferenceStore::Open(dir.path() / "preferences.db");
    }
};

/// Records what listeners of the hub saw, in order.
struct Journal {
    std::vector<std::string> entries;
    void Note(std::string entry) { entries.push_back(std::move(entry)); }
};

}  // namespace frame_testing
