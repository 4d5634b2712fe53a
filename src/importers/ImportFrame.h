#pragma once
// The import cycle that every importer of a table runs, and the pieces it is
// built from.
//
//  - ImportConnection: one connection on an importer's main table file with
//    the other files it writes attached, so a record that writes several
//    tables commits whole. Every Add runs in a savepoint; the savepoints of
//    a few thousand records are committed together (at CloseDB, every
//    kRecordsPerBatch records, and when the importer is released while open;
//    in a download run, not at CloseDB but when the run commits: RunBatch),
//    so a run never waits for one disk sync per record. A crash loses at most
//    the open batches, which the next download brings again.
//  - TableWriter: one table of the store as an importer writes it, through
//    statements prepared once per OpenDB: look-up by key, insert, update of
//    the non-key columns, delete by key. Column names come from the store's
//    schema, never written twice.
//  - Row and ColumnMap: the values of one row in table order, cut straight
//    from the record bytes, or put there from the record structure where an
//    importer needs the structure as well.
//  - ImportCycle: Add, OpenDB and CloseDB of clsIImport over those pieces;
//    an importer gives its files, its record checks and two steps: delete
//    the rows of a record's key, store a record.
//
// Every failure inside Add turns into False, and the record's savepoint is
// rolled back, so the tables hold what they held before the call and the same
// record can be tried again. Failures are logged through theApp().errLog; an
// insert refused for another reason than its key is logged and followed by
// the update, whose look-up then finds no row, logged in its turn (FailureLog
// says which of the two an importer keeps silent).

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "importers/clsIImport.h"
#include "jvdata/JVLayout.h"
#include "jvdata/basSetDataFromByte.h"
#include "platform/Db.h"
#include "store/Schema.h"

namespace importers {

// Records stored per committed batch of one connection.
inline constexpr int kRecordsPerBatch = 8000;

// --- Records -------------------------------------------------------------------

// What Add requires of a record before it touches a table: its kind in the
// first two bytes, and enough bytes for what it is used for. A record to store
// must hold every field of its layout (the line end may be missing); a delete
// needs only the characters its key is cut from.
struct RecordCheck {
  QStringList kinds;     // "RA"; the odds file store takes three
  int storeLength = 0;   // bytes of the layout without the line end
  int deleteLength = 0;  // last byte of the delete key
};

// Throws a VbError (with its text for the trace log) when the record fails the
// check. A record of fewer than three bytes fails as reading its data kind.
void checkRecord(QByteArrayView record, const RecordCheck& check);

// The check of a kind with a record structure: storeLength from its layout,
// without the line end where the layout has one (SK ends on its last field).
template <class Rec>
RecordCheck recordCheckOf(int deleteLength) {
  const std::vector<jvdata::Entry>& entries = jvdata::layoutOf<Rec>().entries;
  const bool lineEnd = !entries.empty() && entries.back().lineEnd;
  return RecordCheck{{QString::fromLatin1(Rec::kKind)}, Rec::kWidth - (lineEnd ? 2 : 0), deleteLength};
}

// True for a record of data kind "0".
inline bool isDelete(QByteArrayView record) { return record.size() > 2 && record[2] == '0'; }

// A key value cut from the record bytes: one or more pieces (1-based byte
// position and width), each decoded from CP932 on its own and joined. Keys
// are cut from the bytes, not from the decoded text, so a double-byte
// character before a key part cannot move it.
struct Cut {
  int pos = 0;
  int width = 0;
};
using KeyPart = std::vector<Cut>;
QString cutKeyPart(QByteArrayView record, const KeyPart& part);
QStringList cutKey(QByteArrayView record, const std::vector<KeyPart>& parts);
// The last byte any part reads.
int lastByteOf(const std::vector<KeyPart>& parts);

// The race key Year, MonthDay, JyoCD, Kaiji, Nichiji, RaceNum at bytes 12..27,
// where every race-day record has it.
const std::vector<KeyPart>& raceKeyCuts();
// The race key and then more parts, as a table's key has them.
std::vector<KeyPart> raceKeyAnd(std::initializer_list<KeyPart> more);

// Which of the ten files of a table split by racecourse holds the record's
// race, from its JyoCD (bytes 20-21).
int oddsFileOf(QByteArrayView record);

// The kind's own filler, chosen by the structure type.
#define VT_FILL_RECORD(Kind) \
  inline void fillRecord(QByteArrayView r, JVRec##Kind& rec) { basSetDataFromByte::setData##Kind(r, rec); }
JV_RECORD_KINDS(VT_FILL_RECORD)
#undef VT_FILL_RECORD

// --- Rows ------------------------------------------------------------------------

// One flag a column (set, written): bytes rather than bits, so that masks
// compare and copy as blocks.
using ColumnMask = std::vector<unsigned char>;

// The values of one row, in the column order of its table. A column that was
// not set is NULL in an inserted row and keeps its stored value on update.
// A value is held as it was given: text, or bytes already in UTF-8 (cut
// straight from a record), which go to the database as they stand.
class Row {
 public:
  Row() = default;
  explicit Row(int columns)
      : values_(static_cast<std::size_t>(columns)),
        utf8_(static_cast<std::size_t>(columns)),
        utf8Size_(static_cast<std::size_t>(columns)),
        set_(static_cast<std::size_t>(columns)),
        inUtf8_(static_cast<std::size_t>(columns)) {}

  // Unsets every column and lets go of the texts, so that the structure they
  // came from can be refilled in place; the UTF-8 buffers stay for the next
  // record.
  void clear() {
    std::fill(set_.begin(), set_.end(), 0);
    std::fill(inUtf8_.begin(), inUtf8_.end(), 0);
    for (QString& v : values_) v = QString();
  }
  void set(int column, const QString& value) {
    const auto c = static_cast<std::size_t>(column);
    values_[c] = value;
    set_[c] = 1;
    inUtf8_[c] = 0;
  }
  // The bytes are copied.
  void setUtf8(int column, QByteArrayView utf8);
  // The text is held in UTF-8 at once.
  void setEncoded(int column, QStringView text);
  // Adds to a column set before (a column made of several fields).
  void append(int column, const QString& value);
  void appendUtf8(int column, QByteArrayView utf8);
  bool isSet(int column) const { return set_[static_cast<std::size_t>(column)] != 0; }
  QString value(int column) const;
  int size() const { return static_cast<int>(values_.size()); }
  const ColumnMask& setMask() const { return set_; }
  // Binds the column's value, set or not, to a parameter. UTF-8 bytes are
  // bound where they stand: the statement runs before the row changes, and
  // every run binds its parameters again.
  void bind(db::Statement& stmt, int index, int column) const;

 private:
  // Room for `size` bytes after the first `keep` of the column's buffer.
  char* utf8Room(std::size_t column, qsizetype keep, qsizetype size);
  void encode(std::size_t column, qsizetype keep, QStringView text);
  QByteArrayView utf8(std::size_t column) const { return {utf8_[column].constData(), utf8Size_[column]}; }

  std::vector<QString> values_;
  // A buffer keeps the size of the longest value it held; utf8Size_ says how
  // much of it is the value.
  std::vector<QByteArray> utf8_;
  std::vector<qsizetype> utf8Size_;
  ColumnMask set_;
  ColumnMask inUtf8_;  // the value is in utf8_
};

// Where the columns of a record structure (or of a group item) stand in a
// table, by name without regard to case, worked out once. Columns of the
// structure that the table lacks are left out (a record split over two
// tables); `rename` gives a column another name in this table first.
class ColumnMap {
 public:
  using Rename = QString (*)(const QString& column);
  ColumnMap(const jvdata::Layout& layout, const store::TableSchema& table, Rename rename = nullptr);

  // Puts the structure's column values into their columns of the row. The
  // fields go straight into the row, field by field: no list of the values
  // is made for each record.
  template <class Rec>
  void put(const Rec& rec, Row& row) const {
    std::size_t i = 0;
    jvdata::forEachEntryValue(rec, [&](const QString& value) {
      const EntryTarget& target = entryTargets_[i++];
      if (target.column < 0) return;
      if (target.joined)
        row.append(target.column, value);
      else
        row.set(target.column, value);
    });
  }
  // The same straight from the bytes of a record of the layout, without a
  // structure in between: each piece is cut and decoded as the cutter does
  // it, and a column of plain ASCII goes over as its bytes, which CP932 and
  // UTF-8 write alike.
  void putBytes(QByteArrayView record, Row& row) const;

 private:
  // Where a field of the structure goes: a table column (-1 none), and
  // whether it follows another field of the same column.
  struct EntryTarget {
    int column = -1;
    bool joined = false;
  };
  // A table column and its pieces of the record, pieces_[first, first + count).
  struct PieceTarget {
    int column = -1;
    int first = 0;
    int count = 0;
  };
  std::vector<EntryTarget> entryTargets_;  // per field of the layout
  std::vector<PieceTarget> pieceTargets_;  // per structure column that the table has
  std::vector<Cut> pieces_;
};

// --- Tables and connections ------------------------------------------------------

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

class BatchConnection;
class RunBatch;

// One connection of an importer: the first entry's file, the others attached.
// Outside a run's batch (RunBatch) it opens its files at open() and commits
// and closes them at close(). While a RunBatch is current, close() leaves the
// files open with what the importer stored in their open batch, and the next
// open() finds them so, statements prepared; the files may be shared with
// other importers that write them.
class ImportConnection {
 public:
  explicit ImportConnection(QStringList entries);
  ~ImportConnection();
  ImportConnection(const ImportConnection&) = delete;
  ImportConnection& operator=(const ImportConnection&) = delete;

  const QStringList& entries() const { return entries_; }
  // Opens the files and prepares the statements of its tables. Throws; a
  // failure leaves it closed. Opening an open connection fails and keeps it.
  void open();
  // Commits the open batch and closes, also when the commit fails; the first
  // failure is thrown after everything is closed. Inside a run's batch the
  // files stay open and nothing is committed, unless the database has rolled
  // the batch back by itself: then they are closed, and the failure thrown.
  void close();
  // The records of the batch that the last close could not commit.
  int lostAtClose() const { return lostAtClose_; }
  // Puts the file of entry `to` where the attached file of `from` was (two
  // files of one split table), and prepares the statements of its writers on
  // it. The open batch is committed first: SQLite detaches no file written in
  // an open transaction. When `to` cannot be attached nothing changes; when
  // its statements cannot be prepared the connection is closed. Throws.
  void switchFile(const QString& from, const QString& to);
  bool isOpen() const { return open_; }
  // The schema under which an entry's table is reached ("main" for the file
  // the connection was opened on).
  QString schemaOf(const QString& entry) const;
  db::Connection& db();

  // The transaction of one record: a savepoint inside the open batch (a new
  // batch begins when none is open). Throws when the connection is closed.
  void beginRecord();
  void commitRecord();
  void rollbackRecord();
  void commitBatch();
  // Changes whenever the rows may have changed otherwise than through the
  // records stored since: a batch committed (other programs may write before
  // the next one reads), a record rolled back, a reopen, another importer's
  // record on shared files. What an importer learnt by a look-up holds while
  // it stays the same.
  quint64 generation() const;

 private:
  friend class TableWriter;
  friend class BatchConnection;
  void requireOpen() const;
  // Takes `files` for its own and prepares its writers on them, unless they
  // are prepared there already.
  void use(const std::shared_ptr<BatchConnection>& files);
  // Its files are closed under it (the run commits everything): the writers
  // let their statements go, and the connection is closed.
  void lose();

  QStringList entries_;
  std::shared_ptr<BatchConnection> files_;
  bool open_ = false;
  bool prepared_ = false;  // the writers' statements stand on files_
  std::vector<TableWriter*> writers_;
  int lostAtClose_ = 0;
  quint64 generation_ = 0;  // while it has no files
  db::Connection closed_;   // what db() gives while it has no files
};

// The download run's batch. The run closes and opens its importers at every
// change of file and of record kind; committing every file at each of them
// made disk syncs the bulk of an import. While a RunBatch is current, the
// import connections keep their files open across those closes, and each
// table file is open on one connection only, which every importer that
// writes it shares (the race importer removes provisional runners from the
// runner tables): a batch commits every kRecordsPerBatch records of its
// connection, and whatever is left when the run commits everything (before it
// keeps its new last download time, before a compaction rebuilds files, and
// when the batch ends). A crash loses what no batch committed, as before: the
// next download, which starts from the same last download time, brings it
// again. A connection whose files another importer needs in another
// combination is committed and closed first.
class RunBatch {
 public:
  RunBatch();   // current until it ends
  ~RunBatch();  // commits and closes everything; a failure is logged
  RunBatch(const RunBatch&) = delete;
  RunBatch& operator=(const RunBatch&) = delete;

  // The innermost batch alive, or nullptr.
  static RunBatch* current();

  // Commits every open batch and closes every file, also when a commit fails
  // (each failure is logged). commitFailed() then says whether a commit
  // failed since the last commitAll, forced ones included, lostRecords() how
  // many records those commits lost, and failureCause() the words for the
  // user when the failure lies with the computer.
  void commitAll();
  // A file the run wrote without waiting for the disk (the odds file
  // store's): its disk is synced with the next commit of everything, or
  // once kRecordsPerBatch such files wait.
  void syncAtCommit(const QString& path);
  bool commitFailed() const { return reported_.failed; }
  int lostRecords() const { return reported_.lost; }
  QString failureCause() const { return reported_.cause; }

 private:
  friend class ImportConnection;
  struct Failures {
    bool failed = false;
    int lost = 0;
    QString cause;
  };
  // The files of `entries` on one connection: the open one that holds them
  // all, else a new one, after every connection holding one of them has been
  // committed and closed. Throws when they cannot be opened.
  std::shared_ptr<BatchConnection> connectionFor(const QStringList& entries);
  // Commits and closes a connection, noting a failure.
  void close(std::shared_ptr<BatchConnection> files);
  // Commits and closes the connections other than `keep` that hold `entry`.
  void closeHolders(const QString& entry, const BatchConnection* keep);
  // A connection closed by its user.
  void forget(const BatchConnection* files);
  void syncFiles();

  // Notes a failed commit or sync that the current exception says.
  void noteFailure(int lost);

  RunBatch* outer_;
  std::vector<std::shared_ptr<BatchConnection>> open_;
  QHash<QString, int> unsynced_;  // files written per folder since the last sync
  int unsyncedFiles_ = 0;
  Failures pending_;
  Failures reported_;
};

// The batches committed since the program started: what the benchmarks
// count of an import's disk syncs.
quint64 committedBatches();

// The record's savepoint on a connection, rolled back unless committed.
class RecordTransaction {
 public:
  explicit RecordTransaction(ImportConnection& conn) : conn_(conn) { conn_.beginRecord(); }
  ~RecordTransaction();
  RecordTransaction(const RecordTransaction&) = delete;
  RecordTransaction& operator=(const RecordTransaction&) = delete;
  void commit();

 private:
  ImportConnection& conn_;
  bool open_ = true;
};

// Which failures of the insert and of the update an importer writes to the
// trace log. The change notices and the forecasts keep a failed insert
// silent; the horses a failed update.
struct FailureLog {
  bool insert = true;
  bool update = true;
};

// A failure of a record that the importer has logged already, or kept
// silent on purpose: Add only turns it into False. `first` is what failed
// first (the insert), for the words to the user.
struct ReportedFailure {
  std::exception_ptr first;
};

// Inside the catch of an insert that failed for another reason than its key:
// logs it as `log` says, then fails as the update that follows it does (no
// row under the key), and throws ReportedFailure.
[[noreturn]] void failedInsert(const FailureLog& log);
// Inside the catch of a failed update: logs it as `log` says and throws
// ReportedFailure.
[[noreturn]] void failedUpdate(const FailureLog& log);

// insertRecord, and updateRecord when the key is stored: the stored row is
// replaced by the record's unless its MakeDate is greater. False when the
// stored row was newer and stays. The key is looked up first: a look-up costs
// a small part of an insert refused for its key, and a download brings most
// master rows and every replayed row again.
bool insertOrUpdate(TableWriter& table, const Row& row, const FailureLog& log = {});

// Words for the user when a failure lies with the computer rather than the
// record: a full disk names the disk that holds `folder` (the store's when
// none is given). Empty for any other.
QString failureCauseOf(const std::exception_ptr& failure, const QString& folder);
QString failureCauseOf(const std::exception_ptr& failure);

// --- The cycle -------------------------------------------------------------------

class ImportCycle : public clsIImport {
 public:
  ~ImportCycle() override;  // commits and closes what is open
  ImportCycle(const ImportCycle&) = delete;
  ImportCycle& operator=(const ImportCycle&) = delete;

  bool Add(QByteArrayView record) override;
  void OpenDB() override;
  void CloseDB() override;
  bool closeFailed() const override { return closeFailed_; }
  int lostRecords() const override { return lostRecords_; }
  QString failureCause() const override { return failureCause_; }

 protected:
  // How OpenDB meets a file it cannot open: stop there, leaving the importer
  // unusable, or log it and open the others.
  enum class OpenPolicy { StopAtFirstFailure, SkipFailedFiles };

  // One connection per list of entries; the first entry of a list is the
  // connection's own file.
  ImportCycle(RecordCheck check, const std::vector<QStringList>& connections,
              OpenPolicy policy = OpenPolicy::StopAtFirstFailure);

  ImportConnection& connection(int index = 0) { return *connections_[static_cast<std::size_t>(index)]; }
  int connectionCount() const { return static_cast<int>(connections_.size()); }

  // Which failures of its insert and update the importer logs.
  FailureLog failureLog;

  // The connection a record writes (several only for the odds split over ten
  // files); from the record bytes, since a delete is never cut.
  virtual int connectionFor(QByteArrayView record) const { return 0; }
  // Data kind "0": delete the rows of the record's key. Deleting nothing is no
  // error. Runs inside the record's transaction; throws on failure.
  virtual void deleteRecord(QByteArrayView record) = 0;
  // Any other data kind: cut the record and write it. Runs inside the
  // record's transaction; throws on failure.
  virtual void storeRecord(QByteArrayView record) = 0;

 private:
  bool closeAll();  // false when a file could not commit its batch

  RecordCheck check_;
  OpenPolicy policy_;
  bool closeFailed_ = false;
  int lostRecords_ = 0;
  QString failureCause_;
  std::vector<std::unique_ptr<ImportConnection>> connections_;
};

// The importer of a kind that keeps one row per record in one table (or in one
// of ten files of a table): the cycle of insert, update when newer, delete by
// the key cut from the record.
template <class Rec>
class RowImporter : public ImportCycle {
 protected:
  // `entries`: one per file (the odds split over ten files has ten).
  RowImporter(const QStringList& entries, std::vector<KeyPart> deleteKey,
              OpenPolicy policy = OpenPolicy::StopAtFirstFailure)
      : RowImporter(oneEach(entries), std::move(deleteKey), policy) {}
  // One list of entries per connection: the first entry of each holds the
  // rows, the others are files the importer writes besides (attached).
  RowImporter(const std::vector<QStringList>& connections, std::vector<KeyPart> deleteKey,
              OpenPolicy policy = OpenPolicy::StopAtFirstFailure)
      : ImportCycle(recordCheckOf<Rec>(lastByteOf(deleteKey)), connections, policy), deleteKey_(std::move(deleteKey)) {
    for (int i = 0; i < connectionCount(); ++i)
      tables_.push_back(std::make_unique<TableWriter>(connection(i), connection(i).entries().front()));
    map_ = std::make_unique<ColumnMap>(jvdata::layoutOf<Rec>(), tables_.front()->schema());
    row_ = tables_.front()->newRow();
  }

  // Columns that the structure does not give (the packed odds lists). An
  // importer that fills columns here, or reads rec(), keeps the structure.
  virtual void completeRow(const Rec& rec, Row& row) {}
  // The record is cut into its structure before the row is made from it.
  // Otherwise the row is cut straight from the bytes, which gives the same
  // values (ColumnMap::putBytes).
  void keepRecordStructure() { keepStructure_ = true; }

  void deleteRecord(QByteArrayView record) override {
    table(connectionFor(record)).removeKey(cutKey(record, deleteKey_));
  }
  void storeRecord(QByteArrayView record) override { writeRow(record); }

  // Cuts the record and writes its row; false when the stored row is newer
  // and stays.
  bool writeRow(QByteArrayView record) {
    row_.clear();
    if (keepStructure_) {
      fillRecord(record, rec_);
      map_->put(rec_, row_);
      completeRow(rec_, row_);
    } else {
      map_->putBytes(record, row_);
    }
    return insertOrUpdate(table(connectionFor(record)), row_, failureLog);
  }
  // The structure of the last record stored, when the importer keeps it.
  const Rec& rec() const {
    Q_ASSERT(keepStructure_);
    return rec_;
  }

  TableWriter& table(int index = 0) { return *tables_[static_cast<std::size_t>(index)]; }

 private:
  static std::vector<QStringList> oneEach(const QStringList& entries) {
    std::vector<QStringList> out;
    for (const QString& e : entries) out.push_back({e});
    return out;
  }

  std::vector<KeyPart> deleteKey_;
  std::vector<std::unique_ptr<TableWriter>> tables_;
  std::unique_ptr<ColumnMap> map_;
  bool keepStructure_ = false;
  Rec rec_;
  Row row_;
};

}  // namespace importers
