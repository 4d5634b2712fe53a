#pragma once
// The quick-data run: the real-time data of one day (race results, body
// weights, data mining, meeting information, or odds and vote counts), one
// data spec after the other, each record to a fresh importer of its kind.
// frmDBPrompt shows it; the run itself needs no window.

#include <QByteArray>
#include <memory>

#include "importers/clsIImport.h"
#include "update/JVLink.h"
#include "update/RunSupport.h"

namespace update {

class QuickDataView {
 public:
  virtual ~QuickDataView() = default;
  virtual void showStatus(const QString&) {}
  virtual void setBusy(bool) {}
  virtual void yield() {}
};

struct QuickDataDeps {
  JVLink* control = nullptr;
  ImporterSource importers = kindTable();
  const Clock* clock = &systemClock();
  LogSink log = traceLog();
  std::int64_t yieldIntervalMs = 10;
};

class QuickDataRun {
 public:
  explicit QuickDataRun(QuickDataDeps deps, QuickDataView* view = nullptr);

  void Mode(const QString& mode) { mode_ = mode; }
  void Key(const QString& key) { key_ = key; }
  const QString& key() const { return key_; }

  // The load of the dialog; false when the key is empty and the dialog
  // unloads at once.
  bool load();
  // The start tick: the steps of the mode, then the closing message.
  Outcome startTick();
  // One data spec with the current key.
  Outcome FetchJVData(const QString& dataSpec);
  // The close request of the window (always refused).
  void closeRequest();

  // Records that their importer could not store or its database lost, over
  // the whole tick.
  std::int32_t failedRecords() const { return failed_; }

 private:
  Outcome read();
  void recordStep();
  // CloseDB on the current importer, noting a commit it could not make.
  void closeCurrent();
  void showClosingMessage(int icon);
  void setStatus(const QString& text);
  void log(const QString& line) const { deps_.log(line); }

  QuickDataDeps deps_;
  JVLink& control_;
  QuickDataView nullView_;
  QuickDataView* view_;
  Pacer pacer_;
  ReadStatistics stats_;
  QString mode_ = QStringLiteral("0");
  QString key_;
  bool cancel_ = false;
  std::unique_ptr<clsIImport> current_;
  QByteArray buffer_;
  std::int32_t failed_ = 0;
  bool commitFailed_ = false;
  QString commitFailure_;  // what the user is told of it
};

}  // namespace update
