// The quick-data run over the simulator: the steps of each mode, the ends of
// a spec, a fresh importer per change of kind, and records passed on as
// their bytes.
#include "UpdateFixture.h"
#include "update/QuickDataRun.h"

using namespace updatetest;
using update::Outcome;
using update::QuickDataRun;

namespace {

// StatusView stands in for the window. It keeps every status text shown, counts yields, and runs a
// scripted action at a chosen yield, so a test can act as the user at a fixed point in the run.
struct StatusView : update::QuickDataView {
  QStringList statuses;
  int yields = 0;
  std::map<int, std::function<void()>> onYield;  // the user acting at the n-th yield
  void showStatus(const QString& text) override { statuses << text; }
  void yield() override {
    // The count is raised before the lookup, so the first yield is number 1 and onYield[2] fires
    // at the second.
    const auto action = onYield.find(++yields);
    if (action != onYield.end()) action->second();
  }
};

}  // namespace

class QuickDataRunTest : public UpdateTest {
 protected:
  StatusView view;
  std::unique_ptr<QuickDataRun> run;

  // The run of the mode and key over `control` (the fixture's simulator
  // when none).
  Outcome quick(const QString& mode, const QString& key, update::JVLink* control = nullptr) {
    update::QuickDataDeps d;
    d.control = control ? control : &sim;
    d.importers = fakeImporters(journal);
    d.clock = &clock;
    d.log = log;
    run = std::make_unique<QuickDataRun>(std::move(d), &view);
    run->Mode(mode);
    run->Key(key);
    if (!run->load()) return Outcome{Outcome::Cancelled};
    return run->startTick();
  }
  // Only the open calls, in order, each with the value it returned.
  QStringList opens() const { return sim.calls().filter("JVRTOpen"); }
};

// Each mode runs its specs in a fixed order with one status text each. Mode "0" runs no spec, yet
// still completes with the usual closing prompt.
TEST_F(QuickDataRunTest, EachModeRunsItsSpecsWithItsStatusTexts) {
  const struct {
    const char* mode;
    QStringList statuses;
    QStringList opens;
  } cases[] = {
      {"ukpRA",
       {"データ取得の開始", "レース結果取得", "馬体重取得", "データマイニング取得", "開催情報取得"},
       {"JVRTOpen(0B12,20240105)=-1", "JVRTOpen(0B11,20240105)=-1", "JVRTOpen(0B13,20240105)=-1",
        "JVRTOpen(0B14,20240105)=-1"}},
      {"ukpOD",
       {"データ取得の開始", "オッズ取得", "票数取得"},
       {"JVRTOpen(0B30,20240105)=-1", "JVRTOpen(0B20,20240105)=-1"}},
      {"0", {"データ取得の開始"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    host->shown.clear();
    view.statuses.clear();
    // A fresh simulator per case, so the opens of earlier cases are not counted again.
    update::JVLinkSimulator fresh;
    update::QuickDataDeps d;
    d.control = &fresh;
    d.importers = fakeImporters(journal);
    d.log = log;
    QuickDataRun r(std::move(d), &view);
    r.Mode(QString::fromLatin1(c.mode));
    r.Key("20240105");
    ASSERT_TRUE(r.load());
    EXPECT_EQ(r.startTick().kind, Outcome::Completed);
    EXPECT_EQ(view.statuses, c.statuses);
    EXPECT_EQ(fresh.calls().filter("JVRTOpen"), c.opens);
    // Every mode, even one with no specs, ends with the same information box and the same last log
    // line.
    EXPECT_EQ(prompts(), QStringList({"取得が終了しました｡"}));
    EXPECT_EQ(host->shown[0].title, "Garnoll：取得終了");
    EXPECT_EQ(host->shown[0].style, msgbox::vbInformation);
    EXPECT_EQ(logLines.last(), "データ取得の正常終了");
  }
}

TEST_F(QuickDataRunTest, PalletRunsTheFourRaceSpecsForEveryKey) {
  sim.addRealTime("0B11", "20240106", {rec("WH", "6")});
  quick("ukpPALLET", "20240105,20240106");
  EXPECT_EQ(view.statuses.filter("RT取得:"), QStringList({"RT取得:20240105", "RT取得:20240106"}));
  // Two keys times four specs gives 8 opens. opens()[4] is the first spec again, now under the
  // second key.
  EXPECT_EQ(opens().size(), 8);
  EXPECT_EQ(opens()[4], "JVRTOpen(0B12,20240106)=-1");
  EXPECT_EQ(run->key(), "20240106");
  // Only the WH record placed under the second key is stored.
  EXPECT_EQ(journal.only("add"), QStringList({"WH#1 add WH6"}));
}

TEST_F(QuickDataRunTest, AFailedSpecPassesOverTheRemainingSpecsAndKeys) {
  // The first open answers as the simulator does (-1, as the expected list shows), and the second
  // returns -301.
  sim.script(Call::RTOpen, {std::nullopt, -301});
  const Outcome outcome = quick("ukpPALLET", "20240105,20240106");
  EXPECT_EQ(outcome.kind, Outcome::Failed);
  // No open follows the failed one, under either key.
  EXPECT_EQ(opens(), QStringList({"JVRTOpen(0B12,20240105)=-1", "JVRTOpen(0B11,20240105)=-301"}));
  // The status of the second key still shows; its specs do not run.
  EXPECT_TRUE(view.statuses.contains("RT取得:20240106"));
  EXPECT_EQ(prompts(), QStringList({"JV-Linkへ接続失敗しました。\r\nJV-Linkからのエラーメッセージ: \r\n" +
                                    basMain::jvErrorText(-301)}));
  EXPECT_EQ(host->shown[0].title, "Garnoll：JV-Linkエラー");
  EXPECT_EQ(host->shown[0].style, msgbox::vbInformation);
  EXPECT_EQ(loggedFailure(), basMain::jvErrorText(-301));
}

TEST_F(QuickDataRunTest, MaintenanceEndsTheRunWithoutAWordAndAnInitFailureIsSaid) {
  sim.script(Call::RTOpen, {-504});
  // A -504 from the first open fails the run with no box at all. The link is closed as the last
  // call, and the error text is still logged.
  EXPECT_EQ(quick("ukpRA", "20240105").kind, Outcome::Failed);
  EXPECT_TRUE(prompts().isEmpty());
  EXPECT_EQ(sim.calls().last(), "JVClose()=0");
  EXPECT_EQ(opens().size(), 1);
  EXPECT_EQ(loggedFailure(), basMain::jvErrorText(-504));

  host->shown.clear();
  // The same fixture, now failing at Init. This failure is shown to the user and logged.
  sim.script(Call::Init, {-1});
  EXPECT_EQ(quick("ukpRA", "20240105").kind, Outcome::Failed);
  EXPECT_EQ(prompts(), QStringList({"JVLink - JVInitエラー"}));
  EXPECT_EQ(host->shown[0].title, "Garnoll：エラー");
  EXPECT_NE(logIndex("JVLink - JVInitエラー"), -1);
}

TEST_F(QuickDataRunTest, AReadErrorEndsItsSpecAndTheNextSpecRuns) {
  // The body weights still come after results that could not be read.
  for (const ReadError& c : kReadErrors) {
    SCOPED_TRACE(c.code);
    host->shown.clear();
    journal = Journal();
    update::JVLinkSimulator fresh;
    fresh.addRealTime("0B12", "20240105", {rec("RA", "1"), rec("RA", "2")});
    fresh.addRealTime("0B11", "20240105", {rec("WH", "3")});
    // The second read returns the error code, so RA1 is stored, RA2 is lost, and the 0B12 spec
    // ends. The other three specs still open, and WH3 is stored.
    fresh.script(Call::ReadBytes, {std::nullopt, c.code});
    EXPECT_EQ(quick("ukpRA", "20240105", &fresh).kind, Outcome::Completed);
    // The error box comes first with the exclamation style, then the normal completion prompt, and
    // the run still counts as Completed.
    EXPECT_EQ(prompts(), QStringList({QString::fromUtf8(c.message), "取得が終了しました｡"}));
    EXPECT_EQ(host->shown[0].title, "Garnoll：エラー");
    EXPECT_EQ(host->shown[0].style, msgbox::vbExclamation);
    EXPECT_EQ(fresh.calls().filter("JVRTOpen").size(), 4);
    EXPECT_EQ(journal.only("add"), QStringList({"RA#1 add RA1", "WH#1 add WH3"}));
    EXPECT_EQ(logLines.last(), "データ取得の正常終了");
  }
}

TEST_F(QuickDataRunTest, ACommitThatFailsIsCountedSaidAndEndsTheRunAsAFailure) {
  // The last importer's commit used to go with it, under a success message.
  const QString disk = QStringLiteral("データベースのあるディスク（/）がいっぱいです。");
  const struct {
    const char* failing;  // an earlier importer, closed at a change of kind, or the last
    int lost;
  } cases[] = {{"RA", 2}, {"SE", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    host->shown.clear();
    logLines.clear();
    journal = Journal();
    journal.failingCloses << QString::fromLatin1(c.failing);
    journal.causes[QString::fromLatin1(c.failing)] = disk;
    update::JVLinkSimulator fresh;
    fresh.addRealTime("0B12", "20240105", {rec("RA", "1"), rec("RA", "2"), rec("SE", "3")});
    fresh.addRealTime("0B11", "20240105", {rec("WH", "4")});
    // Only the first spec is opened, so WH4 is never read.
    EXPECT_EQ(quick("ukpRA", "20240105", &fresh).kind, Outcome::Failed);
    const QString failure = "データベースに書き込めなかったレコードがあります。\r\n" + disk;
    // The closing prompt joins the completion text, the count of lost records and the failure with
    // its cause.
    EXPECT_EQ(prompts(),
              QStringList(
                  {QStringLiteral("取得が終了しました｡\r\n登録できなかったレコード：%1件\r\n").arg(c.lost) + failure}));
    EXPECT_EQ(host->shown[0].style, msgbox::vbExclamation);
    EXPECT_EQ(run->failedRecords(), c.lost);
    EXPECT_EQ(loggedFailure(), failure);
    EXPECT_NE(logIndex(QStringLiteral("データベースへの書き込みの失敗: %1 %2件").arg(c.failing).arg(c.lost)), -1);
    // The data kinds after it do not run.
    EXPECT_EQ(fresh.calls().filter("JVRTOpen").size(), 1);
  }
}

TEST_F(QuickDataRunTest, AnEmptyKeyUnloadsAtOnce) {
  // An empty key makes load() refuse. Nothing is called on the simulator, nothing is shown, and
  // exactly one line is logged.
  EXPECT_EQ(quick("ukpRA", "").kind, Outcome::Cancelled);
  EXPECT_EQ(logLines, QStringList({"frmDBPromptキー未設定"}));
  EXPECT_TRUE(sim.calls().isEmpty());
  EXPECT_TRUE(prompts().isEmpty());
}

TEST_F(QuickDataRunTest, EveryChangeOfKindMakesAFreshImporterAndRecordsPassAsTheirBytes) {
  // 0xFA58 and 0x878A are one character: a decode and encode would turn the
  // first into the second. 0x5C stays a backslash byte.
  const QByteArray odd = QByteArray("RA") + "\xFA\x58\x5C" + "\r\n";
  // The records run RA, SE, RA, ZZ, SE. Each change of kind closes and releases the current
  // importer, even a change to ZZ, which has no importer. That makes two RA and two SE importers.
  sim.addRealTime("0B12", "20240105", {odd, rec("SE"), rec("RA", "2"), rec("ZZ"), rec("SE")});
  quick("ukpRA", "20240105");
  EXPECT_EQ(journal.made["RA"], 2);
  EXPECT_EQ(journal.made["SE"], 2);
  // The SE record after ZZ opens SE#2, because ZZ already ended RA#2.
  EXPECT_EQ(journal.events,
            QStringList({"RA#1 open", QString::fromLatin1("RA#1 add RA\xFA\x58\x5C"), "RA#1 close", "RA#1 released",
                         "SE#1 open", "SE#1 add SE7", "SE#1 close", "SE#1 released", "RA#2 open", "RA#2 add RA2",
                         "RA#2 close", "RA#2 released", "SE#2 open", "SE#2 add SE7", "SE#2 close", "SE#2 released"}));
  ASSERT_FALSE(journal.records.isEmpty());
  // The first record arrives byte for byte, with no text conversion on the way. Five records read,
  // less the dropped ZZ, gives the 4 in the log.
  EXPECT_EQ(journal.records[0], odd);
  // The unlisted kind is read and dropped, and not counted.
  EXPECT_NE(logIndex("\t全体処理行数:4"), -1);
}

TEST_F(QuickDataRunTest, RecordsThatCannotBeStoredAreLoggedAndCountedInTheClosingMessage) {
  sim.addRealTime("0B11", "20240105", {rec("WH", "1"), rec("WH", "2"), rec("WH", "3")});
  // The first and third adds fail. That gives two log lines, each carrying the record with its
  // line end, and a count of 2 in the closing prompt.
  journal.addResults["WH"] = {false, true, false};
  quick("ukpRA", "20240105");
  EXPECT_EQ(logLines.filter("レコード登録の失敗").size(), 2);
  EXPECT_NE(logIndex("レコード登録の失敗WH1\r\n"), -1);
  EXPECT_EQ(prompts(), QStringList({"取得が終了しました｡\r\n登録できなかったレコード：2件"}));
  EXPECT_EQ(run->failedRecords(), 2);
}

TEST_F(QuickDataRunTest, FileSwitchesAndDownloadWaitsAreLoggedOncePerRun) {
  sim.addRealTime("0B12", "20240105", {rec("RA")});
  // The two -3 answers give a single log line. -7 is logged with its own value as a return code
  // the run does not know.
  sim.script(Call::ReadBytes, {-3, -3, std::nullopt, -1, -1, -7});
  EXPECT_EQ(quick("ukpRA", "20240105").kind, Outcome::Completed);
  EXPECT_EQ(logLines.count("ダウンロード中"), 1);
  EXPECT_EQ(logLines.filter("ファイル切り替わり").size(), 2);  // the scripted pair, then the real one
  EXPECT_NE(logIndex("不明なリターンコード-7"), -1);
}

TEST_F(QuickDataRunTest, TheCloseRequestAsksAndYesStopsTheRun) {
  sim.addRealTime("0B12", "20240105", {rec("RA"), rec("RA"), rec("RA")});
  // The clock's step makes every read reach a yield.
  clock.steadyStep = 100;  // every read lets the window messages through
  view.onYield[2] = [&] { run->closeRequest(); };
  view.onYield[3] = [&] { run->closeRequest(); };
  // The answers are used in order: No at the second yield lets the run go on, and Yes at the third
  // stops it.
  host->answers = {msgbox::vbNo, msgbox::vbYes};
  const Outcome outcome = quick("ukpRA", "20240105");
  EXPECT_EQ(outcome.kind, Outcome::Cancelled);
  EXPECT_EQ(prompts(), QStringList({"データの取得を中止しますか？", "データの取得を中止しますか？"}));
  EXPECT_EQ(host->shown[1].title, "Garnoll：データ取得中止の確認");
  // Two reads, one open and one close: the run stops right after the second request, and the
  // cancellation is logged only once.
  EXPECT_EQ(sim.count(Call::ReadBytes), 2);
  EXPECT_EQ(sim.calls().filter("JVClose").size(), 1);
  EXPECT_EQ(opens().size(), 1);
  EXPECT_EQ(logLines.count("データ取得のキャンセル"), 1);
  EXPECT_EQ(logLines.last(), "データ取得の失敗");
  // The importer current at the cancel is closed, so that a commit it
  // cannot make is known, and released.
  EXPECT_EQ(journal.events.mid(journal.events.size() - 2), QStringList({"RA#1 close", "RA#1 released"}));
}
