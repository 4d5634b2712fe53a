#pragma once
// One connection of an importer on its main table file with the other files
// it writes attached, so a record that writes several tables commits whole.
// A record of Add runs without a savepoint of its own: should it fail after
// it changed rows, its importer's records since its session began are undone
// and written again without it (BatchConnection::beginRecord); any other
// record runs in a savepoint. Records are committed a few thousand at a time
// (at CloseDB, every kRecordsPerBatch records, and when the importer
// is released while open; in a download run, not at CloseDB but when the run
// commits: RunBatch). A crash loses at most the open batches, which the next
// download brings again.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Db.h"

namespace importers {

class TableWriter;
class BatchConnection;
class RunBatch;

// One connection of an importer: the first entry's file, the others attached.
// Outside a run's batch (RunBatch) it opens its files at open() and commits
// and closes them at close(). While a RunBatch is current, close() leaves the
// files open with what the importer stored in their open batch, and the next
// open() finds them so, statements prepared; the files may be shared with
// other importers that write them.
class ImportConnection {
 public:
  // Writes a record that was stored through this connection again, as the
  // importer wrote it the first time.
  using Replay = std::function<void(QByteArrayView record)>;

  // Without `replay` every record has a savepoint of its own.
  explicit ImportConnection(QStringList entries, Replay replay = {});
  ~ImportConnection();
  ImportConnection(const ImportConnection&) = delete;
  ImportConnection& operator=(const ImportConnection&) = delete;

  const QStringList& entries() const { return entries_; }
  // Opens the files and prepares the statements of its tables. Throws; a
  // failure leaves it closed. Opening an open connection fails and keeps it.
  void open();
  // Commits the open batch and closes, also when the commit fails; the first
  // failure is thrown after everything is closed. Inside a run's batch the
  // files stay open and nothing is committed, unless the database has rolled
  // the batch back by itself: then they are closed, and the failure thrown.
  void close();
  // What the last close reports: the records it could not commit, with those
  // of batches dropped before, and the words for the user when the cause
  // lies with the computer (BatchConnection::close). A close that only
  // reports dropped batches throws nothing.
  int lostAtClose() const { return lostAtClose_; }
  const QString& causeAtClose() const { return causeAtClose_; }
  // The files of the connection that the importer writes through: its
  // entries, and in a run's batch the other files that share it.
  QStringList files() const;
  // Puts the file of entry `to` where the attached file of `from` was (two
  // files of one split table), and prepares the statements of its writers on
  // it. The open batch is committed first: SQLite detaches no file written in
  // an open transaction. When `to` cannot be attached nothing changes; when
  // its statements cannot be prepared the connection is closed. Throws.
  void switchFile(const QString& from, const QString& to);
  bool isOpen() const { return open_; }
  // The schema under which an entry's table is reached ("main" for the file
  // the connection was opened on).
  QString schemaOf(const QString& entry) const;
  db::Connection& db();

  // The transaction of one record inside the open batch (a new batch begins
  // when none is open). A failed record leaves the tables as they were
  // before it. A record that can be written again by the replay (the bytes
  // of `record`, given when it commits) has no savepoint of its own
  // (BatchConnection::beginRecord). Throws when the connection is closed.
  void beginRecord(bool replayable);
  void commitRecord(QByteArrayView record = {});
  void rollbackRecord();
  void commitBatch();
  // After a record failed for `cause`: a batch that is lost is dropped
  // (BatchConnection::afterFailure).
  void afterFailure(const QString& cause);
  // Changes whenever the rows may have changed otherwise than through the
  // records stored since: a batch committed (other programs may write before
  // the next one reads), a record rolled back, a reopen, another importer's
  // record on shared files. What an importer learnt by a look-up holds while
  // it stays the same.
  quint64 generation() const;

 private:
  friend class TableWriter;
  friend class BatchConnection;
  void requireOpen() const;
  // Takes `files` for its own and prepares its writers on them, unless they
  // are prepared there already.
  void use(const std::shared_ptr<BatchConnection>& files);
  // Its files are closed under it (the run commits everything): the writers
  // let their statements go, and the connection is closed.
  void lose();
  void replay(QByteArrayView record) { replay_(record); }

  QStringList entries_;
  Replay replay_;
  std::shared_ptr<BatchConnection> files_;
  bool open_ = false;
  bool prepared_ = false;  // the writers' statements stand on files_
  std::vector<TableWriter*> writers_;
  int lostAtClose_ = 0;
  QString causeAtClose_;
  quint64 generation_ = 0;  // while it has no files
  db::Connection closed_;   // what db() gives while it has no files
};

}  // namespace importers
