// Connections, statements and record sets over SQLite.
#include "platform/Db.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>

namespace db {
namespace {

const QString kObjectOpen = QStringLiteral("Operation is not allowed when the object is open.");
const QString kObjectClosed = QStringLiteral("Operation is not allowed when the object is closed.");
const QString kNoCurrentRow = QStringLiteral(
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
    "record.");
const QString kItemNotFound =
    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1");

// SQL in an error text is for the trace log; a 110-column INSERT need not be
// written out whole.
QString shortContext(const QString& context) {
  constexpr int kMax = 240;
  return context.size() <= kMax ? context : context.left(kMax) + QStringLiteral(" ...");
}

bool isDuplicateKeyCode(int rc) { return rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY; }

DbError sqlError(int rc, const QString& message, const QString& context) {
  const int number = isDuplicateKeyCode(rc) ? kErrDuplicateKey : kErrProvider;
  const QString text = context.isEmpty() ? message : QStringLiteral("%1 [%2]").arg(message, shortContext(context));
  return DbError(number, text, rc);
}

QString errorMessage(sqlite3* db, int rc) {
  return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// The table a failed statement missed, from SQLite's "no such table: X"; empty
// for a qualified name (schema.X), which is never a link.
QString missingTable(const QString& message) {
  static const QString kPrefix = QStringLiteral("no such table: ");
  if (!message.startsWith(kPrefix)) return {};
  const QString name = message.mid(kPrefix.size()).trimmed();
  return name.contains(QLatin1Char('.')) ? QString() : name;
}

Value columnValue(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return Value(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
      return Value(QByteArray(data, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_NULL: return Value();
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      return Value(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
  }
}

struct StmtDeleter {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// True when `tail` holds another statement (not only blanks and comments).
bool holdsStatement(sqlite3* db, const char* tail, const char* end) {
  if (tail >= end) return false;
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &raw, nullptr);
  const StmtPtr next(raw);
  return next != nullptr;
}

const QRegularExpression& widthPattern() {
  static const QRegularExpression re(
      QStringLiteral(R"(^\s*(?:VAR|N|NVAR)?CHAR(?:ACTER)?\s*\(\s*(\d+)\s*\)|^\s*TEXT\s*\(\s*(\d+)\s*\))"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

int declaredWidth(const QString& type) {
  const QRegularExpressionMatch m = widthPattern().match(type);
  if (!m.hasMatch()) return 0;
  return (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt();
}

}  // namespace

bool DbError::isBusy() const {
  const int primary = sqliteCode_ & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void raiseObjectClosed() { throw DbError(kErrProvider, kObjectClosed); }

void raiseNoCurrentRow() { throw DbError(kErrNoCurrentRow, kNoCurrentRow); }

// --- Connection -------------------------------------------------------------

namespace {

// Settings of the library for the whole program, made before its first
// connection opens.
//
// The statement journal's spill threshold stays SQLite's own (64 KiB): past
// it, the journal kept in memory is written to a temporary file one chunk at
// a time, each chunk as large as the threshold, and SQLite's Unix file layer
// keeps only the low 17 bits of a write's length. A threshold above 128 KiB
// thus turns a savepoint or a statement whose journal outgrows it into a
// short write, which SQLite reports as a full disk: 136 KiB, 192 KiB,
// 256 KiB and 1 MiB failed so, while 128 KiB itself passed (its chunks reach
// the file in pieces under 128 KiB). The import keeps its savepoint journals
// in memory by other means (RunBatch).
void configureLibrary() {
  static const bool configured = [] {
    // Nothing reads the library's memory statistics, and keeping them takes
    // a lock around each of its allocations, about twenty for every record
    // an import stores: locks no second thread ever wants, since each
    // connection is opened without its own and used on one thread only.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  Q_UNUSED(configured);
}

}  // namespace

// Statements prepared once for the life of the connection: savepoints,
// releases and commits, which run for every imported record, and the queries
// of queryKept and scalarKept.
struct Connection::KeptStatements {
  std::map<QString, Statement> bySql;
  // Per step and depth: the statement of savepoint vt<depth + 1>, found by
  // index, since a record's begin and release would otherwise each build
  // and look up their text.
  std::array<std::vector<Statement>, 3> savepoints;
};

Connection::Connection() = default;

Connection::~Connection() { close(); }

void Connection::open(const QString& path, const QString& password, OpenMode mode) {
  configureLibrary();
  Q_UNUSED(password);  // carried for the callers; the files carry no password
  if (db_) throw DbError(kErrProvider, kObjectOpen);
  const QFileInfo info(path);
  if (mode == OpenMode::CreateNew && info.exists())
    throw DbError(kErrProvider, QStringLiteral("Database already exists. [%1]").arg(path), SQLITE_CANTOPEN);
  if (mode == OpenMode::Existing && !info.exists())
    throw DbError(kErrProvider, QStringLiteral("unable to open database file [%1]").arg(path), SQLITE_CANTOPEN);
  // An empty file would pass SQLite's probe as an empty database; every file
  // this layer creates has its header written, so an empty one is damaged.
  if (mode == OpenMode::Existing && info.isFile() && info.size() == 0)
    throw DbError(kErrProvider, QStringLiteral("file is not a database [%1]").arg(path), SQLITE_NOTADB);

  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
  if (mode == OpenMode::CreateNew) flags |= SQLITE_OPEN_CREATE;
  // An absolute path never starts with "file:", so it is never read as a URI.
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(info.absoluteFilePath().toUtf8().constData(), &raw, flags, nullptr);
  db_ = raw;
  path_ = path;
  folder_ = info.absolutePath();
  try {
    if (rc != SQLITE_OK) fail(rc, path);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, waitForLock, this);
    // A double-quoted name that is no column must fail, not turn into a text
    // literal: a misspelt or missing column would otherwise compare silently.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    run(QStringLiteral("SELECT count(*) FROM sqlite_master"));  // "file is not a database" shows here
    run(QStringLiteral("PRAGMA journal_mode=DELETE"));
    if (mode == OpenMode::CreateNew) run(QStringLiteral("PRAGMA user_version=0"));  // writes the file header
    loadLinks();
  } catch (const DbError& e) {
    const QString where = e.description().contains(path) ? QString() : QStringLiteral(" [%1]").arg(path);
    close();
    throw DbError(e.number(), e.description() + where, e.sqliteCode());
  }
}

void Connection::close() {
  if (!db_) return;
  kept_.reset();
  // Statements still held elsewhere (a cursor not closed yet) keep the handle
  // alive as a zombie until they are finalized, and SQLite would keep the
  // open transaction, and the file's lock, until then: end both now.
  for (sqlite3_stmt* stmt = sqlite3_next_stmt(db_, nullptr); stmt; stmt = sqlite3_next_stmt(db_, stmt))
    sqlite3_reset(stmt);
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
  folder_.clear();
  transDepth_ = 0;
  batch_ = false;
  lockRefused_ = false;
  links_.clear();
  attached_.clear();
  ++rollbacks_;
}

bool Connection::isOpen() const { return db_ != nullptr; }

void Connection::requireOpen() const {
  if (!db_) raiseObjectClosed();
}

void Connection::fail(int rc, const QString& context) const { throw sqlError(rc, errorMessage(db_, rc), context); }

namespace {

quint64 waitsRunOut = 0;

}  // namespace

quint64 lockWaitsRunOut() { return waitsRunOut; }

// SQLite's busy handler: waits in SQLite's own steps (short sleeps first,
// then 100 ms) up to commandTimeout, and says when the wait ran out. Once it
// has, every further lock of the same call is refused at once. That call
// can be a statement that SQLite lets go on without the lock: with the cache
// full of changed pages, it asks for the file's exclusive lock to write one
// out at every page it fetches, and when refused it keeps the page in memory
// and goes on, so another program's read made a statement wait the whole
// time-out once per page, without end. Statement::step fails such a call.
int Connection::waitForLock(void* self, int count) {
  auto* conn = static_cast<Connection*>(self);
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  static constexpr int kTotals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
  constexpr int kSteps = static_cast<int>(std::size(kDelays));
  if (!conn->waitedOut_) {
    const qint64 timeoutMs = qint64(std::max(conn->commandTimeout, 0)) * 1000;
    qint64 delay = count < kSteps ? kDelays[count] : kDelays[kSteps - 1];
    const qint64 prior =
        count < kSteps ? kTotals[count] : kTotals[kSteps - 1] + qint64(count - (kSteps - 1)) * kDelays[kSteps - 1];
    delay = std::min(delay, timeoutMs - prior);
    if (delay > 0) {
      sqlite3_sleep(static_cast<int>(delay));
      return 1;
    }
    if (timeoutMs > 0) ++waitsRunOut;
  }
  conn->waitedOut_ = true;
  conn->lockRefused_ = true;
  return 0;
}

bool Connection::lockRefused() const { return lockRefused_ && db_ && !sqlite3_get_autocommit(db_); }

quint64 Connection::changeStamp() const {
  const quint64 changes = db_ ? static_cast<quint64>(sqlite3_total_changes64(db_)) : 0;
  return changes + (rollbacks_ << 40);
}

sqlite3_stmt* Connection::prepareRaw(const QString& sql) {
  requireOpen();
  const QByteArray utf8 = sql.toUtf8();
  const char* end = utf8.constData() + utf8.size();
  // Each retry attaches one more linked file, so the links bound the loop.
  for (size_t attempt = 0;; ++attempt) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    beginCall();
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &raw, &tail);
    StmtPtr stmt(raw);
    if (rc == SQLITE_OK) {
      if (!stmt) throw DbError(kErrProvider, QStringLiteral("Command text was not set for the command object."));
      if (holdsStatement(db_, tail, end))
        throw DbError(kErrProvider,
                      QStringLiteral("Characters found after end of SQL statement. [%1]").arg(shortContext(sql)));
      return stmt.release();
    }
    const QString message = errorMessage(db_, rc);
    if (attempt <= links_.size() && attachLinkFor(missingTable(message))) continue;
    throw sqlError(rc, message, sql);
  }
}

void Connection::run(const QString& sql) {
  Statement stmt(*this, sql);
  while (stmt.step()) {
  }
}

void Connection::runKept(const QString& sql) { keptStatement(sql).execute({}); }

Statement& Connection::keptStatement(const QString& sql) {
  if (!kept_) kept_ = std::make_unique<KeptStatements>();
  auto it = kept_->bySql.find(sql);
  if (it == kept_->bySql.end()) it = kept_->bySql.emplace(sql, Statement(*this, sql)).first;
  return it->second;
}

void Connection::runSavepoint(SavepointStep step, int depth) {
  if (!kept_) kept_ = std::make_unique<KeptStatements>();
  std::vector<Statement>& kept = kept_->savepoints[static_cast<std::size_t>(step)];
  const auto at = static_cast<std::size_t>(depth - 1);
  if (kept.size() <= at) kept.resize(at + 1);
  if (!kept[at].valid()) {
    static constexpr const char* kVerbs[] = {"SAVEPOINT", "RELEASE", "ROLLBACK TO"};
    kept[at] =
        Statement(*this, QStringLiteral("%1 vt%2").arg(QLatin1StringView(kVerbs[static_cast<int>(step)])).arg(depth));
  }
  kept[at].execute({});
}

qint64 Connection::execute(const QString& sql, const QVariantList& params) {
  Statement stmt(*this, sql);
  return stmt.execute(params);
}

namespace {

Recordset readAll(Statement& stmt, const QVariantList& params) {
  stmt.bindAll(params);
  QStringList fields;
  for (int i = 0; i < stmt.columnCount(); ++i) fields << stmt.columnName(i);
  std::vector<QVariantList> rows;
  while (stmt.step()) {
    QVariantList row;
    row.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i) row << stmt.value(i);
    rows.push_back(std::move(row));
  }
  return Recordset(std::move(fields), std::move(rows));
}

// A kept statement is reset whatever way its run ends, so that it holds no
// read lock between calls.
struct ResetOnExit {
  Statement& stmt;
  ~ResetOnExit() { stmt.reset(); }
};

Value firstValue(Statement& stmt, const QVariantList& params) {
  stmt.bindAll(params);
  if (!stmt.step() || stmt.columnCount() == 0) return Value();
  return stmt.value(0);
}

}  // namespace

Recordset Connection::query(const QString& sql, const QVariantList& params) {
  Statement stmt(*this, sql);
  return readAll(stmt, params);
}

Value Connection::scalar(const QString& sql, const QVariantList& params) {
  Statement stmt(*this, sql);
  return firstValue(stmt, params);
}

Recordset Connection::queryKept(const QString& sql, const QVariantList& params) {
  Statement& stmt = keptStatement(sql);
  const ResetOnExit resetOnExit{stmt};
  return readAll(stmt, params);
}

Value Connection::scalarKept(const QString& sql, const QVariantList& params) {
  Statement& stmt = keptStatement(sql);
  const ResetOnExit resetOnExit{stmt};
  return firstValue(stmt, params);
}

Statement Connection::prepare(const QString& sql) { return Statement(*this, sql); }

// --- Transactions -------------------------------------------------------------

bool Connection::batchRolledBack() const { return batch_ && db_ && sqlite3_get_autocommit(db_); }

void Connection::requireLiveBatch() const {
  // SQLite ends the whole transaction itself on some failures (disk full,
  // I/O error); going on would commit the rest of a batch record by record.
  if (batchRolledBack())
    throw DbError(kErrProvider, QStringLiteral("the batch was rolled back by the database after an earlier error"));
}

void Connection::beginTrans() {
  requireOpen();
  requireLiveBatch();
  if (batch_ || transDepth_ > 0) {
    runSavepoint(SavepointStep::Begin, transDepth_ + 1);
  } else {
    lockRefused_ = false;
    runKept(QStringLiteral("BEGIN"));
  }
  ++transDepth_;
}

void Connection::commitTrans() {
  requireOpen();
  if (transDepth_ == 0) throw DbError(kErrProvider, QStringLiteral("cannot commit - no transaction is active"));
  requireLiveBatch();
  if (!batch_ && transDepth_ == 1)
    runKept(QStringLiteral("COMMIT"));
  else
    runSavepoint(SavepointStep::Release, transDepth_);
  --transDepth_;
}

void Connection::rollbackTrans() {
  requireOpen();
  if (transDepth_ == 0) throw DbError(kErrProvider, QStringLiteral("cannot rollback - no transaction is active"));
  ++rollbacks_;
  const int depth = transDepth_--;
  if (sqlite3_get_autocommit(db_)) {
    // Already rolled back by the database: nothing left to undo, but a batch
    // that vanished with it must not pass for alive.
    if (!batch_) transDepth_ = 0;
    requireLiveBatch();
    return;
  }
  if (!batch_ && depth == 1) {
    runKept(QStringLiteral("ROLLBACK"));
    return;
  }
  runSavepoint(SavepointStep::RollbackTo, depth);
  runSavepoint(SavepointStep::Release, depth);
}

void Connection::beginBatch() {
  requireOpen();
  if (batch_) throw DbError(kErrProvider, QStringLiteral("a batch is already open"));
  if (transDepth_ > 0) throw DbError(kErrProvider, QStringLiteral("a batch cannot begin inside a transaction"));
  lockRefused_ = false;
  runKept(QStringLiteral("BEGIN"));
  batch_ = true;
}

void Connection::commitBatch() {
  requireOpen();
  if (!batch_) throw DbError(kErrProvider, QStringLiteral("cannot commit - no batch is open"));
  if (transDepth_ > 0)
    throw DbError(kErrProvider, QStringLiteral("cannot commit the batch - a transaction inside it is still open"));
  if (sqlite3_get_autocommit(db_)) {
    batch_ = false;
    throw DbError(kErrProvider, QStringLiteral("the batch was rolled back by the database after an earlier error"));
  }
  runKept(QStringLiteral("COMMIT"));  // a failure (busy) keeps the batch open
  batch_ = false;
}

void Connection::rollbackBatch() {
  if (!db_ || !batch_) return;
  batch_ = false;
  rollBackTransaction();
}

void Connection::abandonBatch() {
  if (!db_ || !batch_) return;
  rollBackTransaction();
}

void Connection::rollBackTransaction() {
  ++rollbacks_;
  transDepth_ = 0;
  if (!sqlite3_get_autocommit(db_)) runKept(QStringLiteral("ROLLBACK"));
}

// --- Schema -------------------------------------------------------------------

bool Connection::tableExists(const QString& table) { return !locate(table, false).schema.isEmpty(); }

QStringList Connection::tableNames() {
  const Recordset rs = query(QStringLiteral(
      "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "AND name <> 'MSysLinks' COLLATE NOCASE ORDER BY name COLLATE NOCASE"));
  QStringList names;
  for (const QVariantList& row : rs.rows()) names << row.at(0).toString();
  return names;
}

QList<ColumnInfo> Connection::columns(const QString& table) {
  const Target target = locate(table, true);
  QList<ColumnInfo> out;
  if (target.schema.isEmpty()) return out;
  const Recordset rs = query(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?, ?) ORDER BY cid"),
                             {target.name, target.schema});
  for (const QVariantList& row : rs.rows()) {
    ColumnInfo info;
    info.name = row.at(0).toString();
    info.type = row.at(1).toString();
    info.width = declaredWidth(info.type);
    info.notNull = row.at(2).toLongLong() != 0;
    out << info;
  }
  return out;
}

QList<IndexInfo> Connection::indexes(const QString& table) {
  const Target target = locate(table, true);
  QList<IndexInfo> out;
  if (target.schema.isEmpty()) return out;
  const Recordset list =
      query(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?, ?) ORDER BY name COLLATE NOCASE"),
            {target.name, target.schema});
  for (const QVariantList& row : list.rows()) {
    IndexInfo info;
    info.name = row.at(0).toString();
    info.unique = row.at(1).toLongLong() != 0;
    const Recordset cols =
        query(QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?, ?) WHERE key = 1 ORDER BY seqno"),
              {info.name, target.schema});
    for (const QVariantList& col : cols.rows()) {
      info.columns << col.at(0).toString();
      info.descending.push_back(col.at(1).toLongLong() != 0);
    }
    out << info;
  }
  return out;
}

bool Connection::indexInfo(const QString& table, const QString& index, IndexInfo& out) {
  const QList<IndexInfo> all = indexes(table);
  for (const IndexInfo& info : all) {
    if (info.name.compare(index, Qt::CaseInsensitive) != 0) continue;
    out = info;
    return true;
  }
  if (index.compare(QStringLiteral("PrimaryKey"), Qt::CaseInsensitive) != 0) return false;
  const Target target = locate(table, true);
  const Value pk = scalar(QStringLiteral("SELECT name FROM pragma_index_list(?, ?) WHERE origin = 'pk'"),
                          {target.name, target.schema});
  for (const IndexInfo& info : all) {
    if (pk.isNull() || info.name != pk.toString()) continue;
    out = info;
    return true;
  }
  return false;
}

// --- Statement ------------------------------------------------------------------

Statement::Statement(Connection& conn, const QString& sql) : conn_(&conn), stmt_(conn.prepareRaw(sql)) {}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : conn_(other.conn_), stmt_(other.stmt_), texts_(std::move(other.texts_)) {
  other.conn_ = nullptr;
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this == &other) return *this;
  if (stmt_) sqlite3_finalize(stmt_);
  conn_ = other.conn_;
  stmt_ = other.stmt_;
  texts_ = std::move(other.texts_);
  other.conn_ = nullptr;
  other.stmt_ = nullptr;
  return *this;
}

void Statement::requireLive() const {
  if (!stmt_ || !conn_ || conn_->db_ != sqlite3_db_handle(stmt_)) raiseObjectClosed();
}

int Statement::bindOwned(int index, QByteArray utf8) {
  const int rc = sqlite3_bind_text64(stmt_, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                     SQLITE_STATIC, SQLITE_UTF8);
  if (rc != SQLITE_OK || index < 1) return rc;
  if (texts_.size() < static_cast<size_t>(index)) texts_.resize(static_cast<size_t>(index));
  texts_[static_cast<size_t>(index) - 1] = std::move(utf8);  // the old text goes only now
  return rc;
}

void Statement::bindValue(int index, const Value& value) {
  int rc = SQLITE_OK;
  const int type = value.typeId();
  if (type == QMetaType::QString) {
    rc = bindOwned(index, static_cast<const QString*>(value.constData())->toUtf8());
  } else if (value.isNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else {
    switch (type) {
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::Long:
      case QMetaType::LongLong:
      case QMetaType::ULong:
      case QMetaType::ULongLong: rc = sqlite3_bind_int64(stmt_, index, value.toLongLong()); break;
      case QMetaType::Double:
      case QMetaType::Float: rc = sqlite3_bind_double(stmt_, index, value.toDouble()); break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                 SQLITE_TRANSIENT);
        break;
      }
      default: rc = bindOwned(index, value.toString().toUtf8());  // dates as yyyy-MM-dd
    }
  }
  if (rc != SQLITE_OK) conn_->fail(rc, QStringLiteral("bind"));
}

void Statement::bind(int index, const Value& value) {
  requireLive();
  bindValue(index, value);
}

// Imported values are mostly digits, blanks and letters, bound again and
// again to the same parameters: such text goes into the buffer the parameter
// already holds, so rebinding allocates nothing. The buffer keeps the length
// of the longest text it held; only the text's own bytes are bound.
char* Statement::reusableBuffer(int index, qsizetype size) {
  if (index < 1 || texts_.size() < static_cast<size_t>(index)) return nullptr;
  QByteArray& buffer = texts_[static_cast<size_t>(index) - 1];
  if (!buffer.isDetached() || buffer.size() < size) return nullptr;
  return buffer.data();
}

int Statement::bindReused(int index, qsizetype size) {
  const QByteArray& buffer = texts_[static_cast<size_t>(index) - 1];
  return sqlite3_bind_text64(stmt_, index, buffer.constData(), static_cast<sqlite3_uint64>(size), SQLITE_STATIC,
                             SQLITE_UTF8);
}

bool Statement::bindAsciiInPlace(int index, const QString& text, int& rc) {
  const qsizetype n = text.size();
  char* dst = reusableBuffer(index, n);
  if (!dst) return false;
  const ushort* src = text.utf16();
  ushort seen = 0;
  for (qsizetype i = 0; i < n; ++i) {
    seen |= src[i];
    dst[i] = static_cast<char>(src[i]);
  }
  if (seen >= 0x80) return false;  // rebound as UTF-8 in a new buffer
  rc = bindReused(index, n);
  return true;
}

void Statement::bindText(int index, const QString& text) {
  requireLive();
  int rc = SQLITE_OK;
  if (!bindAsciiInPlace(index, text, rc)) rc = bindOwned(index, text.toUtf8());
  if (rc != SQLITE_OK) conn_->fail(rc, QStringLiteral("bind"));
}

void Statement::bindUtf8(int index, QByteArrayView utf8) {
  requireLive();
  const qsizetype n = utf8.size();
  int rc = SQLITE_OK;
  if (char* dst = reusableBuffer(index, n)) {
    if (n > 0) std::memmove(dst, utf8.data(), static_cast<size_t>(n));
    rc = bindReused(index, n);
  } else {
    rc = bindOwned(index, utf8.toByteArray());
  }
  if (rc != SQLITE_OK) conn_->fail(rc, QStringLiteral("bind"));
}

void Statement::bindUtf8Unowned(int index, QByteArrayView utf8) {
  requireLive();
  // SQLite wants a pointer even for no bytes, else it binds NULL.
  const char* bytes = utf8.isNull() ? "" : utf8.data();
  const int rc =
      sqlite3_bind_text64(stmt_, index, bytes, static_cast<sqlite3_uint64>(utf8.size()), SQLITE_STATIC, SQLITE_UTF8);
  if (rc != SQLITE_OK) conn_->fail(rc, QStringLiteral("bind"));
}

void Statement::bindNull(int index) {
  requireLive();
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) conn_->fail(rc, QStringLiteral("bind"));
}

void Statement::bindAll(const QVariantList& params) {
  requireLive();
  for (int i = 0; i < params.size(); ++i) bindValue(i + 1, params.at(i));
}

bool Statement::step() {
  requireLive();
  // A link detached to make room for another is attached again when the
  // statement, prepared while it was there, is re-prepared at this step.
  for (size_t attempt = 0;; ++attempt) {
    conn_->beginCall();
    const int rc = sqlite3_step(stmt_);
    if ((rc == SQLITE_ROW || rc == SQLITE_DONE) && !conn_->waitedOut_) return rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
      // SQLite went on without the lock it asked for: the statement's
      // changes could not be written out of the cache, nor can the next.
      sqlite3_reset(stmt_);
      throw sqlError(SQLITE_BUSY,
                     QStringLiteral("database is locked (changed pages could not be written out of the cache)"),
                     QString::fromUtf8(sqlite3_sql(stmt_)));
    }
    const QString message = errorMessage(conn_->db_, rc);
    sqlite3_reset(stmt_);
    if (attempt <= conn_->links_.size() && conn_->attachLinkFor(missingTable(message))) continue;
    throw sqlError(rc, message, QString::fromUtf8(sqlite3_sql(stmt_)));
  }
}

void Statement::reset() {
  if (stmt_) sqlite3_reset(stmt_);
}

void Statement::clearBindings() {
  if (stmt_) sqlite3_clear_bindings(stmt_);
  texts_.clear();
}

qint64 Statement::execute(const QVariantList& params) {
  requireLive();
  sqlite3_reset(stmt_);
  bindAll(params);
  const sqlite3_int64 before = sqlite3_total_changes64(conn_->db_);
  while (step()) {
  }
  sqlite3_reset(stmt_);
  return sqlite3_total_changes64(conn_->db_) - before;
}

int Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

QString Statement::columnName(int i) const {
  const char* name = stmt_ ? sqlite3_column_name(stmt_, i) : nullptr;
  return name ? QString::fromUtf8(name) : QString();
}

Value Statement::value(int i) const { return stmt_ ? columnValue(stmt_, i) : Value(); }

QString Statement::text(int i) const {
  if (!stmt_ || sqlite3_column_type(stmt_, i) == SQLITE_NULL) return QStringLiteral("");
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, i));
}

bool Statement::isNull(int i) const { return !stmt_ || sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

// --- Recordset --------------------------------------------------------------------

Recordset::Recordset(QStringList fields, std::vector<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {
  // Walk backwards so that the first field of a name wins (a join may repeat one).
  for (int i = fields_.size() - 1; i >= 0; --i) lookup_[fields_.at(i).toLower()] = i;
}

int Recordset::fieldIndex(const QString& name) const { return lookup_.value(name.toLower(), -1); }

void Recordset::requireRow() const {
  if (pos_ < 0 || pos_ >= static_cast<int>(rows_.size())) raiseNoCurrentRow();
}

const Value& Recordset::field(const QString& name) const {
  const int index = fieldIndex(name);
  if (index < 0) throw DbError(kErrProvider, kItemNotFound.arg(name));
  requireRow();
  return rows_[pos_].at(index);
}

const Value& Recordset::field(int index) const {
  if (index < 0 || index >= fields_.size()) throw DbError(kErrProvider, kItemNotFound.arg(index));
  requireRow();
  return rows_[pos_].at(index);
}

QString Recordset::text(const QString& name) const {
  const Value& value = field(name);
  return value.isNull() ? QStringLiteral("") : value.toString();
}

void requireIntact(Connection& conn) {
  // The first fault is enough to refuse the file.
  const QString verdict = conn.scalar(QStringLiteral("PRAGMA integrity_check(1)")).toString();
  if (verdict == QStringLiteral("ok")) return;
  throw DbError(kErrProvider, QStringLiteral("database disk image is malformed (%1) [%2]").arg(verdict, conn.path()),
                SQLITE_CORRUPT);
}

bool lockedByAnotherProgram(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat target {};
  if (::stat(name.constData(), &target) != 0) return false;
  // SQLite locks these bytes of a database file: the pending byte, the
  // reserved byte and the shared range after them.
  constexpr off_t kPendingByte = 0x40000000;
  constexpr off_t kLockedBytes = 2 + 510;
  // The question goes through a descriptor this program has on the file
  // already: closing one, any one, would drop every lock the program holds
  // on the file. Without one, the program holds none to drop.
  int fd = -1;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(fds)) {
      char* end = nullptr;
      const long n = std::strtol(entry->d_name, &end, 10);
      struct stat st {};
      if (end == entry->d_name || *end != '\0' || n == ::dirfd(fds)) continue;
      if (::fstat(static_cast<int>(n), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
        fd = static_cast<int>(n);
        break;
      }
    }
    ::closedir(fds);
  }
  const bool own = fd < 0;
  if (own) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kPendingByte;
  lock.l_len = kLockedBytes;
  const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  if (own) ::close(fd);
  return held;
}

QString quoteIdent(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace db
