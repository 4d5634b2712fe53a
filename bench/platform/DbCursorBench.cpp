// The table cursor in the import loop: hundreds of thousands of records, each
// an insert (or, on a stored key, a seek and an update) inside a per-record
// savepoint of a batch that commits every few thousand records.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <random>

#include "platform/Db.h"

namespace {

constexpr int kRows = 100000;
constexpr int kBatch = 5000;
constexpr int kOtherColumns = 30;

const QStringList& keyColumns() {
  static const QStringList cols{"Year", "MonthDay", "JyoCD", "Kaiji", "Nichiji", "RaceNum"};
  return cols;
}

// Names and values made once, so that the figures are the layer's.
QStringList numbered(const QString& prefix) {
  QStringList out;
  for (int i = 0; i < kOtherColumns; ++i) out << prefix + QString::number(i);
  return out;
}

const QStringList& otherColumns() {
  static const QStringList names = numbered(QStringLiteral("Col"));
  return names;
}

const QStringList& newValues() {
  static const QStringList values = numbered(QStringLiteral("value"));
  return values;
}

const QStringList& replacedValues() {
  static const QStringList values = numbered(QStringLiteral("other"));
  return values;
}

// The key of record n: distinct, spread over years, days and courses.
QVariantList keyOf(int n) {
  return {QString::number(2000 + n % 20),
          QString::asprintf("%04d", 101 + (n / 20) % 1200),
          QString::asprintf("%02d", 1 + (n / 24000) % 10),
          QStringLiteral("01"),
          QStringLiteral("01"),
          QString::asprintf("%02d", 1 + (n / 240000) % 12)};
}

void createTable(db::Connection& conn) {
  QStringList defs;
  for (const QString& k : keyColumns()) defs << k + QStringLiteral(" CHAR(4) NOT NULL");
  defs << QStringLiteral("MakeDate CHAR(8)");
  for (const QString& col : otherColumns()) defs << col + QStringLiteral(" CHAR(10)");
  conn.execute(QStringLiteral("CREATE TABLE RACE (%1)").arg(defs.join(QStringLiteral(", "))));
  conn.execute(
      QStringLiteral("CREATE UNIQUE INDEX PrimaryKey ON RACE (%1)").arg(keyColumns().join(QStringLiteral(", "))));
}

// One record the way an importer stores it; false when the key was stored
// and the row was updated instead.
bool store(db::Connection& conn, db::TableCursor& cursor, int n, const QString& makeDate) {
  const QVariantList key = keyOf(n);
  conn.beginTrans();
  try {
    cursor.addNew(keyColumns(), key);
    cursor.setField(QStringLiteral("MakeDate"), makeDate);
    for (int i = 0; i < kOtherColumns; ++i) cursor.setField(otherColumns()[i], newValues()[i]);
    cursor.update();
    conn.commitTrans();
    return true;
  } catch (const db::DbError& e) {
    cursor.cancelUpdate();
    conn.rollbackTrans();
    if (!e.isDuplicateKey()) throw;
  }
  cursor.seek(key);
  if (cursor.text(QStringLiteral("MakeDate")) > makeDate) return false;
  conn.beginTrans();
  cursor.setField(QStringLiteral("MakeDate"), makeDate);
  for (int i = 0; i < kOtherColumns; ++i) cursor.setField(otherColumns()[i], replacedValues()[i]);
  cursor.update();
  conn.commitTrans();
  return false;
}

void storeAll(db::Connection& conn, db::TableCursor& cursor, const QString& makeDate) {
  conn.beginBatch();
  for (int n = 0; n < kRows; ++n) {
    store(conn, cursor, n, makeDate);
    if ((n + 1) % kBatch == 0) {
      conn.commitBatch();
      conn.beginBatch();
    }
  }
  conn.commitBatch();
}

struct StoredTable {
  QTemporaryDir dir;
  db::Connection conn;
  db::TableCursor cursor;
  StoredTable() {
    conn.open(dir.filePath(QStringLiteral("subRACE.mdb")), QString(), db::OpenMode::CreateNew);
    createTable(conn);
    cursor.open(conn, QStringLiteral("RACE"));
  }
};

void BM_AddNewInBatches(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    StoredTable t;
    state.ResumeTiming();
    storeAll(t.conn, t.cursor, QStringLiteral("20200101"));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AddNewInBatches)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every record already stored: the insert fails on the key, the row is
// sought and updated (a download run over data that is there).
void BM_ReplaceStoredRows(benchmark::State& state) {
  StoredTable t;
  storeAll(t.conn, t.cursor, QStringLiteral("20200101"));
  for (auto _ : state) storeAll(t.conn, t.cursor, QStringLiteral("20200102"));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReplaceStoredRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// Seeks in random key order, each reading one column: arg 0 outside any
// transaction (a loader), arg 1 inside a batch (an importer's update path).
void BM_SeekKeys(benchmark::State& state) {
  StoredTable t;
  storeAll(t.conn, t.cursor, QStringLiteral("20200101"));
  std::vector<QVariantList> keys;
  for (int n = 0; n < kRows; ++n) keys.push_back(keyOf(n));
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  const bool inBatch = state.range(0) != 0;
  for (auto _ : state) {
    if (inBatch) t.conn.beginBatch();
    int found = 0;
    for (const QVariantList& key : keys)
      found += t.cursor.seek(key) && !t.cursor.text(QStringLiteral("Col3")).isEmpty();
    if (inBatch) t.conn.commitBatch();
    if (found != kRows) state.SkipWithError("a key was not found");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SeekKeys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WalkInIndexOrder(benchmark::State& state) {
  StoredTable t;
  storeAll(t.conn, t.cursor, QStringLiteral("20200101"));
  for (auto _ : state) {
    int rows = 0;
    for (t.cursor.moveFirst(); !t.cursor.eof(); t.cursor.moveNext()) ++rows;
    if (rows != kRows) state.SkipWithError("rows missing from the walk");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WalkInIndexOrder)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
