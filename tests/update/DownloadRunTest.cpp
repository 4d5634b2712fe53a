// The download-and-import run over the simulator, with importers that keep a
// journal: the open, the reading, the ends, the resume, kinds and importers,
// damaged files, failed records, the cancel and the trace lines.
#include <QRegularExpression>

#include "UpdateFixture.h"
#include "platform/Vb.h"
#include "update/DownloadRun.h"

using namespace updatetest;
using update::DownloadRun;
using update::Outcome;

namespace {

// The settings file written before each test. Tests compare its bytes with these to show a run
// wrote nothing, and its LastTime is where the open call starts.
const QByteArray kMoskel =
    "[graph]\r\niniGraph(0)=true\r\n[Van]\r\nLastTime=20240101000000\r\nKakeritu=0.3\r\n[site]\r\nreadSite=1\r\n";

// Records each view call in order. hideWindow notes how many boxes have been shown so far, so a
// test can tell whether a message came before the hide.
struct RecordingView : update::DownloadView {
  QStringList events;
  msgbox::ScriptedHost* host = nullptr;
  void setCaption(const QString& text) override { events << QStringLiteral("caption ") + text; }
  void showLastTime(const QString& text) override { events << QStringLiteral("last ") + text; }
  void hideWindow() override { events << QStringLiteral("hide after %1 messages").arg(host->shown.size()); }
  void setRefreshTimer(bool on) override { events << (on ? QStringLiteral("timer on") : QStringLiteral("timer off")); }
};

// Settings that note when the last download time is written.
struct JournalSettings : update::RunSettings {
  Journal* journal = nullptr;
  bool writeLastTime(const QString& value) override {
    journal->events << QStringLiteral("LastTime ") + value;
    return RunSettings::writeLastTime(value);
  }
};

}  // namespace

class DownloadRunTest : public UpdateTest {
 protected:
  RecordingView view;
  std::unique_ptr<DownloadRun> run;

  DownloadRunTest() {
    folder.write("Moskel.ini", kMoskel);
    view.host = &host.get();
  }

  update::DownloadDeps deps() { return downloadDeps(sim); }
  // The run is kept in run so that callbacks fired during reads can reach it, as the status checks
  // and cancel clicks do.
  Outcome download(update::DownloadDeps d) {
    run = std::make_unique<DownloadRun>(std::move(d), &view);
    run->load();
    return run->startTick();
  }
  Outcome download() { return download(deps()); }

  // The digits after LastTime= in the settings file as it now stands; empty if the key is gone.
  QString moskelLastTime() {
    const QRegularExpression re(QStringLiteral("LastTime=(\\d*)"));
    return re.match(QString::fromLatin1(folder.read("Moskel.ini"))).captured(1);
  }
  // Only the importers' add events, in order.
  QStringList adds() const { return journal.only(QStringLiteral("add")); }
};

TEST_F(DownloadRunTest, OpensTheDataSpecFromTheLastTimeAndShowsTheLastDataDate) {
  addFile("RACE", "20240102000000", {rec("RA")});
  download();
  const QStringList calls = sim.calls();
  ASSERT_GE(calls.size(), 2);
  EXPECT_EQ(calls[0], "JVInit(QX517204/QY093716/Murasvek/Ver.2.20)=0");
  // The open starts from the settings' LastTime with option 2.
  EXPECT_EQ(calls[1], "JVOpen(TOKURACETCOVRCOV,20240101000000,2)=0");
  // The view first shows the date from the settings, then, after the read, the date of the file
  // just read.
  EXPECT_EQ(view.events.mid(0, 2),
            QStringList({"last 最終データ日付：2024/01/01", "caption DataLabより今週モードデータ取得"}));
  EXPECT_TRUE(view.events.contains("last 最終データ日付：2024/01/02"));
}

TEST_F(DownloadRunTest, InitFailureShowsItsMessageAndOpensNothing) {
  // The init call returns -303.
  sim.script(Call::Init, {-303});
  const Outcome outcome = download();
  EXPECT_EQ(outcome.kind, Outcome::Failed);
  EXPECT_EQ(prompts(), QStringList({"JVLink - JVInitエラー"}));
  EXPECT_EQ(host->shown[0].title, "Garnoll：JVLinkエラー");
  EXPECT_EQ(host->shown[0].style, msgbox::vbExclamation);
  EXPECT_EQ(sim.count(Call::Open), 0);
  EXPECT_NE(logIndex("JVLink - JVInitエラー"), -1);
  // The failure logged is the text for the same code.
  EXPECT_EQ(loggedFailure(), basMain::jvErrorText(-303));
}

TEST_F(DownloadRunTest, NothingNewerSaysUpToDateAndLeavesMoskelIniByteIdentical) {
  // Older than LastTime, so there is nothing to fetch.
  addFile("RACE", "20231231000000", {rec("RA")});
  const Outcome outcome = download();
  EXPECT_EQ(outcome.kind, Outcome::UpToDate);
  EXPECT_EQ(prompts(), QStringList({"データは最新です。"}));
  EXPECT_EQ(host->shown[0].title, "Garnoll：データ最新");
  EXPECT_EQ(host->shown[0].style, msgbox::vbInformation);
  EXPECT_EQ(sim.calls().last(), "JVClose()=0");
  // Byte-for-byte equal: the settings file was not rewritten.
  EXPECT_EQ(folder.read("Moskel.ini"), kMoskel);
  EXPECT_EQ(AE_iniPara::lastTime, "20240101000000");
  EXPECT_EQ(logLines.last(), "データ取得の正常終了");
}

TEST_F(DownloadRunTest, OpenFailuresShowTheConnectionMessageWithTheServiceText) {
  // The service's maintenance (-504) closes the read without a word; its
  // text goes to the trace log only.
  for (const int code : {-301, -504, -111}) {
    SCOPED_TRACE(code);
    host->shown.clear();
    logLines.clear();
    // A fresh simulator per code, so each case starts with only its own scripted open.
    update::JVLinkSimulator fresh;
    fresh.script(Call::Open, {code});
    update::DownloadDeps d = deps();
    d.control = &fresh;
    const Outcome outcome = download(std::move(d));
    EXPECT_EQ(outcome.kind, Outcome::Failed);
    // The outcome carries the error text for the code, and the read is closed in every case.
    EXPECT_EQ(outcome.error, basMain::jvErrorText(code));
    EXPECT_EQ(fresh.calls().last(), "JVClose()=0");
    EXPECT_EQ(loggedFailure(), basMain::jvErrorText(code));
    if (code == -504) {
      EXPECT_TRUE(prompts().isEmpty());
      continue;
    }
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_EQ(prompts()[0],
              "JV-Linkへ接続失敗しました。\r\nJV-Linkからのエラーメッセージ: \r\n" + basMain::jvErrorText(code));
    EXPECT_EQ(host->shown[0].title, "Garnoll：JV-Linkエラー");
    EXPECT_EQ(host->shown[0].style, msgbox::vbInformation);
  }
}

TEST_F(DownloadRunTest, ReadCountZeroReadsNothingAndKeepsTheLastTime) {
  sim.script(Call::Open, {0});  // opened, with nothing to read
  const Outcome outcome = download();
  EXPECT_EQ(outcome.kind, Outcome::UpToDate);
  EXPECT_EQ(sim.count(Call::ReadBytes), 0);
  EXPECT_EQ(prompts(), QStringList({"m_TotalReadFilesizeが0以下です。"}));
  EXPECT_EQ(folder.read("Moskel.ini"), kMoskel);
  EXPECT_EQ(logIndex("すべてのデータ読み込み処理を終了しました"), -1);
}

TEST_F(DownloadRunTest, ATotalSizeBelowOneKilobyteEndsUnread) {
  // A file with no records.
  addFile("RACE", "20240102000000", {});
  const Outcome outcome = download();
  EXPECT_EQ(outcome.kind, Outcome::UpToDate);
  EXPECT_EQ(sim.count(Call::ReadBytes), 0);
  EXPECT_EQ(prompts(), QStringList({"m_TotalReadFilesizeが0以下です。"}));
  // This box carries the default title.
  EXPECT_EQ(host->shown[0].title, msgbox::defaultTitle());
  EXPECT_EQ(sim.calls().last(), "JVClose()=0");
}

TEST_F(DownloadRunTest, ACompleteReadImportsEveryFileAndKeepsTheLastFileTimeStamp) {
  addFile("RACE", "20240102000000", {rec("UM", "1")});
  addFile("RACE", "20240103000000", {rec("KS", "2")});
  // The third file holds three records of two kinds.
  addFile("RACE", "20240104000000", {rec("RA", "3"), rec("SE", "4"), rec("SE", "5")});
  JournalSettings settings;
  settings.journal = &journal;
  update::DownloadDeps d = deps();
  d.settings = &settings;
  const Outcome outcome = download(std::move(d));

  EXPECT_EQ(outcome.kind, Outcome::Completed);
  EXPECT_EQ(adds(), QStringList({"UM#1 add UM1", "KS#1 add KS2", "RA#1 add RA3", "SE#1 add SE4", "SE#1 add SE5"}));
  QByteArray expected = kMoskel;
  // Only the LastTime line changes, to the last file's stamp.
  expected.replace("LastTime=20240101000000", "LastTime=20240104000000");
  EXPECT_EQ(folder.read("Moskel.ini"), expected);
  EXPECT_EQ(AE_iniPara::lastTime, "20240104000000");
  // What the last importer holds is committed before the new time is kept,
  // and every importer is released when the run ends.
  const int written = static_cast<int>(journal.events.indexOf("LastTime 20240104000000"));
  // Greater than zero so that the event before it can be read.
  ASSERT_GT(written, 0);
  EXPECT_EQ(journal.events[written - 1], "SE#1 close");
  EXPECT_EQ(journal.only("released").size(), 12);  // every object the source made
  EXPECT_GT(journal.events.indexOf("SE#1 released"), written);
  // The completion message comes after the window is hidden, and only then.
  EXPECT_EQ(prompts(), QStringList({"データ読込み完了"}));
  // No boxes had been shown at the hide, and the completion box is the only one.
  EXPECT_TRUE(view.events.contains("hide after 0 messages"));
  EXPECT_EQ(logLines.last(), "データ取得の正常終了");
}

TEST_F(DownloadRunTest, AnImporterThatCannotCommitKeepsTheLastTime) {
  // Wherever the lost commit happens (at a change of kind, a change of file,
  // or the end of the read), the records it held must be fetched again.
  const QString disk = QStringLiteral("データベースのあるディスク（/）がいっぱいです。");
  // Each case names the kind whose close fails and how many records the box counts as lost.
  const struct {
    const char* failing;
    int lost;
  } cases[] = {{"UM", 1}, {"KS", 2}, {"SE", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    update::JVLinkSimulator fresh;
    // Four records over three files. The KS importer takes records from the first two files.
    fresh.addFile(stored("RACE", "20240102000000", {rec("UM", "1"), rec("KS", "2")}));
    fresh.addFile(stored("RACE", "20240103000000", {rec("KS", "3")}));
    fresh.addFile(stored("RACE", "20240104000000", {rec("SE", "4")}));
    Journal lost;
    lost.failingCloses << QString::fromLatin1(c.failing);
    lost.causes[QString::fromLatin1(c.failing)] = disk;
    update::DownloadDeps d = downloadDeps(fresh);
    // The failing close is set on a journal of its own, through importers made from that journal.
    d.importers = fakeImporters(lost);
    host->shown.clear();
    const Outcome outcome = download(std::move(d));
    EXPECT_EQ(outcome.kind, Outcome::Failed);
    // All four records still reach their importers; the loss comes at the commit.
    EXPECT_EQ(lost.only("add").size(), 4);
    EXPECT_EQ(moskelLastTime(), "20240101000000");
    EXPECT_EQ(AE_iniPara::lastTime, "20240101000000");
    ASSERT_EQ(host->shown.size(), 1u);
    // The cause on the user's side is named, and the records lost counted.
    EXPECT_EQ(host->shown[0].prompt, "データベースに書き込めなかったレコードがあります。\r\n" + disk +
                                         QStringLiteral("\r\n登録できなかったレコード：%1件\r\n").arg(c.lost) +
                                         "最終データ日付は更新しません。次回のデータ更新で取り直します。");
    EXPECT_EQ(host->shown[0].title, "Garnoll：エラー");
  }
}

TEST_F(DownloadRunTest, ARecordPassedOverKeepsTheLastTimeBelowTheFirstFileThatHeldOne) {
  // An odds-file write answered Ignore used to end as complete, and the
  // next download never brought its file again.
  addFile("RACE", "20240102000000", {rec("RA", "1")});
  addFile("RACE", "20240103000000", {rec("H1", "2"), rec("H1", "3")});
  addFile("RACE", "20240104000000", {rec("H1", "4")});
  // H1's adds answer false, true, false: the first and third records fail, and each failure is
  // answered Ignore.
  journal.addResults["H1"] = {false, true, false};
  host->answers = {msgbox::vbIgnore, msgbox::vbIgnore};
  const Outcome outcome = download();
  EXPECT_EQ(outcome.kind, Outcome::Completed);
  // The first failure is in the second file, so lastTime stays one second before that file's
  // stamp.
  EXPECT_EQ(AE_iniPara::lastTime, "20240102235959");
  EXPECT_EQ(moskelLastTime(), "20240102235959");
  // The first two boxes are the failures. The third is the completion box counting the two
  // records.
  EXPECT_EQ(prompts().mid(2), QStringList({"データ読込み完了\r\n\r\n登録できなかったレコード：2件\r\n"
                                           "これらは次回のデータ更新で読み直します。"}));
  EXPECT_EQ(host->shown[2].style, msgbox::vbExclamation);
  EXPECT_EQ(logLines.count("無視"), 2);
  EXPECT_EQ(logLines.last(), "データ取得の正常終了");
}

TEST_F(DownloadRunTest, NoLastTimeLaterThanTheClock) {
  // The clock stands at 2024-05-01 10:00; the file says June.
  addFile("RACE", "20240601000000", {rec("RA")});
  EXPECT_EQ(download().kind, Outcome::Completed);
  // Only the clock's date and hour are checked.
  EXPECT_TRUE(AE_iniPara::lastTime.startsWith("2024050110")) << AE_iniPara::lastTime.toStdString();
  EXPECT_EQ(moskelLastTime(), AE_iniPara::lastTime);
}

TEST_F(DownloadRunTest, ALastTimeThatCannotBeWrittenEndsAsAFailure) {
  // Refuses every write.
  struct Unwritable : update::RunSettings {
    bool writeLastTime(const QString&) override { return false; }
  } settings;
  addFile("RACE", "20240102000000", {rec("RA")});
  update::DownloadDeps d = deps();
  d.settings = &settings;
  const Outcome outcome = download(std::move(d));
  EXPECT_EQ(outcome.kind, Outcome::Failed);
  const QString told =
      "最終データ日付を Moskel.ini に書き込めませんでした。\r\n"
      "次回のデータ更新では、今回読み込んだデータをもう一度読み込みます。";
  EXPECT_EQ(prompts(), QStringList({told}));
  EXPECT_EQ(host->shown[0].style, msgbox::vbExclamation);
  EXPECT_EQ(loggedFailure(), told);
  // The log names the value that could not be kept.
  EXPECT_NE(logIndex("Moskel.iniに書き込めません: LastTime=20240102000000"), -1);
}

TEST_F(DownloadRunTest, AFullDiskIsNamedWhereARecordCannotBeStored) {
  const QString disk = QStringLiteral("データベースのあるディスク（/）がいっぱいです。");
  addFile("RACE", "20240102000000", {rec("RA")});
  // The RA importer's one add fails, with a full disk as its cause; the answer is Abort.
  journal.addResults["RA"] = {false};
  journal.causes["RA"] = disk;
  host->answers = {msgbox::vbAbort};
  const Outcome outcome = download();
  EXPECT_EQ(outcome.kind, Outcome::Failed);
  // The box puts the cause between the failure line and the record's text. The logged failure
  // leaves out the record.
  EXPECT_EQ(prompts(), QStringList({"レコードの登録に失敗しました。\r\n" + disk + "\r\nRA7\r\n"}));
  EXPECT_EQ(loggedFailure(), "レコードの登録に失敗しました。\r\n" + disk);
}

TEST_F(DownloadRunTest, TheResumeTimeStampSkipsTheFilesItIsGreaterThan) {
  // Each case gives a resume stamp, the adds expected and the files skipped.
  const struct {
    const char* resume;
    QStringList adds;
    QStringList skipped;
  } cases[] = {
      {"", {"RA#1 add RA1", "RA#1 add RA2", "RA#1 add RA3"}, {}},
      {"20240102000001", {"RA#1 add RA2", "RA#1 add RA3"}, {"RACE_20240102000000.jvd"}},
      {"99999999999999", {}, {"RACE_20240102000000.jvd", "RACE_20240103000000.jvd", "RACE_20240104000000.jvd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resume);
    update::JVLinkSimulator fresh;
    for (const char* stamp : {"20240102000000", "20240103000000", "20240104000000"})
      fresh.addFile(stored("RACE", stamp, {rec("RA", QByteArray::number(fresh.storedCount() + 1))}));
    // The resume stamp, LastTime, journal and log are reset for each case, since one fixture
    // serves all three.
    theApp().R_SetupCancelLastTime(QString::fromLatin1(c.resume));
    AE_iniPara::lastTime = QStringLiteral("20240101000000");
    journal = Journal();
    logLines.clear();
    update::DownloadDeps d = deps();
    d.control = &fresh;
    download(std::move(d));
    EXPECT_EQ(adds(), c.adds);
    QStringList skips;
    for (const QString& name : c.skipped) skips << "JVSkip : " + name;
    EXPECT_EQ(logStartingWith("JVSkip : "), skips);
    // Each skipped file is one skip call.
    EXPECT_EQ(fresh.count(Call::Skip), c.skipped.size());
    // Even with every file skipped the read is complete and the time moves on.
    EXPECT_EQ(AE_iniPara::lastTime, "20240104000000");
  }
}

TEST_F(DownloadRunTest, ASkippedFileShowsTheResumeStatus) {
  addFile("RACE", "20240102000000", {rec("RA")});
  addFile("RACE", "20240103000000", {rec("RA")});
  theApp().R_SetupCancelLastTime("20240102000001");
  QString status;
  // At the second read, after the first file was skipped, the status names the skipped file's
  // stamp.
  sim.onCall(Call::ReadBytes, 2, [&] { status = run->shown().type; });
  download();
  EXPECT_EQ(status, "再開処理:20240102000000");
}

TEST_F(DownloadRunTest, AlternatingKindsCloseOneImporterAndOpenTheOther) {
  // One file whose kinds alternate.
  addFile("RACE", "20240102000000", {rec("RA", "1"), rec("SE", "2"), rec("RA", "3"), rec("SE", "4")});
  download();
  EXPECT_EQ(journal.events.mid(0, 12),
            QStringList({"RA#1 open", "RA#1 add RA1", "RA#1 close", "SE#1 open", "SE#1 add SE2", "SE#1 close",
                         "RA#1 open", "RA#1 add RA3", "RA#1 close", "SE#1 open", "SE#1 add SE4", "SE#1 close"}));
  // One object per class for the whole run.
  EXPECT_EQ(journal.made["RA"], 1);
  EXPECT_EQ(journal.made["SE"], 1);
  // Three kind changes among the four records.
  EXPECT_EQ(logStartingWith("レコード種別が ").size(), 3);
  EXPECT_NE(logIndex("レコード種別が SE から RAに変わりました"), -1);
}

TEST_F(DownloadRunTest, OddsKindsShareTheOddsStoreImporter) {
  addFile("RACE", "20240102000000", {rec("H1", "1"), rec("H6", "2"), rec("O6", "3")});
  download();
  // All three kinds land in the importer made for H1.
  EXPECT_EQ(adds(), QStringList({"H1#1 add H11", "H1#1 add H62", "H1#1 add O63"}));
  EXPECT_EQ(journal.made["H1"], 1);
}

TEST_F(DownloadRunTest, TheLoadMakesOneImporterPerClassInTheKindTablesOrder) {
  update::DownloadDeps d = deps();
  QStringList asked;
  std::map<QString, clsIImport*> made;
  // Records each kind the factory is asked for and the object it returns.
  d.importers = [&](QStringView kindView) -> std::unique_ptr<clsIImport> {
    const QString kind = kindView.toString();
    asked << kind;
    auto importer = std::make_unique<FakeImporter>(journal, kind + QStringLiteral("#1"));
    made[kind] = importer.get();
    return importer;
  };
  run = std::make_unique<DownloadRun>(std::move(d), &view);
  run->load();
  // One call per class, each with the first kind of its class.
  EXPECT_EQ(asked, QStringList({"AV", "BN", "BR", "CH", "DM", "HC", "HN", "HR", "JC", "KS", "O1", "O2", "O3", "O4",
                                "O5", "RA", "RC", "SE", "SK", "TK", "UM", "WE", "WH", "YS", "H1", "TC", "CC"}));
  // Each asked kind maps back to its own object.
  for (const QString& kind : asked) EXPECT_EQ(run->importerFor(kind), made[kind]) << kind.toStdString();
  // H6 and O6 were never asked for but share H1's object; an unknown kind has no importer.
  EXPECT_EQ(run->importerFor(u"H6"), made["H1"]);
  EXPECT_EQ(run->importerFor(u"O6"), made["H1"]);
  EXPECT_EQ(run->importerFor(u"ZZ"), nullptr);
}

TEST_F(DownloadRunTest, RecordsOfAnUnlistedKindAreDroppedAndTheRestOfTheFileIsImported) {
  // The whole file used to be skipped at such a kind, losing the listed
  // records behind it once the last download time moved on.
  addFile("RACE", "20240102000000", {rec("ZZ", "1"), rec("ZZ", "2"), rec("RA", "3")});
  addFile("RACE", "20240103000000", {rec("SE", "4")});
  download();
  // The two ZZ records are dropped, while RA3 and the next file are still read.
  EXPECT_EQ(adds(), QStringList({"RA#1 add RA3", "SE#1 add SE4"}));
  EXPECT_EQ(journal.made.count("ZZ"), 0u);
  // No skip call is made: the file itself is not passed over.
  EXPECT_EQ(sim.count(Call::Skip), 0);
  EXPECT_NE(logIndex("ZZ"), -1);
  EXPECT_EQ(AE_iniPara::lastTime, "20240103000000");
}

TEST_F(DownloadRunTest, TenDownloadWaitsLogDownloadingOnce) {
  // The last argument makes the simulator answer with ten download waits before the record; read 5
  // falls among them.
  addFile("RACE", "20240102000000", {rec("RA")}, 10);
  QString status;
  sim.onCall(Call::ReadBytes, 5, [&] {
    run->refresh();
    status = run->shown().type;
  });
  download();
  // Logged once, however many waits come.
  EXPECT_EQ(logLines.count("ダウンロード中"), 1);
  EXPECT_EQ(status, "ダウンロード待機");
  EXPECT_EQ(adds(), QStringList({"RA#1 add RA7"}));
}

TEST_F(DownloadRunTest, ReadErrorsShowTheirMessageAndEndAsFailures) {
  // Each entry pairs a read code with the message it must show.
  for (const ReadError& c : kReadErrors) {
    SCOPED_TRACE(c.code);
    update::JVLinkSimulator fresh;
    fresh.addFile(stored("RACE", "20240102000000", {rec("RA"), rec("RA")}));
    // The first read returns normally; the second returns the code.
    fresh.script(Call::ReadBytes, {std::nullopt, c.code});
    host->shown.clear();
    logLines.clear();
    update::DownloadDeps d = deps();
    d.control = &fresh;
    const Outcome outcome = download(std::move(d));
    // These ended as a success before.
    EXPECT_EQ(outcome.kind, Outcome::Failed);
    EXPECT_EQ(outcome.error, QString::fromUtf8(c.message));
    EXPECT_EQ(prompts(), QStringList({QString::fromUtf8(c.message)}));
    EXPECT_EQ(host->shown[0].title, "Garnoll：エラー");
    EXPECT_EQ(host->shown[0].style, msgbox::vbExclamation);
    EXPECT_EQ(loggedFailure(), QString::fromUtf8(c.message));
    // The reading still ends with its closing line, and LastTime stays as it was.
    EXPECT_NE(logIndex("すべてのデータ読み込み処理を終了しました"), -1);
    EXPECT_EQ(AE_iniPara::lastTime, "20240101000000");
  }
}

TEST_F(DownloadRunTest, UnknownReadCodesAreLoggedAndReadAgain) {
  addFile("RACE", "20240102000000", {rec("RA")});
  // The first read returns -9, and the record comes on the read after it.
  sim.script(Call::ReadBytes, {-9});
  EXPECT_EQ(download().kind, Outcome::Completed);
  EXPECT_NE(logIndex("不明なリターンコード-9"), -1);
  EXPECT_EQ(adds(), QStringList({"RA#1 add RA7"}));
}

TEST_F(DownloadRunTest, ADamagedFileIsDeletedAndTheReadOpenedAgainWithOption4) {
  addFile("RACE", "20240102000000", {rec("RA", "1"), rec("RA", "2")});
  // The extra arguments make the second file answer -402 after its first record has been read.
  addFile("RACE", "20240103000000", {rec("SE", "3"), rec("SE", "4")}, 0, -402, 1);
  addFile("RACE", "20240104000000", {rec("UM", "5")});
  QString allAfterReopen;
  // Read 5 is the damage; read 6 is the first after the new open.
  sim.onCall(Call::ReadBytes, 6, [&] {
    run->refresh();
    allAfterReopen = run->shown().percentAll;
  });
  const Outcome outcome = download();
  EXPECT_EQ(outcome.kind, Outcome::Completed);
  const QStringList calls = sim.calls();
  // The delete follows the damaged read at once, then comes a close and an open with option 4.
  const int deleted = static_cast<int>(calls.indexOf("JVFiledelete(RACE_20240103000000.jvd)=0"));
  ASSERT_GT(deleted, 0);
  EXPECT_EQ(calls[deleted - 1], "readBytes(RACE_20240103000000.jvd)=-402");
  EXPECT_EQ(calls[deleted + 1], "JVClose()=0");
  EXPECT_EQ(calls[deleted + 2], "JVOpen(TOKURACETCOVRCOV,20240101000000,4)=0");
  EXPECT_NE(logIndex("-402ダウンロードしたファイルが異常RACE_20240103000000.jvd"), -1);
  EXPECT_NE(logIndex("JVFileDelete RACE_20240103000000.jvd"), -1);
  // Files done start again at 0 of the new read count; the bytes read do not.
  EXPECT_TRUE(allAfterReopen.endsWith(" %  0/2")) << allAfterReopen.toStdString();
  EXPECT_FALSE(allAfterReopen.startsWith("0.0")) << allAfterReopen.toStdString();
  // After the reopen the read starts over from the first file: RA1 and RA2 come twice, and SE4 is
  // never read.
  EXPECT_EQ(adds(), QStringList({"RA#1 add RA1", "RA#1 add RA2", "SE#1 add SE3", "RA#1 add RA1", "RA#1 add RA2",
                                 "UM#1 add UM5"}));
  // The damaged file's records after the damage were not read: the next
  // download reads it again, so the time stays below its stamp.
  EXPECT_EQ(AE_iniPara::lastTime, "20240102235959");
  EXPECT_EQ(moskelLastTime(), "20240102235959");
  EXPECT_EQ(prompts(), QStringList({"データ読込み完了\r\n\r\n読み込めなかったファイル：\r\nRACE_20240103000000.jvd\r\n"
                                    "これらは次回のデータ更新で読み直します。"}));
  // All records count again from the new open: 3 of them.
  EXPECT_NE(logIndex("\t全体処理行数:3"), -1);
}

TEST_F(DownloadRunTest, TheReopenOptionFollowsJVDLastTime) {
  const struct {
    const char* jvdLastTime;  // nullptr: the key is missing (fourteen zeros)
    int option;
  } cases[] = {{nullptr, 4}, {"00991231000000", 4}, {"x0", 4}, {"20240101000000", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jvdLastTime ? c.jvdLastTime : "missing");
    // Set only when given, so the first case finds the key missing.
    if (c.jvdLastTime) theApp().R_JVDLastTime(QString::fromLatin1(c.jvdLastTime));
    update::JVLinkSimulator fresh;
    fresh.addFile(stored("RACE", "20240102000000", {rec("RA")}, 0, -403));
    update::DownloadDeps d = deps();
    d.control = &fresh;
    download(std::move(d));
    // In each case the open is expected to return -1; only the option it was given is checked.
    EXPECT_TRUE(fresh.calls().contains(QStringLiteral("JVOpen(TOKURACETCOVRCOV,20240101000000,%1)=-1").arg(c.option)));
  }
}

TEST_F(DownloadRunTest, AFailedDeleteAsksAbortRetryIgnore) {
  addFile("RACE", "20240102000000", {rec("RA")}, 0, -402, 0);
  addFile("RACE", "20240103000000", {rec("SE")});
  // Both delete attempts fail.
  sim.script(Call::FileDelete, {-1, -1});
  host->answers = {msgbox::vbRetry, msgbox::vbIgnore};
  EXPECT_EQ(download().kind, Outcome::Completed);
  // Three boxes: the two delete failures, answered Retry and then Ignore, and the completion box.
  ASSERT_EQ(host->shown.size(), 3u);
  EXPECT_EQ(host->shown[0].prompt, "ダウンロードしたファイルが異常な為、JVFileDeleteを試みましたが失敗しました。");
  EXPECT_EQ(host->shown[0].style, msgbox::vbCritical | msgbox::vbAbortRetryIgnore);
  EXPECT_EQ(host->shown[0].title, msgbox::defaultTitle());
  EXPECT_EQ(logLines.count("JVFiledeleteの再施行"), 1);
  // Ignore goes on as if deleted: closed and opened again.
  EXPECT_TRUE(sim.calls().contains("JVOpen(TOKURACETCOVRCOV,20240101000000,4)=0"));
}

TEST_F(DownloadRunTest, AbortAtAFailedDeleteEndsTheRunAsAFailure) {
  addFile("RACE", "20240102000000", {rec("RA")}, 0, -402, 0);
  sim.script(Call::FileDelete, {-1});
  host->answers = {msgbox::vbAbort};
  // Abort at the one failed delete.
  const Outcome outcome = download();
  // It ended as a success before.
  EXPECT_EQ(outcome.kind, Outcome::Failed);
  EXPECT_EQ(sim.calls().last(), "JVClose()=0");
  // Only one open: there is no reopen after the abort.
  EXPECT_EQ(sim.count(Call::Open), 1);
  EXPECT_EQ(folder.read("Moskel.ini"), kMoskel);
  EXPECT_EQ(loggedFailure(), "ダウンロードしたファイルが異常な為、JVFileDeleteを試みましたが失敗しました。");
}

TEST_F(DownloadRunTest, AFailedAddAsksAbortRetryIgnoreAndAbortStopsBeforeTheNextRead) {
  addFile("RACE", "20240102000000", {rec("RA", "1"), rec("RA", "2"), rec("RA", "3")});
  // RA1 fails twice (Retry, then Ignore), RA2 succeeds, and RA3 fails and is answered Abort.
  journal.addResults["RA"] = {false, false, true, false};
  host->answers = {msgbox::vbRetry, msgbox::vbIgnore, msgbox::vbAbort};
  const Outcome outcome = download();
  // An abort at a record that cannot be stored ends the run as a failure.
  EXPECT_EQ(outcome.kind, Outcome::Failed);
  // Four adds for three records, because RA1 is tried twice.
  EXPECT_EQ(adds(), QStringList({"RA#1 add RA1", "RA#1 add RA1", "RA#1 add RA2", "RA#1 add RA3"}));
  ASSERT_EQ(host->shown.size(), 3u);
  EXPECT_EQ(host->shown[0].prompt, "レコードの登録に失敗しました。\r\nRA1\r\n");
  EXPECT_EQ(host->shown[0].style, msgbox::vbQuestion | msgbox::vbAbortRetryIgnore);
  EXPECT_EQ(host->shown[0].title, "Garnoll：エラー");
  EXPECT_EQ(logLines.count("レコード登録の失敗RA1\r\n"), 2);
  for (const char* line : {"再試行", "無視", "中止"}) EXPECT_EQ(logLines.count(QString::fromUtf8(line)), 1) << line;
  // The aborted record counts as read; no read follows; nothing is kept.
  EXPECT_EQ(sim.count(Call::ReadBytes), 3);
  EXPECT_NE(logIndex("\tRA処理行数:3"), -1);
  EXPECT_EQ(folder.read("Moskel.ini"), kMoskel);
  EXPECT_EQ(loggedFailure(), "レコードの登録に失敗しました。");
}

TEST_F(DownloadRunTest, TheCancelButtonAsksAndYesStopsBeforeTheNextRead) {
  addFile("RACE", "20240102000000", {rec("RA", "1"), rec("RA", "2"), rec("RA", "3"), rec("RA", "4")});
  // The cancel at read 2 is answered No; the close request at read 3 is answered Yes.
  sim.onCall(Call::ReadBytes, 2, [&] { run->cmdCancel_Click(); });
  sim.onCall(Call::ReadBytes, 3, [&] { run->closeRequest(); });
  host->answers = {msgbox::vbNo, msgbox::vbYes};
  const Outcome outcome = download();
  EXPECT_EQ(outcome.kind, Outcome::Cancelled);
  EXPECT_EQ(prompts(), QStringList({"データの取得を中止しますか？", "データの取得を中止しますか？"}));
  EXPECT_EQ(host->shown[0].title, "Garnoll：データ取得中止の確認");
  EXPECT_EQ(host->shown[0].style, msgbox::vbQuestion | msgbox::vbYesNo);
  // Three reads and three adds: the fourth record is never read.
  EXPECT_EQ(sim.count(Call::ReadBytes), 3);
  EXPECT_EQ(adds().size(), 3);
  EXPECT_EQ(logLines.count("データ取得のキャンセル"), 1);
  EXPECT_EQ(folder.read("Moskel.ini"), kMoskel);
  // The run ended as the user asked: a normal end.
  EXPECT_EQ(logLines.last(), "データ取得の正常終了");
}

TEST_F(DownloadRunTest, TraceLinesOfEachKindAndOfTheWholeRun) {
  addFile("RACE", "20240102000000", {rec("RA"), rec("RA"), rec("SE")});
  download();
  const int change = logIndex("レコード種別が RA から SEに変わりました");
  ASSERT_NE(change, -1);
  // After a kind change come the kind's row count, its time and its speed.
  EXPECT_EQ(logLines[change + 1], "\tRA処理行数:2");
  const QRegularExpression seconds(QStringLiteral("^\\tRA読み込み時間:(\\d+(\\.\\d+)?)秒$"));
  const QRegularExpressionMatch m = seconds.match(logLines[change + 2]);
  ASSERT_TRUE(m.hasMatch()) << logLines[change + 2].toStdString();
  // The speed is rows divided by seconds, formatted by vb::Str: here 2 rows over the logged time.
  EXPECT_EQ(logLines[change + 3], "\tRA処理速度:" + vb::Str(2 / m.captured(1).toDouble()) + "行/秒");

  const int final = logIndex("レコード種別 SEの読み込み処理を終了しました");
  ASSERT_NE(final, -1);
  // final + 2, the time line, is not checked.
  EXPECT_EQ(logLines[final + 1], "\tSE処理行数:1");
  EXPECT_TRUE(logLines[final + 3].startsWith("\tSE処理速度:"));
  EXPECT_EQ(logLines[final + 4], "すべてのデータ読み込み処理を終了しました");
  EXPECT_EQ(logLines[final + 5], "\t全体処理行数:3");
  EXPECT_TRUE(logLines[final + 6].startsWith("\t全体読み込み時間:"));
  EXPECT_TRUE(logLines[final + 7].startsWith("全体処理速度:"));
  EXPECT_TRUE(logLines[final + 7].endsWith("行/秒"));
  // The start line opens the log.
  EXPECT_EQ(logIndex("データ取得の開始"), 0);
}

TEST_F(DownloadRunTest, NoSpeedLineWhenNoTimePassed) {
  // The fake clock does not move, so every time is zero.
  clock.timerStep = 0;
  addFile("RACE", "20240102000000", {rec("RA")});
  download();
  EXPECT_NE(logIndex("\tRA読み込み時間:0秒"), -1);
  EXPECT_NE(logIndex("\t全体読み込み時間:0秒"), -1);
  // No speed line appears, since it would divide by zero.
  EXPECT_TRUE(logStartingWith("\tRA処理速度").isEmpty());
  EXPECT_TRUE(logStartingWith("全体処理速度").isEmpty());
}

TEST_F(DownloadRunTest, AFileSwitchClosesTheImporterChecksItsFilesAndOpensItAgain) {
  addFile("RACE", "20240102000000", {rec("RA")});
  addFile("RACE", "20240103000000", {rec("RA")});
  download();
  const int at = logIndex("ファイル切り替わりRACE_20240102000000.jvd");
  ASSERT_NE(at, -1);
  // A close, a compaction check with nothing to do, then the reopen.
  EXPECT_EQ(logLines.mid(at + 1, 6),
            QStringList({">Close DB", "<Close DB", "最適化：確認", "最適化：不要", ">Open DB", "<Open DB"}));
  EXPECT_EQ(journal.events.mid(0, 5),
            QStringList({"RA#1 open", "RA#1 add RA7", "RA#1 close", "RA#1 open", "RA#1 add RA7"}));
}

TEST_F(DownloadRunTest, GettingModeLogsTheMode) {
  // No view here; only the logged line is checked.
  run = std::make_unique<DownloadRun>(deps());
  const struct {
    int mode;
    const char* line;
  } cases[] = {{0, "Set DBUpdateMode: Other"}, {1, "Set DBUpdateMode: SLOP"},  {2, "Set DBUpdateMode: BLOD"},
               {3, "Set DBUpdateMode: O6H6"},  {4, "Set DBUpdateMode: Error"}, {-1, "Set DBUpdateMode: Error"}};
  for (const auto& c : cases) {
    run->GettingMode(c.mode);
    EXPECT_EQ(logLines.last(), QString::fromLatin1(c.line));
  }
}
