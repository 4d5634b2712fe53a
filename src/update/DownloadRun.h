#pragma once
// The download-and-import run: everything newer than the last download time
// is read from the data-service control record by record and handed to the
// importer of its record kind. It shows progress, can be cancelled, recovers
// from a damaged file, compacts grown files between two files, and keeps the
// new last download time after a complete read.
//
// The run needs no window: frmDBUpdate shows it, and a headless caller (the
// demo set-up) drives it directly:
//
//   FolderJVLink control(folder);
//   DownloadRun run({.control = &control});
//   run.load();
//   Outcome outcome = run.startTick();

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "importers/RunBatch.h"
#include "importers/clsIImport.h"
#include "update/JVLink.h"
#include "update/OptimizeFiles.h"
#include "update/ProgressDisplay.h"
#include "update/RunSupport.h"

namespace update {

// What the download window does for the run; every call may do nothing.
class DownloadView {
 public:
  virtual ~DownloadView() = default;
  virtual void setCaption(const QString&) {}
  virtual void showLastTime(const QString&) {}  // "最終データ日付：yyyy/mm/dd"
  virtual void showProgress(const ProgressShown&) {}
  virtual void setRefreshTimer(bool) {}  // the 500 ms refresh on or off
  virtual void setBusy(bool) {}
  virtual void hideWindow() {}
  // Lets the window messages through: timers, the cancel button, the close box.
  virtual void yield() {}
};

struct DownloadDeps {
  JVLink* control = nullptr;
  ImporterSource importers = kindTable();
  const Clock* clock = &systemClock();
  RunSettings* settings = &fileSettings();
  LogSink log = traceLog();
  std::int64_t optimizeThreshold = FileCompaction::kDefaultThreshold;
  int copySliceRows = 5000;
  // The loop lets the window messages through at most this often; the cancel
  // flag is tested before every read all the same.
  std::int64_t yieldIntervalMs = 10;
};

class DownloadRun {
 public:
  static inline const QString kDataSpec = QStringLiteral("TOKURACETCOVRCOV");

  explicit DownloadRun(DownloadDeps deps, DownloadView* view = nullptr);
  ~DownloadRun();
  DownloadRun(const DownloadRun&) = delete;
  DownloadRun& operator=(const DownloadRun&) = delete;

  // The load of the dialog: bars at 1, labels empty, the 27 importers made.
  void load();
  // The start tick: logs the start, runs FetchJVData, logs how it ended and
  // releases the importers, which commits what they hold.
  Outcome startTick();

  void GettingMode(std::int32_t mode);
  bool Finish() const { return finish_; }
  bool AfterJVOpen() const { return false; }
  Outcome FetchJVData();

  // The cancel button; the close request of the window (always refused).
  void cmdCancel_Click();
  void closeRequest();
  // One refresh of the progress display (the 500 ms timer, and the steps).
  void refresh();

  // The run's importer object for a record kind, or nullptr.
  clsIImport* importerFor(QStringView kind) const;
  void optimizeIfLarge(const QString& kind);

  const ProgressShown& shown() const { return shown_; }

 private:
  struct Ended {
    Outcome outcome;
    bool direct = false;  // leaves without the closing statistics
  };

  Outcome fetch();
  std::optional<Outcome> open();
  Ended readLoop();
  void recordStep(std::int32_t length, const QString& fileName);
  void skipForResume(const QString& stamp, const QString& fileName);
  void changeKind(const QString& kind, std::int64_t fileSize);
  void addRecord();
  void closeCurrent();  // CloseDB on the current importer, noting a failed commit
  // Commits what the importers left in the run's batch, noting a failed commit.
  void commitBatch();
  void noteCommitFailure(int lost, const QString& cause);
  void fileSwitch(const QString& fileName);
  std::optional<Ended> damagedFile(std::int32_t code, const QString& fileName);
  // A file whose records are not all stored: the new last download time
  // stays below its stamp, so that the next run reads it again.
  void holdBack(const QString& stamp);
  Outcome completeRead();
  QString completionText() const;
  QString unstoredText() const;
  Outcome closing(const Outcome& outcome);
  void showSizeMessage();
  bool askCancel();
  void setRefreshTimer(bool on);
  void log(const QString& line) const { deps_.log(line); }

  DownloadDeps deps_;
  JVLink& control_;
  DownloadView nullView_;
  DownloadView* view_;
  Pacer pacer_;
  ReadStatistics stats_;

  std::vector<std::unique_ptr<clsIImport>> importers_;
  // What the importers store between two commits, across their closes: from
  // the start of the run to its end.
  std::optional<importers::RunBatch> batch_;
  QHash<QString, clsIImport*> byKind_;
  clsIImport* current_ = nullptr;
  QByteArray kindBytes_;

  std::int32_t mode_ = 0;
  bool finish_ = false;
  bool cancel_ = false;
  QString abortCause_;                 // set when the user ended the run at a failure
  bool storeFailed_ = false;           // an importer could not commit at CloseDB
  QString storeProblem_;               // the importer's words for why (a full disk)
  std::int32_t unstored_ = 0;          // records passed over or lost in a failed commit
  QStringList leftOut_;                // files the control left out after damage
  QString heldBack_;                   // the first stamp of a file not wholly stored
  QString recordStamp_;                // the stamp of the file of the last record
  std::optional<WatchedBoxes> boxes_;  // while the run goes on
  bool sizeMessageShown_ = false;

  QString fromTime_;
  std::int32_t option_ = 2;
  QString lastFileTimeStamp_;
  QString resume_;
  std::int32_t readCount_ = 0;
  std::int32_t downloadCount_ = 0;
  std::int32_t filesDone_ = 0;
  double bytesRead_ = 0;
  std::int32_t fileBytes_ = 0;
  QDateTime startTime_;
  QString statusText_;
  QByteArray buffer_;              // the last record read
  bool statusFromRecord_ = false;  // the status shows its first 20 bytes, decoded at a refresh
  ProgressShown shown_;
};

}  // namespace update
