/*
 * Drives the maintenance window's run over the 46 entries of basMain::subDBFileNames, one entry
 * started per timer tick. The constructor's setUp fixes the start time, fills the table names and
 * empties a fresh work folder, then sets mReady. Each tick updates the labels and, while mReady
 * holds, hands entry mIndex to startEntry, which runs store::rebuildTableFile with callbacks that
 * log, move the bars and pump events between slices. completed advances mIndex and either sets
 * mReady again or ends the run. running_, mCancel and unloaded_ decide whether a cancel or close
 * acts at once or waits for the running entry, and unload removes the work folder.
 */
#include "store/frmDBMaintenance.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <cmath>

#include "app/EventGuard.h"
#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/DiskFull.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "store/Layout.h"

namespace {

// mTableNames in the header is sized 46 to match, and the labels print "/45" as the last index.
constexpr int kEntries = 46;  // subDBFileNames 0 to 45
constexpr int kLastEntry = kEntries - 1;

// A function-local static, so the observer set by setSliceObserver is shared by every window and
// outlives each of them; runEntry skips an empty one.
std::function<void(int)>& sliceObserver() {
  static std::function<void(int)> observer;
  return observer;
}

// Outside maker mode the window's handlers log their errors and end; in
// maker mode the error goes on to the event's last stop.
template <class F>
void trapped(F&& body) {
  // In kanriMode the body runs without a try, so an exception leaves this function for the caller.
  if (ZA_public::kanriMode) {
    body();
    return;
  }
  try {
    body();
  } catch (...) {
    // Every exception type is caught; errLog records it and the handler returns as if the body had
    // ended.
    theApp().errLog();
  }
}

}  // namespace

// The timer starts here and the seconds lambda shares it, so seconds counts from when the Clock
// was made: 1500 ms elapsed gives 1.5.
frmDBMaintenance::Clock frmDBMaintenance::systemClock() {
  auto steady = std::make_shared<QElapsedTimer>();
  steady->start();
  return {[] { return QDateTime::currentDateTime(); }, [steady] { return double(steady->elapsed()) / 1000.0; }};
}

void frmDBMaintenance::setSliceObserver(std::function<void(int)> observer) { sliceObserver() = std::move(observer); }

// Outside kanriMode a setUp that throws leaves mReady false, so later ticks only update the time
// and never start an entry.
frmDBMaintenance::frmDBMaintenance(Clock clock) : QDialog(nullptr), clock_(std::move(clock)) {
  setObjectName(QStringLiteral("frmDBMaintenance"));
  setWindowTitle(QStringLiteral("DBメンテナンス"));
  setModal(false);
  setFixedSize(510, 219);  // 7650 x 3285 twips
  // Row 1 sits 52 pixels below row 0: labels at y 10 and 62, bars at y 34 and 86.
  for (int i = 0; i < 2; ++i) {
    lblInfo[size_t(i)] = new QLabel(this);
    lblInfo[size_t(i)]->setGeometry(16, 10 + 52 * i, 478, 20);
    prgBar[size_t(i)] = new QProgressBar(this);
    prgBar[size_t(i)]->setGeometry(16, 34 + 52 * i, 478, 18);
    prgBar[size_t(i)]->setTextVisible(false);
  }
  cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cmdCancel->setGeometry(205, 128, 100, 28);
  lblTime = new QLabel(QStringLiteral("経過時間: 0:00:00"), this);
  lblTime->setGeometry(16, 176, 478, 20);
  tmrMaintenance = new QTimer(this);
  tmrMaintenance->setInterval(1000);
  // The timer stays stopped until Form_Load, so a window made only by the constructor starts no
  // entry.
  connect(tmrMaintenance, &QTimer::timeout, this, [this] { app::handleEvent([&] { tmrMaintenance_Timer(); }); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { app::handleEvent([&] { cmdCancel_Click(); }); });
  trapped([this] { setUp(); });
}

frmDBMaintenance::~frmDBMaintenance() {
  // A window that goes without being closed leaves no work folder either.
  if (!unloaded_ && !mWorkFolder.isEmpty()) QDir(mWorkFolder).removeRecursively();
}

// Deleted on close, so the returned pointer is invalid once the window has closed.
frmDBMaintenance* frmDBMaintenance::showForm() {
  auto* window = new frmDBMaintenance();
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->Form_Load();
  window->show();
  return window;
}

// at() throws std::out_of_range for k outside the list instead of reading past it.
QString frmDBMaintenance::fileOf(int k) const { return basMain::subDBFileNames.at(size_t(k)); }

void frmDBMaintenance::setUp() {
  mStartTime = clock_.seconds();
  mReady = false;
  mCancel = false;
  // An empty first name is taken to mean the list has not been filled yet.
  if (basMain::subDBFileNames[0].isEmpty()) basMain::initSubDBNames();
  for (int k = 0; k < kEntries; ++k) {
    // "subODDS_SANREN3.mdb" holds the table ODDS_SANREN.
    mTableNames[size_t(k)] = store::tableOfEntry(fileOf(k).mid(3).chopped(4));
  }
  const QDateTime now = clock_.now();
  // Minute precision: two runs started in the same minute share one folder, which the loop below
  // empties of files.
  const QString folder = ZB_function::getAppPath() + QStringLiteral("UK") + now.toString(QStringLiteral("yyyyMMdd")) +
                         now.toString(QStringLiteral("HHmm"));
  prgBar[0]->setRange(0, kLastEntry);
  prgBar[0]->setValue(0);
  // mWorkFolder is set only after the folder exists, so unload and the destructor remove nothing
  // when mkpath fails.
  if (!QDir().mkpath(folder)) throw VbError(vberr::kPathFileAccess, folder + QStringLiteral(" を作成できません。"));
  mWorkFolder = folder;
  QDir work(folder);
  // Only files, hidden and system ones included, are removed; subfolders are left.
  for (const QString& name : work.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!work.remove(name))
      throw VbError(vberr::kPathFileAccess, work.filePath(name) + QStringLiteral(" を削除できません。"));
  }
  // mReady is set last, so the first tick starts entry 0 only when every step above succeeded.
  mIndex = 0;
  mReady = true;
}

void frmDBMaintenance::Form_Load() { tmrMaintenance->start(); }

void frmDBMaintenance::repaintNow() { repaint(); }

QString frmDBMaintenance::elapsedText() const {
  // Whole seconds, halves to the even one, from a clock that midnight does
  // not turn back.
  const auto s = static_cast<qint64>(std::nearbyint(clock_.seconds() - mStartTime));
  // Pads with zeros to two digits: 5 becomes "05".
  auto twoDigits = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  // Hours do not wrap: 3725 seconds gives 1:02:05, and 90000 gives 25:00:00.
  return QStringLiteral("経過時間: ") + QString::number(s / 3600) + QLatin1Char(':') + twoDigits((s / 60) % 60) +
         QLatin1Char(':') + twoDigits(s % 60);
}

void frmDBMaintenance::tmrMaintenance_Timer() {
  trapped([this] {
    // Once mIndex reaches 46 the entry label and first bar keep their last text.
    if (mIndex < kEntries) {
      prgBar[0]->setValue(mIndex);
      lblInfo[0]->setText(fileOf(mIndex) + QStringLiteral(" (") + QString::number(mIndex) + QStringLiteral("/45)"));
      repaintNow();
    }
    lblTime->setText(elapsedText());
    repaintNow();
    // Ticks also arrive through processEvents inside a running entry; mReady, cleared at
    // CopyStarted, keeps them from starting a second entry on top of it.
    if (!mReady) return;  // a copy is running
    if (mIndex <= kLastEntry) {
      startEntry(mIndex);
      return;
    }
    // All 46 entries done: with no cancel, unload removes the work folder without a message.
    close();
  });
}

void frmDBMaintenance::startEntry(int k) {
  bool ended = false;
  {
    // Every step of the entry gives the window turns with the user's input;
    // a close meanwhile is a cancel, and the window stays until it is done.
    const QScopedValueRollback<bool> running(running_, true);
    ended = runEntry(k);
  }
  if (ended) close();
}

bool frmDBMaintenance::runEntry(int k) {
  const QString file = fileOf(k);
  const QString& table = mTableNames[size_t(k)];
  auto stamp = [this] { return clock_.now().toString(QStringLiteral("yyyy/MM/dd H:mm:ss")); };
  store::RebuildCalls calls;
  // Reads the member, not a copy, so a click handled inside processEvents is seen at the rebuild's
  // next check.
  calls.cancelled = [this] { return mCancel; };
  // The observer runs before processEvents, so a test's injected click is handled in the same
  // turn.
  calls.betweenSlices = [k] {
    if (sliceObserver()) sliceObserver()(k);
    QCoreApplication::processEvents();
  };
  calls.statementTurnMs = statementTurnMs;
  calls.whenHeld = [this] { return askWhenHeld(); };
  calls.reached = [&](store::RebuildStage stage) {
    switch (stage) {
      case store::RebuildStage::CopyStarted:
        theApp().Log(file + QStringLiteral(" Connection's execution initiated: ") + stamp());
        // From here until completed, ticks only refresh the labels and time.
        mReady = false;
        break;
      case store::RebuildStage::CopyEnded:
        theApp().Log(file + QStringLiteral(" Connection's execution completed: ") + stamp());
        theApp().Log(file + QStringLiteral(" Connection's connection closed: ") + stamp());
        // Maximum k+1 and value k: after entry 0 the bar stands at 0 of 1, after entry 45 at 45 of
        // 46.
        prgBar[1]->setMaximum(k + 1);
        prgBar[1]->setMinimum(0);
        prgBar[1]->setValue(k);
        break;
      case store::RebuildStage::IndexStarting:
        lblInfo[1]->setText(table + QStringLiteral("テーブルインデックスを作成中です。"));
        break;
      case store::RebuildStage::IndexEnded:
        lblInfo[1]->setText(table + QStringLiteral("テーブルインデックスを作成しました。"));
        repaintNow();
        break;
    }
  };
  const store::RebuildResult result = store::rebuildTableFile(store::dataDBFolder() + file, table,
                                                              mWorkFolder + QLatin1Char('/') + file, calls, sliceRows);
  if (result.end == store::RebuildResult::StartFailed) {
    // The same entry is tried again at the next tick, until the user cancels.
    theApp().errLog(*result.error);
    return false;
  }
  return completed(k, result);
}

// Copy, index and swap failures are reported and then skipped like a success, so the run goes on
// with k+1.
bool frmDBMaintenance::completed(int k, const store::RebuildResult& result) {
  using End = store::RebuildResult::End;
  if (result.end == End::CopyFailed || result.end == End::IndexFailed || result.end == End::SwapFailed)
    reportError(k, *result.error);
  // An Aborted end counts as the user's cancel, so unload shows the cancel message.
  if (result.end == End::Aborted) mCancel = true;
  repaintNow();
  // Advanced before the cancel check, so a cancelled run also counts k as passed.
  mIndex = k + 1;
  // startEntry closes the window once running_ is back to false.
  if (mCancel) return true;
  mReady = true;
  return false;
}

void frmDBMaintenance::reportError(int k, const db::DbError& error) {
  const QString position = fileOf(k) + QStringLiteral(" (") + QString::number(k) + QStringLiteral("/45): ");
  lblInfo[0]->setText(position + QStringLiteral("エラーがありました。"));
  lblInfo[1]->setText(mTableNames[size_t(k)] + QStringLiteral("テーブルインデックスの作成をスキップします。"));
  // Only an error that diskfull::isFull accepts raises the box and replaces the first label.
  if (diskfull::isFull(error)) {
    msgbox::MsgBox(QStringLiteral("ディスクの空き容量が不足しています。"), msgbox::vbCritical,
                   QStringLiteral("Garnoll：ディスクスペースエラー"));
    lblInfo[0]->setText(position + QStringLiteral("ディスクスペースエラー"));
  }
  repaintNow();
  theApp().Log(QStringLiteral("Error ") + QString::number(error.number()) + QStringLiteral("; ") + error.description());
}

store::HeldAnswer frmDBMaintenance::askWhenHeld() {
  const int answer =
      msgbox::MsgBox(QStringLiteral("データベースに書き込めません"), msgbox::vbCritical | msgbox::vbAbortRetryIgnore,
                     QStringLiteral("Garnoll：最適化エラー"));
  // Any answer other than Abort or Ignore, Retry included, maps to Retry.
  if (answer == msgbox::vbAbort) return store::HeldAnswer::Abort;
  if (answer == msgbox::vbIgnore) return store::HeldAnswer::Ignore;
  return store::HeldAnswer::Retry;
}

void frmDBMaintenance::cmdCancel_Click() {
  trapped([this] {
    // Stopping the timer and disabling the window first keeps further ticks and clicks out while
    // the entry winds down.
    tmrMaintenance->stop();
    setEnabled(false);
    mCancel = true;
    // mIndex is 46 after the last entry, so it is clamped to the list's last index.
    theApp().Log(basMain::subDBFileNames.at(size_t(std::min(mIndex, int(basMain::subDBFileNames.size()) - 1))) +
                 QStringLiteral(" Maintenace was Cancelled: ") +
                 clock_.now().toString(QStringLiteral("yyyy/MM/dd H:mm:ss")));
    // A running entry ends at its next check (before a slice, before the
    // swap); its end closes the window, as an Abort does.
    if (running_) return;
    close();
  });
}

// Escape goes through closeEvent, so it cancels or unloads as the close box does.
void frmDBMaintenance::reject() { close(); }

void frmDBMaintenance::closeEvent(QCloseEvent* event) {
  // running_ only defers the close; startEntry's own close comes after the rollback and is
  // accepted.
  if (!unloaded_ && running_) {
    // Closing the window while an entry runs is a cancel: the entry ends
    // first.
    event->ignore();
    // A second close while the cancel is pending is only ignored.
    if (!mCancel) cmdCancel_Click();
    return;
  }
  // unloaded_ makes unload run once and keeps the destructor from removing the folder again.
  if (!unloaded_) trapped([this] { unload(); });
  event->accept();
}

void frmDBMaintenance::unload() {
  // Set first, so a message or removal that throws does not let closeEvent or the destructor
  // unload again.
  unloaded_ = true;
  tmrMaintenance->stop();
  if (mCancel) {
    msgbox::MsgBox(QStringLiteral("中断しました。"), msgbox::vbInformation,
                   QStringLiteral("Garnoll：データベースメンテナンス"));
    theApp().Log(QStringLiteral("中断しました。"));
    // removeRecursively below deletes the whole folder in any case.
    if (mIndex < kEntries && !mWorkFolder.isEmpty())
      store::removeDatabaseFiles(mWorkFolder + QLatin1Char('/') + fileOf(mIndex));
  }
  if (!mWorkFolder.isEmpty()) QDir(mWorkFolder).removeRecursively();
}
