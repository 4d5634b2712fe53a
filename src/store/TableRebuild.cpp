#include "store/TableRebuild.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/FileReplace.h"
#include "platform/KeptConnection.h"
#include "platform/VbError.h"
#include "store/Layout.h"
#include "store/Schema.h"
#include "store/clsCreateMDB.h"

namespace store {

namespace {

// Which file stands under a name, and how often it was written: SQLite counts
// every commit in the header of a file in rollback-journal mode (bytes 24 to
// 27), so the same file with the same count holds the same rows.
struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  QByteArray changeCounter;

  bool operator==(const FileIdentity& o) const {
    return known && o.known && device == o.device && inode == o.inode && changeCounter == o.changeCounter;
  }
};

// The header is read through the handle SQLite holds on the file (`schema`
// of `conn`), never through one of its own: closing any handle of a file
// drops every lock this process holds on it, a load's read lock and the
// swap's exclusive lock too.
FileIdentity identityOf(const QString& path, db::Connection& conn, const char* schema) {
  FileIdentity id;
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return id;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(conn.handle(), schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods)
    return id;
  QByteArray counter(4, '\0');
  if (file->pMethods->xRead(file, counter.data(), int(counter.size()), 24) != SQLITE_OK) return id;
  id.changeCounter = counter;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.known = true;
  return id;
}

// How long the exclusive lock waits for the locks of others before the file
// counts as held. Another program's read of a table file (a race load) lets
// go within milliseconds; a second outlasts it many times over, on a busy
// machine too. No longer: while it waits, the lock keeps every new reader of
// the file out (they wait on their own busy time-out), and a file held for
// longer goes to the caller's answer, each Retry waiting once more.
constexpr int kHeldAfterSeconds = 1;

// The exclusive lock of a database file, held until this ends: nobody, in
// this program or another, reads or writes the file meanwhile. It cannot be
// taken while anyone holds a lock on the file (a reader in a transaction, a
// writer), and waits kHeldAfterSeconds for them to let go.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(const QString& path) {
    conn_.commandTimeout = kHeldAfterSeconds;
    try {
      conn_.open(path);
      conn_.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const db::DbError& e) {
      conn_.close();
      error_ = e;
    }
  }
  bool taken() const { return !error_; }
  bool busy() const { return error_ && error_->isBusy(); }
  const std::optional<db::DbError>& error() const { return error_; }
  FileIdentity identity() { return identityOf(conn_.path(), conn_, "main"); }

 private:
  db::Connection conn_;  // closing it ends the transaction and the lock
  std::optional<db::DbError> error_;
};

// Not writable, or open in this program: a loader reading it, an import
// writing it. Ask once the program's idle readers of the file are closed.
bool heldHere(const QString& path) {
  if (!QFileInfo(path).isWritable()) return true;
  const QString target = QFileInfo(path).canonicalFilePath();
  if (target.isEmpty()) return false;
  const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files);
  return std::any_of(fds.begin(), fds.end(), [&](const QFileInfo& fd) { return fd.symLinkTarget() == target; });
}

db::DbError asDbError() {
  try {
    throw;
  } catch (const db::DbError& e) {
    return e;
  } catch (...) {
    const VbError e = vberr::current();
    return db::DbError(e.number(), e.description());
  }
}

db::DbError fileError(const QString& text) { return db::DbError(vberr::kPathFileAccess, text); }

QString joinedColumns(const QString& table) {
  QStringList names;
  for (const QString& c : schema(table)->columnNames()) names << db::quoteIdent(c);
  return names.join(u',');
}

// While one long statement runs (an index over millions of rows), the
// caller's window still gets its turn a few times a second.
class TurnsDuringStatement {
 public:
  TurnsDuringStatement(db::Connection& conn, const std::function<void()>& turn, int everyMs)
      : conn_(conn), turn_(turn), everyMs_(everyMs) {
    if (!turn_) return;
    clock_.start();
    sqlite3_progress_handler(conn_.handle(), 20000, &TurnsDuringStatement::progress, this);
  }
  ~TurnsDuringStatement() {
    if (turn_) sqlite3_progress_handler(conn_.handle(), 0, nullptr, nullptr);
  }
  TurnsDuringStatement(const TurnsDuringStatement&) = delete;
  TurnsDuringStatement& operator=(const TurnsDuringStatement&) = delete;

 private:
  static int progress(void* self) {
    auto* t = static_cast<TurnsDuringStatement*>(self);
    if (t->clock_.elapsed() < t->everyMs_) return 0;
    t->clock_.restart();
    // Nothing may leave through the database engine: a failing turn stops
    // the statement instead, which then fails as interrupted.
    try {
      t->turn_();
      return 0;
    } catch (...) {
      return 1;
    }
  }

  db::Connection& conn_;
  const std::function<void()>& turn_;
  int everyMs_;
  QElapsedTimer clock_;
};

class Rebuild {
 public:
  Rebuild(const QString& oldFile, const QString& table, const QString& workPath, const RebuildCalls& calls,
          int sliceRows)
      : old_(oldFile), table_(table), work_(workPath), calls_(calls), sliceRows_(sliceRows < 1 ? 1 : sliceRows) {}

  RebuildResult run() {
    RebuildResult result = copyAndIndex();
    if (result.replaced()) result = swap();
    if (!result.replaced()) removeDatabaseFiles(work_);
    return result;
  }

 private:
  void reached(RebuildStage stage) const {
    if (calls_.reached) calls_.reached(stage);
  }
  bool cancelled() const { return calls_.cancelled && calls_.cancelled(); }

  RebuildResult copyAndIndex() {
    clsCreateMDB maker;
    db::Connection& conn = maker.mConnection;
    db::CloseOnExit closing(conn);
    try {
      if (!schema(table_)) vberr::raise(vberr::kInvalidCall, QStringLiteral("表がありません: ") + table_);
      conn.open(work_, QString(), db::OpenMode::CreateNew);
      // Nobody reads a work file before it is complete, and a crash leaves
      // it behind as garbage: its writes need not reach the disk one by
      // one. The swap syncs it whole before it takes the table file's name.
      conn.execute(QStringLiteral("PRAGMA main.synchronous = OFF"));
      if (!maker.callByName(QStringLiteral("createTable_") + table_)) return failed(RebuildResult::StartFailed, maker);
      conn.attach(old_, QStringLiteral("src"));
      before_ = identityOf(old_, conn, "src");
    } catch (...) {
      return {RebuildResult::StartFailed, asDbError()};
    }
    reached(RebuildStage::CopyStarted);
    RebuildResult copied;
    try {
      copied.end = copySlices(conn) ? RebuildResult::Replaced : RebuildResult::Cancelled;
      // The old file must not stay open here while its replacement is decided.
      conn.detach(QStringLiteral("src"));
    } catch (...) {
      copied = {RebuildResult::CopyFailed, asDbError()};
    }
    reached(RebuildStage::CopyEnded);
    if (copied.replaced() && cancelled()) copied.end = RebuildResult::Cancelled;
    if (!copied.replaced()) return copied;

    reached(RebuildStage::IndexStarting);
    {
      TurnsDuringStatement turns(conn, calls_.betweenSlices, calls_.statementTurnMs);
      if (!maker.callByName(QStringLiteral("createIndex_") + table_)) return failed(RebuildResult::IndexFailed, maker);
    }
    reached(RebuildStage::IndexEnded);
    if (calls_.betweenSlices) calls_.betweenSlices();
    try {
      conn.close();
    } catch (...) {
      return {RebuildResult::CopyFailed, asDbError()};
    }
    return {};
  }

  static RebuildResult failed(RebuildResult::End end, const clsCreateMDB& maker) {
    return {end, maker.lastError() ? *maker.lastError() : db::DbError(db::kErrProvider, QString())};
  }

  // Slices by rowid, so that each statement copies a bounded number of rows
  // and the window gets its turn between two of them. False when cancelled.
  bool copySlices(db::Connection& conn) {
    const QString columns = joinedColumns(table_);
    const QString from = QStringLiteral(" FROM src.") + db::quoteIdent(table_);
    const QString insert = QStringLiteral("INSERT INTO main.") + db::quoteIdent(table_) + QStringLiteral(" (") +
                           columns + QStringLiteral(") SELECT ") + columns + from;
    const QString sliceEnd =
        QStringLiteral("SELECT rowid") + from + QStringLiteral(" WHERE rowid > ? ORDER BY rowid LIMIT 1 OFFSET ?");
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
      if (cancelled()) return false;
      const db::Value end = conn.scalar(sliceEnd, {last, sliceRows_ - 1});
      if (end.isNull()) {
        conn.execute(insert + QStringLiteral(" WHERE rowid > ?"), {last});
        if (calls_.betweenSlices) calls_.betweenSlices();
        return true;
      }
      conn.execute(insert + QStringLiteral(" WHERE rowid > ? AND rowid <= ?"), {last, end});
      last = end.toLongLong();
      if (calls_.betweenSlices) calls_.betweenSlices();
    }
  }

  RebuildResult swap() {
    // The data of the finished file is made durable before it takes a name
    // that readers trust; the rename itself by the folder's sync.
    if (!fileio::syncPath(work_))
      return {RebuildResult::SwapFailed, fileError(work_ + QStringLiteral(" を書き込めません。"))};
    // Held from the moment the old file is found free until it has been
    // replaced, so that nobody reads or writes it in between.
    std::optional<ExclusiveLock> lock;
    for (;;) {
      // A cancel that came while the indexes were made (or while the user
      // was asked) keeps the old file.
      if (cancelled()) return {RebuildResult::Cancelled, std::nullopt};
      // This program's idle readers of the file would keep reading the old
      // one; they open the new one at their next use.
      db::releaseIdleConnections(old_);
      if (!heldHere(old_)) {
        lock.emplace(old_);
        if (lock->taken()) break;
        if (!lock->busy()) return {RebuildResult::SwapFailed, lock->error()};
        lock.reset();
      }
      const HeldAnswer answer = calls_.whenHeld ? calls_.whenHeld() : HeldAnswer::Ignore;
      if (answer == HeldAnswer::Ignore) return {RebuildResult::Ignored, std::nullopt};
      if (answer == HeldAnswer::Abort) return {RebuildResult::Aborted, std::nullopt};
    }
    // The rows copied are those of the old file only while no one has
    // written it or put another file in its place since.
    if (!(lock->identity() == before_))
      return {RebuildResult::SwapFailed,
              fileError(old_ + QStringLiteral(" がコピー中に変更されたため、置き換えませんでした。"))};
    // The old file's journal must not outlive it: it would be played back
    // into the new one. None is live while the lock is held.
    QFile::remove(journalPath(old_));
    // One rename replaces the old file: it is never missing meanwhile.
    if (std::rename(QFile::encodeName(work_).constData(), QFile::encodeName(old_).constData()) != 0)
      return {RebuildResult::SwapFailed, fileError(old_ + QStringLiteral(" を置き換えられません。"))};
    fileio::syncPath(QFileInfo(old_).absolutePath(), true);
    return {};
  }

  QString old_;
  QString table_;
  QString work_;
  const RebuildCalls& calls_;
  int sliceRows_;
  FileIdentity before_;
};

}  // namespace

RebuildResult rebuildTableFile(const QString& oldFile, const QString& table, const QString& workPath,
                               const RebuildCalls& calls, int sliceRows) {
  return Rebuild(oldFile, table, workPath, calls, sliceRows).run();
}

bool fileHeld(const QString& path) {
  db::releaseIdleConnections(path);
  return heldHere(path) || ExclusiveLock(path).busy();
}

void removeDatabaseFiles(const QString& path) {
  QFile::remove(journalPath(path));
  QFile::remove(path);
}

}  // namespace store
