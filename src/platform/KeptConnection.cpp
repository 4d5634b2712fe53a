/*
 * Keeps a read connection for reuse and closes idle ones on request. on() reuses the open
 * connection only while the name and the file's stamp still match. Otherwise it closes, opens
 * through the caller's opener, applies the cache bound and records a fresh stamp. Each
 * IdleRegistration puts its connection in a global list, which releaseIdleConnections walks,
 * closing the connections that are not in use.
 */
#include "platform/KeptConnection.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlobalStatic>
#include <vector>

namespace db {

namespace {

// For example, 2 s and 5 ns give 2000000005.
qint64 nanoseconds(const timespec& t) { return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

FileStamp FileStamp::of(const QString& path) {
  struct stat st {};
  // A failed stat gives the default stamp, whose exists is false.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

Connection& KeptConnection::on(const QString& path, const Opener& open) {
  // A missing file's stamp has exists false, so it never keeps the connection.
  if (conn_.isOpen() && path_ == path && stamp_.exists && stamp_ == FileStamp::of(path)) return conn_;
  conn_.close();
  const FileStamp before = FileStamp::of(path);
  if (!open(conn_, path)) {
    conn_.close();
    return conn_;
  }
  if (cacheKiB_ > 0) conn_.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(cacheKiB_));
  path_ = path;
  // A file replaced while it opened leaves no stamp: the next use opens anew.
  const FileStamp after = FileStamp::of(path);
  // A stamp that differs before and after the open stays empty, so the next call reopens.
  stamp_ = before == after ? after : FileStamp{};
  return conn_;
}

// --- Idle connections ----------------------------------------------------------

namespace {

// A global that knows when it is gone: a registration held in a function's
// static may end after it when the program exits.
Q_GLOBAL_STATIC(std::vector<Connection*>, idleConnections)

bool inUse(const Connection& conn) {
  sqlite3* db = conn.handle();
  // Autocommit off means a transaction was begun in SQL rather than through the connection.
  if (conn.transactionDepth() > 0 || conn.inBatch() || !sqlite3_get_autocommit(db)) return true;
  for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); stmt; stmt = sqlite3_next_stmt(db, stmt))
    if (sqlite3_stmt_busy(stmt)) return true;
  return false;
}

bool sameFile(const QString& a, const QString& b) {
  const QFileInfo first(a), second(b);
  const QString canonicalFirst = first.canonicalFilePath(), canonicalSecond = second.canonicalFilePath();
  // Canonical paths are empty for missing files, so cleaned absolute paths are compared then.
  if (!canonicalFirst.isEmpty() && !canonicalSecond.isEmpty()) return canonicalFirst == canonicalSecond;
  return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

}  // namespace

IdleRegistration::IdleRegistration(Connection& conn) : conn_(conn) { idleConnections->push_back(&conn_); }

IdleRegistration::~IdleRegistration() {
  // At exit the list may be destroyed before this registration.
  if (idleConnections.isDestroyed()) return;
  std::erase(*idleConnections, &conn_);
}

void releaseIdleConnections(const QString& path) {
  if (!idleConnections.exists()) return;
  for (Connection* conn : *idleConnections) {
    if (!conn->isOpen() || inUse(*conn)) continue;
    if (path.isEmpty() || sameFile(conn->path(), path)) conn->close();
  }
}

}  // namespace db
