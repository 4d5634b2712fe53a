#pragma once
// What the two data update runs stand on besides the control: the clock, the
// settings they read and write, where their importers come from, the trace
// log, and how a run ended. Each has a default for the running program; the
// tests put their own in.

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/MsgBox.h"
#include "platform/VbError.h"

class clsIImport;

namespace update {

class JVLink;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const;
  // Seconds since midnight in single precision, for the statistics.
  virtual float timer() const;
  // Milliseconds of a steady clock, for pacing the yields.
  virtual std::int64_t steadyMs() const;
};
Clock& systemClock();

// The settings of the download run.
class RunSettings {
 public:
  virtual ~RunSettings() = default;
  // The last download time (Moskel.ini [Van] LastTime, read at start-up).
  virtual QString lastTime() const;
  // Writes it into Moskel.ini and the global; false when the file write failed.
  virtual bool writeLastTime(const QString& value);
  // GarnollDB.ini [DatabaseInfo] SetupCancelLastTime and JVDLastTime.
  virtual QString setupCancelLastTime() const;
  virtual QString jvdLastTime() const;
};
RunSettings& fileSettings();

// A new importer of the class that stores a record kind, or nullptr.
using ImporterSource = std::function<std::unique_ptr<clsIImport>(QStringView kind)>;
ImporterSource kindTable();

using LogSink = std::function<void(const QString&)>;
LogSink traceLog();
// Logs the "ERROR No:" line of the error being handled (call it in a catch).
void logCurrentError(const LogSink& log);
// The same line for an error that was kept.
void logError(const LogSink& log, const VbError& error);

// How a run ended.
struct Outcome {
  enum Kind { Completed, UpToDate, Cancelled, Failed };
  Outcome() = default;
  Outcome(Kind k, QString e = QString()) : kind(k), error(std::move(e)) {}
  Kind kind = Completed;
  QString error;  // Failed: what went wrong, as the user was told
  bool ok() const { return kind != Failed; }
  static Outcome failed(const QString& error) { return {Failed, error}; }
};
QString describe(const Outcome& outcome);
// The trace lines of a run that failed: "データ取得の失敗", then its cause
// on lines of its own.
void logFailure(const LogSink& log, const QString& cause);

// A time as the data service writes its time stamps: yyyymmddhhmmss.
QString timeStamp(const QDateTime& time);
// The stamp one second before `stamp` (a stamp that is no time: the
// 14-digit number before it). A last download time of it makes the next
// open serve the file of `stamp` again.
QString stampBefore(const QString& stamp);

// The record kind of a record: its first two bytes as CP932 text.
QString recordKind(QByteArrayView record);

// Per-kind and whole-run counts and their trace lines.
class ReadStatistics {
 public:
  ReadStatistics(const LogSink& log, const Clock& clock) : log_(log), clock_(clock) {}
  // A new run: no kind, no records, the run starts now.
  void startRun();
  // A change of kind: the old kind's lines when it has records, then the
  // new kind starts at 0.
  void changeKind(const QString& kind);
  void countRecord() {
    ++kindRecords_;
    ++allRecords_;
  }
  void restartRunCount();
  // The closing block: the current kind (also with 0 records), then the run.
  void logFinal();

  const QString& kind() const { return kind_; }
  std::int32_t kindRecords() const { return kindRecords_; }

 private:
  void logKind();

  const LogSink& log_;
  const Clock& clock_;
  QString kind_;
  float kindStart_ = 0;
  float runStart_ = 0;
  std::int32_t kindRecords_ = 0;
  std::int32_t allRecords_ = 0;
};

// Titles of the runs' message boxes.
inline const QString kErrorTitle = QStringLiteral("Garnoll：エラー");
inline const QString kLinkErrorTitle = QStringLiteral("Garnoll：JVLinkエラー");

// Asks whether to stop the run; on Yes logs "データ取得のキャンセル" and
// returns true.
bool userConfirmsCancel(const LogSink& log);

// How the runs end at the service's failure codes: each shows its message
// and gives the failed outcome.
// A refused JVInit, its message under `title`.
Outcome initFailure(const LogSink& log, std::int32_t code, const QString& title);
// A refused open: the connection failure message with the service's text of
// the code, or the control's own words when its source is gone (-401); the
// control is closed. The service's maintenance (-504) shows nothing.
Outcome openFailure(JVLink& control, std::int32_t code);
// A read error that ends a run; nothing for any other code.
std::optional<Outcome> readFailure(std::int32_t code);

// While a run goes on, every message box passes through this host on its way
// to the one installed before, so that the run knows when one of its boxes is
// open: a box lets the timers through, and the progress tick must not run
// then (a tick that showed a box of its own would stack box upon box).
class WatchedBoxes : public msgbox::Host {
 public:
  WatchedBoxes();            // installs itself
  ~WatchedBoxes() override;  // puts the previous host back
  WatchedBoxes(const WatchedBoxes&) = delete;
  WatchedBoxes& operator=(const WatchedBoxes&) = delete;
  bool boxOpen() const { return open_ > 0; }

  int show(const QString& prompt, int style, const QString& title) override;
  QString openFileName(const msgbox::FileRequest& request) override { return inner_.openFileName(request); }
  QString saveFileName(const msgbox::FileRequest& request) override { return inner_.saveFileName(request); }
  QString folderName(const QString& title, const QString& start) override { return inner_.folderName(title, start); }
  bool choosePrinter(QString& printerName) override { return inner_.choosePrinter(printerName); }

 private:
  msgbox::Host& inner_;
  int open_ = 0;
};

// Calls `yield` when `intervalMs` have passed since the last call.
class Pacer {
 public:
  Pacer(const Clock& clock, std::int64_t intervalMs) : clock_(clock), intervalMs_(intervalMs) {}
  template <class F>
  void maybe(F&& yield) {
    const std::int64_t now = clock_.steadyMs();
    if (now - last_ < intervalMs_) return;
    last_ = now;
    yield();
  }

 private:
  const Clock& clock_;
  std::int64_t intervalMs_;
  std::int64_t last_ = INT64_MIN / 2;
};

}  // namespace update
