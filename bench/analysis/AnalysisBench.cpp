// The analysis of a full race as a race load runs it: 18 runners with 149
// past runs each, against a track file holding years of daily variants; and
// the head-to-head table of that race.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "AnalysisFixtures.h"
#include "analysis/AC_anaSisuu.h"
#include "analysis/AC_anaSisuu02.h"
#include "analysis/Taisen.h"
#include "analysis/TrackFileSession.h"
#include "platform/GridModel.h"

namespace {

// Built once for every benchmark of the run.
anatest::AppFolder& world() {
  static std::unique_ptr<anatest::AppFolder> folder = [] {
    auto f = std::make_unique<anatest::AppFolder>();
    anatest::defaultSettings();
    anatest::writeTrackFile(f->trackFile(), anatest::bigTrackRows(8));
    return f;
  }();
  anatest::buildBigRace();
  return *folder;
}

// As a race load runs them: the track file read through one connection.
void BM_RaceAnalysisAndPrediction(benchmark::State& state) {
  world();
  for (auto _ : state) {
    TrackFile::Session load;
    AC_anaSisuu::anaSisuuAll();
    AC_anaSisuu02::calYosou();
    benchmark::DoNotOptimize(ZA_public::rentaiLine);
  }
}
BENCHMARK(BM_RaceAnalysisAndPrediction)->Unit(benchmark::kMillisecond);

// Without a load's connection every step opens the file itself, as each did
// before loads shared one.
void BM_RaceAnalysisAndPredictionPerStep(benchmark::State& state) {
  world();
  for (auto _ : state) {
    AC_anaSisuu::anaSisuuAll();
    AC_anaSisuu02::calYosou();
    benchmark::DoNotOptimize(ZA_public::rentaiLine);
  }
}
BENCHMARK(BM_RaceAnalysisAndPredictionPerStep)->Unit(benchmark::kMillisecond);

void BM_RaceAnalysisOnly(benchmark::State& state) {
  world();
  for (auto _ : state) {
    TrackFile::Session load;
    AC_anaSisuu::anaSisuuAll();
  }
}
BENCHMARK(BM_RaceAnalysisOnly)->Unit(benchmark::kMillisecond);

// The rerun after the prediction parameters change.
void BM_PredictionOnly(benchmark::State& state) {
  world();
  AC_anaSisuu::anaSisuuAll();
  for (auto _ : state) {
    TrackFile::Session rerun;
    AC_anaSisuu02::calYosou();
  }
}
BENCHMARK(BM_PredictionOnly)->Unit(benchmark::kMillisecond);

// The head-to-head table of the full race: runners of equal number modulo 6
// ran every race together, so it lists 894 shared races.
void BM_drawTaisen(benchmark::State& state) {
  world();
  AC_anaSisuu::anaSisuuAll();
  AC_anaSisuu02::calYosou();
  controls::GridModel grid;
  Taisen::surfaces().gridTaisen = &grid;
  for (auto _ : state) {
    Taisen::drawTaisen();
    benchmark::DoNotOptimize(grid.Cols());
  }
  state.counters["races"] = double(Taisen::taisenRaces.size());
  Taisen::surfaces() = Taisen::Surfaces{};
}
BENCHMARK(BM_drawTaisen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
