// The folder source and the download run. The reader must never hold an
// import up: reading and cutting a file of 200,000 SE records should go at a
// million records a second or more on one core, and the run itself should add
// at most a fifth to what the importers take for a mixed race day.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/AE_iniPara.h"
#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "importers/ImporterTable.h"
#include "jvdata/JVRecordBuilder.h"
#include "jvdata/JVRecordDump.h"
#include "jvdata/basSetDataFromByte.h"
#include "platform/MsgBox.h"
#include "store/DataDBSetup.h"
#include "update/DownloadRun.h"
#include "update/FolderJVLink.h"

namespace {

constexpr int kSeRecords = 200000;

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The fields of a result record of a race of 13 December 2026.
jvdata::FieldValues raceKey(int jyo, int race) {
  return {{"DataKubun", "7"},        {"MakeDate", "20261213"}, {"Year", "2026"},  {"MonthDay", "1213"},
          {"JyoCD", twoDigits(jyo)}, {"Kaiji", "05"},          {"Nichiji", "04"}, {"RaceNum", twoDigits(race)}};
}

QByteArray runner(int n) {
  jvdata::FieldValues fields = raceKey(6, n / 16 % 12 + 1);
  fields += jvdata::FieldValues{{"Umaban", twoDigits(n % 16 + 1)},
                                {"KettoNum", QStringLiteral("2019%1").arg(n, 6, 10, QLatin1Char('0'))},
                                {"Bamei", QStringLiteral("テストホース")},
                                {"KisyuRyakusyo", QStringLiteral("騎手太")},
                                {"BanusiName", QStringLiteral("株式会社テストレーシング")},
                                {"Time", "2312"}};
  return *jvdata::buildRecord(QStringLiteral("SE"), fields);
}

// One folder with one file of 200,000 SE records, made once.
const QString& seFolder() {
  static QTemporaryDir dir;
  static const bool made = [] {
    QFile f(dir.path() + QStringLiteral("/RACE_20261213120000.jvd"));
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (int i = 0; i < kSeRecords; ++i) f.write(runner(i));
    return true;
  }();
  static const QString path = made ? dir.path() : QString();
  return path;
}

// Opens the folder's stored files for reading.
bool openFolder(update::FolderJVLink& link) {
  std::int32_t readCount = 0, downloadCount = 0;
  QString last;
  return link.JVInit(QStringLiteral("sid")) == 0 &&
         link.JVOpen(QStringLiteral("RACE"), QStringLiteral("20000101000000"), 2, readCount, downloadCount, last) == 0;
}

void BM_FolderReadAndCutSE(benchmark::State& state) {
  const QString& folder = seFolder();
  JVRecSE rec;
  QByteArray buffer;
  QString name;
  for (auto _ : state) {
    update::FolderJVLink link(folder);
    if (!openFolder(link)) state.SkipWithError("the folder could not be opened");
    int records = 0;
    while (link.readBytes(buffer, update::JVLink::kReadBufferSize, name) > 0) {
      basSetDataFromByte::setDataSE(buffer, rec);
      benchmark::DoNotOptimize(rec);
      ++records;
    }
    if (records != kSeRecords) state.SkipWithError("not every record was read");
  }
  state.SetItemsProcessed(state.iterations() * kSeRecords);
}
BENCHMARK(BM_FolderReadAndCutSE)->Unit(benchmark::kMillisecond);

void BM_FolderReadSE(benchmark::State& state) {
  const QString& folder = seFolder();
  QByteArray buffer;
  QString name;
  for (auto _ : state) {
    update::FolderJVLink link(folder);
    if (!openFolder(link)) state.SkipWithError("the folder could not be opened");
    while (link.readBytes(buffer, update::JVLink::kReadBufferSize, name) > 0) benchmark::DoNotOptimize(buffer);
  }
  state.SetItemsProcessed(state.iterations() * kSeRecords);
}
BENCHMARK(BM_FolderReadSE)->Unit(benchmark::kMillisecond);

// The check of a file's bytes for CP932 alone.
void BM_Cp932CheckSE(benchmark::State& state) {
  QFile f(seFolder() + QStringLiteral("/RACE_20261213120000.jvd"));
  if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("no file");
  const QByteArray bytes = f.readAll();
  qsizetype bad = -1;
  for (auto _ : state)
    benchmark::DoNotOptimize(update::JVLinkEngine::checkCp932(bytes.constData(), bytes.size(), true, bad));
  state.SetItemsProcessed(state.iterations() * kSeRecords);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Cp932CheckSE)->Unit(benchmark::kMillisecond);

// The same work with the record layer's own splitter over the file mapped
// into memory, for comparison.
void BM_SplitRecordsAndCutSE(benchmark::State& state) {
  const QString file = seFolder() + QStringLiteral("/RACE_20261213120000.jvd");
  JVRecSE rec;
  for (auto _ : state) {
    const jvdata::MappedFile f(file);
    if (!f.isOpen()) state.SkipWithError("no file");
    for (QByteArrayView r : jvdata::splitRecords(f.bytes())) {
      basSetDataFromByte::setDataSE(r, rec);
      benchmark::DoNotOptimize(rec);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSeRecords);
}
BENCHMARK(BM_SplitRecordsAndCutSE)->Unit(benchmark::kMillisecond);

class CountingImporter : public clsIImport {
 public:
  bool Add(QByteArrayView record) override {
    benchmark::DoNotOptimize(record.data());
    return true;
  }
};

// A quiet application folder for a run: messages answered by a script,
// the trace log in the folder.
struct RunFolder {
  QTemporaryDir dir;
  msgbox::ScopedScriptedHost host;
  RunFolder() {
    ZB_function::appPath = dir.path() + QLatin1Char('/');
    AE_iniPara::lastTime = QStringLiteral("20000101000000");
  }
  ~RunFolder() { basMain::theAppObject.reset(); }
};

// The download run over the folder source with importers that store
// nothing: what the run itself costs per record.
void BM_DownloadRunOverheadSE(benchmark::State& state) {
  const QString& folder = seFolder();
  RunFolder app;
  for (auto _ : state) {
    update::FolderJVLink link(folder);
    update::DownloadDeps deps;
    deps.control = &link;
    deps.importers = [](QStringView) { return std::make_unique<CountingImporter>(); };
    deps.log = [](const QString&) {};
    update::DownloadRun run(std::move(deps));
    run.load();
    AE_iniPara::lastTime = QStringLiteral("20000101000000");
    if (run.startTick().kind != update::Outcome::Completed) state.SkipWithError("the run did not complete");
  }
  state.SetItemsProcessed(state.iterations() * kSeRecords);
}
BENCHMARK(BM_DownloadRunOverheadSE)->Unit(benchmark::kMillisecond);

// A mixed race day: 36 races of 16 runners, with payouts and win odds, one
// file per racecourse, as the importers would get it from the service.
struct MixedDay {
  QTemporaryDir dir;
  std::vector<std::vector<QByteArray>> files;
  int records = 0;
  MixedDay() {
    for (int jyo = 5; jyo <= 7; ++jyo) {
      std::vector<QByteArray> file;
      for (int race = 1; race <= 12; ++race) {
        const jvdata::FieldValues key = raceKey(jyo, race);
        file.push_back(*jvdata::buildRecord(QStringLiteral("RA"), key));
        for (int u = 1; u <= 16; ++u) {
          jvdata::FieldValues se = key;
          se << qMakePair(QStringLiteral("Umaban"), twoDigits(u))
             << qMakePair(QStringLiteral("KettoNum"),
                          QStringLiteral("20190%1%2%3").arg(jyo).arg(twoDigits(race), twoDigits(u)));
          file.push_back(*jvdata::buildRecord(QStringLiteral("SE"), se));
        }
        file.push_back(*jvdata::buildRecord(QStringLiteral("HR"), key));
        file.push_back(*jvdata::buildRecord(QStringLiteral("O1"), key));
      }
      records += static_cast<int>(file.size());
      QFile f(dir.path() + QStringLiteral("/RACE_202612131") + QString::number(jyo) + QStringLiteral("0000.jvd"));
      if (f.open(QIODevice::WriteOnly)) {
        for (const QByteArray& rec : file) f.write(rec);
      }
      files.push_back(std::move(file));
    }
  }
};

MixedDay& mixedDay() {
  static MixedDay day;
  return day;
}

// The importers alone: each file's records handed to the importer of their
// kind, opened at a change of kind and closed at the end of the file.
void importDirectly(const MixedDay& day) {
  for (const auto& file : day.files) {
    std::unique_ptr<clsIImport> current;
    QString kind;
    for (const QByteArray& rec : file) {
      const QString k = QString::fromLatin1(rec.first(2));
      if (k != kind) {
        if (current) current->CloseDB();
        current = importers::newImporterFor(k);
        if (current) current->OpenDB();
        kind = k;
      }
      if (current) current->Add(rec);
    }
    if (current) current->CloseDB();
  }
}

// The same day through the folder source and the whole download run.
bool importThroughTheRun(const MixedDay& day) {
  update::FolderJVLink link(day.dir.path());
  update::DownloadDeps deps;
  deps.control = &link;
  update::DownloadRun run(std::move(deps));
  run.load();
  return run.startTick().kind == update::Outcome::Completed;
}

// Each pass imports the day into a new, empty store.
void mixedDayBench(benchmark::State& state, bool throughTheRun) {
  MixedDay& day = mixedDay();
  std::unique_ptr<RunFolder> app;
  for (auto _ : state) {
    state.PauseTiming();
    app.reset();
    app = std::make_unique<RunFolder>();
    store::createDataDB();
    AE_iniPara::lastTime = QStringLiteral("20000101000000");
    state.ResumeTiming();
    if (!throughTheRun)
      importDirectly(day);
    else if (!importThroughTheRun(day))
      state.SkipWithError("the run did not complete");
  }
  state.SetItemsProcessed(state.iterations() * day.records);
}

void BM_MixedDayImportersAlone(benchmark::State& state) { mixedDayBench(state, false); }
BENCHMARK(BM_MixedDayImportersAlone)->Unit(benchmark::kMillisecond);

void BM_MixedDayDownloadRun(benchmark::State& state) { mixedDayBench(state, true); }
BENCHMARK(BM_MixedDayDownloadRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
