// The window front-end in a real window (under Xvfb in CI): a drag made of SDL mouse events
// pushed into the window loop steers the crowd; the bot plays a level for all to see, with
// screenshots of each part of it; Escape, SIGTERM and a missing display end the game as a
// player expects.
#include "app/window_game.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner_cli.h"
#include "content/content_loader.h"
#include "frame/player_pref_constants.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/render/camera.h"
#include "platform/storage/preference_store.h"
#include "run/game_manager.h"
#include "run/player_movement_controller.h"
#include "support/picture.h"
#include "support/shipped_content.h"
#include "window_test_support.h"

namespace {

namespace fs = std::filesystem;

std::shared_ptr<const content::GameContent> Shipped() {
    return testsupport::ShippedContent();
}

using window_testing::FreshArtifacts;
using window_testing::Push;

// Level 1 from a fresh store, a frame of 1/60 s whatever the clock says.
app::RunnerOptions WindowOptions() {
    app::RunnerOptions o;
    o.level = 1;
    o.developer = false;
    o.window.fixedFrameTime = true;
    o.frameTime = 1.0f / 60.0f;
    return o;
}

std::unique_ptr<app::WindowGame> Open(const app::RunnerOptions& options, std::ostream& out,
                                      std::string& skip) {
    platform::window::OpenError error = platform::window::OpenError::None;
    std::string message;
    auto game = app::WindowGame::Open(Shipped(), options, out, error, message);
    if (!game) skip = message;
    return game;
}

#define OPEN_OR_SKIP(game, options, out)   \
    std::string skip_;                     \
    auto game = Open(options, out, skip_); \
    if (!game) GTEST_SKIP() << "no window: " << skip_;

void PushButton(Uint32 type, int x, int y) {
    window_testing::PushMouseButton(type, {x, y});
}
void PushMotion(int x, int y) {
    window_testing::PushMouseMotion({x, y});
}

void RunFrames(app::WindowGame& game, int frames) {
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(game.RunFrame());
}

float CrowdX() {
    PlayerMovementController* movement = PlayerMovementController::Instance();
    platform::SceneObject* sideways = movement ? movement->HorizontalMovementObject.Get() : nullptr;
    return sideways ? sideways->transform().localPosition().x : 0.0f;
}

// World units the crowd moves per screen point the finger moves: the game samples the pointer
// through its orthographic camera, in drawable pixels.
float CrowdUnitsPerPoint(app::WindowGame& game) {
    const platform::Camera* camera = GameManager::Instance()->OrtoCam.Get();
    const float perPixel = camera->ScreenToWorldPoint({1.0f, 0.0f, 0.0f}).x -
                           camera->ScreenToWorldPoint({0.0f, 0.0f, 0.0f}).x;
    const float pixelsPerPoint = static_cast<float>(game.window().drawableSize().x) /
                                 static_cast<float>(game.window().windowSize().x);
    const float sensitivity = Shipped()->tuning.game.playerSensitivity;
    return perPixel * pixelsPerPoint * sensitivity *
           PlayerMovementController::Instance()->StageDragSensMultiply();
}

TEST(WindowGame, APressADragAndAReleaseThroughSdlEventsSteerTheCrowd) {
    std::ostringstream out;
    OPEN_OR_SKIP(game, WindowOptions(), out);
    RunFrames(*game, 60);  // the start locks open
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_FALSE(GameManager::Instance()->isGameStarted);

    // The finger comes down in the upper middle, clear of the buttons, and starts the run.
    const int x0 = 270, y = 310;
    PushMotion(x0, y);
    PushButton(SDL_MOUSEBUTTONDOWN, x0, y);
    RunFrames(*game, 3);
    ASSERT_TRUE(GameManager::Instance()->isGameStarted);
    const float before = CrowdX();
    const float gain = CrowdUnitsPerPoint(*game);
    // A drag to the right over a third of a second, a pause, then the release.
    const int dx = 110;
    for (int step = 1; step <= 20; ++step) {
        PushMotion(x0 + dx * step / 20, y + step % 3);
        RunFrames(*game, 1);
    }
    RunFrames(*game, 5);
    PushButton(SDL_MOUSEBUTTONUP, x0 + dx, y);
    RunFrames(*game, 10);
    const float moved = CrowdX() - before;
    const float expected = static_cast<float>(dx) * gain;
    ASSERT_GT(std::abs(expected), 0.3f);  // a real sideways step, within the track's limits
    ASSERT_LT(std::abs(expected), 1.8f);
    EXPECT_NEAR(moved, expected, 0.02f * std::abs(expected));
    EXPECT_FALSE(game->engine().input().pointerHeld());
    // Once released, the crowd keeps its lane.
    RunFrames(*game, 30);
    EXPECT_NEAR(CrowdX() - before, moved, 1e-4f);
}

TEST(WindowGame, AResizedWindowResizesTheGameScreenAndTheDrawing) {
    std::ostringstream out;
    OPEN_OR_SKIP(game, WindowOptions(), out);
    RunFrames(*game, 5);
    SDL_SetWindowSize(game->window().handle(), 360, 640);
    for (int i = 0; i < 30 && game->engine().input().screenSize().x != 360.0f; ++i) {
        RunFrames(*game, 1);
    }
    const glm::ivec2 drawable = game->window().drawableSize();
    EXPECT_EQ(game->engine().input().screenSize(), glm::vec2(drawable));
    EXPECT_EQ(drawable, glm::ivec2(360, 640));
    EXPECT_EQ(game->backend().screenSize(), drawable);
    RunFrames(*game, 2);
    const platform::PixelImage screen = game->backend().ReadScreen();
    EXPECT_EQ(screen.width(), 360);
    EXPECT_EQ(screen.height(), 640);
}

using testsupport::Picture;

// Pixels of a region given as fractions of the picture for which `match` holds.
template <class Match>
int CountIn(const Picture& p, float x0, float y0, float x1, float y1, Match match) {
    const auto [min, max] = p.Region(x0, y0, x1, y1);
    return p.Count(min, max, match);
}
// Sharp text edges in a region given as fractions of the picture.
int EdgesIn(const Picture& p, float x0, float y0, float x1, float y1) {
    const auto [min, max] = p.Region(x0, y0, x1, y1);
    return p.SharpEdges(min, max);
}

// The first stickman of a fresh save is a knife thrower, drawn light blue; the sky is drawn
// only above the track, so in the lower middle this colour is the crowd.
bool CrowdBlue(Picture::Rgb c) {
    return c.b > 150 && c.g > 110 && c.b - c.r > 70 && c.g - c.r > 30;
}
// The green of an upgrade door's rim and glass.
bool DoorGreen(Picture::Rgb c) {
    return c.g > 120 && c.g - c.r > 45 && c.g - c.b > 45;
}

TEST(WindowGame, TheBotPlaysALevelVisiblyWithScreenshotsAndTheStoreIsSaved) {
    const fs::path data = FreshArtifacts("window_bot_data");
    const fs::path shots = FreshArtifacts("window_bot");
    app::RunnerOptions options = WindowOptions();
    options.dataDir = data.string();
    options.window.bot = true;
    options.bot = app::BotStyle::Greedy;
    options.window.levels = 1;
    options.window.screenshotDir = shots.string();
    options.window.size = {540, 960};
    std::ostringstream out;
    {
        OPEN_OR_SKIP(game, options, out);
        game->Run();
        EXPECT_TRUE(game->quit());
        EXPECT_TRUE(game->engine().quitRequested());
        EXPECT_EQ(game->levelsEnded(), 1);
        EXPECT_LT(game->frames(), 60 * 120);
    }
    EXPECT_EQ(out.str().rfind("{\"level\":1,\"won\":true,", 0), 0u) << out.str();
    // The win moved the stored level on, and the store reached the disk.
    platform::PreferenceStore stored = platform::PreferenceStore::Open(data / "preferences.db");
    EXPECT_EQ(stored.GetInt(Reusable::Save::PlayerPrefConstants::CURRENT_LEVEL_KEY, 0), 2);
    for (const char* moment : {"start", "running", "stage", "runout", "win"}) {
        SCOPED_TRACE(moment);
        const Picture picture(shots / (std::string(moment) + ".png"));
        ASSERT_EQ(picture.width, 540);
        ASSERT_EQ(picture.height, 960);
        EXPECT_GT(picture.Colours(), 3) << "a picture, not a cleared screen";
        // The money counter, top right, reads on every screen; the level text, top centre,
        // on every screen but the win canvas, which takes its place.
        EXPECT_GT(EdgesIn(picture, 0.70f, 0.01f, 0.98f, 0.08f), 20) << "money counter";
        if (std::string(moment) != "win") {
            EXPECT_GT(EdgesIn(picture, 0.30f, 0.01f, 0.70f, 0.09f), 20) << "level text";
        }
        if (std::string(moment) != "win") {
            EXPECT_GT(CountIn(picture, 0.35f, 0.50f, 0.65f, 0.85f, CrowdBlue), 150) << "crowd";
        }
        if (std::string(moment) == "running") {
            EXPECT_GT(CountIn(picture, 0.30f, 0.08f, 0.70f, 0.50f, DoorGreen), 150) << "door";
        }
    }
}

// A saved file that cannot be read is set aside: the player is told once, on screen.
TEST(WindowGame, AStoreThatCannotBeReadIsAnnouncedOnScreen) {
    const fs::path data = FreshArtifacts("window_bad_store");
    std::ofstream(data / "preferences.db") << "not a database";
    app::RunnerOptions options = WindowOptions();
    options.dataDir = data.string();
    std::ostringstream out;
    OPEN_OR_SKIP(game, options, out);
    ASSERT_EQ(game->startupProblems().size(), 1u);
    EXPECT_NE(game->startupProblems()[0].find("could not be read"), std::string::npos);
    game->ShowNotice("Saved progress could not be read in full.", 6.0);
    RunFrames(*game, 2);
    ASSERT_NE(game->notice(), nullptr);
    EXPECT_TRUE(game->notice()->activeInHierarchy());
}

TEST(WindowGame, EscapeQuitsOnceThroughTheQuitStepAndSaves) {
    const fs::path data = FreshArtifacts("window_escape_data");
    app::RunnerOptions options = WindowOptions();
    options.dataDir = data.string();
    std::ostringstream out;
    {
        OPEN_OR_SKIP(game, options, out);
        RunFrames(*game, 10);
        game->engine().prefs().SetInt("windowTestMark", 5);
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.state = SDL_PRESSED;
        key.key.keysym.sym = SDLK_ESCAPE;
        Push(key);
        EXPECT_FALSE(game->RunFrame());
        EXPECT_TRUE(game->engine().quitRequested());
        EXPECT_FALSE(game->RunFrame());  // a closed game stays closed
        game->Quit();
    }
    platform::PreferenceStore stored = platform::PreferenceStore::Open(data / "preferences.db");
    EXPECT_EQ(stored.GetInt("windowTestMark", 0), 5);
}

TEST(WindowGame, SigtermEndsTheGameLikeClosingTheWindow) {
    std::ostringstream out;
    OPEN_OR_SKIP(game, WindowOptions(), out);
    RunFrames(*game, 5);
    std::raise(SIGTERM);  // SDL turns it into a quit request
    bool running = true;
    for (int i = 0; i < 3 && running; ++i) running = game->RunFrame();
    EXPECT_FALSE(running);
    EXPECT_TRUE(game->engine().quitRequested());
}

TEST(WindowGame, WithoutADisplayTheRunnerPointsToHeadless) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            std::ostringstream quiet;
            std::exit(app::RunnerMain({"--no-save"}, quiet, std::cerr, app::RunWindowGame));
        },
        ::testing::ExitedWithCode(2), "use --headless");
}

}  // namespace
