// The two run windows on the offscreen platform: their controls, the start
// by themselves, the close box that only asks, and the end.
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "UpdateFixture.h"
#include "update/frmDBPrompt.h"
#include "update/frmDBUpdate.h"

using namespace updatetest;
using update::frmDBPrompt;
using update::frmDBUpdate;

// Tests the download window and the quick-data window as users meet them, each started through
// showModal. Each test queues file or real-time data on the fixture's simulator and hooks chosen
// ReadBytes calls to act on the window mid-run. Queued host answers reply to the stop prompts.
// Afterwards the tests check prompts, read and open counts, log lines and the journal.
class WindowsTest : public UpdateTest {};

TEST_F(WindowsTest, TheDownloadWindowHasItsControlsAndRunsByItself) {
  addFile("RACE", "20240102000000", {rec("RA")});
  frmDBUpdate form(nullptr, downloadDeps(sim));
  EXPECT_EQ(form.windowTitle(), "データ更新");
  EXPECT_EQ(form.size(), QSize(399, 221));
  EXPECT_EQ(form.cmdCancel->text(), "キャンセル");
  QString captionWhileRunning;
  bool visibleWhileRunning = false;
  // The hook fires during the first read, so it sees the caption and visibility the window has
  // while running, not before or after.
  sim.onCall(Call::ReadBytes, 1, [&] {
    captionWhileRunning = form.windowTitle();
    visibleWhileRunning = form.isVisible();
  });
  form.showModal();
  EXPECT_TRUE(visibleWhileRunning);
  EXPECT_EQ(captionWhileRunning, "DataLabより今週モードデータ取得");
  // The last-data label shows the file's timestamp 20240102000000 formatted as a date.
  EXPECT_EQ(form.lblLastTime->text(), "最終データ日付：2024/01/02");
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.tmrRefresh.isActive());
  // One RA record added means the run read the file through and handed it to the importer.
  EXPECT_EQ(journal.only("add"), QStringList({"RA#1 add RA7"}));
  EXPECT_EQ(prompts(), QStringList({"データ読込み完了"}));
}

TEST_F(WindowsTest, TheCloseBoxAndEscapeOnlyAskAndYesStopsBeforeTheNextRead) {
  // Four records give reads to spare, so a stop after the third read shows as a count of 3 rather
  // than 4.
  addFile("RACE", "20240102000000", {rec("RA", "1"), rec("RA", "2"), rec("RA", "3"), rec("RA", "4")});
  frmDBUpdate form(nullptr, downloadDeps(sim));
  QList<bool> stillOpen;
  // The close box on read 2 is answered No and Escape (reject) on read 3 is answered Yes. Both
  // hooks record that the window is still visible straight after the request.
  sim.onCall(Call::ReadBytes, 2, [&] {
    form.close();
    stillOpen << form.isVisible();
  });
  sim.onCall(Call::ReadBytes, 3, [&] {
    form.reject();
    stillOpen << form.isVisible();
  });
  host->answers = {msgbox::vbNo, msgbox::vbYes};
  form.showModal();
  EXPECT_EQ(stillOpen, QList<bool>({true, true}));
  EXPECT_EQ(prompts(), QStringList({"データの取得を中止しますか？", "データの取得を中止しますか？"}));
  // Three reads means the Yes on read 3 took effect before a fourth read began.
  EXPECT_EQ(sim.count(Call::ReadBytes), 3);
  EXPECT_EQ(logLines.count("データ取得のキャンセル"), 1);
  // lastTime ends at 20240101000000 rather than the file's 20240102000000, so the cancelled run
  // does not store the file's date.
  EXPECT_EQ(AE_iniPara::lastTime, "20240101000000");
}

TEST_F(WindowsTest, TheCancelButtonAsks) {
  addFile("RACE", "20240102000000", {rec("RA", "1"), rec("RA", "2")});
  frmDBUpdate form(nullptr, downloadDeps(sim));
  // Clicking cancel during the first read, with a Yes queued, allows no second read.
  sim.onCall(Call::ReadBytes, 1, [&] { form.cmdCancel->click(); });
  host->answers = {msgbox::vbYes};
  form.showModal();
  EXPECT_EQ(prompts(), QStringList({"データの取得を中止しますか？"}));
  EXPECT_EQ(sim.count(Call::ReadBytes), 1);
}

TEST_F(WindowsTest, TheQuickDataWindowShowsItsStepsAndAnEmptyKeyClosesItAtOnce) {
  sim.addRealTime("0B11", "20240105", {rec("WH")});
  update::QuickDataDeps deps;
  deps.control = &sim;
  deps.importers = fakeImporters(journal);
  deps.log = log;
  {
    frmDBPrompt form(nullptr, deps);
    EXPECT_EQ(form.windowTitle(), "速報データ取得中");
    EXPECT_EQ(form.lblInfo->text(), "速報データを取得しています。しばらくお待ちください。");
    QString statusWhileReading;
    // The status is captured during the first read. The final status, checked later, differs, so
    // the bar moves through steps.
    sim.onCall(Call::ReadBytes, 1, [&] { statusWhileReading = form.stbBar->currentMessage(); });
    form.Mode("ukpRA");
    form.Key("20240105");
    EXPECT_EQ(form.showModal(), QDialog::Accepted);
    EXPECT_EQ(statusWhileReading, "馬体重取得");
    EXPECT_EQ(form.stbBar->currentMessage(), "開催情報取得");
    EXPECT_EQ(journal.only("add"), QStringList({"WH#1 add WH7"}));
  }
  // Mode is set but Key never is, so the window rejects at once and logs the missing key.
  frmDBPrompt empty(nullptr, deps);
  empty.Mode("ukpRA");
  EXPECT_EQ(empty.showModal(), QDialog::Rejected);
  EXPECT_EQ(logLines.last(), "frmDBPromptキー未設定");
  // The count covers both windows, since sim is shared and never reset.
  EXPECT_EQ(sim.count(Call::RTOpen), 4);
}

TEST_F(WindowsTest, TheQuickDataCloseBoxAsksAndYesClosesTheRead) {
  sim.addRealTime("0B12", "20240105", {rec("RA"), rec("RA"), rec("RA")});
  update::QuickDataDeps deps;
  deps.control = &sim;
  deps.importers = fakeImporters(journal);
  deps.log = log;
  // A zero interval lets the posted close run between reads.
  deps.yieldIntervalMs = 0;
  frmDBPrompt form(nullptr, deps);
  bool stillOpen = false;
  sim.onCall(Call::ReadBytes, 2, [&] {
    // The close is posted to the event loop rather than called inside the read hook, so it is
    // handled while the read loop is yielding.
    QTimer::singleShot(0, &form, [&] {
      form.close();
      stillOpen = form.isVisible();
    });
  });
  host->answers = {msgbox::vbYes};
  form.Mode("ukpRA");
  form.Key("20240105");
  form.showModal();
  EXPECT_TRUE(stillOpen);
  // Yes ends the read after the second record and opens nothing more, and the run logs a failure.
  EXPECT_EQ(sim.count(Call::ReadBytes), 2);
  EXPECT_EQ(sim.count(Call::RTOpen), 1);
  EXPECT_EQ(logLines.last(), "データ取得の失敗");
}
