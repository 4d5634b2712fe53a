#pragma once
// The database layer. Every database file of the program (the link database
// data.mdb, the table files dataDB/sub<TABLE>.mdb, Kaisai.mdb, Moskel.dat ...)
// is a SQLite file under that name. This layer gives the program what it used
// from its old database engine, and nothing more:
//
//  - Connection: open an existing file (never creates one; a file that is not
//    a database fails at open) or create a new one (fails when the file is
//    there); a busy time-out of `commandTimeout` seconds, waited once per
//    statement; statements with bound parameters only; transactions; exact
//    record counts.
//  - Link databases: a file with the table MSysLinks (Name, Database,
//    ForeignName) shows each linked table under its link name; the linked
//    file (path relative to the link database's folder) is attached when a
//    statement first names the link. SQLite attaches at most ten files: the
//    least recently used link is detached to make room, never inside a
//    transaction. A link named like its table can be written through; any
//    other is a view and only read.
//  - TableCursor: the table-direct cursor of the importers and loaders: seek
//    the first row equal to a key in the order of an index (PrimaryKey),
//    walk on in index order, add, edit and save rows.
//  - Errors are DbError (a VbError): a duplicate key is kErrDuplicateKey, the
//    number the importers test; everything else kErrProvider.
//  - Passwords: a database password is passed through and not enforced.
//
// Identifiers (tables, columns) match without regard to case. Every value goes
// in as a bound parameter; only identifiers that come from the program itself
// (schema names) are ever put into SQL text, and they are quoted.

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

#include "platform/VbError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

inline constexpr int kErrDuplicateKey = -2147217887;  // &H80040E21: a row with this key exists
inline constexpr int kErrProvider = -2147467259;      // &H80004005: any other database failure
inline constexpr int kErrNoCurrentRow = 3021;         // read or write with no current row (EOF/BOF)

// The error of an operation on a closed connection, statement, cursor or
// importer.
[[noreturn]] void raiseObjectClosed();
// The error of a read or write with no current row (EOF/BOF).
[[noreturn]] void raiseNoCurrentRow();

class DbError : public VbError {
 public:
  DbError(int number, const QString& description, int sqliteCode = 0)
      : VbError(number, description), sqliteCode_(sqliteCode) {}
  int sqliteCode() const { return sqliteCode_; }
  bool isDuplicateKey() const { return number() == kErrDuplicateKey; }
  // Someone else holds the file (SQLite's busy or locked), past the wait.
  bool isBusy() const;

 private:
  int sqliteCode_;
};

enum class OpenMode { Existing, CreateNew };

// A value as stored: null, integer, real or text. QVariant() is null.
using Value = QVariant;

struct ColumnInfo {
  QString name;
  QString type;   // as declared: "CHAR(18)", "TEXT", "REAL", "INTEGER" ...
  int width = 0;  // n of CHAR(n) / VARCHAR(n), else 0
  bool notNull = false;
};

struct IndexInfo {
  QString name;
  bool unique = false;
  QStringList columns;
  std::vector<bool> descending;  // per column
};

struct Link {
  QString name;         // the table name the link shows
  QString database;     // the linked file, relative to the link database's folder
  QString foreignName;  // the table in the linked file
};

class Statement;
class Recordset;

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Seconds a statement waits for a busy file before it fails. A statement
  // waits so once: SQLite, when it must write changed pages out of a full
  // cache to go on, asks for the file's exclusive lock at every page and
  // goes on without writing when refused; here the first refusal fails the
  // statement, after its one wait (lockRefused()).
  int commandTimeout = 10;

  // Throws DbError. Opening an open connection fails and keeps it as it was.
  // The password is accepted and not checked: the files carry none.
  void open(const QString& path, const QString& password = QString(), OpenMode mode = OpenMode::Existing);
  // Closing a closed connection does nothing. An open transaction or batch is
  // rolled back.
  void close();
  bool isOpen() const;
  int state() const { return isOpen() ? 1 : 0; }  // 0 closed, 1 open
  const QString& path() const { return path_; }
  sqlite3* handle() const { return db_; }

  // Runs one statement that returns no rows; returns the number of rows
  // changed. A second statement in the text is refused.
  qint64 execute(const QString& sql, const QVariantList& params = {});
  // Runs a query and keeps its rows (exact recordCount()).
  Recordset query(const QString& sql, const QVariantList& params = {});
  // The first column of the first row, or null.
  Value scalar(const QString& sql, const QVariantList& params = {});
  Statement prepare(const QString& sql);
  // As query and scalar, on a statement prepared at the first call of the
  // text and kept until the connection closes: for the few texts a kept
  // connection runs again and again (a race load's, load after load).
  Recordset queryKept(const QString& sql, const QVariantList& params = {});
  Value scalarKept(const QString& sql, const QVariantList& params = {});

  // Transactions. Inside a batch (beginBatch .. commitBatch) they become
  // savepoints of the batch's transaction, so a per-record transaction stays
  // atomic while the file is committed only once per batch.
  void beginTrans();
  void commitTrans();
  void rollbackTrans();
  int transactionDepth() const { return transDepth_; }
  // A batch is the outermost transaction; beginBatch inside a transaction or
  // batch and commitBatch while a transaction of the batch is open fail.
  // When the database has rolled the batch back by itself (disk full ...),
  // the next beginTrans and commitBatch fail instead of committing the rest.
  // rollbackBatch without a batch does nothing.
  void beginBatch();
  void commitBatch();
  void rollbackBatch();
  // Rolls the open batch back as the database does after some failures:
  // batchRolledBack() is then true, and only the batch's end is left to do.
  void abandonBatch();
  bool inBatch() const { return batch_; }
  // True when the database has rolled the open batch back by itself: what it
  // held is gone, and only its end is left to do.
  bool batchRolledBack() const;
  // Throws when it has.
  void requireLiveBatch() const;
  // Changes whenever rows of this connection may have changed (writes,
  // rollbacks), so a cursor knows when its row must be read again.
  quint64 changeStamp() const;
  // True when, inside the transaction open now, a statement failed because
  // the wait for another's lock on a file ran out. Its changed pages stay in
  // memory only: going on would wait for the lock again at every page.
  bool lockRefused() const;

  // Schema. A table is looked for in the file, then among the links, then in
  // the attached files; columns and indexes of a link are those of its table
  // in the linked file. An unknown table has no columns and no indexes.
  bool tableExists(const QString& table);
  QStringList tableNames();  // tables of the file itself, without MSysLinks
  QList<ColumnInfo> columns(const QString& table);
  QList<IndexInfo> indexes(const QString& table);
  // The index "PrimaryKey" is also found as the table's PRIMARY KEY clause,
  // since index names are unique per file, not per table.
  bool indexInfo(const QString& table, const QString& index, IndexInfo& out);

  // Other files on this connection (schema names are the caller's own). The
  // file must exist and be a database; a relative path is taken from the
  // folder of this connection's file.
  void attach(const QString& file, const QString& schema);
  void detach(const QString& schema);

  // Links (only on a link database). createLink makes MSysLinks when it is
  // missing; a file given by an absolute path inside this file's folder is
  // stored relative to it. A link name that exists is kErrDuplicateKey.
  void createLink(const Link& link);
  QList<Link> links();

 private:
  friend class Statement;
  struct Target {
    QString schema;  // empty when the table is unknown
    QString name;
  };
  sqlite3_stmt* prepareRaw(const QString& sql);
  bool attachLinkFor(const QString& missingTable);
  void loadLinks();
  [[noreturn]] void fail(int rc, const QString& context) const;
  struct KeptStatements;
  Statement& keptStatement(const QString& sql);
  void requireOpen() const;
  void run(const QString& sql);
  void runKept(const QString& sql);  // run() of a statement kept prepared (transaction control)
  enum class SavepointStep { Begin, Release, RollbackTo };
  void runSavepoint(SavepointStep step, int depth);  // runKept of savepoint vt<depth>, found without text
  static int waitForLock(void* self, int count);
  void beginCall() { waitedOut_ = false; }
  void rollBackTransaction();  // whatever is open, batch or not
  Target locate(const QString& table, bool attachLinks);
  QString linkPath(const Link& link) const;
  void attachFile(const QString& file, const QString& schema);
  void makeRoom();
  bool detachAt(size_t i);
  void touchSchema(const char* schema, const char* table);
  static int authorize(void* self, int action, const char* a, const char* b, const char* schema, const char* view);

  sqlite3* db_ = nullptr;
  QString path_;
  QString folder_;  // absolute folder of the file: the base of link paths
  int transDepth_ = 0;
  bool batch_ = false;
  bool waitedOut_ = false;    // a wait for a lock ran out in the call to SQLite under way
  bool lockRefused_ = false;  // one ran out in the transaction under way
  quint64 rollbacks_ = 0;
  std::vector<Link> links_;
  struct Attached {
    QString link;  // empty for a file the caller attached
    QString schema;
    quint64 lastUse;
    bool view = false;  // link shown through a TEMP VIEW
  };
  std::vector<Attached> attached_;
  quint64 useClock_ = 0;
  int schemaSeq_ = 0;
  std::unique_ptr<KeptStatements> kept_;
};

// A prepared statement, reusable: bind, step, read columns, reset. The
// connection object must outlive it; after the connection is closed it fails.
class Statement {
 public:
  Statement() = default;
  Statement(Connection& conn, const QString& sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;

  bool valid() const { return stmt_ != nullptr; }
  // Parameters are numbered from 1.
  void bind(int index, const Value& value);
  void bindText(int index, const QString& text);
  // Text already in UTF-8 (the importers' rows). The bytes are copied: they
  // need not outlive the call.
  void bindUtf8(int index, QByteArrayView utf8);
  // The same without the copy: the bytes must stay as they are until the
  // statement has run, and every parameter bound so is bound again before it
  // runs next (the importers' rows, bound whole for every record).
  void bindUtf8Unowned(int index, QByteArrayView utf8);
  void bindNull(int index);
  void bindAll(const QVariantList& params);
  // True while a row is ready; false at the end. Throws DbError.
  bool step();
  void reset();  // keeps bindings
  void clearBindings();
  qint64 execute(const QVariantList& params);  // reset, bind, run to the end; rows changed

  int columnCount() const;
  QString columnName(int i) const;
  Value value(int i) const;
  QString text(int i) const;  // null gives ""
  bool isNull(int i) const;

 private:
  void requireLive() const;
  void bindValue(int index, const Value& value);
  int bindOwned(int index, QByteArray utf8);
  char* reusableBuffer(int index, qsizetype size);
  int bindReused(int index, qsizetype size);
  bool bindAsciiInPlace(int index, const QString& text, int& rc);

  Connection* conn_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::vector<QByteArray> texts_;  // bound text, kept until rebound so SQLite need not copy it
};

// Rows of a query, all read at once. Field names match without case.
class Recordset {
 public:
  Recordset() = default;
  Recordset(QStringList fields, std::vector<QVariantList> rows);

  int recordCount() const { return static_cast<int>(rows_.size()); }
  bool eof() const { return pos_ >= static_cast<int>(rows_.size()); }
  bool bof() const { return pos_ < 0 || rows_.empty(); }
  void moveFirst() { pos_ = 0; }
  void moveLast() { pos_ = static_cast<int>(rows_.size()) - 1; }
  void moveNext() { ++pos_; }
  void movePrevious() { --pos_; }
  int absolutePosition() const { return pos_; }
  void setAbsolutePosition(int pos) { pos_ = pos; }

  int fieldCount() const { return static_cast<int>(fields_.size()); }
  const QStringList& fieldNames() const { return fields_; }
  int fieldIndex(const QString& name) const;  // -1 when unknown
  // Throws DbError kErrNoCurrentRow at EOF/BOF, VbError 3265-like
  // (kErrProvider) for an unknown field.
  const Value& field(const QString& name) const;
  const Value& field(int index) const;
  QString text(const QString& name) const;  // null gives ""
  const std::vector<QVariantList>& rows() const { return rows_; }

 private:
  void requireRow() const;

  QStringList fields_;
  QHash<QString, int> lookup_;  // lower-case name -> first field of that name
  std::vector<QVariantList> rows_;
  int pos_ = 0;
};

// Table-direct cursor over one table of a connection, in the order of one of
// its indexes (PrimaryKey by default). Rows whose index columns hold NULL are
// not reached by seek, moveFirst and moveNext (PrimaryKey columns are NOT
// NULL). The cursor holds no statement open between its calls, so it keeps no
// lock on the file. As with the old record sets, moving (seek, moveFirst, moveNext) or
// addNew while an edit is pending saves the edit first. The connection must
// outlive the cursor.
class TableCursor {
 public:
  TableCursor();  // defined where Impl is complete
  TableCursor(Connection& conn, const QString& table, const QString& index = QStringLiteral("PrimaryKey"));
  ~TableCursor();
  TableCursor(TableCursor&&) noexcept;
  TableCursor& operator=(TableCursor&&) noexcept;

  void open(Connection& conn, const QString& table, const QString& index = QStringLiteral("PrimaryKey"));
  void close();
  bool isOpen() const;
  const QStringList& keyColumns() const;
  const QStringList& columnNames() const;

  // Positions on the first row, in index order, whose first key.size() index
  // columns equal `key`; false (and EOF) when there is none.
  bool seek(const QVariantList& key);
  // First row of the table in index order; false when empty.
  bool moveFirst();
  void moveNext();  // next row in index order, across keys
  bool eof() const;

  Value field(const QString& name) const;  // DbError kErrNoCurrentRow at EOF
  QString text(const QString& name) const;

  // A new row: the key goes in at once (DbError kErrDuplicateKey when the key
  // is stored, kErrProvider for NULL in a NOT NULL column), the other columns
  // by setField, all written by update(). After update() the new row is the
  // current row.
  void addNew(const QStringList& keyColumns, const QVariantList& keyValues);
  // Sets a column of the pending new row or of the current row.
  void setField(const QString& name, const Value& value);
  void update();         // saves the pending row / the changed columns; a failure keeps them pending
  void cancelUpdate();   // drops pending changes
  void deleteCurrent();  // the position stays, so moveNext goes on from it
  bool editPending() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Closes a connection when the work on it ends, however it ends. Declare it
// before the statements that use the connection, so that they go first.
class CloseOnExit {
 public:
  explicit CloseOnExit(Connection& conn) : conn_(conn) {}
  ~CloseOnExit() {
    try {
      conn_.close();
    } catch (...) {
      // A close that fails leaves the caller nothing to undo.
    }
  }
  CloseOnExit(const CloseOnExit&) = delete;
  CloseOnExit& operator=(const CloseOnExit&) = delete;

 private:
  Connection& conn_;
};

// A DbError (SQLITE_CORRUPT) unless SQLite's integrity_check finds the file
// whole. A file damaged inside may still open and answer the reads that miss
// the damage; the check reads every page, so it is for a file about to be
// trusted whole (a file put in place of another), not for every open.
void requireIntact(Connection& conn);

// Quotes an identifier for SQL text ("RACE" -> "\"RACE\"").
QString quoteIdent(const QString& name);

// True when another process holds a lock on the database file `path`: a
// reader inside a transaction, a writer. The system's lock table tells;
// this program's own locks are not seen, and nothing is waited for.
bool lockedByAnotherProgram(const QString& path);

// The waits for another's lock that ran out since the program started:
// what the tests count of a run's waits.
quint64 lockWaitsRunOut();

}  // namespace db
