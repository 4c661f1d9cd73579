// The screenshot taker: folders and file names, the stored counter, real image sizes, and the
// developer-mode gate.
#include "tools/screenshot_taker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/files/file_system.h"
#include "platform/storage/preference_store.h"
#include "support/game_test_fixture.h"

namespace {

namespace fs = std::filesystem;

// This test's own folder; `wipe` starts it empty.
fs::path TestFolder(bool wipe) {
    // The process id keeps parallel runs apart and the test name keeps tests apart, so repeated
    // calls within one test give the same path. That lets the fixture wipe the folder in one call
    // and look it up in another.
    const fs::path dir = fs::temp_directory_path() /
                         ("screenshots_" + std::to_string(::getpid()) + "_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    if (wipe) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    return dir;
}

platform::EngineOptions Options(const fs::path& dir, bool developer) {
    platform::EngineOptions o;
    o.dataPath = dir.string();
    o.developerMode = developer;
    return o;
}

// Width and height from a PNG's header chunk (0, 0 when it is not a PNG).
std::pair<int, int> PngSize(const fs::path& file) {
    const auto bytes = platform::files::ReadAllBytes(file.string());
    // Width and height end at byte 24, so a shorter file cannot hold them. Only the 'P' of the
    // signature is checked, and a missing file also gives {0, 0}, which fails any comparison with
    // a real size.
    if (!bytes || bytes->size() < 24 || (*bytes)[1] != 'P') return {0, 0};
    auto be32 = [&](std::size_t at) {
        // Big-endian, highest byte first: the bytes 0, 0, 0, 64 give 64, and 0, 0, 1, 0 give 256.
        return ((*bytes)[at] << 24) | ((*bytes)[at + 1] << 16) | ((*bytes)[at + 2] << 8) |
               (*bytes)[at + 3];
    };
    return {be32(16), be32(20)};
}

class ScreenshotTakerTest : public game_testing::GameTest {
protected:
    // The base class is built before dir, so the folder is wiped before the engine gets its path.
    // The second call must not wipe, as the engine already exists by then.
    explicit ScreenshotTakerTest(bool developer = true)
        : GameTest(Options(TestFolder(/*wipe=*/true), developer)), dir(TestFolder(false)) {}

    ScreenshotTaker& Build(std::vector<glm::vec2> sizes) {
        platform::BuildScope build(scene());
        platform::SceneObject& cam = scene().CreateObject("MainCamera");
        // OnStart finds the camera by this tag; without it no image would be taken.
        cam.SetTag("MainCamera");
        cam.AddComponent<platform::Camera>();
        auto& taker = scene().CreateObject("Screenshots").AddComponent<ScreenshotTaker>();
        taker.ssKey = platform::Key::P;
        taker.Resolutions = std::move(sizes);
        return taker;
    }
    void PressKey() {
        engine.input().FeedKey(platform::Key::P, true);
        Frames(1);
        engine.input().FeedKey(platform::Key::P, false);
        // Long enough for the whole sequence: two sizes wait 0.2 s each, so the counter is stored
        // after about 0.4 s.
        RunFor(1.0f);
    }
    fs::path dir;
};

TEST_F(ScreenshotTakerTest, OnePressWritesOneNumberedImagePerSizeThenTheNextNumber) {
    // The fractions show the cut: 64.5 by 96.7 becomes 64 by 96, with no rounding up to 97.
    ScreenshotTaker& taker = Build({{64.5f, 96.7f}, {120.0f, 80.0f}});
    Frames(1);
    EXPECT_EQ(engine.prefs().GetInt("ssCount", 0), 1) << "first use stores the start number";

    PressKey();
    EXPECT_EQ(PngSize(dir / "Screenshots/64x96/1.png"), std::make_pair(64, 96));
    EXPECT_EQ(PngSize(dir / "Screenshots/120x80/1.png"), std::make_pair(120, 80));
    EXPECT_EQ(engine.prefs().GetInt("ssCount", 0), 2);
    EXPECT_FALSE(taker.myCamera->targetTexture()) << "the camera draws to the screen again";

    PressKey();
    EXPECT_EQ(PngSize(dir / "Screenshots/64x96/2.png"), std::make_pair(64, 96));
    EXPECT_EQ(engine.prefs().GetInt("ssCount", 0), 3);
}

TEST_F(ScreenshotTakerTest, AnEmptyListMakesOnlyTheFolderAndStillCounts) {
    Build({});
    Frames(1);
    PressKey();
    EXPECT_TRUE(fs::is_directory(dir / "Screenshots"));
    // With no sizes the sequence never waits, yet it still raises the counter from 1 to 2.
    EXPECT_TRUE(fs::is_empty(dir / "Screenshots"));
    EXPECT_EQ(engine.prefs().GetInt("ssCount", 0), 2);
}

TEST_F(ScreenshotTakerTest, AStoredCounterIsUsed) {
    // Must be set before the first frame, because the counter is read from the store only in
    // OnStart.
    engine.prefs().SetInt("ssCount", 7);
    Build({{32.0f, 32.0f}});
    Frames(1);
    PressKey();
    EXPECT_EQ(PngSize(dir / "Screenshots/32x32/7.png"), std::make_pair(32, 32));
}

class ScreenshotTakerPlayerBuildTest : public ScreenshotTakerTest {
protected:
    ScreenshotTakerPlayerBuildTest() : ScreenshotTakerTest(/*developer=*/false) {}
};

TEST_F(ScreenshotTakerPlayerBuildTest, TheKeyDoesNothingOutsideDeveloperMode) {
    Build({{32.0f, 32.0f}});
    Frames(1);
    PressKey();
    // The mode check comes before the folders are made, so not even the root folder appears.
    EXPECT_FALSE(fs::exists(dir / "Screenshots"));
}

}  // namespace
