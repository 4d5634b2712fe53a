// Cutting records into their structures. An import must never wait for the
// cutter: SE, the most frequent kind, should go at a million records a second
// or more on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "jvdata/JVRecordBuilder.h"
#include "jvdata/basSetDataFromByte.h"

namespace {

// A full runner record: the key, names in double-byte text, results, and one rival.
QByteArray runner() {
  return *jvdata::buildRecord(QStringLiteral("SE"), {{"DataKubun", "7"},
                                                     {"MakeDate", "20261213"},
                                                     {"Year", "2026"},
                                                     {"MonthDay", "1213"},
                                                     {"JyoCD", "06"},
                                                     {"Kaiji", "05"},
                                                     {"Nichiji", "04"},
                                                     {"RaceNum", "11"},
                                                     {"Wakuban", "3"},
                                                     {"Umaban", "05"},
                                                     {"KettoNum", "2019105432"},
                                                     {"Bamei", QStringLiteral("テストホース")},
                                                     {"ChokyosiRyakusyo", QStringLiteral("調教師")},
                                                     {"BanusiName", QStringLiteral("株式会社テストレーシング")},
                                                     {"Fukusyoku", QStringLiteral("黒，赤袖黄一本輪")},
                                                     {"Futan", "570"},
                                                     {"KisyuRyakusyo", QStringLiteral("騎手太")},
                                                     {"BaTaijyu", "486"},
                                                     {"ZogenFugo", "+"},
                                                     {"ZogenSa", "004"},
                                                     {"KakuteiJyuni", "01"},
                                                     {"Time", "2312"},
                                                     {"Odds", "0035"},
                                                     {"AiteUma1.KettoNum", "2019100001"},
                                                     {"AiteUma1.Bamei", QStringLiteral("アイテウマ")}});
}

// One structure refilled record after record, as an importer does.
void BM_CutSE(benchmark::State& state) {
  // The record is built before the loop, so only the cut is timed.
  const QByteArray record = runner();
  JVRecSE rec;
  for (auto _ : state) {
    basSetDataFromByte::setDataSE(record, rec);
    // Keeps the compiler from dropping the cut, since the structure is never read.
    benchmark::DoNotOptimize(rec);
  }
  state.SetItemsProcessed(state.iterations());
  // Reports bytes per second as well, from the record's length.
  state.SetBytesProcessed(state.iterations() * record.size());
}
BENCHMARK(BM_CutSE);

// The same without double-byte text: the fields that need no decoder.
void BM_CutSE_DigitsAndBlanks(benchmark::State& state) {
  // Only this one field is set; every other field is left to the builder.
  const QByteArray record = *jvdata::buildRecord(QStringLiteral("SE"), {{"KettoNum", "2019105432"}});
  JVRecSE rec;
  for (auto _ : state) {
    basSetDataFromByte::setDataSE(record, rec);
    benchmark::DoNotOptimize(rec);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CutSE_DigitsAndBlanks);

// A new structure for every record: every field allocates.
void BM_CutSE_NewStructure(benchmark::State& state) {
  const QByteArray record = runner();
  for (auto _ : state) {
    // Constructed and destroyed inside the loop, so both costs fall in the time.
    JVRecSE rec;
    basSetDataFromByte::setDataSE(record, rec);
    benchmark::DoNotOptimize(rec);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CutSE_NewStructure);

void BM_CutRA(benchmark::State& state) {
  // A race record with a title, a distance and a first lap time.
  const QByteArray record = *jvdata::buildRecord(
      QStringLiteral("RA"), {{"Hondai", QStringLiteral("有馬記念")}, {"Kyori", "2500"}, {"LapTime1", "125"}});
  JVRecRA rec;
  for (auto _ : state) {
    basSetDataFromByte::setDataRA(record, rec);
    benchmark::DoNotOptimize(rec);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CutRA);

void BM_CutO5(benchmark::State& state) {
  const QByteArray record = *jvdata::buildRecord(QStringLiteral("O5"), {{"OddsSanren1.Kumiban", "010203"}});
  // The structure is made once, before the loop, and each iteration refills the same one.
  auto rec = std::make_unique<JVRecO5>();
  for (auto _ : state) {
    basSetDataFromByte::setDataO5(record, *rec);
    benchmark::DoNotOptimize(*rec);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CutO5);

}  // namespace

// Supplies main; unlike the import benchmarks, it makes no Qt application object.
BENCHMARK_MAIN();
