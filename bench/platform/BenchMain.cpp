// The one main of bench_platform; every benchmark file of the folder only
// registers its benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
