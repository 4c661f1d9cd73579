// Headless frames of every shipped level played by a bot, the way the runner plays them: the
// bot feeds its finger, then the engine runs a frame. Each run reports the scene load (which
// builds the level, its run-out included), the first frame, the median and worst frame after
// it and when the worst one came, how much of a frame the bot itself takes, and the heap
// allocations per frame after the first (operator new and the C allocator together; of the bot
// and of the engine's frame separately, and the most one frame made). The centre bot barely thinks,
// so its figures are the game's own cost: the reference for the greedy bot's in the same run.
// BM_FullLevel keeps the whole-level throughput and peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/game_setup.h"
#include "app/headless_game.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/shipped_content.h"
#include "content/content_loader.h"
#include "run/game_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds a level keeps running after it ends (the win canvas comes in that time).
constexpr float kSettleSeconds = 2.5f;
constexpr float kFrameTime = 1.0f / 60.0f;

using benchsupport::SharedContent;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// What one played level measured, frame by frame.
struct LevelFrames {
    std::vector<double> frame;  // bot and engine frame, seconds
    std::vector<double> bot;    // the bot's share of it
    long long botAllocations = 0;
    long long engineAllocations = 0;
    long long framesWithAllocations = 0;
    long long worstFrameAllocations = 0;  // the most any one frame after the first made
    double load = 0.0;  // seconds to load the level's scene, before its first frame
};

// Plays one level from a fresh engine, as HeadlessGame::PlayLevel does, timing every frame.
LevelFrames PlayTimed(int level, app::BotStyle style) {
    app::RunnerOptions options;
    options.level = level;
    options.bot = style;
    options.seed = 7;
    auto scenes =
        std::make_shared<content::LevelSceneContent>(content::PrepareLevelScenes(SharedContent()));
    auto engine = app::MakeGameEngine(options, scenes);
    engine->input().SetScreenSize({1080.0f, 1920.0f});
    LevelFrames out;
    const auto loadStart = Clock::now();
    app::LoadFirstScene(*engine, *scenes);
    out.load = Seconds(loadStart, Clock::now());
    app::LevelBot bot(style, options.seed);
    bot.BeginScene(false);
    out.frame.reserve(4096);
    out.bot.reserve(4096);
    double settle = 0.0, simulated = 0.0;
    char note[96];
    while (settle < kSettleSeconds && simulated < 240.0) {
        if (out.frame.size() == 1) bench::SetAllocationProbe(true);
        if (!out.frame.empty()) {
            std::snprintf(note, sizeof note, "## level %d bot %d frame %zu\n", level,
                          static_cast<int>(style), out.frame.size());
            bench::ProbeNote(note);
        }
        const long long a0 = bench::AllocationCount();
        const auto t0 = Clock::now();
        bot.BeforeFrame(*engine);
        const auto t1 = Clock::now();
        const long long a1 = bench::AllocationCount();
        engine->Tick(kFrameTime);
        const auto t2 = Clock::now();
        const long long a2 = bench::AllocationCount();
        if (!out.frame.empty()) {
            out.botAllocations += a1 - a0;
            out.engineAllocations += a2 - a1;
            if (a2 != a0) ++out.framesWithAllocations;
            out.worstFrameAllocations = std::max(out.worstFrameAllocations, a2 - a0);
        }
        out.frame.push_back(Seconds(t0, t2));
        out.bot.push_back(Seconds(t0, t1));
        simulated += kFrameTime;
        GameManager* game = GameManager::Instance();
        if (game && game->isGameFinished) settle += kFrameTime;
    }
    bench::SetAllocationProbe(false);
    return out;
}

// Plays a level kPlays times and keeps each frame's fastest time: every play runs the same
// frames, so the minimum drops what the shared machine added to one of them (a thread put
// aside, an interrupt) and leaves the frame's own cost. Counts come from the first play.
constexpr int kPlays = 3;

LevelFrames PlayFastest(int level, app::BotStyle style) {
    LevelFrames best = PlayTimed(level, style);
    for (int play = 1; play < kPlays; ++play) {
        const LevelFrames next = PlayTimed(level, style);
        const std::size_t n = std::min(best.frame.size(), next.frame.size());
        for (std::size_t f = 0; f < n; ++f) {
            best.frame[f] = std::min(best.frame[f], next.frame[f]);
            best.bot[f] = std::min(best.bot[f], next.bot[f]);
        }
        best.load = std::min(best.load, next.load);
    }
    return best;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_LevelFrames(benchmark::State& state) {
    if (!SharedContent()) {
        state.SkipWithError("the shipped content does not load");
        return;
    }
    const int level = static_cast<int>(state.range(0));
    const auto style = static_cast<app::BotStyle>(state.range(1));
    LevelFrames frames;
    for (auto _ : state) frames = PlayFastest(level, style);
    const std::vector<double> after(frames.frame.begin() + 1, frames.frame.end());
    const double count = static_cast<double>(after.size());
    double total = 0.0, botTotal = 0.0;
    for (std::size_t i = 1; i < frames.frame.size(); ++i) {
        total += frames.frame[i];
        botTotal += frames.bot[i];
    }
    const auto worst = std::max_element(after.begin(), after.end());
    state.counters["frames"] = static_cast<double>(frames.frame.size());
    state.counters["load_ms"] = frames.load * 1e3;
    state.counters["first_ms"] = frames.frame.front() * 1e3;
    state.counters["median_ms"] = Median(after) * 1e3;
    state.counters["worst_ms"] = *worst * 1e3;
    state.counters["worst_at_s"] = static_cast<double>(worst - after.begin() + 1) * kFrameTime;
    // The worst frame once the level's start (its first two frames, the run-out joining the
    // physics world in the second) is over: door hits, blob bursts, the run-out.
    const auto later = after.size() > 2 ? after.begin() + 2 : after.end();
    state.counters["worst_later_ms"] =
        later == after.end() ? 0.0 : *std::max_element(later, after.end()) * 1e3;
    state.counters["bot_median_us"] =
        Median(std::vector<double>(frames.bot.begin() + 1, frames.bot.end())) * 1e6;
    state.counters["bot_share_pct"] = total > 0.0 ? 100.0 * botTotal / total : 0.0;
    state.counters["bot_allocs_per_frame"] = static_cast<double>(frames.botAllocations) / count;
    state.counters["frame_allocs_per_frame"] =
        static_cast<double>(frames.engineAllocations) / count;
    state.counters["frames_with_allocs"] = static_cast<double>(frames.framesWithAllocations);
    state.counters["worst_frame_allocs"] = static_cast<double>(frames.worstFrameAllocations);
}

void LevelArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"level", "bot"});
    for (const app::BotStyle style :
         {app::BotStyle::Centre, app::BotStyle::Greedy, app::BotStyle::Random}) {
        for (int level = 1; level <= benchsupport::ShippedLevelCount(); ++level)
            b->Args({level, static_cast<int>(style)});
    }
}

void BM_FullLevel(benchmark::State& state) {
    const auto shared = SharedContent();
    if (!shared) {
        state.SkipWithError("the shipped content does not load");
        return;
    }
    double simulated = 0.0;
    for (auto _ : state) {
        app::RunnerOptions options;
        options.level = static_cast<int>(state.range(0));
        app::HeadlessGame game(shared, options);
        const app::LevelReport report = game.PlayLevel(false);
        simulated += report.simulatedSeconds;
        benchmark::DoNotOptimize(report.stateHash);
    }
    state.counters["simulated_s_per_wall_s"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_FullLevel)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// Every shipped level is measured, so the list is made once the content can be read: in main,
// not while static objects are still being built.
int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_LevelFrames", BM_LevelFrames)
        ->Apply(LevelArgs)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
