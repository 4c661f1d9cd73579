// Cost of the game's number texts: doors reformat on every projectile hit and the money text
// on every payout, so these run many times per second at the end of a run.
#include <benchmark/benchmark.h>

#include "economy/money_manager.h"
#include "economy/number_format.h"

namespace {

void BM_General(benchmark::State& state) {
    float value = 0.125f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberFormat::General(value));
        value += 1.37f;
    }
}
BENCHMARK(BM_General);

void BM_OneDecimal(benchmark::State& state) {
    float value = -50.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberFormat::PlusOneDecimal(value));
        value += 0.25f;
    }
}
BENCHMARK(BM_OneDecimal);

// Small values have up to 149 exact fraction digits to work through.
void BM_FixedTinyValue(benchmark::State& state) {
    const float value = 1.0e-38f;
    for (auto _ : state) benchmark::DoNotOptimize(NumberFormat::F2(value));
}
BENCHMARK(BM_FixedTinyValue);

void BM_MoneyConverter(benchmark::State& state) {
    float value = 500.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MoneyManager::MoneyConverter(value));
        value = value * 1.5f + 1.0f;
        if (value > 1e9f) value = 500.0f;
    }
}
BENCHMARK(BM_MoneyConverter);

}  // namespace

BENCHMARK_MAIN();
