#pragma once
// The connections that hold the import's table files and their batches: the
// records are committed together every few thousand records, so
// an import never waits for one disk sync per record; in a download run the
// files stay open across the importers' closes and opens until the run
// commits them (RunBatch).

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/Db.h"

namespace importers {

class ImportConnection;
class RunBatch;

// Records stored per committed batch of one connection.
inline constexpr int kRecordsPerBatch = 8000;

// Generations of the rows a connection reaches are drawn from one counter, so
// that a connection that changes its files never meets a number it knew.
quint64 nextGeneration();

// One database connection on table files and the batch it holds: the first
// file is the connection's own, the others are attached. Its users are the
// import connections whose writers stand on it.
class BatchConnection {
 public:
  BatchConnection(QStringList files, RunBatch* run) : files_(std::move(files)), run_(run) {}
  BatchConnection(const BatchConnection&) = delete;
  BatchConnection& operator=(const BatchConnection&) = delete;

  const QStringList& files() const { return files_; }
  RunBatch* run() const { return run_; }
  db::Connection& db() { return conn_; }
  quint64 generation() const { return generation_; }
  void touch() { generation_ = nextGeneration(); }
  bool holds(const QStringList& entries) const;
  QString schemaOf(const QString& entry) const { return entry == files_.front() ? QStringLiteral("main") : entry; }
  bool batchRolledBack() const { return conn_.batchRolledBack(); }
  // What the last close reports: the records it could not commit with those
  // of the batches dropped since the connection opened, and the words for
  // the user when the cause lies with the computer.
  int lostAtClose() const { return lostAtClose_; }
  const QString& causeAtClose() const { return causeAtClose_; }

  void open();
  // Commits the open batch and closes, also when the commit fails; the
  // failure is thrown after everything is closed. Its users lose it first.
  // Batches dropped before count as lost (lostAtClose), and make no failure.
  void close();

  // The transaction of one record of `user`. A record that its user can
  // write again (`replayable`) runs without a savepoint of its own: when it
  // fails after it changed rows, the records its user stored since the
  // session began (since the batch began, another user's record, the last
  // failure, or the end of the session before, which ends at sixteen records
  // under a savepoint or 1 MiB of records in all) are undone
  // together and written again without it, which costs one rollback per
  // failure where a savepoint for every record copied each page it changed.
  // Any other record has its own savepoint.
  void beginRecord(ImportConnection* user, bool replayable);
  // `record` is the bytes of a replayable record, kept until its session ends.
  void commitRecord(QByteArrayView record);
  void rollbackRecord();
  void commitBatch();
  // After a record failed for `cause` (the words for the user, or empty): a
  // batch that the database has rolled back (a full disk), or whose wait for
  // another program's lock ran out, is dropped. Its records count as lost at
  // the close, and the next record begins a new batch, so that a Retry once
  // the disk has room or the file is free can succeed. The record in hand is
  // not among them: it is its caller's.
  void afterFailure(const QString& cause);

  // The two halves of putting one attached file in place of another: the
  // batch committed and `to` attached (a failure changes nothing), then
  // `from` detached once no statement stands on it; every user but `keeper`
  // loses the connection, whose files it no longer knows.
  void attachFile(const QString& to);
  void detachFile(const QString& from, const QString& to, const ImportConnection* keeper);

  void addUser(ImportConnection* user) { users_.push_back(user); }
  void removeUser(const ImportConnection* user);

 private:
  void commitOpenBatch();
  // Ends a batch that is lost, with `cause` for the words at the close.
  void dropBatch(const QString& cause);
  void releaseUsers(const ImportConnection* keeper);
  // The session's records stay in the batch; a savepoint that marked its
  // beginning is released.
  void endSession();
  // No one's records are kept to be written again.
  void forgetSession();
  // Undoes the session's records and writes them again; a failure of that
  // abandons the batch, as the database does after some failures.
  void replaySession();

  QStringList files_;
  RunBatch* run_;  // the run's batch that keeps it, or nullptr
  db::Connection conn_;
  std::vector<ImportConnection*> users_;
  const ImportConnection* lastUser_ = nullptr;
  int recordsInBatch_ = 0;
  int dropped_ = 0;  // records of the batches dropped since the last close
  QString droppedCause_;
  int lostAtClose_ = 0;
  QString causeAtClose_;
  quint64 generation_ = 0;
  // The session: whose replayable records since it began are kept, one after
  // the other, and whether a savepoint marks its beginning (else it began
  // with the batch).
  ImportConnection* sessionUser_ = nullptr;
  bool sessionSavepoint_ = false;
  std::vector<char> sessionBytes_;
  std::vector<std::size_t> sessionEnds_;
  bool recordSavepoint_ = false;  // the record in hand has a savepoint of its own
  quint64 changesAtBegin_ = 0;    // the connection's change stamp when the record began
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

  // Notes a failed commit or sync, or records lost otherwise.
  void note(int lost, const QString& cause);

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

}  // namespace importers
