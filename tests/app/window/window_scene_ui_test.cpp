// The level scene's screen UI in a real window, played with SDL mouse and key events as a
// player would: the settings panel and its haptics switch across a relaunch, the developer's
// screenshot key, the first level's tutorial, and the win and fail panels' openings. Each
// step leaves a screenshot in $RUNNER_TEST_BIN_DIR/artifacts/scene_ui.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/window_game.h"
#include "content/level_scene.h"
#include "content/templates/panel_templates.h"
#include "feedback/settings_control.h"
#include "frame/save_system.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/haptics/haptic_service.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "run/game_manager.h"
#include "support/picture.h"
#include "support/shipped_content.h"
#include "window_test_support.h"

namespace {

namespace fs = std::filesystem;

// Where the pictures of every test go (made once, so the tests of one run add to it).
const fs::path& Shots() {
    static const fs::path dir = window_testing::FreshArtifacts("scene_ui");
    return dir;
}

// A 540x960 window on level 1 with a data folder, a frame of 1/60 s whatever the clock says.
app::RunnerOptions Options(const fs::path& data, bool developer) {
    app::RunnerOptions o;
    o.level = 1;
    o.developer = developer;
    o.dataDir = data.string();
    o.window.fixedFrameTime = true;
    o.frameTime = 1.0f / 60.0f;
    o.window.size = {540, 960};
    return o;
}

using testsupport::Picture;
using window_testing::Push;

// The game in its window, with the input a player gives it.
class Player {
public:
    explicit Player(const app::RunnerOptions& options) {
        platform::window::OpenError error = platform::window::OpenError::None;
        game = app::WindowGame::Open(testsupport::ShippedContent(), options, out, error, skip);
    }

    platform::Engine& engine() { return game->engine(); }
    platform::SceneObject* Find(const char* name) { return engine().scene().Find(name); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(game->RunFrame());
    }
    // Runs frames until `done` holds (at most `limit`); false if it never did.
    template <class Done>
    bool FramesUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!game->RunFrame()) return false;
        }
        return done();
    }

    // Window points of a screen pixel (pixels count from the bottom left, points from the top
    // left).
    glm::ivec2 Point(glm::vec2 pixel) const {
        const glm::vec2 points(game->window().windowSize());
        const glm::vec2 pixels(game->window().drawableSize());
        return {static_cast<int>(pixel.x * points.x / pixels.x),
                static_cast<int>((pixels.y - pixel.y) * points.y / pixels.y)};
    }
    // The centre of a UI element, in window points.
    glm::ivec2 Centre(const platform::SceneObject& object) const {
        return Point(object.GetComponent<platform::RectTransform>()->ScreenRect().center());
    }

    void Move(glm::ivec2 p) { window_testing::PushMouseMotion(p); }
    void Mouse(Uint32 type, glm::ivec2 p) { window_testing::PushMouseButton(type, p); }
    // A click: down, two frames held, up, two frames for the click to take effect.
    void Click(glm::ivec2 p) {
        Move(p);
        Mouse(SDL_MOUSEBUTTONDOWN, p);
        Frames(2);
        Mouse(SDL_MOUSEBUTTONUP, p);
        Frames(2);
    }
    void Click(const char* name) {
        platform::SceneObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name << " is not shown";
        Click(Centre(*object));
    }
    void Key(SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            Push(e);
            Frames(1);
        }
    }

    // What the player sees now, saved as a PNG and read back: the frame last drawn, which
    // Mesa's drivers keep in the back buffer after the swap.
    Picture Shot(const std::string& name) {
        return window_testing::SaveScreen(*game, Shots() / (name + ".png"));
    }
    // The screen rectangle of a UI element in picture pixels (top-left origin).
    std::pair<glm::ivec2, glm::ivec2> Region(const platform::SceneObject& object) const {
        const platform::UiRect r = object.GetComponent<platform::RectTransform>()->ScreenRect();
        const int h = game->window().drawableSize().y;
        return {{static_cast<int>(r.min.x), h - static_cast<int>(r.max.y)},
                {static_cast<int>(r.max.x), h - static_cast<int>(r.min.y)}};
    }

    std::ostringstream out;
    std::string skip;
    std::unique_ptr<app::WindowGame> game;
};

#define OPEN_OR_SKIP(player) \
    if (!(player).game) GTEST_SKIP() << "no window: " << (player).skip;

bool GameStarted() {
    return GameManager::Instance() && GameManager::Instance()->isGameStarted;
}

}  // namespace

namespace {

// Colour tests for the pictures.
bool Light(Picture::Rgb c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}
bool Skin(Picture::Rgb c) {
    return c.r > 235 && c.g > 185 && c.g < 230 && c.b > 145 && c.b < 200;
}
bool ButtonGreen(Picture::Rgb c) {
    return c.g > 150 && c.g - c.r > 60 && c.g - c.b > 60;
}
bool ButtonOrange(Picture::Rgb c) {
    return c.r > 200 && c.r - c.b > 120 && c.g > 100 && c.g < 200;
}

int Area(const std::pair<glm::ivec2, glm::ivec2>& r) {
    return (r.second.x - r.first.x) * (r.second.y - r.first.y);
}

std::string ToggleText(platform::Engine& engine) {
    auto* control = engine.scene().FindObjectOfType<General::UI_Scripts::SettingsControl>();
    const platform::Text* text = control ? control->hapticText.Get() : nullptr;
    return text ? std::string(text->text()) : std::string();
}

long long Pulses(platform::Engine& engine) {
    auto* service = engine.GetSystem<platform::HapticService>();
    platform::HeadlessHapticBackend* recorder = service ? service->headless() : nullptr;
    return recorder ? recorder->totalCount() : -1;
}

// Closes the window as a player does.
void CloseWindow(Player& player) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_FALSE(player.game->RunFrame());
}

// The bot plays level 1 in the window on this data folder; gives the pulses the level made.
long long PulsesOfABotLevel(const fs::path& data, std::string& toggle) {
    app::RunnerOptions options = Options(data, false);
    options.window.bot = true;
    options.window.levels = 1;
    Player player(options);
    if (!player.game) return -2;
    player.Frames(2);
    toggle = ToggleText(player.engine());
    player.game->Run();
    EXPECT_EQ(player.out.str().rfind("{\"level\":1,\"won\":true,", 0), 0u) << player.out.str();
    return Pulses(player.engine());
}

TEST(SceneUiWindow, HapticsSwitchedOffInSettingsStayOffAfterARelaunchAndSilenceALevel) {
    const fs::path data = window_testing::FreshArtifacts("scene_ui_settings_data");
    {
        Player player(Options(data, false));
        OPEN_OR_SKIP(player);
        player.Frames(30);  // the start locks open
        const platform::SceneObject* gear = player.Find(content::kSettingsButtonName);
        ASSERT_NE(gear, nullptr);
        const Picture start = player.Shot("start_with_settings_button");
        EXPECT_GT(start.Count(player.Region(*gear).first, player.Region(*gear).second, Light),
                  Area(player.Region(*gear)) / 5)
            << "the light gear on its button";
        player.Click(content::kSettingsButtonName);
        ASSERT_NE(player.Find(content::kSettingsPanelName), nullptr) << "the panel opened";
        EXPECT_FALSE(GameStarted()) << "the press went to the button, not to the game";
        EXPECT_EQ(ToggleText(player.engine()), "Haptic On");
        player.Shot("settings_open");
        player.Click(content::kHapticButtonName);
        EXPECT_EQ(ToggleText(player.engine()), "Haptic Off");
        EXPECT_FALSE(player.engine().GetSystem<platform::HapticService>()->enabled());
        player.Shot("settings_haptic_off");
        // A press on the dimmed screen beside the card reaches nothing behind it.
        player.Click(glm::ivec2(270, 880));
        EXPECT_NE(player.Find(content::kSettingsPanelName), nullptr);
        EXPECT_FALSE(GameStarted());
        player.Click(content::kSettingsCloseButtonName);
        EXPECT_EQ(player.Find(content::kSettingsPanelName), nullptr) << "the panel closed";
        EXPECT_FALSE(GameStarted());
        CloseWindow(player);
    }
    EXPECT_EQ(platform::PreferenceStore::Open(data / "preferences.db").GetInt("isHapticAllowed", 1),
              0);
    std::string toggle;
    EXPECT_EQ(PulsesOfABotLevel(data, toggle), 0) << "no pulse in a whole level";
    EXPECT_EQ(toggle, "Haptic Off") << "the relaunched game shows the stored choice";
    // The same level on a fresh save, haptics on: doors, pickups and the win pulse.
    EXPECT_GT(PulsesOfABotLevel(window_testing::FreshArtifacts("scene_ui_haptics_on_data"), toggle),
              3);
    EXPECT_EQ(toggle, "Haptic On");
}

TEST(SceneUiWindow, InDeveloperModeTheScreenshotKeyWritesEveryStoreSizeNumberedByPress) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1242, 2688}, {1242, 2208}, {2048, 2732}};
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer" : "player");
        const fs::path data = window_testing::FreshArtifacts("scene_ui_screenshots_data");
        Player player(Options(data, developer));
        OPEN_OR_SKIP(player);
        player.Frames(10);
        for (int press = 1; press <= 2; ++press) {
            player.Key(SDLK_p);
            player.Frames(45);  // the sizes are taken 0.2 s apart
            for (const Size& s : sizes) {
                const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
                const fs::path file =
                    data / "Screenshots" / size / (std::to_string(press) + ".png");
                SCOPED_TRACE(file.string());
                ASSERT_EQ(fs::exists(file), developer);
                if (!developer) continue;
                const Picture picture(file);
                EXPECT_EQ(picture.width, s.width);
                EXPECT_EQ(picture.height, s.height);
                EXPECT_GT(picture.Colours(), 5) << "the game's view, not one flat colour";
            }
        }
        EXPECT_FALSE(player.engine().quitRequested()) << "P is not a way out";
        EXPECT_TRUE(player.game->RunFrame());
    }
}

}  // namespace

namespace {

int SaveLevel() {
    auto* save = Reusable::Save::SaveSystem::Instance();
    return save ? save->currentLevel : 0;
}

// Presses in the upper middle, clear of the buttons, and drags to the right.
void PressAndDrag(Player& player) {
    const glm::ivec2 p{270, 310};
    player.Move(p);
    player.Mouse(SDL_MOUSEBUTTONDOWN, p);
    player.Frames(3);
    for (int step = 1; step <= 15; ++step) {
        player.Move(p + glm::ivec2(6 * step, 0));
        player.Frames(1);
    }
    player.Mouse(SDL_MOUSEBUTTONUP, p + glm::ivec2(90, 0));
    player.Frames(1);
}

// An end canvas opening: its button stays away while the panel opens (the picture then shows
// none of the button's colour where it will be), then shows, is pressed, and the scene loads.
template <class Colour>
void OpensThenPress(Player& player, const char* canvas, const char* button, const char* shot,
                    Colour colour) {
    ASSERT_TRUE(player.FramesUntil([&] { return player.Find(canvas) != nullptr; }, 400));
    player.Frames(12);  // a fifth of a second into the half-second opening
    EXPECT_EQ(player.Find(button), nullptr) << "no button while the panel opens";
    const Picture opening = player.Shot(std::string(shot) + "_opening");
    int waited = 0;
    ASSERT_TRUE(player.FramesUntil([&] { return ++waited, player.Find(button) != nullptr; }, 60));
    EXPECT_GE(12 + waited, 29) << "the button shows once the opening has ended";
    player.Frames(2);
    const Picture opened = player.Shot(std::string(shot) + "_opened");
    const auto region = player.Region(*player.Find(button));
    EXPECT_GT(opened.Count(region.first, region.second, colour), Area(region) / 3);
    EXPECT_LT(opening.Count(region.first, region.second, colour), Area(region) / 20);
    const int loads = player.engine().sceneLoads();
    player.Click(button);
    ASSERT_TRUE(player.FramesUntil([&] { return player.engine().sceneLoads() != loads; }, 60));
    player.Frames(5);
}

TEST(SceneUiWindow, FirstLevelTutorialShowsUntilTheFirstDragAndTheWinPanelLeadsToLevelTwo) {
    Player player(Options(window_testing::FreshArtifacts("scene_ui_tutorial_data"), true));
    OPEN_OR_SKIP(player);
    player.Frames(40);
    platform::SceneObject* hint = player.Find(content::kHoldAndDragHintName);
    ASSERT_NE(hint, nullptr) << "the hold-and-drag hint shows on the first level";
    ASSERT_NE(player.Find(content::kTutorialHandName), nullptr);
    const auto hintRegion = player.Region(*hint);
    const glm::ivec2 all[2] = {{0, 0}, {540, 960}};
    const Picture before = player.Shot("tutorial_hint");
    EXPECT_GT(before.SharpEdges(hintRegion.first, hintRegion.second), 60) << "the hint's words";
    EXPECT_GT(before.Count(all[0], all[1], Skin), 150) << "the hand";

    PressAndDrag(player);
    EXPECT_TRUE(GameStarted());
    EXPECT_EQ(player.Find(content::kHoldAndDragHintName), nullptr) << "the first drag ends it";
    EXPECT_EQ(player.Find(content::kTutorialHandName), nullptr);
    EXPECT_EQ(player.engine().prefs().GetInt("isTutorialEnd", 0), 1);
    player.Frames(30);
    const Picture after = player.Shot("tutorial_gone");
    EXPECT_LT(after.SharpEdges(hintRegion.first, hintRegion.second), 10);
    EXPECT_LT(after.Count(all[0], all[1], Skin), 20);
    // The upgrade row slid down out of the screen with the start, and is still there.
    platform::SceneObject* row = player.Find("Upgrade");
    ASSERT_NE(row, nullptr);
    EXPECT_LT(row->GetComponent<platform::RectTransform>()->ScreenRect().max.y, 0.0f);

    player.Key(SDLK_n);  // the developer key completes the level
    OpensThenPress(player, "LevelWinCanvas", content::kNextButtonName, "win", ButtonGreen);
    EXPECT_EQ(SaveLevel(), 2);
    EXPECT_EQ(player.Find(content::kTutorialPanelName), nullptr) << "the tutorial is over";
    player.Shot("level2_start");
}

TEST(SceneUiWindow, TheFailPanelOpensBeforeItsRetryButtonAndRetryPlaysTheLevelAgain) {
    Player player(Options(window_testing::FreshArtifacts("scene_ui_fail_data"), false));
    OPEN_OR_SKIP(player);
    player.Frames(30);
    PressAndDrag(player);
    ASSERT_TRUE(GameStarted());
    player.Frames(30);
    GameManager::Instance()->LevelEnd(false);  // as the last stickman's fall ends it
    OpensThenPress(player, "LevelFailedCanvas", content::kRetryButtonName, "fail", ButtonOrange);
    EXPECT_EQ(SaveLevel(), 1);
    EXPECT_FALSE(GameStarted());
}

}  // namespace
