#pragma once
// The transaction of one record and what its failures leave: every failure
// inside Add turns into False, and what the record changed is undone (its
// savepoint rolled back, or its session's records undone and written again
// without it: BatchConnection::beginRecord), so the tables hold what they
// held before the call and the same record can be tried again. Failures are
// logged through logFailure; an insert refused for another reason than its
// key is logged and followed by the update, whose look-up then finds no row,
// logged in its turn (FailureLog says which of the two an importer keeps
// silent).

#include <QByteArrayView>
#include <QString>
#include <exception>

#include "importers/ImportConnection.h"
#include "importers/ImportRow.h"
#include "importers/TableWriter.h"

namespace importers {

// The transaction of one record on a connection, rolled back unless
// committed: what the record changed is undone when it fails.
class RecordTransaction {
 public:
  // A record of Add, which the importer can write again from its bytes.
  RecordTransaction(ImportConnection& conn, QByteArrayView record) : conn_(conn), record_(record) {
    conn_.beginRecord(true);
  }
  // A record written otherwise, in a savepoint of its own.
  explicit RecordTransaction(ImportConnection& conn) : conn_(conn) { conn_.beginRecord(false); }
  ~RecordTransaction();
  RecordTransaction(const RecordTransaction&) = delete;
  RecordTransaction& operator=(const RecordTransaction&) = delete;
  void commit();

 private:
  ImportConnection& conn_;
  QByteArrayView record_;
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

// Writes the failure in hand to the trace log. While a session's records are
// written again after another record's failure (RewritingSession), the line
// says so: the record it names had been stored, and failed only then.
void logFailure();

// Marks the time a session's records are written again.
class RewritingSession {
 public:
  RewritingSession();
  ~RewritingSession();
  RewritingSession(const RewritingSession&) = delete;
  RewritingSession& operator=(const RewritingSession&) = delete;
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
// The same for a failure on the table files of `entries`, one connection's;
// when another program kept one busy past the wait, the files of them that
// another program holds are named, and only those, whatever this program
// has open itself. When none is held any more (the holder let go since), the
// words say that a table file was in use, naming none.
QString failureCauseOf(const std::exception_ptr& failure, const QStringList& entries);

}  // namespace importers
