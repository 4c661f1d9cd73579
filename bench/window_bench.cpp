// The window front-end's frame cost: the heaviest shipped level played by the greedy bot in a
// 540x960 window with a fixed frame time of 1/60 s and
// no frame pacing, so each loop turn (events, the engine frame with its camera renders, the
// screen canvases and the buffer swap) is timed on its own. Every hundred frames the scene and
// the screen canvases are drawn again on their own, timed on the wall clock and in CPU time of
// the whole process (a software rasterizer's threads included, so other load on the machine
// barely shows in it). Next to it, the same level played headless without drawing, so the
// drawing's share of a frame shows.
//
// The heaviest level is picked when the program starts, from the shipped content as it is:
// every level is played headless by the same bot, and the one with the most renderers per
// frame on average is taken, since drawing is most of a window frame and its cost follows the
// renderers drawn (measured on all of them, the window's CPU time per frame rose with that
// average; the level with the most renderers at one moment is not always the one that draws
// the most over its length). The pick and its average are printed. Needs a display: run it under
// Xvfb (`xvfb-run -a
// ./build/bench/window_bench`); without one the window benchmark is skipped with a message.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/level_bot.h"
#include "app/window_game.h"
#include "bench/support/shipped_content.h"
#include "content/content_loader.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_render_backend.h"
#include "platform/render/render_pipeline.h"
#include "run/game_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 60.0f;
// Game seconds a level goes on after it is finished (the win canvas), as the window plays it.
constexpr float kSettleSeconds = 4.0f;

// CPU seconds of the whole process: the rasterizer threads of a software OpenGL included.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The value below which `fraction` of the samples lie (nearest rank).
double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0.0;
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank),
                     samples.end());
    return samples[rank];
}

void ReportFrameTimes(benchmark::State& state, const std::vector<double>& frames) {
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["frame_ms_median"] = Percentile(frames, 0.5);
    state.counters["frame_ms_p99"] = Percentile(frames, 0.99);
    state.counters["frame_ms_max"] = Percentile(frames, 1.0);
}

std::shared_ptr<const content::GameContent> LoadShippedContent(benchmark::State& state) {
    content::ContentErrors errors;
    auto loaded = content::LoadContent(content::DefaultContentFolder(), errors);
    if (!loaded) {
        state.SkipWithError(errors.Joined().c_str());
        return nullptr;
    }
    return std::make_shared<const content::GameContent>(std::move(*loaded));
}

app::RunnerOptions LevelOptions(int level) {
    app::RunnerOptions options;
    options.level = level;
    options.levels = 1;
    options.noSave = true;
    options.seed = 7;
    options.bot = app::BotStyle::Greedy;
    options.frameTime = kFrameTime;
    options.window.bot = true;
    options.window.levels = 1;
    options.window.fixedFrameTime = true;
    options.window.size = {540, 960};
    return options;
}

// Milliseconds of drawing, on the wall clock and on the CPU (every thread of the process, a
// software rasterizer's included: the work done, whatever else the machine runs).
struct DrawTimes {
    std::vector<double> wall;
    std::vector<double> cpu;
};

// What the GPU did over a played level.
struct GpuFigures {
    std::vector<double> frameMs;
    double cpuSeconds = 0.0;
    double drawCalls = 0.0;
    int drawCallsMax = 0;
    std::size_t meshBytes = 0;
    std::size_t textureBytes = 0;
    std::size_t renderersMax = 0;
    DrawTimes scene;
    DrawTimes ui;
};

// How long `draw` takes until the GPU has finished it, the best of a few tries.
template <class Draw>
void TimeDrawing(Draw draw, DrawTimes& times) {
    double wall = 1e9;
    double cpu = 1e9;
    for (int i = 0; i < 5; ++i) {
        glFinish();
        const Clock::time_point start = Clock::now();
        const double cpuStart = ProcessCpuSeconds();
        draw();
        glFinish();
        wall = std::min(wall, MillisecondsSince(start));
        cpu = std::min(cpu, (ProcessCpuSeconds() - cpuStart) * 1000.0);
    }
    times.wall.push_back(wall);
    times.cpu.push_back(cpu);
}

// Every so many frames the cameras' pictures and the screen canvases are drawn again on their
// own, so the shares of the 3D scene and of the UI in a frame show.
constexpr int kShareEvery = 100;

void SampleShares(app::WindowGame& game, GpuFigures& figures) {
    platform::RenderPipeline& pipeline = platform::RenderPipeline::Of(game.engine());
    TimeDrawing([&] { pipeline.RenderAll(); }, figures.scene);
    TimeDrawing([&] { game.backend().DrawScreenOverlay(); }, figures.ui);
}

void PlayInWindow(app::WindowGame& game, GpuFigures& figures) {
    platform::gl::GlRenderBackend& backend = game.backend();
    auto& renderers = platform::RenderPipeline::Of(game.engine()).renderers();
    figures.frameMs.reserve(4096);
    bool running = true;
    const double cpuStart = ProcessCpuSeconds();
    double sampleCpu = 0.0;
    while (running) {
        backend.ResetStats();
        const Clock::time_point start = Clock::now();
        running = game.RunFrame();
        figures.frameMs.push_back(MillisecondsSince(start));
        const platform::gl::GlFrameStats stats = backend.stats();
        figures.drawCalls += stats.drawCalls;
        figures.drawCallsMax = std::max(figures.drawCallsMax, stats.drawCalls);
        figures.meshBytes = std::max(figures.meshBytes, stats.meshBytes);
        figures.textureBytes = std::max(figures.textureBytes, stats.textureBytes);
        figures.renderersMax = std::max(figures.renderersMax, renderers.items().size());
        if (running && figures.frameMs.size() % kShareEvery == kShareEvery / 2) {
            const double cpu = ProcessCpuSeconds();
            SampleShares(game, figures);
            sampleCpu += ProcessCpuSeconds() - cpu;
        }
    }
    figures.cpuSeconds = ProcessCpuSeconds() - cpuStart - sampleCpu;
}

void ReportFigures(benchmark::State& state, const GpuFigures& figures) {
    ReportFrameTimes(state, figures.frameMs);
    const double frames = static_cast<double>(std::max<std::size_t>(figures.frameMs.size(), 1));
    state.counters["cpu_ms_per_frame"] = figures.cpuSeconds * 1000.0 / frames;
    state.counters["draw_calls"] = figures.drawCalls / frames;
    state.counters["draw_calls_max"] = figures.drawCallsMax;
    state.counters["mesh_KiB"] = static_cast<double>(figures.meshBytes) / 1024.0;
    state.counters["texture_KiB"] = static_cast<double>(figures.textureBytes) / 1024.0;
    state.counters["renderers_max"] = static_cast<double>(figures.renderersMax);
    state.counters["scene_ms_median"] = Percentile(figures.scene.wall, 0.5);
    state.counters["scene_ms_max"] = Percentile(figures.scene.wall, 1.0);
    state.counters["scene_cpu_ms_median"] = Percentile(figures.scene.cpu, 0.5);
    state.counters["ui_ms_median"] = Percentile(figures.ui.wall, 0.5);
    state.counters["ui_ms_max"] = Percentile(figures.ui.wall, 1.0);
    state.counters["ui_cpu_ms_median"] = Percentile(figures.ui.cpu, 0.5);
}

// The level in the window. The first frame counts from before the content is read, as a
// player's start does; vsync is off so the swap never waits for a display. The start screen
// (the upgrade buttons over the track) has its own shares.
void BM_WindowLevel(benchmark::State& state) {
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const auto content = LoadShippedContent(state);
        if (!content) return;
        std::ostringstream lines;
        platform::window::OpenError error = platform::window::OpenError::None;
        std::string message;
        auto game = app::WindowGame::Open(content, LevelOptions(static_cast<int>(state.range(0))),
                                          lines, error, message);
        if (!game) {
            state.SkipWithError(message.c_str());
            return;
        }
        game->window().SetVsync(false);
        game->SetPaced(false);
        game->RunFrame();
        state.counters["first_frame_ms"] = MillisecondsSince(start);
        GpuFigures startScreen;
        SampleShares(*game, startScreen);
        state.counters["start_scene_ms"] = startScreen.scene.wall.front();
        state.counters["start_scene_cpu_ms"] = startScreen.scene.cpu.front();
        state.counters["start_ui_ms"] = startScreen.ui.wall.front();
        state.counters["start_ui_cpu_ms"] = startScreen.ui.cpu.front();

        GpuFigures figures;
        PlayInWindow(*game, figures);
        ReportFigures(state, figures);
        state.counters["msaa"] = game->window().msaaSamples();
        state.counters["won"] = lines.str().find("\"won\":true") != std::string::npos;
    }
}

// A level played headless by the benchmarks' bot, frame by frame, until it has settled.
struct HeadlessPlay {
    std::vector<double> frameMs;
    std::size_t renderersMax = 0;
    double renderersMean = 0.0;
};

HeadlessPlay PlayHeadless(const std::shared_ptr<const content::GameContent>& content, int level) {
    const app::RunnerOptions options = LevelOptions(level);
    const auto scenes =
        std::make_shared<content::LevelSceneContent>(content::PrepareLevelScenes(content));
    auto engine = app::MakeGameEngine(options, scenes);
    app::LoadFirstScene(*engine, *scenes);
    app::LevelBot bot(options.bot, options.seed);
    bot.BeginScene(false);
    auto& renderers = platform::RenderPipeline::Of(*engine).renderers();
    HeadlessPlay play;
    play.frameMs.reserve(4096);
    double renderersSum = 0.0;
    float settle = 0.0f;
    while (settle < kSettleSeconds && play.frameMs.size() < 60 * 600) {
        const Clock::time_point start = Clock::now();
        bot.BeforeFrame(*engine);
        engine->Tick(kFrameTime);
        play.frameMs.push_back(MillisecondsSince(start));
        const std::size_t drawn = renderers.items().size();
        play.renderersMax = std::max(play.renderersMax, drawn);
        renderersSum += static_cast<double>(drawn);
        const GameManager* game = GameManager::Instance();
        if (game && game->isGameFinished) settle += kFrameTime;
    }
    play.renderersMean = renderersSum / static_cast<double>(play.frameMs.size());
    return play;
}

// The same level headless: the bot and the engine frame without drawing, timed per frame.
void BM_HeadlessLevel(benchmark::State& state) {
    for (auto _ : state) {
        const auto content = LoadShippedContent(state);
        if (!content) return;
        const HeadlessPlay play = PlayHeadless(content, static_cast<int>(state.range(0)));
        ReportFrameTimes(state, play.frameMs);
        state.counters["renderers_max"] = static_cast<double>(play.renderersMax);
        state.counters["renderers_mean"] = play.renderersMean;
    }
}

// The shipped level with the most renderers per frame on average (the first of equals); 1
// when the content does not load, and the benchmarks then say why.
int HeaviestLevel() {
    const auto content = benchsupport::SharedContent();
    if (!content) return 1;
    int heaviest = 1;
    double most = -1.0;
    for (int level = 1; level <= benchsupport::ShippedLevelCount(); ++level) {
        const double mean = PlayHeadless(content, level).renderersMean;
        if (mean > most) {
            most = mean;
            heaviest = level;
        }
    }
    std::fprintf(stderr, "window_bench: level %d draws the most, %.1f renderers a frame\n",
                 heaviest, most);
    return heaviest;
}

}  // namespace

// The window benchmark is registered only when a window can be shown; the headless reference
// runs either way.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const int heaviest = HeaviestLevel();
    std::string why;
    if (platform::window::SdlWindow::HasDisplay(why)) {
        benchmark::RegisterBenchmark("BM_WindowLevel", BM_WindowLevel)
            ->Arg(heaviest)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    } else {
        std::fprintf(stderr,
                     "window_bench: skipping the window benchmark, %s (run it under "
                     "xvfb-run -a)\n",
                     why.c_str());
    }
    benchmark::RegisterBenchmark("BM_HeadlessLevel", BM_HeadlessLevel)
        ->Arg(heaviest)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
