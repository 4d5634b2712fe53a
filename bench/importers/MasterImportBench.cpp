// Horses (UM) and jockeys (KS) through their importers, in records per
// second: into an empty store, and replayed over the same rows (the update
// path a second download of the same data takes).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchStore.h"
#include "importers/PersonImporters.h"
#include "importers/clsImportUM.h"
#include "jvdata/JVRecordBuilder.h"

namespace {

constexpr int kRecords = 20000;

// One record built with names and counts in it, copied under `count` keys
// of `keyWidth` digits from byte 12.
std::vector<QByteArray> records(const QString& kind, const jvdata::FieldValues& fields, int keyWidth, int count) {
  jvdata::FieldValues all{{"DataKubun", "1"}, {"MakeDate", "20240601"}};
  all += fields;
  const QByteArray base = jvdata::buildRecord(kind, all).value_or(QByteArray());
  std::vector<QByteArray> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    QByteArray rec = base;
    rec.replace(11, keyWidth, QByteArray::number(i).rightJustified(keyWidth, '0'));
    out.push_back(rec);
  }
  return out;
}

const std::vector<QByteArray>& horses() {
  static const std::vector<QByteArray> all = records(QStringLiteral("UM"),
                                                     {{"Bamei", QStringLiteral("ベンチマークホース")},
                                                      {"Ketto3Info1.Bamei", QStringLiteral("チチウマ")},
                                                      {"Ba7.Chakukaisu6", "003"},
                                                      {"RaceCount", "012"}},
                                                     10, kRecords);
  return all;
}

const std::vector<QByteArray>& jockeys() {
  static const std::vector<QByteArray> all = records(QStringLiteral("KS"),
                                                     {{"KisyuName", QStringLiteral("騎手　太郎")},
                                                      {"SaikinJyusyo1.Hondai", QStringLiteral("天皇賞（秋）")},
                                                      {"SeisekiInfo1.SetYear", "2024"},
                                                      {"SeisekiInfo3.Kyori6.Chakukaisu6", "000066"}},
                                                     5, kRecords);
  return all;
}

// Each pass on a new store; a replay stores the records once before it is
// timed.
template <class Importer>
void run(benchmark::State& state, const QStringList& entries, const std::vector<QByteArray>& recs, bool replay) {
  for (auto _ : state) {
    state.PauseTiming();
    auto folder = benchstore::newStore(entries);
    Importer importer;
    if (replay && !benchstore::importAll(importer, recs)) state.SkipWithError("the first import failed");
    state.ResumeTiming();

    if (!benchstore::importAll(importer, recs)) state.SkipWithError("a record was not stored");

    state.PauseTiming();
    folder.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(recs.size()));
}

void BM_ImportUM_New(benchmark::State& state) { run<clsImportUM>(state, {QStringLiteral("UMA")}, horses(), false); }
void BM_ImportUM_Replay(benchmark::State& state) { run<clsImportUM>(state, {QStringLiteral("UMA")}, horses(), true); }
void BM_ImportKS_New(benchmark::State& state) {
  run<clsImportKS>(state, {QStringLiteral("KISHU"), QStringLiteral("KISHU_SEISEKI")}, jockeys(), false);
}
void BM_ImportKS_Replay(benchmark::State& state) {
  run<clsImportKS>(state, {QStringLiteral("KISHU"), QStringLiteral("KISHU_SEISEKI")}, jockeys(), true);
}

BENCHMARK(BM_ImportUM_New)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportUM_Replay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportKS_New)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportKS_Replay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
