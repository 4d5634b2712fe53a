// -lh5- compression speed on text like the web pages the maker tools pack,
// and on bytes that do not compress (stored in the end, but tried first).
#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include "platform/Lzh.h"

namespace {

QByteArray pageText(int size) {
  static const char* const words[] = {"<td>", "</td>", "東京", "芝1600m", "良", "1:35.2", "<tr>", "\r\n", "ディープ"};
  QRandomGenerator gen(11);
  QByteArray b;
  while (b.size() < size) b += words[gen.bounded(9)];
  return b.left(size);
}

void BM_Lh5PageText(benchmark::State& state) {
  const QByteArray data = pageText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(lzh::compressLh5(data));
  state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Lh5PageText)->Arg(256 * 1024);

void BM_Lh5RandomBytes(benchmark::State& state) {
  QByteArray data(static_cast<qsizetype>(state.range(0)), '\0');
  QRandomGenerator gen(5);
  for (auto& c : data) c = static_cast<char>(gen.bounded(256));
  for (auto _ : state) benchmark::DoNotOptimize(lzh::compressLh5(data));
  state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Lh5RandomBytes)->Arg(256 * 1024);

}  // namespace
