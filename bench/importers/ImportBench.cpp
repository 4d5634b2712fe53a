// Importing as the download run does: every record through Add, the files
// committed in batches. Runners (SE, two tables per record) are the bulk of
// every download; a race day mixes every race-day kind. Each is measured on a
// new store and as a replay of the same records (every record then takes the
// update path).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <functional>
#include <memory>

#include "BenchStore.h"
#include "importers/ChangeImporters.h"
#include "importers/OddsImporters.h"
#include "importers/ScheduleImporters.h"
#include "importers/clsImportHR.h"
#include "importers/clsImportRA.h"
#include "importers/clsImportSE.h"
#include "jvdata/JVRecordBuilder.h"
#include "platform/Db.h"
#include "store/Schema.h"

namespace {

constexpr int kRunners = 100000;

// When the builder gives no record, the result is an empty array, and every copy made from it
// stays empty.
QByteArray build(const QString& kind, const jvdata::FieldValues& fields) {
  return jvdata::buildRecord(kind, fields).value_or(QByteArray());
}

// Writes `text` at the 1-based byte position.
void put(QByteArray& rec, int pos, const QByteArray& text) { rec.replace(pos - 1, text.size(), text); }

// Pads on the left with zeros to `width`: digits(7, 2) is "07". A longer value is kept whole, not
// cut, and put then writes all of its bytes.
QByteArray digits(int value, int width) { return QByteArray::number(value).rightJustified(width, '0'); }

// Race n of the synthetic calendar: 12 races at 3 racecourses a day.
void putRace(QByteArray& rec, int race) {
  // 36 races share a day, 12 at each of 3 racecourses. For race 40: the day is 101 + 1 = "0102",
  // the course is 5 + (40 / 12) % 3 = 5, giving "05", and the race number at byte 26 is 1 + 40 %
  // 12 = "05".
  put(rec, 16, digits(101 + race / 36, 4));  // MonthDay
  put(rec, 20, digits(5 + (race / 12) % 3, 2));
  put(rec, 26, digits(1 + race % 12, 2));
}

// A finished runner: names in double-byte text, results in digits.
QByteArray runnerTemplate() {
  // Holds only what every runner shares. putRace fills in the race of each copy, and the callers
  // write the two-digit number at byte 29 and the ten-digit number at byte 31.
  return build(QStringLiteral("SE"), {{"DataKubun", "7"},
                                      {"MakeDate", "20240602"},
                                      {"Year", "2024"},
                                      {"Kaiji", "02"},
                                      {"Nichiji", "03"},
                                      {"Wakuban", "5"},
                                      {"Bamei", QStringLiteral("ベンチマークホース")},
                                      {"BanusiName", QStringLiteral("ベンチ牧場")},
                                      {"Fukusyoku", QStringLiteral("青，白星散らし")},
                                      {"Futan", "560"},
                                      {"KisyuRyakusyo", QStringLiteral("騎手次")},
                                      {"BaTaijyu", "472"},
                                      {"ZogenFugo", "-"},
                                      {"ZogenSa", "006"},
                                      {"KakuteiJyuni", "03"},
                                      {"Time", "1345"},
                                      {"Odds", "0123"},
                                      {"AiteUma1.Bamei", QStringLiteral("ライバル")}});
}

// 100,000 runners: 16 to a race.
const QList<QByteArray>& runners() {
  // Built once, on the first call. The benchmarks make that call before their timed loop, so
  // building the records is never timed.
  static const QList<QByteArray> records = [] {
    const QByteArray base = runnerTemplate();
    QList<QByteArray> out;
    for (int n = 0; n < kRunners; ++n) {
      QByteArray rec = base;
      // Runner n belongs to race n / 16 and gets number 1 + n % 16. For n = 35, that is race 2,
      // number 04, and 2019000035 at byte 31.
      putRace(rec, n / 16);
      put(rec, 29, digits(1 + n % 16, 2));
      // The numbers run from 2019000000 to 2019099999, so every copy keeps ten digits and gets a
      // number of its own.
      put(rec, 31, digits(2019000000 + n, 10));
      out << rec;
    }
    return out;
  }();
  return records;
}

// A file of the download: records of one kind.
struct KindFile {
  // Makes a new importer on each call, so each pass of importAll opens a fresh object for the
  // file.
  std::function<std::unique_ptr<clsIImport>()> importer;
  QList<QByteArray> records;
};

// A file holds races × perRace copies of one record built from the shared header fields plus
// `fields`. vary receives the copy's index within its race, so that copies of one race can differ.
template <class T>
KindFile kindFile(const QString& kind, const jvdata::FieldValues& fields, int perRace, int races,
                  const std::function<void(QByteArray&, int)>& vary = {}) {
  KindFile file{[] { return std::make_unique<T>(); }, {}};
  jvdata::FieldValues all{
      {"DataKubun", "1"}, {"MakeDate", "20240601"}, {"Year", "2024"}, {"Kaiji", "02"}, {"Nichiji", "03"}};
  all += fields;
  const QByteArray base = build(kind, all);
  for (int race = 0; race < races; ++race)
    for (int i = 0; i < perRace; ++i) {
      QByteArray rec = base;
      putRace(rec, race);
      // An empty std::function must not be called, so kinds with no variation skip this step.
      if (vary) vary(rec, i);
      file.records << rec;
    }
  return file;
}

// Ten race days of 36 races, every race-day kind but the registrations, one
// file per kind as the download delivers them.
const std::vector<KindFile>& raceDays() {
  static const std::vector<KindFile> files = [] {
    // Ten race days of 36 races each.
    constexpr int kRaces = 360;
    const QByteArray runner = runnerTemplate();
    std::vector<KindFile> out;
    out.push_back(kindFile<clsImportRA>(QStringLiteral("RA"), {{"Hondai", QStringLiteral("テスト特別")}}, 1, kRaces));
    // Built as runners() builds them, with race * 16 + h in place of n. These 5,760 records are
    // byte for byte the first 5,760 of runners().
    KindFile se{[] { return std::make_unique<clsImportSE>(); }, {}};
    for (int race = 0; race < kRaces; ++race)
      for (int h = 0; h < 16; ++h) {
        QByteArray rec = runner;
        putRace(rec, race);
        put(rec, 29, digits(1 + h, 2));
        put(rec, 31, digits(2019000000 + race * 16 + h, 10));
        se.records << rec;
      }
    out.push_back(se);
    // Announcement fields shared by the odds kinds that use them.
    const jvdata::FieldValues happyo{{"HappyoTime", "06011450"}, {"TorokuTosu", "16"}};
    out.push_back(kindFile<clsImportHR>(QStringLiteral("HR"), {{"PayTansyo1.Pay", "000000350"}}, 1, kRaces));
    jvdata::FieldValues win =
        happyo + jvdata::FieldValues{{"TansyoFlag", "1"}, {"FukusyoFlag", "1"}, {"WakurenFlag", "1"}};
    // One win entry for each of the 16 runners.
    for (int i = 1; i <= 16; ++i)
      win.append({QStringLiteral("OddsTansyo%1.Umaban").arg(i), QString::fromLatin1(digits(i, 2))});
    out.push_back(kindFile<clsImportO1>(QStringLiteral("O1"), win, 1, kRaces));
    jvdata::FieldValues pairs = happyo + jvdata::FieldValues{{"UmarenFlag", "1"}};
    // 120 entries, as many as there are pairs among 16 runners (16·15/2), each with a distinct
    // value from 0001 to 0120.
    for (int i = 1; i <= 120; ++i)
      pairs.append({QStringLiteral("OddsUmaren%1.Kumiban").arg(i), QString::fromLatin1(digits(i, 4))});
    out.push_back(kindFile<clsImportO2>(QStringLiteral("O2"), pairs, 1, kRaces));
    out.push_back(
        kindFile<clsImportO3>(QStringLiteral("O3"), happyo + jvdata::FieldValues{{"WideFlag", "1"}}, 1, kRaces));
    out.push_back(
        kindFile<clsImportO4>(QStringLiteral("O4"), happyo + jvdata::FieldValues{{"UmatanFlag", "1"}}, 1, kRaces));
    jvdata::FieldValues trios = happyo + jvdata::FieldValues{{"SanrenFlag", "1"}};
    // 560 entries, as many as 16·15·14/6, with distinct values from 000001 to 000560.
    for (int i = 1; i <= 560; ++i)
      trios.append({QStringLiteral("OddsSanren%1.Kumiban").arg(i), QString::fromLatin1(digits(i, 6))});
    out.push_back(kindFile<clsImportO5>(QStringLiteral("O5"), trios, 1, kRaces));
    out.push_back(kindFile<clsImportWH>(QStringLiteral("WH"), {{"HappyoTime", "06010930"}}, 1, kRaces));
    out.push_back(kindFile<clsImportDM>(QStringLiteral("DM"), {{"MakeHM", "0900"}}, 1, kRaces));
    // Every record writes "07" at byte 36. JC has two records per race, which differ there as "03"
    // and "04". The twelve files come to 10,080 records in all.
    out.push_back(kindFile<clsImportAV>(QStringLiteral("AV"), {{"HappyoTime", "06010930"}}, 1, kRaces,
                                        [](QByteArray& rec, int) { put(rec, 36, "07"); }));
    out.push_back(kindFile<clsImportJC>(QStringLiteral("JC"), {{"HappyoTime", "06010930"}}, 2, kRaces,
                                        [](QByteArray& rec, int i) { put(rec, 36, digits(3 + i, 2)); }));
    return out;
  }();
  return files;
}

// The item count reported for each iteration.
qint64 recordCount(const std::vector<KindFile>& files) {
  qint64 n = 0;
  for (const KindFile& f : files) n += f.records.size();
  return n;
}

bool importAll(const std::vector<KindFile>& files) {
  bool ok = true;
  // The import comes before `&& ok`, so a failed file does not stop the later files from being
  // imported.
  for (const KindFile& f : files) ok = benchstore::importAll(*f.importer(), f.records) && ok;
  return ok;
}

std::vector<KindFile> runnerFile() {
  // One SE file that holds all 100,000 runners.
  return {KindFile{[] { return std::make_unique<clsImportSE>(); }, runners()}};
}

// Each iteration gets a new store, made while the timer is paused. With `replay`, the records are
// stored once while the timer is still paused, so the timed pass sends every record down the
// update path.
void measure(benchmark::State& state, const std::vector<KindFile>& files, bool replay) {
  for (auto _ : state) {
    state.PauseTiming();
    // Every table file the importers write.
    auto folder = benchstore::newStore(store::creationList());
    if (replay && !importAll(files)) state.SkipWithError("the first import failed");
    state.ResumeTiming();

    if (!importAll(files)) state.SkipWithError("a record was refused");

    state.PauseTiming();
    // Removing the folder is left out of the time.
    folder.reset();
    state.ResumeTiming();
  }
  // For one iteration of the race days, this reports 10,080 items.
  state.SetItemsProcessed(state.iterations() * recordCount(files));
}

void BM_RunnersNew(benchmark::State& state) { measure(state, runnerFile(), false); }
void BM_RunnersReplay(benchmark::State& state) { measure(state, runnerFile(), true); }
void BM_RaceDaysNew(benchmark::State& state) { measure(state, raceDays(), false); }
void BM_RaceDaysReplay(benchmark::State& state) { measure(state, raceDays(), true); }

// The stored rows of one table: every value in UTF-8, or none for NULL.
struct StoredRows {
  QStringList columns;
  QByteArray bytes;             // the values one after the other
  std::vector<qsizetype> ends;  // per row and column: where its value ends in bytes
  std::vector<bool> null;       // per row and column
  // With no columns the result is 0, which avoids a division by zero. With 3 columns and 6 flags,
  // it is 2 rows.
  int rowCount() const { return columns.isEmpty() ? 0 : static_cast<int>(null.size() / columns.size()); }
};

// Reads every schema column of the entry's table in rowid order. A NULL gets its flag, and every
// value also pushes an end, so value i always spans from ends[i-1] to ends[i].
StoredRows readRows(const QString& entry) {
  StoredRows rows;
  db::Connection conn;
  conn.open(store::tableFilePath(entry));
  const QString table = store::tableOfEntry(entry);
  // The quoted names are reused later as the column list of the floor's inserts.
  for (const store::Column& c : store::schema(table)->columns) rows.columns << db::quoteIdent(c.name);
  db::Statement read = conn.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                        .arg(rows.columns.join(QLatin1Char(',')), db::quoteIdent(table)));
  while (read.step())
    for (int c = 0; c < rows.columns.size(); ++c) {
      rows.null.push_back(read.isNull(c));
      rows.bytes += read.text(c).toUtf8();
      rows.ends.push_back(rows.bytes.size());
    }
  return rows;
}

// The runners' rows exactly as the runner importer stores them, read back
// from a store it wrote.
const std::pair<StoredRows, StoredRows>& runnerRows() {
  // Built once. The store is gone when the lambda returns, but the rows stay in memory. The
  // import's result is not checked here; BM_FloorInsertSE checks the row counts instead.
  static const std::pair<StoredRows, StoredRows> rows = [] {
    auto folder = benchstore::newStore(store::creationList());
    importAll(runnerFile());
    return std::make_pair(readRows(QStringLiteral("UMA_RACE_A")), readRows(QStringLiteral("UMA_RACE_B")));
  }();
  return rows;
}

void insertRow(db::Statement& insert, const StoredRows& rows, int row) {
  // The first flat index of the row: with 40 columns, row 2 starts at index 80.
  const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(rows.columns.size());
  for (int c = 0; c < rows.columns.size(); ++c) {
    const std::size_t i = first + static_cast<std::size_t>(c);
    if (rows.null[i]) {
      insert.bindNull(c + 1);
      continue;
    }
    // Value i starts where value i-1 ended, and value 0 starts at 0. With ends of 3, 3 and 8, the
    // second value is empty and the third takes bytes 3 to 8.
    const qsizetype start = i == 0 ? 0 : rows.ends[i - 1];
    insert.bindUtf8(c + 1, QByteArrayView(rows.bytes).sliced(start, rows.ends[i] - start));
  }
  // The statement is stepped until it reports no more rows, then reset so it can take the next
  // row's bindings.
  while (insert.step()) {
  }
  insert.reset();
}

// The floor of the runner import: the same rows into the same two tables
// and their indexes, one prepared insert per table, one transaction, nothing
// cut or looked up. The runner import should reach 0.8 of it.
void BM_FloorInsertSE(benchmark::State& state) {
  const auto& [a, b] = runnerRows();
  // Both tables must hold every runner, or the floor would be measured on fewer rows.
  if (a.rowCount() != kRunners || b.rowCount() != kRunners) state.SkipWithError("the runners were not all stored");
  // One `?` per column, into the table of `schema`: main, or the attached file named b.
  const auto insertInto = [](db::Connection& conn, const QString& schema, const QString& table,
                             const StoredRows& rows) {
    QStringList marks;
    for (qsizetype i = 0; i < rows.columns.size(); ++i) marks << QStringLiteral("?");
    return conn.prepare(
        QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)")
            .arg(schema, db::quoteIdent(table), rows.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
  };
  for (auto _ : state) {
    state.PauseTiming();
    auto folder = benchstore::newStore(store::creationList());
    state.ResumeTiming();
    {
      db::Connection conn;
      conn.open(store::tableFilePath(QStringLiteral("UMA_RACE_A")));
      // Attaching lets one connection, and so one transaction, write both table files.
      conn.attach(store::tableFilePath(QStringLiteral("UMA_RACE_B")), QStringLiteral("b"));
      db::Statement insertA = insertInto(conn, QStringLiteral("main"), QStringLiteral("UMA_RACE_A"), a);
      db::Statement insertB = insertInto(conn, QStringLiteral("b"), QStringLiteral("UMA_RACE_B"), b);
      conn.beginTrans();
      // A and B rows are interleaved, as the importer writes two tables for each runner. All
      // 200,000 inserts commit together.
      for (int r = 0; r < kRunners; ++r) {
        insertRow(insertA, a, r);
        insertRow(insertB, b, r);
      }
      conn.commitTrans();
    }
    state.PauseTiming();
    folder.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRunners);
}

// A single iteration each, timed by the wall clock.
BENCHMARK(BM_FloorInsertSE)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RunnersNew)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RunnersReplay)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RaceDaysNew)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RaceDaysReplay)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The Qt application object exists before any benchmark runs and lasts until they all finish.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
