/*
 * Times numbers::format_for_language for "german" on a value that grows by 0.001 each pass.
 */
#include <benchmark/benchmark.h>

#include "core/numbers.h"

static void BM_FormatHours(benchmark::State& state) {
    double value = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numbers::format_for_language(value, 3, "german"));
        value += 0.001;
    }
}
BENCHMARK(BM_FormatHours);
