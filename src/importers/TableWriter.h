#pragma once
// One table of the store as an importer writes it, through statements
// prepared once per OpenDB: look-up by key, insert, update of the non-key
// columns, delete by key. Column names come from the store's schema, never
// written twice.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <map>
#include <optional>
#include <vector>

#include "importers/ImportRow.h"
#include "platform/Db.h"
#include "store/Schema.h"

namespace importers {

class ImportConnection;

// A stored row found by key: where it is and the creation date it carries.
struct StoredRow {
  qint64 rowid = 0;
  QString makeDate;
  bool makeDateNull = true;
};

// Newer wins: a stored row is kept only when its MakeDate is greater than the
// record's, compared as text; a stored NULL counts as not greater. The
// writer's single statement says the same in SQL (TableWriter::upsert).
inline bool storedIsNewer(const StoredRow& stored, const QString& makeDate) {
  return !stored.makeDateNull && stored.makeDate > makeDate;
}

// One table of an importer, on the connection that holds its file. Its
// statements are prepared when the connection opens and reused with new
// bindings for every record; they go when it closes.
class TableWriter {
 public:
  TableWriter(ImportConnection& connection, const QString& entry);
  // A table that the store's schema does not hold (the vote counts); the
  // schema must outlive the writer.
  TableWriter(ImportConnection& connection, const QString& entry, const store::TableSchema& schema);
  ~TableWriter();
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  const store::TableSchema& schema() const { return *schema_; }
  // The column's position in the table, -1 when there is none.
  int column(QStringView name) const;
  Row newRow() const { return Row(static_cast<int>(schema_->columns.size())); }
  ImportConnection& connection() const { return connection_; }

  // Throws DbError, kErrDuplicateKey when the key is stored.
  void insert(const Row& row);
  // The row whose PrimaryKey columns equal `key` (in key order).
  std::optional<StoredRow> find(const QStringList& key);
  std::optional<StoredRow> find(const Row& row);  // by the row's key columns
  // The row of `key`, else the row of `key` with key part `part` taken as
  // `fallback` (a runner's provisional row), in one look-up.
  std::optional<StoredRow> findOr(const QStringList& key, int part, const QString& fallback);
  // Writes the set columns of the row into the stored row; key columns only
  // when `withKey` (a provisional runner row takes its horse number).
  void update(qint64 rowid, const Row& row, bool withKey = false);
  // insertOrUpdate in one statement: the row is inserted when its key is
  // free, else its set non-key columns are written over the stored row of its
  // key, whose key columns hold the same values already; with `newerWins`
  // only when the stored row is not newer (storedIsNewer). False when nothing
  // was written.
  bool upsert(const Row& row, bool newerWins);
  // Whether a row is stored whose key columns before key part `part` hold the
  // row's values and whose key part `part` holds `value`, whatever the key
  // parts after it hold (a provisional runner of the race): one look-up.
  bool holdsKeyPrefix(const Row& row, int part, const QString& value);
  // Deletes the rows whose `columns` equal `values`; the number deleted.
  qint64 remove(const QStringList& columns, const QStringList& values);
  qint64 removeKey(const QStringList& key) { return remove(schema_->keyColumnNames(), key); }

  QStringList keyOf(const Row& row) const;
  int makeDateColumn() const { return makeDate_; }

 private:
  friend class ImportConnection;
  void prepare(db::Connection& conn, const QString& schemaName);
  void release();
  void requirePrepared() const;
  db::Statement& updateStatement(const ColumnMask& columns);
  db::Statement& upsertStatement(const ColumnMask& columns, bool newerWins);
  db::Statement& deleteStatement(const QStringList& columns);
  static void bindRow(db::Statement& stmt, const Row& row);  // every column, from ?1
  static void bindSet(db::Statement& stmt, int& index, const Row& row, const ColumnMask& columns);
  static void run(db::Statement& stmt);
  std::optional<StoredRow> fetch(db::Statement& stmt);
  QString makeDateExpression() const;
  // The stored values of the indexed columns after the rowid and MakeDate of
  // a look-up.
  QString indexedExpressions() const;
  // Drops from mask_ the indexed columns whose stored values, read by the
  // look-up of `rowid`, the row writes again.
  void keepUnchangedIndexes(qint64 rowid, const Row& row);

  ImportConnection& connection_;
  const store::TableSchema* schema_;
  QString entry_;
  std::vector<int> key_;  // table columns of PrimaryKey, in key order
  int makeDate_ = -1;
  // The columns of the further indexes. An update that writes one of them
  // rewrites its index entry, even with the value it held: an unchanged one
  // is left out of the update. The last look-up keeps what they hold.
  std::vector<int> indexed_;
  qint64 foundRowid_ = -1;                            // the row of the last look-up, -1 after a write
  std::vector<std::optional<QString>> foundIndexed_;  // none for NULL
  db::Connection* conn_ = nullptr;
  QString qualified_;  // schema."TABLE"
  db::Statement insert_;
  db::Statement find_;
  std::map<int, db::Statement> findOr_;
  std::map<ColumnMask, db::Statement> updates_;
  std::map<QStringList, db::Statement> deletes_;
  struct Upsert {
    ColumnMask columns;
    bool newerWins = false;
    db::Statement stmt;
  };
  std::vector<Upsert> upserts_;  // the last used first
  std::map<int, db::Statement> prefixProbes_;
  ColumnMask mask_;  // the columns of the update in hand
};

}  // namespace importers
