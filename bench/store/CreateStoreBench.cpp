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

// Every later start: each table file is looked into for its table, and
// data.mdb for its links; nothing is written.
static void BM_StartWithCompleteStore(benchmark::State& state) {
  QTemporaryDir folder;
  ZB_function::appPath = folder.path() + QLatin1Char('/');
  if (!store::createDataDB()) state.SkipWithError("the store could not be created");
  for (auto _ : state) {
    if (!store::createDataDB()) state.SkipWithError("the store was not found complete");
  }
}
BENCHMARK(BM_StartWithCompleteStore)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
