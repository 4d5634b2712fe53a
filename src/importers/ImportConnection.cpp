/*
 * Drives one importer's connection through a BatchConnection, which is either its own or shared
 * through the current RunBatch. open() gets the files and prepares every registered TableWriter
 * through use(). lose() releases the writers, drops the files and draws a fresh generation.
 * close() either leaves a run's batch waiting for the run's commit, or closes the files and
 * records what was lost. The record calls require an open connection and pass through to the
 * files.
 */
#include "importers/ImportConnection.h"

#include "importers/RunBatch.h"
#include "importers/TableWriter.h"
#include "platform/VbError.h"

namespace importers {

ImportConnection::ImportConnection(QStringList entries, Replay replay)
    : entries_(std::move(entries)), replay_(std::move(replay)) {}

// close() may throw. The exception is swallowed so that lose() still releases the writers and
// removes this user from a shared BatchConnection.
ImportConnection::~ImportConnection() {
  try {
    close();
  } catch (...) {
    // The importer logged what it could; nothing is left to undo here.
  }
  lose();
}

// Without files it answers from its own entries: the first entry is main, and any other is reached
// under its own name.
QString ImportConnection::schemaOf(const QString& entry) const {
  if (files_) return files_->schemaOf(entry);
  return entry == entries_.front() ? QStringLiteral("main") : entry;
}

QStringList ImportConnection::files() const { return files_ ? files_->files() : entries_; }

db::Connection& ImportConnection::db() { return files_ ? files_->db() : closed_; }

quint64 ImportConnection::generation() const { return files_ ? files_->generation() : generation_; }

// Moving to other files first loses the old ones, so writers never stand on two connections.
// prepared_ skips preparing again when the connection reopens on the same files in a run.
void ImportConnection::use(const std::shared_ptr<BatchConnection>& files) {
  if (files_ != files) {
    lose();
    files_ = files;
    files_->addUser(this);
  }
  if (prepared_) return;
  for (TableWriter* w : writers_) w->prepare(files_->db(), files_->schemaOf(w->entry_));
  prepared_ = true;
}

// files_ is moved into a local before removeUser, so the BatchConnection ends here when this was
// its last owner. The new generation makes earlier look-ups stale.
void ImportConnection::lose() {
  for (TableWriter* w : writers_) w->release();
  prepared_ = false;
  open_ = false;
  if (!files_) return;
  const std::shared_ptr<BatchConnection> files = std::move(files_);
  files->removeUser(this);
  generation_ = nextGeneration();
}

void ImportConnection::open() {
  if (open_) throw db::DbError(db::kErrProvider, QStringLiteral("Operation is not allowed when the object is open."));
  RunBatch* run = RunBatch::current();
  std::shared_ptr<BatchConnection> files;
  if (run) {
    files = run->connectionFor(entries_);
  } else {
    files = std::make_shared<BatchConnection>(entries_, nullptr);
    files->open();
  }
  try {
    use(files);
  } catch (...) {
    lose();
    // Files of its own go with it; shared ones stay for their other users.
    if (!run) files->close();
    throw;
  }
  // open_ is set only after use() succeeded. touch() changes the generation, so anything learnt
  // before the reopen no longer holds.
  open_ = true;
  files->touch();
}

void ImportConnection::close() {
  // The report fields are reset first, so closing a closed connection reports nothing lost.
  lostAtClose_ = 0;
  causeAtClose_.clear();
  if (!open_) return;
  open_ = false;
  const std::shared_ptr<BatchConnection> files = files_;
  files->touch();
  RunBatch* run = files->run();
  // In a run's batch what was stored waits for the run's commit, unless the
  // database has dropped it already: that is said now, as a commit at the
  // close would have said it.
  if (run && !files->batchRolledBack()) return;
  if (run) run->forget(files.get());
  // report runs on both paths, so a close that throws still leaves lostAtClose() and
  // causeAtClose() set.
  const auto report = [&] {
    lostAtClose_ = files->lostAtClose();
    causeAtClose_ = files->causeAtClose();
  };
  try {
    files->close();
  } catch (...) {
    report();
    throw;
  }
  report();
}

void ImportConnection::switchFile(const QString& from, const QString& to) {
  requireOpen();
  const std::shared_ptr<BatchConnection> files = files_;
  const qsizetype at = entries_.indexOf(from);
  // at <= 0 rejects both an entry that is not found (-1) and the connection's own main file (0).
  if (at <= 0 || files->files().indexOf(from) <= 0)
    vberr::raise(vberr::kInvalidCall, QStringLiteral("%1 is not an attached file").arg(from));
  if (from == to) return;
  // Any other connection of the run that holds `to` is closed first, so the file stands open on
  // only this one.
  if (RunBatch* run = files->run()) run->closeHolders(to, files.get());
  files->attachFile(to);
  try {
    for (TableWriter* w : writers_) {
      if (w->entry_ != from) continue;
      w->release();
      w->entry_ = to;
    }
    entries_[at] = to;
    files->detachFile(from, to, this);
    for (TableWriter* w : writers_)
      if (w->entry_ == to) w->prepare(files->db(), files->schemaOf(to));
  } catch (...) {
    // After `to` was attached, a failure leaves the files half switched, so they are dropped from
    // the run and closed.
    if (RunBatch* run = files->run()) run->forget(files.get());
    files->close();
    throw;
  }
}

void ImportConnection::requireOpen() const {
  if (!open_ || !files_) db::raiseObjectClosed();
}

void ImportConnection::beginRecord(bool replayable) {
  requireOpen();
  // A record runs without its own savepoint only when the caller allows it and a replay callback
  // was given.
  files_->beginRecord(this, replayable && replay_);
}

void ImportConnection::commitRecord(QByteArrayView record) {
  requireOpen();
  files_->commitRecord(record);
}

void ImportConnection::rollbackRecord() {
  requireOpen();
  files_->rollbackRecord();
}

void ImportConnection::afterFailure(const QString& cause) {
  if (files_) files_->afterFailure(cause);
}

void ImportConnection::commitBatch() {
  if (files_) files_->commitBatch();
}

}  // namespace importers
