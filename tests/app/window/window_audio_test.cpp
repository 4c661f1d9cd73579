// The window game's sound as it leaves the game: SDL's file-writing audio driver records the
// mixed output while the bot plays level 1 in a window, and the recording is read back: it
// sounds, it never clips, and it swells where the run-out pays.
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
#include "economy/money_manager.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sdl_audio_backend.h"
#include "run/game_manager.h"
#include "support/shipped_content.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = platform::audio::kSampleRate;

fs::path Artifacts(const std::string& name) {
    const char* bin = std::getenv("RUNNER_TEST_BIN_DIR");
    const fs::path dir =
        fs::path(bin ? bin : fs::temp_directory_path().string()) / "artifacts" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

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

TEST(WindowAudio, TheBotsLevelSoundsWithoutClippingAndSwellsWhereTheRunOutPays) {
    const fs::path dir = Artifacts("window_audio");
    const fs::path file = dir / "level1.f32";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    app::RunnerOptions options;
    options.level = 1;
    options.dataDir = (dir / "data").string();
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
        platform::window::OpenError error = platform::window::OpenError::None;
        std::string message;
        auto game =
            app::WindowGame::Open(testsupport::ShippedContent(), options, out, error, message);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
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

}  // namespace
