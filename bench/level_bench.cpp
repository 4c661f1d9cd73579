// Headless simulation speed of a full level played by the greedy bot, and the process's peak
// memory, reported as counters.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "app/headless_game.h"
#include "content/content_loader.h"

namespace {

void BM_FullLevel(benchmark::State& state) {
    content::ContentErrors errors;
    auto loaded = content::LoadContent(content::DefaultContentFolder(), errors);
    if (!loaded) {
        state.SkipWithError(errors.Joined().c_str());
        return;
    }
    const auto shared = std::make_shared<const content::GameContent>(std::move(*loaded));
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

BENCHMARK_MAIN();
