/*
 * Runs the import cycle. OpenDB opens each connection. Add checks a record, picks its connection
 * and writes it inside a RecordTransaction. CloseDB commits and closes, adds up the lost records
 * and keeps the first failure cause. Each connection's replay callback calls write() again, so a
 * replayed batch reruns the same delete-or-store step.
 */
#include "importers/ImportCycle.h"

#include "app/basMain.h"
#include "app/clsApp.h"

namespace importers {

ImportCycle::ImportCycle(RecordCheck check, const std::vector<QStringList>& connections, OpenPolicy policy)
    : check_(std::move(check)), policy_(policy) {
  for (const QStringList& entries : connections)
    connections_.push_back(std::make_unique<ImportConnection>(entries, [this](QByteArrayView r) { write(r); }));
}

ImportCycle::~ImportCycle() { closeAll(); }

bool ImportCycle::Add(QByteArrayView record) {
  failureCause_.clear();
  // conn stays null until checkRecord and connectionFor pass, so a malformed record is reported
  // without calling afterFailure on any connection.
  ImportConnection* conn = nullptr;  // the record's, once it is known
  const auto failed = [&](const std::exception_ptr& failure) {
    failureCause_ = failureCauseOf(failure, conn ? conn->files() : QStringList());
    if (conn) conn->afterFailure(failureCause_);
  };
  try {
    checkRecord(record, check_);
    conn = &connection(connectionFor(record));
    RecordTransaction tx(*conn, record);
    write(record);
    tx.commit();
    return true;
  } catch (const ReportedFailure& failure) {
    // A ReportedFailure was logged where it was raised; only other failures are logged below.
    failed(failure.first);
    return false;
  } catch (...) {
    theApp().errLog();
    failed(std::current_exception());
    return false;
  }
}

void ImportCycle::write(QByteArrayView record) {
  if (isDelete(record))
    deleteRecord(record);
  else
    storeRecord(record);
}

void ImportCycle::OpenDB() {
  std::vector<ImportConnection*> opened;
  for (auto& c : connections_) {
    try {
      c->open();
      opened.push_back(c.get());
    } catch (...) {
      theApp().errLog();
      if (policy_ == OpenPolicy::SkipFailedFiles) {
        // The table of the file cannot be opened either: its own line.
        try {
          db::raiseObjectClosed();
        } catch (...) {
          theApp().errLog();
        }
        continue;
      }
      // What follows stays closed, and what this call opened is closed again:
      // no record is stored through half of the files.
      for (ImportConnection* o : opened) {
        try {
          o->close();
        } catch (...) {
          theApp().errLog();
        }
      }
      return;
    }
  }
}

void ImportCycle::CloseDB() { closeFailed_ = !closeAll(); }

bool ImportCycle::closeAll() {
  bool ok = true;
  lostRecords_ = 0;
  failureCause_.clear();
  for (auto& c : connections_) {
    bool failed = false;
    try {
      c->close();
    } catch (...) {
      theApp().errLog();
      failed = true;
    }
    // A close that throws nothing but reports lost records still counts as failed. The first
    // non-empty cause is kept.
    if (!failed && c->lostAtClose() == 0) continue;
    if (failureCause_.isEmpty()) failureCause_ = c->causeAtClose();
    lostRecords_ += c->lostAtClose();
    ok = false;
  }
  return ok;
}

}  // namespace importers
