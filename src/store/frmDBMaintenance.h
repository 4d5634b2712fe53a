#pragma once
// The maintenance window: rebuilds the 46 table files of dataDB named by
// basMain::subDBFileNames 0 to 45, one after another, each into a work folder
// "UK" + yyyymmdd + HHMM of the application folder and back over the old
// file (store/TableRebuild.h). A one-second timer shows the entry and the
// elapsed time and starts the next entry; the copy runs a slice at a time on
// this thread, so the timer ticks and repaints run between two slices and a
// cancel is seen before the next one. The user can only cancel. The window
// closes itself at the end, without a message, and removes the work folder.
//
//   frmDBMaintenance::showForm();   // modeless, no owner, deletes itself

#include <QDateTime>
#include <QDialog>
#include <array>
#include <functional>

#include "store/TableRebuild.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class frmDBMaintenance : public QDialog {
  Q_OBJECT

 public:
  // Where the window takes its times from.
  struct Clock {
    std::function<QDateTime()> now;   // the work folder's name
    std::function<double()> seconds;  // a steady count of seconds, for the elapsed time
  };
  static Clock systemClock();

  explicit frmDBMaintenance(Clock clock = systemClock());
  ~frmDBMaintenance() override;

  // A new run in a new window.
  static frmDBMaintenance* showForm();

  std::array<QLabel*, 2> lblInfo{};
  std::array<QProgressBar*, 2> prgBar{};
  QPushButton* cmdCancel;
  QLabel* lblTime;
  QTimer* tmrMaintenance;

  void Form_Load();
  void tmrMaintenance_Timer();
  void cmdCancel_Click();

  // The run's state, for the tests.
  int index() const { return mIndex; }
  const QString& workFolder() const { return mWorkFolder; }
  bool cancelled() const { return mCancel; }

  // Rows a slice copies, and how often the window gets its turn while the
  // indexes are made; tests take smaller ones.
  int sliceRows = store::kRebuildSliceRows;
  int statementTurnMs = store::kStatementTurnMs;
  // Told after every slice of a copy, with the entry; tests inject their
  // faults and clicks here. Nothing else needs it.
  static void setSliceObserver(std::function<void(int entry)> observer);

 protected:
  // The close box, and Escape, end the run as the cancel button does while
  // an entry runs; otherwise the window closes with what was done.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void setUp();
  void startEntry(int k);
  // The entry's rebuild and its end; true when the run ends with it.
  bool runEntry(int k);
  bool completed(int k, const store::RebuildResult& result);
  void reportError(int k, const db::DbError& error);
  store::HeldAnswer askWhenHeld();
  void unload();
  void repaintNow();
  QString elapsedText() const;
  QString fileOf(int k) const;

  Clock clock_;
  std::array<QString, 46> mTableNames;
  int mIndex = 0;
  bool mReady = false;
  bool mCancel = false;
  double mStartTime = 0;
  QString mWorkFolder;
  bool running_ = false;  // startEntry is on the stack
  bool unloaded_ = false;
};
