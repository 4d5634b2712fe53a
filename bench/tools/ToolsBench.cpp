// The synthetic world as benchmark data: generating the demo world, the demo
// world and the ten-year world through the download run (records per second,
// seconds in all, database size), races loaded from the ten-year store,
// the meeting table's rebuild and the meeting calendar of one year, and the
// rebuilds of that store: the six-file compaction of the database menu and
// the maintenance window's run over 46 files.
//
// The ten-year world is made on first use and kept in build/bench/world10
// (VELTRANO_BENCH_WORLD names another folder); every run imports it into a
// fresh application folder beside it. The world ends on a fixed day, so a
// kept world stays valid.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "BenchWorld.h"
#include "DemoImport.h"
#include "Publish.h"
#include "TrackFiles.h"
#include "World.h"
#include "app/ZB_function.h"
#include "app/basMain.h"
#include "importers/RunBatch.h"
#include "platform/Db.h"
#include "platform/GridWidget.h"
#include "platform/MsgBox.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/AI_KaisaiDB.h"
#include "race/BA_readKaisai.h"
#include "racemodel/ZA_public.h"
#include "store/KaisaiTable.h"
#include "store/Layout.h"
#include "store/TableRebuild.h"
#include "store/frmDBMaintenance.h"

namespace {

using namespace benchworld;

// Set once the ten-year world's store stands in its application folder, the
// one ZB_function::appPath names: the race loads use it as it is.
bool tenYearStoreReady = false;

// True when the world came in whole. Besides the speed it counts the
// batches committed, each a disk sync of every file it wrote.
bool importInto(benchmark::State& state, const QString& folder, int years) {
  synthworld::ImportResult r;
  qint64 bytes = 0;
  quint64 commits = 0;
  for (auto _ : state) {
    const QString app = freshApp(folder);
    const quint64 before = importers::committedBatches();
    r = synthworld::importFolder(folder + QStringLiteral("/data"));
    commits = importers::committedBatches() - before;
    state.SetIterationTime(r.seconds);
    bytes = folderBytes(app + QStringLiteral("/dataDB")) + folderBytes(app + QStringLiteral("/ODDS"));
  }
  if (!r.outcome.ok() || !r.failedRecords.isEmpty() || !r.errors.isEmpty() || r.records == 0) {
    state.SkipWithError(qPrintable(QStringLiteral("import: %1, %2 rejected, %3 errors, %4 records")
                                       .arg(update::describe(r.outcome))
                                       .arg(r.failedRecords.size())
                                       .arg(r.errors.size())
                                       .arg(r.records)));
    return false;
  }
  state.counters["records"] = static_cast<double>(r.records);
  state.counters["records/s"] = r.records / r.seconds;
  state.counters["seconds"] = r.seconds;
  state.counters["commits"] = static_cast<double>(commits);
  state.counters["dbMB"] = bytes / 1e6;
  state.counters["dbMB/year"] = bytes / 1e6 / years;
  return true;
}

// Generating the demo world and its records, without writing them.
void BM_GenerateDemoWorld(benchmark::State& state) {
  qint64 records = 0;
  for (auto _ : state) {
    const synthworld::World w = synthworld::generate(synthworld::demoParams(kEnd));
    const synthworld::PublishStats s = synthworld::publish(w, [](synthworld::DataFile&) {});
    records = s.records;
  }
  state.counters["records"] = static_cast<double>(records);
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerateDemoWorld)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ImportDemoWorld(benchmark::State& state) {
  const QString folder = benchFolder("demo");
  ensureFiles(folder, synthworld::demoParams(kEnd));
  importInto(state, folder, 3);
}
BENCHMARK(BM_ImportDemoWorld)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_ImportTenYears(benchmark::State& state) {
  const QString folder = benchFolder("world10");
  ensureFiles(folder, synthworld::fullParams(kEnd));
  tenYearStoreReady = importInto(state, folder, 10);
}
BENCHMARK(BM_ImportTenYears)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Races of the ten-year store: 0 a card of the coming weekend, 1 the last
// full field with results, 2 the race whose runners have the most runs.
QStringList raceToLoad(int which) {
  db::Connection race;
  race.open(ZB_function::getAppPath() + QStringLiteral("dataDB/subRACE.mdb"));
  const QString columns = QStringLiteral("SELECT Year, JyoCD, Kaiji, Nichiji, RaceNum FROM RACE ");
  db::Recordset rs;
  if (which == 0)
    rs = race.query(columns +
                    QStringLiteral("WHERE DataKubun = '2' ORDER BY Year DESC, MonthDay DESC, TorokuTosu DESC"));
  if (which == 1)
    rs = race.query(columns + QStringLiteral("WHERE DataKubun = '7' AND JyoCD <= '10' ORDER BY Year DESC, MonthDay "
                                             "DESC, TorokuTosu DESC"));
  if (which == 2) {
    race.attach(ZB_function::getAppPath() + QStringLiteral("dataDB/subUMA_RACE_A.mdb"), QStringLiteral("a"));
    rs = race.query(QStringLiteral(
        "SELECT r.Year, r.JyoCD, r.Kaiji, r.Nichiji, r.RaceNum FROM RACE r JOIN a.UMA_RACE_A e ON e.Year = r.Year "
        "AND e.MonthDay = r.MonthDay AND e.JyoCD = r.JyoCD AND e.RaceNum = r.RaceNum JOIN (SELECT KettoNum, "
        "COUNT(*) AS n FROM a.UMA_RACE_A GROUP BY KettoNum) c ON c.KettoNum = e.KettoNum WHERE r.DataKubun = '2' "
        "GROUP BY r.Year, r.MonthDay, r.JyoCD, r.RaceNum ORDER BY SUM(c.n) DESC"));
  }
  if (rs.eof()) return {};
  QStringList key;
  for (int i = 0; i < 5; ++i) key << rs.field(i).toString();
  return key;
}

// The ten-year store in its application folder, imported unless an earlier
// benchmark of this run did.
void ensureTenYearStore() {
  if (tenYearStoreReady) return;
  const QString folder = benchFolder("world10");
  ensureFiles(folder, synthworld::fullParams(kEnd));
  freshApp(folder);
  tenYearStoreReady = synthworld::importFolder(folder + QStringLiteral("/data")).outcome.ok();
}

void BM_LoadRace(benchmark::State& state) {
  ensureTenYearStore();
  msgbox::ScopedScriptedHost host;
  ZA_public::babaFileFresh = true;
  const QStringList key = raceToLoad(static_cast<int>(state.range(0)));
  if (key.isEmpty()) {
    state.SkipWithError("no such race in the store");
    return;
  }
  ZA_public::iniRaceData();  // the racecourse names of the selectors
  const QString texts[] = {
      ZA_public::jyoName[key[1].toInt()], key[0], key[2], key[3], key[4], QStringLiteral("出馬表")};
  for (int i = 0; i < 6; ++i) mainWindow().setComboText(i, texts[i]);
  for (auto _ : state) AA_readData::readData();
  int runs = 0;
  for (int h = 1; h <= ZA_public::umaCount; ++h)
    for (int r = 1; r <= ZA_public::maxRunCount; ++r) runs += ZA_public::zenDate(h, r).isNull() ? 0 : 1;
  state.counters["runners"] = ZA_public::umaCount;
  state.counters["pastRuns"] = runs;
  if (!host->shown.empty()) state.SkipWithError(qPrintable(host->prompts().join(u'|')));
}
BENCHMARK(BM_LoadRace)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// An empty meeting table beside the ten-year store, as the program ships it.
QString emptyMeetingTable() {
  const QString path = ZB_function::getAppPath() + QStringLiteral("Kaisai.mdb");
  QFile::remove(path);
  db::Connection c;
  c.open(path, QString(), db::OpenMode::CreateNew);
  store::createKaisaiTable(c);
  return path;
}

qint64 meetingRows(const QString& path, const QString& year) {
  db::Connection c;
  c.open(path);
  return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KAISAI WHERE Year = ?"), {year}).toLongLong();
}

// The meeting table's rebuild of one year from nothing: 2023, a whole year
// of results, and 2024, the world's last, with its coming nominations.
void BM_MakeKaisaiDB(benchmark::State& state) {
  ensureTenYearStore();
  msgbox::ScopedScriptedHost host;
  const QString year = QString::number(state.range(0));
  const QString path = emptyMeetingTable();
  for (auto _ : state) {
    state.PauseTiming();
    {
      db::Connection c;
      c.open(path);
      c.execute(QStringLiteral("DELETE FROM KAISAI"));
    }
    state.ResumeTiming();
    AI_KaisaiDB::makeKaisaiDB(year);
  }
  state.counters["rows"] = static_cast<double>(meetingRows(path, year));
  if (!host->shown.empty()) state.SkipWithError(qPrintable(host->prompts().join(u'|')));
}
BENCHMARK(BM_MakeKaisaiDB)->Arg(2023)->Arg(2024)->Unit(benchmark::kMillisecond);

// The meeting calendar drawn for a year from the race tables.
void BM_SetGridRace(benchmark::State& state) {
  ensureTenYearStore();
  msgbox::ScopedScriptedHost host;
  BA_readKaisai calendar;
  calendar.cmbYear->setCurrentText(QString::number(state.range(0)));
  for (auto _ : state) calendar.setGridRace();
  state.counters["lines"] = calendar.gridKaisai->model().Rows() - 2;
  if (!host->shown.empty()) state.SkipWithError(qPrintable(host->prompts().join(u'|')));
}
BENCHMARK(BM_SetGridRace)->Arg(2023)->Arg(2024)->Unit(benchmark::kMillisecond);

// The longest time the window had no turn: between two slices of a copy,
// across an index step and a swap, from one entry to the next.
struct Turns {
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  void turn() {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    last = now;
  }
};

// The compaction of the database menu: six table files rebuilt in place.
void BM_CompactSixFiles(benchmark::State& state) {
  ensureTenYearStore();
  if (!tenYearStoreReady) {
    state.SkipWithError("no ten-year store");
    return;
  }
  const QStringList tables = {"RACE", "TOKU", "TOKU_RACE", "UMA", "UMA_RACE_A", "UMA_RACE_B"};
  qint64 bytes = 0;
  Turns turns;
  for (auto _ : state) {
    bytes = 0;
    turns.clock.start();
    for (const QString& t : tables) {
      bytes += QFileInfo(store::tableFilePath(t)).size();
      store::RebuildCalls calls;
      calls.betweenSlices = [&] { turns.turn(); };
      const store::RebuildResult r = store::rebuildTableFile(
          store::tableFilePath(t), t, store::dataDBFolder() + t + QStringLiteral("_bak.mdb"), calls);
      turns.turn();
      if (!r.replaced()) state.SkipWithError(qPrintable(t + QStringLiteral(": not rebuilt")));
    }
  }
  state.counters["MB"] = bytes / 1e6;
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
  state.counters["longestTurnMs"] = static_cast<double>(turns.longest);
}
BENCHMARK(BM_CompactSixFiles)->Iterations(1)->Unit(benchmark::kSecond);

// The maintenance window's whole run over the ten-year store, ticked as fast
// as it goes; the window gets its turn (timer ticks, repaints) between slices.
void BM_MaintenanceRebuild(benchmark::State& state) {
  ensureTenYearStore();
  if (!tenYearStoreReady) {
    state.SkipWithError("no ten-year store");
    return;
  }
  msgbox::ScopedScriptedHost host;
  basMain::initSubDBNames();
  qint64 bytes = 0;
  for (int k = 0; k <= 45; ++k) bytes += QFileInfo(store::dataDBFolder() + basMain::subDBFileNames[size_t(k)]).size();
  Turns turns;
  frmDBMaintenance::setSliceObserver([&](int) { turns.turn(); });
  QString stopped;  // why the run ended before its last entry
  for (auto _ : state) {
    frmDBMaintenance window;
    turns.clock.start();
    while (window.index() <= 45) {
      const int entry = window.index();
      window.tmrMaintenance_Timer();
      turns.turn();
      // A cancelled run (an Abort) starts no entry any more, and an entry
      // that cannot start is tried again at every tick: neither ends.
      if (window.cancelled()) stopped = QStringLiteral("cancelled at entry %1").arg(entry);
      if (window.index() == entry) stopped = QStringLiteral("entry %1 did not start").arg(entry);
      if (!stopped.isEmpty()) break;
    }
    window.tmrMaintenance_Timer();
  }
  frmDBMaintenance::setSliceObserver(nullptr);
  if (!stopped.isEmpty() || !host->shown.empty())
    state.SkipWithError(qPrintable(stopped + QLatin1Char('|') + host->prompts().join(u'|')));
  state.counters["MB"] = bytes / 1e6;
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
  state.counters["longestTurnMs"] = static_cast<double>(turns.longest);
}
BENCHMARK(BM_MaintenanceRebuild)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
