// The maintenance window: a whole run over the store, its captions and
// trace lines, the elapsed time, cancelling, held files and failed copies.
#include <sqlite3.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <optional>

#include "StoreFixture.h"
#include "store/frmDBMaintenance.h"
#include "support/ActingHost.h"
#include "support/OtherProgram.h"
#include "support/TableFiles.h"

namespace {

// Gives the inode of the file at `path`, or 0 when stat fails; the tests compare inodes before and
// after a run to tell a file swapped for a new one (new inode) from one left in place. A file
// missing both times gives 0 twice, which compares equal.
ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// These entries are made by clsCreateMDB rather than tablefiles::make, and the complete run checks
// their bytes afterwards, so the run must leave these three files exactly as they were.
const QStringList kKeptAsTheyAre = {"RAKaiSel", "HASSOU_CHANGE", "COURSE_CHANGE"};

}  // namespace

// Each test sends message boxes to `acting`, whose `answers` and `onShow` script the replies. The
// destructor clears the static slice observer first, because a lambda left there would still
// capture the locals of a test that has ended.
class MaintenanceTest : public StoreTest {
 protected:
  ActingHost acting;
  double seconds = 0;
  // The fixed wall time the window reads; its digits down to the minute are the ones in the name
  // `workFolder()` returns, which the same-minute test checks against the window's own choice.
  QDateTime now{QDate(2025, 3, 9), QTime(14, 5, 30)};

  MaintenanceTest() {
    msgbox::setHost(&acting);
    basMain::initSubDBNames();
    // The store's folder must exist before a test makes table files in it.
    QDir().mkpath(store::dataDBFolder());
  }
  ~MaintenanceTest() override {
    frmDBMaintenance::setSliceObserver(nullptr);
    msgbox::setHost(&host.get());
  }

  frmDBMaintenance::Clock clock() {
    // Both lambdas read the fixture's members on each call, so a test can change `now` or
    // `seconds` between ticks. The window therefore must not outlive the fixture.
    return {[this] { return now; }, [this] { return seconds; }};
  }
  // A window as the command opens it, its timer left to the test.
  std::unique_ptr<frmDBMaintenance> window() {
    auto w = std::make_unique<frmDBMaintenance>(clock());
    // Two rows per slice splits even a small file into several slices, which gives the slice
    // observer several turns inside one entry (the cancel test relies on a second slice of a
    // 10-row file).
    w->sliceRows = 2;
    w->show();
    return w;
  }
  QString workFolder() const { return folder.file("UK202503091405"); }
  // An empty dataDB and no box shown yet: the next round of a test.
  void startAfresh() {
    // Removing and remaking the folder keeps one loop round from seeing another's files. The trace
    // log lies outside it and is kept, which is why later rounds count lines from earlier ones.
    QDir(store::dataDBFolder()).removeRecursively();
    QDir().mkpath(store::dataDBFolder());
    acting.shown.clear();
  }

  // Every table file of the store, those of the run with `rows` rows each.
  void makeStore(int rows) {
    for (const QString& entry : store::creationList()) {
      if (kKeptAsTheyAre.contains(entry))
        clsCreateMDB().createTableFile(entry);
      else
        tablefiles::make(entry, rows);
    }
  }
  QStringList traceLines(const QString& part) const {
    // The trace log separates its lines with CRLF; `filter` keeps every line that contains `part`.
    return QString::fromUtf8(folder.read("trace.log")).split("\r\n").filter(part);
  }
  // Ticks until the window has gone past entry `k`.
  static void runPast(frmDBMaintenance& w, int k) {
    // The guard stops after 200 ticks, so a window that stops advancing ends the loop instead of
    // hanging, and the caller's check on `index()` then fails.
    for (int guard = 0; w.index() <= k && guard < 200; ++guard) w.tmrMaintenance_Timer();
  }
};

TEST_F(MaintenanceTest, ACompleteRunRebuildsTheFortySixFilesAndClosesSilently) {
  makeStore(5);
  QHash<QString, QString> shapes, rows;
  QHash<QString, QByteArray> kept;
  for (const QString& entry : store::creationList()) {
    const QString path = store::tableFilePath(entry);
    shapes[entry] = tablefiles::shape(path, store::tableOfEntry(entry));
    rows[entry] = tablefiles::rows(path, store::tableOfEntry(entry)).join('\n');
    if (kKeptAsTheyAre.contains(entry)) kept[entry] = tablefiles::bytes(path);
  }
  // After the run RACE must have a new inode, meaning the rebuilt copy replaced the old file
  // instead of being written over it.
  const ino_t raceBefore = inodeOf(store::tableFilePath("RACE"));

  auto w = window();
  EXPECT_EQ(w->windowTitle(), "DBメンテナンス");
  EXPECT_EQ(w->lblTime->text(), "経過時間: 0:00:00");
  EXPECT_EQ(w->cmdCancel->text(), "キャンセル");
  EXPECT_EQ(w->prgBar[0]->maximum(), 45);
  // The first tick handles entry 0 only; the captions count from 0 out of 45, for the 46 entries 0
  // to 45.
  w->tmrMaintenance_Timer();
  EXPECT_EQ(w->lblInfo[0]->text(), "subBANUSI.mdb (0/45)");
  EXPECT_EQ(w->lblInfo[1]->text(), "BANUSIテーブルインデックスを作成しました。");
  EXPECT_EQ(w->prgBar[1]->maximum(), 1);
  EXPECT_EQ(w->prgBar[1]->value(), 0);
  runPast(*w, 45);
  ASSERT_EQ(w->index(), 46);
  EXPECT_EQ(w->lblInfo[0]->text(), "subUMA_RACE_B.mdb (45/45)");
  EXPECT_EQ(w->prgBar[0]->value(), 45);
  EXPECT_EQ(w->prgBar[1]->maximum(), 46);
  EXPECT_EQ(w->prgBar[1]->value(), 45);
  EXPECT_TRUE(w->isVisible());
  // Once the index has passed the last entry, one more tick closes the window without a box and
  // removes the work folder.
  w->tmrMaintenance_Timer();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(acting.shown.empty());
  EXPECT_FALSE(QFileInfo::exists(workFolder()));

  for (const QString& entry : store::creationList()) {
    SCOPED_TRACE(entry.toStdString());
    const QString path = store::tableFilePath(entry);
    EXPECT_EQ(tablefiles::shape(path, store::tableOfEntry(entry)), shapes[entry]);
    EXPECT_EQ(tablefiles::rows(path, store::tableOfEntry(entry)).join('\n'), rows[entry]);
    if (kKeptAsTheyAre.contains(entry)) {
      EXPECT_EQ(tablefiles::bytes(path), kept[entry]);
    }
  }
  EXPECT_NE(inodeOf(store::tableFilePath("RACE")), raceBefore);
  const QStringList started = traceLines(" Connection's execution initiated: ");
  // Each of the 46 entries logs one start line, one completion line and one close line.
  ASSERT_EQ(started.size(), 46);
  EXPECT_TRUE(started.first().contains("subBANUSI.mdb Connection's execution initiated: 2025/03/09 14:05:30"));
  EXPECT_TRUE(started.last().contains("subUMA_RACE_B.mdb"));
  EXPECT_TRUE(started.filter("subODDS_SANREN9.mdb").size() == 1);
  EXPECT_EQ(traceLines(" Connection's execution completed: ").size(), 46);
  EXPECT_EQ(traceLines(" Connection's connection closed: ").size(), 46);
  EXPECT_TRUE(errorLines().isEmpty());

  // A second opening is a new run from the first entry.
  auto again = window();
  // The index belongs to each window, so a new window begins again at entry 0.
  EXPECT_EQ(again->index(), 0);
  again->tmrMaintenance_Timer();
  EXPECT_EQ(again->lblInfo[0]->text(), "subBANUSI.mdb (0/45)");
  EXPECT_EQ(again->index(), 1);
}

TEST_F(MaintenanceTest, TheElapsedTimeCountsWholeSecondsFromTheOpening) {
  // No store: every tick tries the first entry again and logs why it cannot.
  seconds = 100;
  auto w = window();
  const struct {
    double at;
    const char* shown;
  } ticks[] = {{159, "経過時間: 0:00:59"},   {160, "経過時間: 0:01:00"},   {3700, "経過時間: 1:00:00"},
               {158.5, "経過時間: 0:00:58"}, {159.5, "経過時間: 0:01:00"}, {36100.4, "経過時間: 10:00:00"}};
  for (const auto& t : ticks) {
    seconds = t.at;
    w->tmrMaintenance_Timer();
    EXPECT_EQ(w->lblTime->text(), QString::fromUtf8(t.shown)) << t.at;
  }
  EXPECT_EQ(w->index(), 0);
  // Without a store no tick gets past entry 0, and each of the six ticks logs one error line.
  EXPECT_EQ(errorLines().size(), 6);
}

TEST_F(MaintenanceTest, AWorkFolderOfTheSameMinuteIsEmptiedAndUsed) {
  // Files left in a work folder with the same minute's name must be deleted when the window opens,
  // and the window must then use that folder.
  folder.write("UK202503091405/subRACE.mdb", "left over");
  folder.write("UK202503091405/notes.txt", "x");
  auto w = window();
  EXPECT_EQ(QDir(w->workFolder()).canonicalPath(), QDir(workFolder()).canonicalPath());
  EXPECT_TRUE(QDir(workFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(MaintenanceTest, ACancelDuringACopyStopsItAndKeepsEveryOldFile) {
  // The cancel button, and the window's close box.
  for (const bool byCloseBox : {false, true}) {
    SCOPED_TRACE(byCloseBox);
    startAfresh();
    tablefiles::make("BANUSI", 10);
    const QByteArray before = tablefiles::bytes(store::tableFilePath("BANUSI"));
    auto w = window();
    int slices = 0;
    // The observer is static and is called with the entry index at each slice. Counting only entry
    // 0's slices, it cancels at the second, in the middle of the copy.
    frmDBMaintenance::setSliceObserver([&](int entry) {
      // `close()` returns bool while `click()` returns void; the cast gives both branches of the
      // conditional the same type.
      if (entry == 0 && ++slices == 2) byCloseBox ? (void)w->close() : w->cmdCancel->click();
    });
    w->tmrMaintenance_Timer();
    EXPECT_EQ(slices, 2);
    EXPECT_FALSE(w->isVisible());
    // Because of the cancel, the tick returns with the window hidden, a single box shown, BANUSI's
    // bytes untouched and the work folder gone.
    EXPECT_EQ(acting.prompts(), QStringList({"中断しました。"}));
    EXPECT_EQ(acting.shown[0].title, "Garnoll：データベースメンテナンス");
    EXPECT_EQ(tablefiles::bytes(store::tableFilePath("BANUSI")), before);
    EXPECT_FALSE(QFileInfo::exists(workFolder()));
    // One line per cancel; the trace log keeps the first round's.
    EXPECT_EQ(traceLines("subBANUSI.mdb Maintenace was Cancelled: ").size(), byCloseBox ? 2 : 1);
  }
}

TEST_F(MaintenanceTest, AnOldFileHeldOpenAsksWhatToDo) {
  const struct {
    int answer;
    bool swapped;
    bool runGoesOn;
  } cases[] = {{msgbox::vbRetry, true, true}, {msgbox::vbIgnore, false, true}, {msgbox::vbAbort, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    QFile::remove(store::tableFilePath("BANUSI"));
    const QString path = tablefiles::make("BANUSI", 4);
    const QStringList rows = tablefiles::rows(path, "BANUSI");
    const ino_t before = inodeOf(path);
    // The holder is kept in a unique_ptr so that `onShow` can drop it while the box is up, which
    // makes Retry succeed in that case.
    auto holder = std::make_unique<db::Connection>();
    holder->open(path);
    holder->beginTrans();
    // A read inside the open transaction keeps the file held, so the window cannot replace it and
    // shows its box.
    holder->scalar("SELECT COUNT(*) FROM BANUSI");
    acting.shown.clear();
    acting.answers = {c.answer};
    acting.onShow = [&] {
      if (c.answer == msgbox::vbRetry) holder.reset();
    };
    auto w = window();
    w->tmrMaintenance_Timer();
    // Dropping the holder for Ignore and Abort lets the row check below and the next round's
    // remove work.
    holder.reset();
    ASSERT_GE(acting.shown.size(), 1u);
    EXPECT_EQ(acting.shown[0].prompt, "データベースに書き込めません");
    EXPECT_EQ(acting.shown[0].title, "Garnoll：最適化エラー");
    EXPECT_EQ(acting.shown[0].style, msgbox::vbCritical | msgbox::vbAbortRetryIgnore);
    // Only Retry swaps the file; Ignore keeps the old one and goes on, while Abort also hides the
    // window and shows a second box.
    EXPECT_EQ(inodeOf(path) != before, c.swapped);
    EXPECT_EQ(tablefiles::rows(path, "BANUSI"), rows);
    EXPECT_EQ(w->isVisible(), c.runGoesOn);
    EXPECT_EQ(w->index(), 1);
    if (c.runGoesOn) {
      EXPECT_EQ(acting.shown.size(), 1u);
      EXPECT_TRUE(QDir(workFolder()).entryList(QDir::Files).isEmpty());
    } else {
      EXPECT_EQ(acting.prompts().mid(1), QStringList({"中断しました。"}));
      EXPECT_FALSE(QFileInfo::exists(workFolder()));
    }
  }
}

TEST_F(MaintenanceTest, AnOldFileAnotherProgramReadsIsHeldUntilItLetsGo) {
  const QString path = tablefiles::make("BANUSI", 4);
  const QByteArray before = tablefiles::bytes(path);
  const QStringList rows = tablefiles::rows(path, "BANUSI");
  // Another process holds the file for reading; `fileHeld` must report it while it holds.
  OtherProgram other(path);
  ASSERT_TRUE(other.holds());
  EXPECT_TRUE(store::fileHeld(path));

  // Ignore keeps the file the other program reads.
  acting.answers = {msgbox::vbIgnore};
  // This window is destroyed at the end of the statement, before the Retry round opens its own.
  window()->tmrMaintenance_Timer();
  EXPECT_EQ(acting.prompts(), QStringList({"データベースに書き込めません"}));
  EXPECT_TRUE(tablefiles::bytes(path) == before);

  // Retry once it has let go replaces it.
  acting.shown.clear();
  acting.answers = {msgbox::vbRetry};
  // The other program lets go while the box is up, so the Retry that follows finds the file free
  // and replaces it.
  acting.onShow = [&] { other.letGo(); };
  const ino_t inode = inodeOf(path);
  auto w = window();
  w->tmrMaintenance_Timer();
  EXPECT_EQ(acting.prompts(), QStringList({"データベースに書き込めません"}));
  EXPECT_EQ(w->index(), 1);
  EXPECT_NE(inodeOf(path), inode);
  EXPECT_EQ(tablefiles::rows(path, "BANUSI"), rows);
  EXPECT_FALSE(store::fileHeld(path));
}

TEST_F(MaintenanceTest, AnOldFileAnotherProgramReadsBrieflyIsWaitedFor) {
  const QString path = tablefiles::make("BANUSI", 4);
  const QStringList rows = tablefiles::rows(path, "BANUSI");
  {
    OtherProgram other(path, 100);
    ASSERT_TRUE(other.holds());
    // With 100 as its second argument the other program's hold ends by itself: `fileHeld` waits
    // for it and reports false, and `wasWaitedFor` confirms the wait.
    EXPECT_FALSE(store::fileHeld(path));
    EXPECT_TRUE(other.wasWaitedFor());
  }

  const ino_t inode = inodeOf(path);
  OtherProgram other(path, 100);
  ASSERT_TRUE(other.holds());
  auto w = window();
  w->tmrMaintenance_Timer();
  EXPECT_TRUE(acting.prompts().isEmpty()) << acting.prompts().join(u'|').toStdString();
  EXPECT_TRUE(other.wasWaitedFor());
  EXPECT_EQ(w->index(), 1);
  EXPECT_NE(inodeOf(path), inode);
  EXPECT_EQ(tablefiles::rows(path, "BANUSI"), rows);
}

TEST_F(MaintenanceTest, ACancelWhileTheIndexesAreMadeWaitsForThemAndKeepsEveryOldFile) {
  // The cancel button, and the window's close box, clicked while the window
  // has its turn in the middle of the index step.
  for (const bool byCloseBox : {false, true}) {
    SCOPED_TRACE(byCloseBox);
    startAfresh();
    const QString banusi = tablefiles::make("BANUSI", 3000);
    const QString bataijyu = tablefiles::make("BATAIJYU", 2);
    const QByteArray banusiBefore = tablefiles::bytes(banusi), bataijyuBefore = tablefiles::bytes(bataijyu);
    // As the program opens it: it deletes itself once closed.
    auto* opened = new frmDBMaintenance(clock());
    opened->setAttribute(Qt::WA_DeleteOnClose);
    // 3000 rows in slices of 1000 make the index step take several turns, which leaves room for a
    // click queued in one turn to arrive in a later one.
    opened->sliceRows = 1000;
    opened->statementTurnMs = 0;
    opened->show();
    const QPointer<frmDBMaintenance> w(opened);
    int indexTurns = 0;
    frmDBMaintenance::setSliceObserver([&](int) {
      if (!w || !w->lblInfo[1]->text().endsWith("テーブルインデックスを作成中です。")) return;
      // The click reaches the window as an event of its next turn.
      if (++indexTurns == 1)
        QMetaObject::invokeMethod(
            w, [&] { byCloseBox ? (void)w->close() : w->cmdCancel->click(); }, Qt::QueuedConnection);
    });
    opened->tmrMaintenance_Timer();
    // The observer is cleared before the window can be deleted, so it is never called with a
    // dangling window.
    frmDBMaintenance::setSliceObserver(nullptr);

    // At least three index turns show that the window went on with the index step after the click
    // was queued instead of stopping at once.
    EXPECT_GE(indexTurns, 3);
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(acting.prompts(), QStringList({"中断しました。"}));
    EXPECT_EQ(acting.shown[0].title, "Garnoll：データベースメンテナンス");
    EXPECT_TRUE(tablefiles::bytes(banusi) == banusiBefore);
    EXPECT_TRUE(tablefiles::bytes(bataijyu) == bataijyuBefore);
    EXPECT_FALSE(QFileInfo::exists(workFolder()));
    EXPECT_TRUE(errorLines().isEmpty());
    // Deferred deletions are handled only here, which keeps the closed window alive for the checks
    // above and lets this line confirm that it did delete itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
  }
}

TEST_F(MaintenanceTest, AFailedCopyKeepsTheOldFileSaysWhyAndTheRunGoesOn) {
  const struct {
    const char* name;
    // Each fault runs once, at the first slice of entry 0: two throw a DbError with an SQLite
    // code, and the third changes the old file through a connection of its own.
    std::function<void(const QString& old)> fault;  // at the first slice of entry 0
    QStringList boxes;
    const char* caption;
    const char* logged;
  } cases[] = {
      {"full disk",
       [](const QString&) { throw db::DbError(db::kErrProvider, "database or disk is full", SQLITE_FULL); },
       {"ディスクの空き容量が不足しています。"},
       "subBANUSI.mdb (0/45): ディスクスペースエラー",
       "Error -2147467259; database or disk is full"},
      {"other error",
       [](const QString&) { throw db::DbError(db::kErrProvider, "disk I/O error", SQLITE_IOERR); },
       {},
       "subBANUSI.mdb (0/45): エラーがありました。",
       "Error -2147467259; disk I/O error"},
      // Someone writes the old file while it is being copied: the copy
      // would lose that row.
      {"old file written meanwhile",
       [](const QString& old) {
         db::Connection other;
         other.open(old);
         // The UPDATE sets every row, so all six rows of BANUSI carry the new name afterwards.
         other.execute("UPDATE BANUSI SET BanusiName = 'changed'");
       },
       {},
       "subBANUSI.mdb (0/45): エラーがありました。",
       "がコピー中に変更されたため、置き換えませんでした。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startAfresh();
    const QString old = tablefiles::make("BANUSI", 6);
    tablefiles::make("BATAIJYU", 2);
    bool faulted = false;
    frmDBMaintenance::setSliceObserver([&](int entry) {
      // `faulted` restricts the fault to a single slice, so later slices and the next entry run
      // normally.
      if (entry != 0 || faulted) return;
      faulted = true;
      c.fault(old);
    });
    const QByteArray before = tablefiles::bytes(old);
    auto w = window();
    w->tmrMaintenance_Timer();
    EXPECT_EQ(acting.prompts(), c.boxes);
    if (!c.boxes.isEmpty()) {
      EXPECT_EQ(acting.shown[0].title, "Garnoll：ディスクスペースエラー");
    }
    EXPECT_EQ(w->lblInfo[0]->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(w->lblInfo[1]->text(), "BANUSIテーブルインデックスの作成をスキップします。");
    EXPECT_EQ(traceLines(QString::fromUtf8(c.logged)).size(), 1);
    // Unchanged bytes are checked only in the "other error" case: the full-disk case has a box and
    // the third case changed the file itself.
    if (c.boxes.isEmpty() && QString::fromUtf8(c.name) != "old file written meanwhile") {
      EXPECT_EQ(tablefiles::bytes(old), before);
    }
    EXPECT_TRUE(QDir(workFolder()).entryList(QDir::Files).isEmpty());
    // The next entry runs.
    w->tmrMaintenance_Timer();
    EXPECT_EQ(w->lblInfo[0]->text(), "subBATAIJYU.mdb (1/45)");
    EXPECT_EQ(w->lblInfo[1]->text(), "BATAIJYUテーブルインデックスを作成しました。");
  }
  // The row written meanwhile is still there.
  EXPECT_EQ(tablefiles::rows(store::tableFilePath("BANUSI"), "BANUSI").filter("changed").size(), 6);
}

TEST_F(MaintenanceTest, ACopyWhoseKeyCannotBeIndexedIsDiscarded) {
  // Going by the traced UNIQUE failure, the copy of this file cannot get its key's index; the
  // window must discard the copy, keep the old bytes, show no box and go on to entry 1.
  const QString old = tablefiles::make("BANUSI", 6, false, true);
  const QByteArray before = tablefiles::bytes(old);
  auto w = window();
  w->tmrMaintenance_Timer();
  EXPECT_TRUE(acting.shown.empty());
  EXPECT_EQ(w->lblInfo[0]->text(), "subBANUSI.mdb (0/45): エラーがありました。");
  EXPECT_EQ(w->lblInfo[1]->text(), "BANUSIテーブルインデックスの作成をスキップします。");
  EXPECT_EQ(traceLines("Error -2147217887; UNIQUE constraint failed: BANUSI.BanusiCode").size(), 1);
  EXPECT_EQ(tablefiles::bytes(old), before);
  EXPECT_EQ(w->index(), 1);
}

TEST_F(MaintenanceTest, AnApplicationFolderWithAnApostropheWorks) {
  const QString home = folder.path();
  const QString odd = home + "Tom's racing/";
  QDir().mkpath(odd + "dataDB");
  ZB_function::appPath = odd;
  const QString old = tablefiles::make("BANUSI", 3);
  const ino_t before = inodeOf(old);
  {
    // The scope destroys the window before the checks on the replaced file and the work folder.
    auto w = window();
    w->tmrMaintenance_Timer();
    EXPECT_EQ(w->index(), 1);
    EXPECT_EQ(w->lblInfo[1]->text(), "BANUSIテーブルインデックスを作成しました。");
  }
  EXPECT_NE(inodeOf(old), before);
  EXPECT_EQ(tablefiles::rows(old, "BANUSI").size(), 3);
  EXPECT_FALSE(QFileInfo::exists(odd + "UK202503091405"));
  // The fixture's helpers use `folder`, so the application path is put back for them.
  ZB_function::appPath = home;
}
