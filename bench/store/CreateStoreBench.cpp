// Creating the whole store in an empty application folder, as the first start
// does: data.mdb, the 49 table files with their tables and indexes, and the
// links.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "app/ZB_function.h"
#include "store/DataDBSetup.h"

static void BM_CreateWholeStore(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto folder = std::make_unique<QTemporaryDir>();
    ZB_function::appPath = folder->path() + QLatin1Char('/');
    state.ResumeTiming();

    if (!store::createDataDB()) state.SkipWithError("the store could not be created");

    state.PauseTiming();
    folder.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateWholeStore)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
