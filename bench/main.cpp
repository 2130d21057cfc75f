// The one main of cc_bench: every file in bench/ only registers its benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
