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
// the code; the control is closed.
Outcome openFailure(JVLink& control, std::int32_t code);
// A read error that ends a run; nothing for any other code.
std::optional<Outcome> readFailure(std::int32_t code);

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
