// Format and Val run inside loops over every past run of every horse.
#include "platform/Vb.h"

#include <benchmark/benchmark.h>

namespace {

// Steps v by 0.37 from 87.6 up past 130, then wraps to -5, so both patterns and negative values
// get formatted: 99.91 takes "00", 100.28 takes "000".
void BM_FormatIndex(benchmark::State& state) {
  float v = 87.6f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vb::Format(v, v >= 100 ? u"000" : u"00"));
    v += 0.37f;
    if (v > 130) v = -5;
  }
}
BENCHMARK(BM_FormatIndex);

void BM_FormatGrouped(benchmark::State& state) {
  std::int64_t v = 1234567;
  // v++ gives a new value on each call, so the seven-digit grouping path is formatted afresh every
  // iteration.
  for (auto _ : state) benchmark::DoNotOptimize(vb::Format(v++, u"#,##0円"));
}
BENCHMARK(BM_FormatGrouped);

void BM_FormatDate(benchmark::State& state) {
  const QDate d(2005, 1, 5);
  for (auto _ : state) benchmark::DoNotOptimize(vb::Format(d, u"yyyy/mm/dd"));
}
BENCHMARK(BM_FormatDate);

void BM_ValTime(benchmark::State& state) {
  const QString text = QStringLiteral("1345");
  for (auto _ : state) benchmark::DoNotOptimize(vb::Val(text));
}
BENCHMARK(BM_ValTime);

void BM_ValDecimal(benchmark::State& state) {
  // The leading blank and the trailing letter around the number are part of what is measured.
  const QString text = QStringLiteral(" 34.5x");
  for (auto _ : state) benchmark::DoNotOptimize(vb::Val(text));
}
BENCHMARK(BM_ValDecimal);

// The plain Qt conversion to one decimal, as a baseline for BM_FormatIndex.
void BM_QStringNumberReference(benchmark::State& state) {
  double v = 87.6;
  for (auto _ : state) benchmark::DoNotOptimize(QString::number(v += 0.37, 'f', 1));
}
BENCHMARK(BM_QStringNumberReference);

}  // namespace

