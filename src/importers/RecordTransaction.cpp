/*
 * Carries one record's transaction and how its failures are handled. The transaction rolls the
 * record back through the connection unless it is committed. insertOrUpdate looks up the key
 * before it writes, and replaces the stored row unless that row is newer. failedInsert and
 * failedUpdate log as FailureLog says, then throw ReportedFailure. A file-scope count of live
 * RewritingSession objects changes how logFailure words its line. The failureCauseOf overloads
 * turn a failure into words for the user about a full disk or files that another program holds.
 */
#include "importers/RecordTransaction.h"

#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/DiskFull.h"
#include "store/Layout.h"

namespace importers {

RecordTransaction::~RecordTransaction() {
  if (!open_) return;
  try {
    conn_.rollbackRecord();
  } catch (...) {
    // The batch is gone with it; the next record reports that.
  }
}

void RecordTransaction::commit() {
  // open_ is cleared before commitRecord, so a commit that throws is not rolled back a second time
  // by the destructor.
  open_ = false;
  conn_.commitRecord(record_);
}

namespace {

// Nesting depth of RewritingSession objects; at zero, logFailure logs the error in hand unchanged.
int rewritingSessions = 0;

}  // namespace

RewritingSession::RewritingSession() { ++rewritingSessions; }

RewritingSession::~RewritingSession() { --rewritingSessions; }

void logFailure() {
  if (rewritingSessions == 0) {
    theApp().errLog();
    return;
  }
  const VbError e = vberr::current();
  theApp().errLog(
      VbError(e.number(),
              QStringLiteral("登録済みのレコードを別のレコードの失敗の後に書き直したときの失敗: ") + e.description()));
}

void failedInsert(const FailureLog& log) {
  // Captured before the simulated update failure replaces the exception in hand, so
  // ReportedFailure carries the insert's failure.
  const std::exception_ptr insert = std::current_exception();
  if (log.insert) logFailure();
  // The update seeks the record's key, where the insert put no row.
  try {
    db::raiseNoCurrentRow();
  } catch (...) {
    if (log.update) logFailure();
  }
  throw ReportedFailure{insert};
}

void failedUpdate(const FailureLog& log) {
  if (log.update) logFailure();
  throw ReportedFailure{std::current_exception()};
}

bool insertOrUpdate(TableWriter& table, const Row& row, const FailureLog& log) {
  std::optional<StoredRow> stored = table.find(row);
  if (!stored) {
    try {
      table.insert(row);
      return true;
    } catch (const db::DbError& e) {
      // A duplicate-key refusal falls through: the row was stored meanwhile, and the update path
      // below takes over.
      if (!e.isDuplicateKey()) failedInsert(log);
    } catch (...) {
      failedInsert(log);
    }
    stored = table.find(row);  // stored meanwhile: the update takes over
    if (!stored) {
      try {
        db::raiseNoCurrentRow();
      } catch (...) {
        failedUpdate(log);
      }
    }
  }
  const int makeDate = table.makeDateColumn();
  // A negative index means the table has no MakeDate column, so the record always replaces the
  // stored row.
  if (makeDate >= 0 && storedIsNewer(*stored, row.value(makeDate))) return false;
  try {
    table.update(stored->rowid, row);
  } catch (...) {
    failedUpdate(log);
  }
  return true;
}

QString failureCauseOf(const std::exception_ptr& failure, const QString& folder) {
  if (!diskfull::isFull(failure)) return QString();
  return diskfull::text(folder, QStringLiteral("データの更新"));
}

QString failureCauseOf(const std::exception_ptr& failure) { return failureCauseOf(failure, store::dataDBFolder()); }

namespace {

bool isBusy(const std::exception_ptr& failure) {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const db::DbError& e) {
    return e.isBusy();
  } catch (...) {
    return false;
  }
}

}  // namespace

QString failureCauseOf(const std::exception_ptr& failure, const QStringList& entries) {
  // Any failure other than busy, or an empty entry list, gets only the disk-full check.
  if (entries.isEmpty() || !isBusy(failure)) return failureCauseOf(failure);
  QStringList held;
  for (const QString& entry : entries) {
    const QString path = store::tableFilePath(entry);
    if (db::lockedByAnotherProgram(path)) held << path;
  }
  if (held.isEmpty())
    return QStringLiteral(
        "データベースのファイルを別のプログラムが使っていたため、書き込めませんでした。そのプログラムを終了してから、"
        "データの更新をやり直してください。");
  return QStringLiteral(
             "%1 を別のプログラムが使っているため、書き込めませんでした。そのプログラムを終了してから、"
             "データの更新をやり直してください。")
      .arg(held.join(QStringLiteral("、")));
}

}  // namespace importers
