// The folder source: which files of the folder it serves and how, what it
// does with bad files, its setting and its settings dialog, and the download
// run over it without windows.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <utility>

#include "UpdateFixture.h"
#include "store/TableRebuild.h"
#include "update/FolderJVLink.h"
#include "update/UpdateRuns.h"

using namespace updatetest;
using update::FolderJVLink;

namespace {

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

}  // namespace

class FolderSourceTest : public UpdateTest {
 protected:
  QTemporaryDir data;
  FolderJVLink link{data.path()};

  void put(const QString& name, const QByteArray& bytes) {
    QFile f(data.path() + u'/' + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  int open(const QString& spec, const QString& from = QStringLiteral("20240101000000"), int option = 2) {
    std::int32_t r = 0, d = 0;
    QString last;
    return link.JVOpen(spec, from, option, r, d, last);
  }
  QString trace() const { return QString::fromUtf8(folder.read("trace.log")); }
};

TEST_F(FolderSourceTest, ServesTheStoredFilesOfItsNamesInTimeStampOrder) {
  const QByteArray ra = rec("RA", "1"), tk = rec("TK", "2");
  put("RACE_20240103000000.jvd", ra);
  put("TOKU_20240102000000_day-1.JVD", tk);
  put("DIFF_20240102000000.jvd", rec("UM"));  // a spec not asked for
  put("RACE_20231231000000.jvd", rec("RA"));  // not newer
  for (const char* odd : {"race_20240102000000.jvd", "notes.txt", "RACE_20240104000000_a_b.jvd",
                          "RACE_20240104000000.jvd.bak", "RACE_20240104000000_ä.jvd", "RACE_20240105.jvd",
                          "RACE_2024010200000.jvd", "RACE_2024010200000A.jvd", "0B12_2024010A.jvd"})
    put(QString::fromUtf8(odd), rec("RA"));
  QDir(data.path()).mkdir("RACE_20240109000000.jvd");

  ASSERT_EQ(link.JVInit("sid"), 0);
  std::int32_t readCount = 0, downloadCount = 0;
  QString last;
  ASSERT_EQ(link.JVOpen("TOKURACE", "20240101000000", 2, readCount, downloadCount, last), 0);
  EXPECT_EQ(readCount, 2);
  EXPECT_EQ(last, "20240103000000");
  EXPECT_EQ(link.m_TotalReadFilesize(), 1);
  EXPECT_EQ(readAll(link, true), QStringList({hex(tk) + "@TOKU_20240102000000_day-1.JVD", "-1",
                                              hex(ra) + "@RACE_20240103000000.jvd", "-1", "0"}));
  link.JVClose();
  ASSERT_EQ(open("RACE"), 0);
  // Everything else in the folder is named once in the trace log, however
  // often it is looked at: stored data with a stamp that is not 14 digits
  // too, and real-time data whose key is not digits.
  const QString t = trace();
  for (const char* odd :
       {"race_20240102000000.jvd", "notes.txt", "RACE_20240104000000_a_b.jvd", "RACE_20240104000000.jvd.bak",
        "RACE_20240104000000_ä.jvd", "RACE_20240109000000.jvd", "RACE_20240105.jvd", "RACE_2024010200000.jvd",
        "RACE_2024010200000A.jvd", "0B12_2024010A.jvd"})
    EXPECT_EQ(t.count("データファイルではないので読みません: " + data.path() + u'/' + QString::fromUtf8(odd) + "\r\n"),
              1)
        << odd;
}

TEST_F(FolderSourceTest, ServesRealTimeFilesOfASpecAndKeyInNameOrder) {
  put("0B12_20240105.jvd", rec("RA", "a"));
  put("0B12_20240105_2.jvd", rec("SE", "b"));
  put("0B12_20240106.jvd", rec("RA", "c"));
  put("0B11_20240105.jvd", rec("WH", "d"));
  ASSERT_EQ(link.JVInit("sid"), 0);
  EXPECT_EQ(link.JVRTOpen("0B13", "20240105"), -1);
  ASSERT_EQ(link.JVRTOpen("0B12", "20240105"), 0);
  QByteArray buffer;
  QString name;
  ASSERT_GT(link.readBytes(buffer, update::JVLink::kReadBufferSize, name), 0);
  EXPECT_TRUE(store::fileHeld(data.path() + "/0B12_20240105.jvd"));
  EXPECT_EQ(readAll(link, true), QStringList({"-1", hex(rec("SE", "b")) + "@0B12_20240105_2.jvd", "-1", "0"}));
  // A file is let go when it has been read, or when the read is closed.
  EXPECT_FALSE(store::fileHeld(data.path() + "/0B12_20240105.jvd"));
  EXPECT_FALSE(store::fileHeld(data.path() + "/0B12_20240105_2.jvd"));
}

TEST_F(FolderSourceTest, BadContentIsServedAsItStandsWithOneTraceLine) {
  const struct {
    const char* name;
    QByteArray bytes;
    QStringList records;  // hex of each record served
    const char* traced;   // "" when nothing is traced
  } cases[] = {
      {"RACE_20240102000000_nocrlf.jvd",
       QByteArray("RA1\r\nRA2"),
       {hex("RA1\r\n"), hex("RA2")},
       "CR LFで終わらないレコードがあります(2件目)"},
      {"RACE_20240102000000_lf.jvd",
       QByteArray("RA1\nRA2\n"),
       {hex("RA1\n"), hex("RA2\n")},
       "CR LFで終わらないレコードがあります(1件目)"},
      {"RACE_20240102000000_bytes.jvd",
       QByteArray("RA\x80\xFF\x81\x20\r\n"),
       {hex("RA\x80\xFF\x81\x20\r\n")},
       "CP932でないバイトがあります(3バイト目)"},
      {"RACE_20240102000000_lead.jvd", QByteArray("RA\x82"), {hex("RA\x82")}, "CP932でないバイトがあります(3バイト目)"},
      {"RACE_20240102000000_empty.jvd", QByteArray(), {}, "レコードがありません"},
      {"RACE_20240102000000_kind.jvd",
       QByteArray("??1\r\n\x82\xA0"
                  "2\r\n"),
       {hex("??1\r\n"), hex("\x82\xA0"
                            "2\r\n")},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    QFile f(dir.path() + "/" + c.name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    FolderJVLink source(dir.path());
    ASSERT_EQ(source.JVInit("sid"), 0);
    std::int32_t r = 0, d = 0;
    QString last;
    ASSERT_EQ(source.JVOpen("RACE", "20240101000000", 2, r, d, last), 0);
    QStringList expected;
    for (const QString& h : c.records) expected << h + u'@' + QString::fromLatin1(c.name);
    expected << "-1"
             << "0";
    EXPECT_EQ(readAll(source, true), expected);
    const QString line = QString::fromUtf8(c.traced) + ": " + dir.path() + "/" + c.name;
    EXPECT_EQ(trace().count(line), *c.traced ? 1 : 0) << line.toStdString();
  }
  // The check a slice at a time: a lead byte at a slice's end waits for the next.
  const struct {
    QByteArray bytes;
    bool final;
    qsizetype checked;
    qsizetype bad;
  } checks[] = {{"\x82\xA0\xB1\x81\x7F", true, 3, 3},
                {QByteArray(40, 'a') + "\x82\xA0\xB1", true, 43, -1},
                {"ab\x82", false, 2, -1},
                {"ab\x82", true, 2, 2},
                {"ab\xFD", false, 2, 2}};
  for (const auto& c : checks) {
    qsizetype bad = 0;
    EXPECT_EQ(update::JVLinkEngine::checkCp932(c.bytes.constData(), c.bytes.size(), c.final, bad), c.checked)
        << c.bytes.toHex().toStdString();
    EXPECT_EQ(bad, c.bad) << c.bytes.toHex().toStdString();
  }
}

TEST_F(FolderSourceTest, ARecordLongerThanTheReadBufferIsADamagedFile) {
  put("RACE_20240102000000.jvd", rec("RA") + QByteArray(update::JVLink::kReadBufferSize + 1, 'x'));
  ASSERT_EQ(link.JVInit("sid"), 0);
  ASSERT_EQ(open("RACE"), 0);
  EXPECT_EQ(readAll(link, true), QStringList({hex(rec("RA")) + "@RACE_20240102000000.jvd", "-403"}));
  EXPECT_TRUE(trace().contains("レコードが長すぎます(2件目)"));
}

TEST_F(FolderSourceTest, ANameThatIsNoUtf8OrHoldsALineBreakIsTracedOnOneLine) {
  // A name of bytes that are not UTF-8, names with a line break (LF, CR or
  // CR LF, each written as the trace log writes one) and another control
  // character in them.
  const struct {
    QByteArray name;
    QString written;
  } cases[] = {
      {"RACE_20240102000000_\xff\xfe.jvd", R"(RACE_20240102000000_\xff\xfe.jvd)"},
      {"RACE_2024\n0102000000.jvd", R"(RACE_2024\n0102000000.jvd)"},
      {"RACE_2024\r0103000000.jvd", R"(RACE_2024\n0103000000.jvd)"},
      {"RACE_2024\r\n0104000000.jvd", R"(RACE_2024\n0104000000.jvd)"},
      {"RACE_2024\t0105000000.jvd", R"(RACE_2024\x090105000000.jvd)"},
  };
  const QByteArray folderBytes = QFile::encodeName(data.path()) + '/';
  for (const auto& c : cases) {
    const int fd = ::open((folderBytes + c.name).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << c.name.toHex().toStdString();
    ::close(fd);
  }
  ASSERT_EQ(link.JVInit("sid"), 0);
  EXPECT_EQ(open("RACE"), -1);
  EXPECT_EQ(open("RACE"), -1);
  const QString head = "データファイルではないので読みません: " + data.path() + u'/';
  for (const auto& c : cases) EXPECT_EQ(trace().count(head + c.written + "\r\n"), 1) << trace().toStdString();
  // One line a name: nothing spills onto a line of its own.
  EXPECT_EQ(trace().count("\r\n"), qsizetype{std::size(cases)}) << trace().toStdString();
  for (const auto& c : cases) ::unlink((folderBytes + c.name).constData());
}

TEST_F(FolderSourceTest, AStampInTheFutureIsNotServed) {
  // A name the README allows could stop every later download: its stamp
  // would become the last download time.
  const QDateTime now = QDateTime::currentDateTime();
  const QString soon = update::timeStamp(now.addSecs(3600));
  const QString later = update::timeStamp(now.addDays(2));
  put("RACE_20240102000000.jvd", rec("RA", "1"));
  put("RACE_" + soon + ".jvd", rec("RA", "2"));  // a clock a little behind the service's
  put("RACE_" + later + ".jvd", rec("RA", "3"));
  put("RACE_99999999999999.jvd", rec("RA", "4"));
  ASSERT_EQ(link.JVInit("sid"), 0);
  std::int32_t readCount = 0, downloadCount = 0;
  QString last;
  ASSERT_EQ(link.JVOpen("RACE", "20240101000000", 2, readCount, downloadCount, last), 0);
  EXPECT_EQ(readCount, 2);
  EXPECT_EQ(last, soon);
  for (const QString& name : {"RACE_" + later + ".jvd", QStringLiteral("RACE_99999999999999.jvd")})
    EXPECT_EQ(trace().count("時刻が未来のファイルなので読みません (stamp in the future): " + data.path() + u'/' + name),
              1)
        << name.toStdString();
  link.JVClose();

  // The download keeps no time later than its clock.
  folder.write("Moskel.ini", "[Van]\r\nLastTime=20240101000000\r\n");
  update::DownloadDeps deps;
  deps.control = &link;
  deps.importers = fakeImporters(journal, {"RA"});
  update::DownloadRun run(std::move(deps));
  run.load();
  EXPECT_EQ(run.startTick().kind, update::Outcome::Completed);
  EXPECT_EQ(journal.only("add"), QStringList({"RA#1 add RA1", "RA#1 add RA2"}));
  EXPECT_LE(AE_iniPara::lastTime, update::timeStamp(QDateTime::currentDateTime()));
  EXPECT_GE(AE_iniPara::lastTime, update::timeStamp(now));
}

TEST_F(FolderSourceTest, TheFolderGoneDuringADownloadEndsItWithOneBoxThatNamesTheFolder) {
  // The refresh tick used to show a box of its own at every tick while the
  // failure's box was open, one box over the other without end.
  struct TickingHost : msgbox::ScriptedHost {
    update::DownloadRun* run = nullptr;
    int depth = 0;
    int show(const QString& prompt, int style, const QString& title) override {
      const int answer = ScriptedHost::show(prompt, style, title);
      // The box's own event loop lets the 500 ms tick in, twice.
      if (++depth < 5) {
        run->refresh();
        run->refresh();
      }
      --depth;
      return answer;
    }
  } ticking;
  // The folder goes, files and all, at the second pass of the loop: after
  // the first record has been read.
  struct Remover : update::DownloadView {
    QTemporaryDir* dir = nullptr;
    int yields = 0;
    void yield() override {
      if (++yields == 2) dir->remove();
    }
  } remover;
  remover.dir = &data;
  put("RACE_20240102000000.jvd", rec("RA", "1") + rec("RA", "2"));
  put("RACE_20240103000000.jvd", rec("SE", "3"));
  folder.write("Moskel.ini", "[Van]\r\nLastTime=20240101000000\r\n");
  clock.steadyStep = 100;  // every pass of the loop lets the window messages through
  update::DownloadRun run(downloadDeps(link), &remover);
  ticking.run = &run;
  msgbox::Host& before = msgbox::host();
  msgbox::setHost(&ticking);
  run.load();
  const update::Outcome outcome = run.startTick();
  msgbox::setHost(&before);

  EXPECT_EQ(outcome.kind, update::Outcome::Failed);
  const QString told = "データファイルのフォルダを読み込めません。\r\n" + data.path() +
                       "/\r\nフォルダがあるか確かめてください（メニュー「JVLink設定」で選び直せます）。";
  EXPECT_EQ(ticking.prompts(), QStringList({told}));
  EXPECT_EQ(ticking.shown[0].style, msgbox::vbExclamation);
  EXPECT_EQ(outcome.error, told);
  // What was read before stays: the importer that took it is released,
  // which commits; the last download time stays.
  EXPECT_EQ(journal.only("add"), QStringList({"RA#1 add RA1", "RA#1 add RA2"}));
  EXPECT_TRUE(journal.events.contains("RA#1 released"));
  EXPECT_EQ(AE_iniPara::lastTime, "20240101000000");
  EXPECT_EQ(folder.read("Moskel.ini"), "[Van]\r\nLastTime=20240101000000\r\n");
  EXPECT_EQ(logLines.filter("データ取得の失敗").size(), 1);
}

TEST_F(FolderSourceTest, AFileThatCannotBeReadIsDamagedAndItsDeleteOnlyLeavesItOut) {
  put("RACE_20240102000000.jvd", rec("RA", "1"));
  put("RACE_20240103000000.jvd", rec("RA", "2"));
  ASSERT_EQ(link.JVInit("sid"), 0);
  ASSERT_EQ(open("RACE"), 0);
  ASSERT_TRUE(QFile::remove(data.path() + "/RACE_20240102000000.jvd"));
  EXPECT_EQ(readAll(link, true), QStringList({"-402"}));
  EXPECT_TRUE(trace().contains("データファイルを読み込めません: " + data.path() + "/RACE_20240102000000.jvd"));

  put("RACE_20240102000000.jvd", rec("RA", "1"));
  EXPECT_EQ(link.JVFiledelete("RACE_20240102000000.jvd"), 0);
  EXPECT_TRUE(QFile::exists(data.path() + "/RACE_20240102000000.jvd"));
  link.JVClose();
  ASSERT_EQ(open("RACE", "20240101000000", 4), 0);
  EXPECT_EQ(readAll(link, true), QStringList({hex(rec("RA", "2")) + "@RACE_20240103000000.jvd", "-1", "0"}));
}

TEST_F(FolderSourceTest, AFolderThatIsGoneFailsAtInitAndOpen) {
  FolderJVLink gone(data.path() + "/missing");
  EXPECT_EQ(gone.JVInit("sid"), -401);
  ASSERT_EQ(link.JVInit("sid"), 0);
  ASSERT_TRUE(data.remove());
  EXPECT_EQ(open("RACE"), -401);
}

TEST_F(FolderSourceTest, InstalledMeansAReadableFolderIsSet) {
  EXPECT_FALSE(FolderJVLink::installed());
  EXPECT_EQ(update::createControl(), nullptr);
  ASSERT_TRUE(FolderJVLink::setDataFolder(data.path() + "/missing"));
  EXPECT_FALSE(FolderJVLink::installed());
  // Any folder name: the setting is kept in UTF-8.
  const QString odd = data.path() + QStringLiteral("/データ 😀");
  ASSERT_TRUE(QDir().mkpath(odd));
  ASSERT_TRUE(FolderJVLink::setDataFolder(odd));
  EXPECT_EQ(FolderJVLink::dataFolder(), odd);
  EXPECT_TRUE(FolderJVLink::installed());
  const std::unique_ptr<update::JVLink> control = update::createControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(static_cast<FolderJVLink&>(*control).folder(), odd + u'/');
  // The checks before a run pass on the folder source, version and all.
  update::registerRuns();
  EXPECT_TRUE(theApp().JVLinkVersion2Up());
}

TEST_F(FolderSourceTest, TheSettingsDialogPicksTheFolder) {
  // Not installed yet: the menu opens the folder choice all the same.
  host->fileAnswers = {data.path()};
  update::openJVLinkSettings();
  EXPECT_EQ(host->dialogTitles, QStringList({"JVLink設定：データファイルのフォルダ"}));
  EXPECT_EQ(FolderJVLink::dataFolder(), data.path());

  // Installed: the control's own dialog; a cancel changes nothing.
  host->fileAnswers = {QString()};
  update::openJVLinkSettings();
  EXPECT_EQ(FolderJVLink::dataFolder(), data.path());

  host->fileAnswers = {data.path() + "/missing"};
  update::openJVLinkSettings();
  EXPECT_EQ(FolderJVLink::dataFolder(), data.path());
  EXPECT_EQ(prompts(), QStringList({"フォルダを読み込めません。\r\n" + data.path() + "/missing"}));
}

TEST_F(FolderSourceTest, TheDownloadRunImportsAFolderWithoutWindows) {
  put("RACE_20240102000000.jvd", rec("RA", "1") + rec("SE", "2"));
  put("TOKU_20240103000000.jvd", rec("TK", "3") + rec("ZZ", "4"));
  put("BLOD_20240104000000.jvd", rec("HN", "5"));
  put("0B12_20240105.jvd", rec("RA", "6"));
  folder.write("Moskel.ini", "[Van]\r\nLastTime=20240101000000\r\n");
  update::DownloadDeps deps;
  deps.control = &link;
  deps.importers = fakeImporters(journal, {"RA", "SE", "TK", "HN"});
  update::DownloadRun run(std::move(deps));
  run.load();
  const update::Outcome outcome = run.startTick();
  EXPECT_EQ(outcome.kind, update::Outcome::Completed);
  EXPECT_EQ(journal.only("add"), QStringList({"RA#1 add RA1", "SE#1 add SE2", "TK#1 add TK3"}));
  EXPECT_EQ(AE_iniPara::lastTime, "20240103000000");
  EXPECT_EQ(folder.read("Moskel.ini"), "[Van]\r\nLastTime=20240103000000\r\n");
  EXPECT_EQ(prompts(), QStringList({"データ読込み完了"}));
}
