// The edition build of the track information file on the ten-year synthetic
// store: one year from an empty working database, and a second build with
// nothing new; the web publishing's crawl of a race day of 36 races; and the
// export of a month's races and indices to the sibling product. The
// store is bench_tools' ten-year world, imported into an application folder
// of its own ("maker" beside the world's files), with the world's base
// times, template and sibling file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "BenchWorld.h"
#include "DemoImport.h"
#include "maker/DA_WebOut.h"
#include "maker/DB_calSisuu.h"
#include "maker/DD_WriteSisuu.h"
#include "maker/MakerFiles.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"

namespace {

using namespace benchworld;

struct MakerStore {
  bool ready = false;
  QString pristine;  // the working database as the world's maker files made it
  QString year;      // the last whole year of the world
};

const MakerStore& makerStore() {
  static const MakerStore store = [] {
    MakerStore s;
    const QString folder = benchFolder("world10");
    const synthworld::Params params = synthworld::fullParams(kEnd);
    ensureFiles(folder, params);
    const QString app = freshApp(folder, QStringLiteral("maker"));
    msgbox::ScopedScriptedHost host;
    s.ready = synthworld::importFolder(folder + QStringLiteral("/data")).outcome.ok();
    synthworld::writeMakerFiles(synthworld::generate(params), app, QString());
    s.pristine = app + QStringLiteral("/jra_data.pristine");
    QFile::copy(MakerFiles::workingPath(), s.pristine);
    s.year = QString::number(kEnd.year() - 1);
    return s;
  }();
  return store;
}

void emptyWorkingDatabase() {
  QFile::remove(MakerFiles::workingPath());
  QFile::copy(makerStore().pristine, MakerFiles::workingPath());
}

void build() {
  DB_calSisuu::Bar step, rows;
  DB_calSisuu::Panel panel{makerStore().year, step, rows, {}};
  DB_calSisuu::makeBabaFile(panel);
}

// The store is there and the build runs as in maker mode, its closing
// message answered.
bool ready(benchmark::State& state) {
  if (makerStore().ready) {
    ZA_public::kanriMode = true;
    return true;
  }
  state.SkipWithError("the ten-year world did not import");
  return false;
}

void countRows(benchmark::State& state) {
  db::Connection work;
  work.open(MakerFiles::workingPath());
  state.counters["races"] = work.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Rdata")).toDouble();
  state.counters["rated"] =
      work.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Rdata WHERE R_sisuu IS NOT NULL")).toDouble();
  state.counters["variants"] = work.scalar(QStringLiteral("SELECT COUNT(*) FROM T_sisuu")).toDouble();
}

// Steps 1 to 7 for a year of 36 meetings, from an empty working database.
void BM_BuildYear(benchmark::State& state) {
  msgbox::ScopedScriptedHost host;
  if (!ready(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    emptyWorkingDatabase();
    state.ResumeTiming();
    build();
  }
  countRows(state);
}
BENCHMARK(BM_BuildYear)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same year again: nothing to add, time or rate; the edition rewritten.
void BM_BuildNothingNew(benchmark::State& state) {
  msgbox::ScopedScriptedHost host;
  if (!ready(state)) return;
  emptyWorkingDatabase();
  build();
  for (auto _ : state) build();
  countRows(state);
}
BENCHMARK(BM_BuildNothingNew)->Iterations(5)->Unit(benchmark::kMillisecond);

// The crawl of the world's last day, a Sunday of three meetings of twelve
// races: 36 loads with their analysis, 36 pages and rows, the day's texts
// and archive.
void BM_CrawlDay(benchmark::State& state) {
  msgbox::ScopedScriptedHost host;
  if (!ready(state)) return;
  const QString year = kEnd.toString(QStringLiteral("yyyy"));
  const QString month = kEnd.toString(QStringLiteral("MM"));
  const QString day = kEnd.toString(QStringLiteral("dd"));
  for (auto _ : state) DA_WebOut::autoWebOut(year, month, day);
  state.counters["pages"] = double(QDir(DA_WebOut::outputFolder()).entryList({QStringLiteral("*R.html")}).size());
  state.counters["messages"] = double(host->shown.size());
}
BENCHMARK(BM_CrawlDay)->Iterations(3)->Unit(benchmark::kMillisecond);

// The export of the world's last whole month (about 290 races of some 4,000
// runners) into an empty sibling's database, and the same month again,
// every row updated in place.
DD_WriteSisuu::Panel lastWholeMonth() {
  const QDate month = kEnd.addMonths(-1);
  return {month.toString(QStringLiteral("yyyy")), month.toString(QStringLiteral("MM")), {}};
}

void countExported(benchmark::State& state) {
  db::Connection nar;
  nar.open(MakerFiles::narDataPath());
  state.counters["races"] = nar.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Rdata")).toDouble();
  state.counters["runners"] = nar.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Useiseki")).toDouble();
}

void BM_ExportMonth(benchmark::State& state) {
  msgbox::ScopedScriptedHost host;
  if (!ready(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(MakerFiles::narDataPath());
    synthworld::writeSiblingDatabase(MakerFiles::narDataPath(), QString());
    state.ResumeTiming();
    DD_WriteSisuu::writeSisuuMonth(lastWholeMonth());
  }
  countExported(state);
}
BENCHMARK(BM_ExportMonth)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ExportMonthAgain(benchmark::State& state) {
  msgbox::ScopedScriptedHost host;
  if (!ready(state)) return;
  DD_WriteSisuu::writeSisuuMonth(lastWholeMonth());
  for (auto _ : state) DD_WriteSisuu::writeSisuuMonth(lastWholeMonth());
  countExported(state);
}
BENCHMARK(BM_ExportMonthAgain)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
