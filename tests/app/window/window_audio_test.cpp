// The window game's sound as it leaves the game: SDL's file-writing audio driver records the
// mixed output while the bot plays level 1 in a window, and the recording is read back: it
// sounds, it never clips, and it swells where the run-out pays. The settings panel's sound
// toggle, pressed with the mouse, turns grey and silences the recording from then on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/runner_options.h"
#include "app/window_game.h"
#include "content/templates/panel_templates.h"
#include "economy/money_manager.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/scene.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/ui/rect_transform.h"
#include "run/game_manager.h"
#include "support/picture.h"
#include "support/shipped_content.h"
#include "window_test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = platform::audio::kSampleRate;

using window_testing::FreshArtifacts;
using window_testing::Push;

std::vector<float> ReadFloats(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float s = 0.0f;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    return samples;
}

// Root mean square of both channels over frames [from, from + count).
double Rms(const std::vector<float>& stereo, std::size_t from, std::size_t count) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = 2 * from; i < 2 * (from + count) && i < stereo.size(); ++i, ++n)
        sum += static_cast<double>(stereo[i]) * stereo[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// Level 1 with its store in `dir`/data.
app::RunnerOptions LevelOne(const fs::path& dir) {
    app::RunnerOptions options;
    options.level = 1;
    options.dataDir = (dir / "data").string();
    return options;
}

// A game in a window whose sound goes to `file` through the disk driver.
std::unique_ptr<app::WindowGame> OpenRecording(const app::RunnerOptions& options,
                                               const fs::path& file, std::ostream& out,
                                               std::string& message) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    platform::window::OpenError error = platform::window::OpenError::None;
    auto game = app::WindowGame::Open(testsupport::ShippedContent(), options, out, error, message);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    return game;
}

// A click with the mouse on a UI element's centre: down, two frames, up, two frames.
void Click(app::WindowGame& game, const char* name) {
    platform::SceneObject* object = game.engine().scene().Find(name);
    ASSERT_NE(object, nullptr) << name << " is not shown";
    const platform::UiRect r = object->GetComponent<platform::RectTransform>()->ScreenRect();
    const int h = game.window().drawableSize().y;
    const glm::ivec2 at{static_cast<int>((r.min.x + r.max.x) / 2),
                        h - static_cast<int>((r.min.y + r.max.y) / 2)};
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        window_testing::PushMouseButton(type, at);
        for (int i = 0; i < 2; ++i) game.RunFrame();
    }
}

TEST(WindowAudio, TheBotsLevelSoundsWithoutClippingAndSwellsWhereTheRunOutPays) {
    const fs::path dir = FreshArtifacts("window_audio");
    const fs::path file = dir / "level1.f32";
    app::RunnerOptions options = LevelOne(dir);
    // Real frame times: the driver writes at the pace of real time, and the level must play
    // at that pace too for its moments to land where they happen.
    options.window.fixedFrameTime = false;
    options.window.bot = true;
    options.bot = app::BotStyle::Greedy;
    options.window.levels = 1;
    std::ostringstream out;
    // Where in the recording the end objects paid: the frames the device had mixed by then.
    std::vector<std::uint64_t> pays;
    {
        std::string message;
        auto game = OpenRecording(options, file, out, message);
        if (!game) GTEST_SKIP() << "no window: " << message;
        ASSERT_NE(game->audio(), nullptr) << "the disk driver should open";
        float money = -1.0f;
        while (game->RunFrame()) {
            const MoneyManager* manager = MoneyManager::Instance();
            const GameManager* run = GameManager::Instance();
            if (!manager || !run) continue;
            if (money >= 0.0f && manager->currentMoney > money && run->IsFinalState())
                pays.push_back(game->audio()->mixer().framesMixed());
            money = manager->currentMoney;
        }
        EXPECT_EQ(game->levelsEnded(), 1);
    }
    ASSERT_FALSE(pays.empty()) << "the run-out never paid";

    const std::vector<float> stereo = ReadFloats(file);
    const std::size_t frames = stereo.size() / 2;
    ASSERT_GT(frames, static_cast<std::size_t>(10 * kRate)) << "the recording is too short";

    // Not silent: the music and the effects throughout.
    EXPECT_GT(Rms(stereo, 0, frames), 0.01);
    // No clipping: every sample within the limiter's ceiling, and no flat tops (three equal
    // samples in a row near full scale).
    float top = 0.0f;
    int flat = 0;
    for (std::size_t i = 0; i < stereo.size(); ++i) {
        ASSERT_TRUE(std::isfinite(stereo[i])) << "sample " << i;
        top = std::max(top, std::fabs(stereo[i]));
        if (i >= 4 && std::fabs(stereo[i]) > 0.95f && stereo[i] == stereo[i - 2] &&
            stereo[i] == stereo[i - 4])
            ++flat;
    }
    EXPECT_LE(top, platform::audio::Mixer::kCeiling + 1e-6f);
    EXPECT_EQ(flat, 0);

    // Louder where the run-out pays than the level's typical moment.
    const std::size_t window = kRate / 4;
    std::vector<double> all;
    for (std::size_t at = 0; at + window <= frames; at += window)
        all.push_back(Rms(stereo, at, window));
    std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2),
                     all.end());
    const double median = all[all.size() / 2];
    double paying = 0.0;
    for (std::uint64_t at : pays) paying += Rms(stereo, static_cast<std::size_t>(at), window);
    paying /= static_cast<double>(pays.size());
    EXPECT_GT(paying, 1.5 * median) << "pays " << pays.size() << ", median " << median;
}

TEST(WindowAudio, TheSoundToggleGreysAndSilencesTheSpeakersAtOnce) {
    const fs::path dir = FreshArtifacts("window_audio_toggle");
    const fs::path file = dir / "toggle.f32";
    app::RunnerOptions options = LevelOne(dir);
    std::ostringstream out;
    std::string message;
    std::uint64_t silentFrom = 0;
    {
        auto game = OpenRecording(options, file, out, message);
        if (!game) GTEST_SKIP() << "no window: " << message;
        ASSERT_NE(game->audio(), nullptr);
        for (int i = 0; i < 60; ++i) game->RunFrame();  // the start locks open; music plays
        Click(*game, content::kSettingsButtonName);
        auto green = [](testsupport::Picture::Rgb c) {
            return c.g > 150 && c.g - c.r > 60 && c.g - c.b > 60;
        };
        auto region = [&game] {
            platform::SceneObject* toggle = game->engine().scene().Find(content::kSoundButtonName);
            const platform::UiRect r =
                toggle->GetComponent<platform::RectTransform>()->ScreenRect();
            const int h = game->window().drawableSize().y;
            return std::pair<glm::ivec2, glm::ivec2>{
                {static_cast<int>(r.min.x), h - static_cast<int>(r.max.y)},
                {static_cast<int>(r.max.x), h - static_cast<int>(r.min.y)}};
        };
        ASSERT_NE(game->engine().scene().Find(content::kSoundButtonName), nullptr);
        const auto [min, max] = region();
        const int area = (max.x - min.x) * (max.y - min.y);
        const testsupport::Picture on = window_testing::SaveScreen(*game, dir / "sound_on.png");
        EXPECT_GT(on.Count(min, max, green), area / 2) << "a green toggle while sound is on";
        Click(*game, content::kSoundButtonName);
        silentFrom = game->audio()->mixer().framesMixed();
        EXPECT_TRUE(game->audio()->mixer().muted());
        const testsupport::Picture off = window_testing::SaveScreen(*game, dir / "sound_off.png");
        EXPECT_LT(off.Count(min, max, green), area / 20) << "a grey toggle once sound is off";
        // Presses and the music go on in silence for a second and a half.
        Click(*game, content::kSettingsCloseButtonName);
        const double until = game->engine().time().realtimeAsDouble() + 1.5;
        while (game->engine().time().realtimeAsDouble() < until && game->RunFrame()) {
        }
        game->Quit();
    }
    const std::vector<float> stereo = ReadFloats(file);
    const std::size_t frames = stereo.size() / 2;
    // Before the toggle the music sounded; from the next device buffer or two on, nothing.
    ASSERT_GT(silentFrom, 4096u);
    ASSERT_GT(frames, silentFrom + static_cast<std::size_t>(kRate));
    EXPECT_GT(Rms(stereo, 0, static_cast<std::size_t>(silentFrom)), 0.005);
    const std::size_t after = static_cast<std::size_t>(silentFrom) + 4096;
    EXPECT_EQ(Rms(stereo, after, frames - after), 0.0);
}

// A window in the background is silent: the mixer holds every voice, music included, and
// lets them go on when the window has the focus again.
TEST(WindowAudio, AWindowInTheBackgroundIsSilentUntilItComesBack) {
    const fs::path dir = FreshArtifacts("window_audio_focus");
    app::RunnerOptions options;
    options.level = 1;
    std::ostringstream out;
    std::string message;
    auto game = OpenRecording(options, dir / "focus.f32", out, message);
    if (!game) GTEST_SKIP() << "no window: " << message;
    ASSERT_NE(game->audio(), nullptr);
    auto focus = [&game](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(game->window().handle());
        Push(e);
        for (int i = 0; i < 3; ++i) game->RunFrame();
    };
    for (int i = 0; i < 10; ++i) game->RunFrame();
    EXPECT_FALSE(game->audio()->mixer().paused());
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(game->engine().time().paused());
    EXPECT_TRUE(game->audio()->mixer().paused());
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(game->audio()->mixer().paused());
    EXPECT_GT(game->audio()->mixer().activeVoices(), 0) << "the music goes on";
}

}  // namespace
