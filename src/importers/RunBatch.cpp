#include "importers/RunBatch.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "importers/ImportConnection.h"
#include "importers/RecordTransaction.h"
#include "platform/FileReplace.h"
#include "platform/VbError.h"
#include "store/Layout.h"

namespace importers {
namespace {

quint64 batchesCommitted = 0;
quint64 lastGeneration = 0;

// The page cache of each file of a batch connection, chosen by the download
// run of the ten-year world with the runner import beside it. With 4 MiB the
// run read pages 191,000 times and synced 2,373 times (a full cache writes
// pages out mid-batch, its journal synced first), with 8 MiB 88,000 and
// 2,043, with 16 MiB 47,000 and 1,985; the run took 24.2, 22.3 and 22.8 s at
// a peak of 176, 218 and 266 MB. The runner import kept 0.92 to 0.97 of the
// plain insert with 4 or 8 MiB, and fell to 0.78 with 16, since filling
// fresh memory with pages cost more than the pages it spared.
constexpr int kBatchCacheKiB = 8192;

// Records of one session under one savepoint, at most. The savepoint's
// journal, the first state of every page its records change that the batch
// changed before, grows with them, in memory (BatchConnection::open). With a
// 4 MiB page cache the ten-year download run took 24.2 s with 16, 25.1 s with
// 4 (pages journaled again by every session) and 25.8 s with 64.
constexpr std::size_t kRecordsPerSavepoint = 16;

// The bytes of the records one session keeps to write them again, at most.
// A session that began with its batch has no savepoint and would keep every
// record of the batch, on every connection of the run at once: 8,000 horses
// of 1.5 KiB, 1,700 special registrations of 21 KiB, over 200 MB at the peak
// of the ten-year world. Past this the session goes on under a savepoint.
constexpr std::size_t kSessionBytes = 1 << 20;

// The bytes of a session's buffer that stay with its connection once the
// session ends; a larger one goes. Sixteen records under a savepoint take
// 24 KiB as a rule, and so reuse the buffer.
constexpr std::size_t kKeptSessionBytes = 64 << 10;

RunBatch* currentRunBatch = nullptr;

}  // namespace

quint64 nextGeneration() { return ++lastGeneration; }

quint64 committedBatches() { return batchesCommitted; }

// --- The batch connection --------------------------------------------------------

bool BatchConnection::holds(const QStringList& entries) const {
  return std::all_of(entries.begin(), entries.end(), [&](const QString& e) { return files_.contains(e); });
}

void BatchConnection::open() {
  try {
    conn_.open(store::tableFilePath(files_.front()));
    // A session's savepoint keeps the first state of every page it changes
    // that the batch changed before; so does a statement that changes
    // several rows (a race's record rewrites its horses' rows: hundreds of
    // KiB). SQLite keeps 64 KiB of such a journal in memory and writes the
    // rest to a temporary file, in which every page the batch journals after
    // it costs two system calls: the ten-year world's download run took
    // 30.8 s so, 22.3 s with its journals in memory. There they take blocks
    // of 1 KiB, and only while their session lasts (kRecordsPerSavepoint,
    // kSessionBytes).
    conn_.execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
    // The page cache (kBatchCacheKiB) is taken by the attached files too.
    conn_.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(kBatchCacheKiB));
    for (qsizetype i = 1; i < files_.size(); ++i)
      conn_.attach(store::tableFilePath(files_.at(i)), schemaOf(files_.at(i)));
  } catch (...) {
    conn_.close();
    throw;
  }
  recordsInBatch_ = 0;
  touch();
}

void BatchConnection::close() {
  lostAtClose_ = 0;
  causeAtClose_.clear();
  releaseUsers(nullptr);
  if (!conn_.isOpen()) return;
  std::exception_ptr failure;
  try {
    if (conn_.inBatch()) commitOpenBatch();
  } catch (...) {
    failure = std::current_exception();
  }
  lostAtClose_ = dropped_ + (failure ? recordsInBatch_ : 0);
  causeAtClose_ = droppedCause_.isEmpty() && failure ? failureCauseOf(failure, files_) : droppedCause_;
  dropped_ = 0;
  droppedCause_.clear();
  conn_.close();  // rolls back what a failed commit left open
  recordsInBatch_ = 0;
  touch();
  if (failure) std::rethrow_exception(failure);
}

void BatchConnection::beginRecord(ImportConnection* user, bool replayable) {
  if (lastUser_ != user) {
    // Another importer's records went in since this one's last: what it
    // learnt of the rows may be out of date.
    lastUser_ = user;
    touch();
  }
  // A batch lost without a word to it (a failure while its records were
  // written again) ends here; the record goes on in a new one.
  if (conn_.inBatch() && conn_.batchRolledBack()) dropBatch(QString());
  if (!conn_.inBatch()) {
    conn_.beginBatch();
    recordsInBatch_ = 0;
    forgetSession();
    sessionSavepoint_ = false;
    sessionUser_ = replayable ? user : nullptr;
  }
  conn_.requireLiveBatch();
  if (!replayable) {
    endSession();
    conn_.beginTrans();
    recordSavepoint_ = true;
    return;
  }
  if (sessionUser_ != user) {
    endSession();
    conn_.beginTrans();
    sessionSavepoint_ = true;
    sessionUser_ = user;
  }
  changesAtBegin_ = conn_.changeStamp();
}

void BatchConnection::commitRecord(QByteArrayView record) {
  if (recordSavepoint_) {
    recordSavepoint_ = false;
    conn_.commitTrans();
  } else {
    conn_.requireLiveBatch();
    sessionBytes_.insert(sessionBytes_.end(), record.begin(), record.end());
    sessionEnds_.push_back(sessionBytes_.size());
    // Past its bounds a session goes on under a new savepoint; what went
    // before it stays.
    if ((sessionSavepoint_ && sessionEnds_.size() >= kRecordsPerSavepoint) || sessionBytes_.size() >= kSessionBytes)
      endSession();
  }
  if (recordsInBatch_ + 1 < kRecordsPerBatch) {
    ++recordsInBatch_;
    return;
  }
  // The batch commits with the record in hand. When it cannot, that record
  // is its caller's to report, and only the others are the batch's.
  commitBatch();
}

void BatchConnection::rollbackRecord() {
  touch();
  if (conn_.lockRefused()) {
    // Undoing the record alone would keep the batch's pages in memory, each
    // to wait for the lock again: the batch goes (afterFailure).
    recordSavepoint_ = false;
    conn_.abandonBatch();
    return;
  }
  if (recordSavepoint_) {
    recordSavepoint_ = false;
    conn_.rollbackTrans();
    return;
  }
  // A record that failed before it changed a row has nothing to undo; nor has
  // one whose batch the database has rolled back already.
  if (conn_.batchRolledBack() || conn_.changeStamp() == changesAtBegin_) return;
  replaySession();
}

void BatchConnection::replaySession() {
  ImportConnection* user = sessionUser_;
  if (sessionSavepoint_) {
    sessionSavepoint_ = false;
    conn_.rollbackTrans();
  } else {
    // The session began with the batch: the batch holds nothing else.
    conn_.rollbackBatch();
    conn_.beginBatch();
  }
  // Records reported stored that cannot be written again are lost: the
  // batch goes with them, and its end says so as it does when the database
  // has dropped a batch.
  const auto abandon = [&] {
    forgetSession();
    conn_.abandonBatch();
  };
  const RewritingSession rewriting;
  try {
    std::size_t begin = 0;
    for (std::size_t end : sessionEnds_) {
      user->replay(QByteArrayView(sessionBytes_.data() + begin, static_cast<qsizetype>(end - begin)));
      begin = end;
    }
  } catch (const ReportedFailure&) {
    abandon();  // logged where it failed
    return;
  } catch (...) {
    logFailure();
    abandon();
    return;
  }
  // What was written again stays should a later record of the session fail.
  forgetSession();
  sessionUser_ = user;
  if (recordsInBatch_ == 0) return;
  conn_.beginTrans();
  sessionSavepoint_ = true;
}

void BatchConnection::forgetSession() {
  sessionUser_ = nullptr;
  // A buffer that a long session grew gives its memory back: kept, the
  // buffers of the run's connections held 62 MB at the ten-year world's peak,
  // most of them between 1 and 2 MiB.
  if (sessionBytes_.capacity() > kKeptSessionBytes) {
    std::vector<char>().swap(sessionBytes_);
    std::vector<std::size_t>().swap(sessionEnds_);
    return;
  }
  sessionBytes_.clear();
  sessionEnds_.clear();
}

void BatchConnection::endSession() {
  forgetSession();
  if (!sessionSavepoint_) return;
  sessionSavepoint_ = false;
  if (!conn_.batchRolledBack()) {
    conn_.commitTrans();
    return;
  }
  try {
    conn_.rollbackTrans();  // only its count is left to end
  } catch (...) {
    // It says the batch is gone, which its end says again.
  }
}

void BatchConnection::afterFailure(const QString& cause) {
  if (!conn_.isOpen() || !conn_.inBatch()) return;
  if (conn_.batchRolledBack() || conn_.lockRefused()) dropBatch(cause);
}

void BatchConnection::dropBatch(const QString& cause) {
  dropped_ += recordsInBatch_;
  if (droppedCause_.isEmpty()) droppedCause_ = cause;
  recordsInBatch_ = 0;
  forgetSession();
  sessionSavepoint_ = false;
  recordSavepoint_ = false;
  touch();
  try {
    conn_.rollbackBatch();
  } catch (...) {
    // The close rolls back whatever is left.
    theApp().errLog();
  }
}

void BatchConnection::commitBatch() {
  if (!conn_.isOpen() || !conn_.inBatch()) return;
  touch();
  commitOpenBatch();
}

void BatchConnection::attachFile(const QString& to) {
  commitBatch();
  touch();
  conn_.attach(store::tableFilePath(to), schemaOf(to));
}

void BatchConnection::detachFile(const QString& from, const QString& to, const ImportConnection* keeper) {
  releaseUsers(keeper);
  const QString schema = schemaOf(from);
  files_[files_.indexOf(from)] = to;
  conn_.detach(schema);
}

void BatchConnection::removeUser(const ImportConnection* user) {
  users_.erase(std::remove(users_.begin(), users_.end(), user), users_.end());
  if (lastUser_ == user) lastUser_ = nullptr;
  // Nobody can write its records again: the next record, whoever's, begins
  // a session of its own.
  if (sessionUser_ == user) forgetSession();
}

void BatchConnection::commitOpenBatch() {
  endSession();
  conn_.commitBatch();
  recordsInBatch_ = 0;
  ++batchesCommitted;
}

void BatchConnection::releaseUsers(const ImportConnection* keeper) {
  const std::vector<ImportConnection*> users = users_;
  for (ImportConnection* u : users)
    if (u != keeper) u->lose();
}

// --- The run's batch -------------------------------------------------------------

RunBatch::RunBatch() : outer_(currentRunBatch) { currentRunBatch = this; }

RunBatch::~RunBatch() {
  commitAll();
  currentRunBatch = outer_;
}

RunBatch* RunBatch::current() { return currentRunBatch; }

std::shared_ptr<BatchConnection> RunBatch::connectionFor(const QStringList& entries) {
  for (const auto& files : open_)
    if (files->holds(entries)) return files;
  for (const QString& entry : entries) closeHolders(entry, nullptr);
  auto files = std::make_shared<BatchConnection>(entries, this);
  files->open();
  open_.push_back(files);
  return files;
}

void RunBatch::note(int lost, const QString& cause) {
  if (pending_.cause.isEmpty()) pending_.cause = cause;
  pending_.failed = true;
  pending_.lost += lost;
}

void RunBatch::close(std::shared_ptr<BatchConnection> files) {
  forget(files.get());
  bool failed = false;
  try {
    files->close();
  } catch (...) {
    theApp().errLog();
    failed = true;
  }
  if (failed || files->lostAtClose() > 0) note(files->lostAtClose(), files->causeAtClose());
}

void RunBatch::syncAtCommit(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  ++unsynced_[folder];
  if (++unsyncedFiles_ >= kRecordsPerBatch) syncFiles();
}

void RunBatch::syncFiles() {
  // One sync of the disk for all of them, data and names: a sync per file
  // cost as much as the rest of the import.
  for (auto it = unsynced_.cbegin(); it != unsynced_.cend(); ++it) {
    if (fileio::syncFileSystem(it.key())) continue;
    try {
      vberr::raise(vberr::kPathFileAccess, it.key() + QStringLiteral(" のファイルをディスクに書き込めません。"));
    } catch (...) {
      theApp().errLog();
      note(it.value(), failureCauseOf(std::current_exception()));
    }
  }
  unsynced_.clear();
  unsyncedFiles_ = 0;
}

void RunBatch::closeHolders(const QString& entry, const BatchConnection* keep) {
  std::vector<std::shared_ptr<BatchConnection>> holders;
  for (const auto& files : open_)
    if (files.get() != keep && files->files().contains(entry)) holders.push_back(files);
  for (auto& files : holders) close(std::move(files));
}

void RunBatch::forget(const BatchConnection* files) {
  open_.erase(std::remove_if(open_.begin(), open_.end(), [&](const auto& f) { return f.get() == files; }), open_.end());
}

void RunBatch::commitAll() {
  while (!open_.empty()) close(open_.back());
  syncFiles();
  reported_ = std::move(pending_);
  pending_ = Failures{};
}

}  // namespace importers
