// The download run with the program's own importers on a temporary store:
// a small fixture imported end to end, and a run killed midway that, run
// again, leaves the database of one uninterrupted run.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <optional>

#include "UpdateFixture.h"
#include "analysis/TrackFileLayout.h"
#include "importers/ImporterTable.h"
#include "importers/RunBatch.h"
#include "importers/clsImportRA.h"
#include "importers/clsImportSE.h"
#include "importers/clsImportUM.h"
#include "jvdata/JVRecordBuilder.h"
#include "platform/Db.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "racemodel/ZA_public.h"
#include "store/DataDBSetup.h"
#include "store/Layout.h"
#include "support/ActingHost.h"
#include "support/FullDisk.h"
#include "support/OtherProgram.h"
#include "support/SmallDisk.h"
#include "update/DownloadRun.h"
#include "update/FolderJVLink.h"

using namespace updatetest;

namespace {

const char* const kChildFolder = "VELTRANO_CRASH_CHILD_FOLDER";
const char* const kChildRead = "VELTRANO_CRASH_CHILD_READ";

QByteArray build(const char* kind, const char* dataKubun, jvdata::FieldValues fields) {
  fields.prepend({"MakeDate", "20240106"});
  fields.prepend({"DataKubun", dataKubun});
  QString error;
  const std::optional<QByteArray> r = jvdata::buildRecord(QString::fromLatin1(kind), fields, &error);
  EXPECT_TRUE(r.has_value()) << error.toStdString();
  return r.value_or(QByteArray());
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The key of race `raceNum` (1, 2 ...): twelve a day, ten days a meeting.
jvdata::FieldValues race(int raceNum) {
  const int index = raceNum - 1;
  return {{"Year", "2024"},
          {"MonthDay", "0106"},
          {"JyoCD", "06"},
          {"Kaiji", twoDigits(1 + index / 120)},
          {"Nichiji", twoDigits(2 + index / 12 % 10)},
          {"RaceNum", twoDigits(1 + index % 12)}};
}

ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QString horse(int n) { return QStringLiteral("20191%1").arg(n, 5, 10, QLatin1Char('0')); }

// Races with their runners (horses 1, 2 ...), every race confirmed by a later
// RA of a final data kind, as the synthetic world writes them: each race's
// RA, then its runners.
std::vector<QByteArray> raceDay(int races, int runners) {
  std::vector<QByteArray> day;
  for (int r = 1; r <= races; ++r) {
    jvdata::FieldValues ra = race(r);
    const QString count = QStringLiteral("%1").arg(runners, 2, 10, QLatin1Char('0'));
    ra << qMakePair(QStringLiteral("Kyori"), QStringLiteral("1600")) << qMakePair(QStringLiteral("TrackCD"), "11")
       << qMakePair(QStringLiteral("HassoTime"), "1000") << qMakePair(QStringLiteral("SibaBabaCD"), "1")
       << qMakePair(QStringLiteral("TorokuTosu"), count) << qMakePair(QStringLiteral("SyussoTosu"), count);
    day.push_back(build("RA", "7", ra));
    for (int u = 1; u <= runners; ++u) {
      jvdata::FieldValues se = race(r);
      se << qMakePair(QStringLiteral("Umaban"), QStringLiteral("%1").arg(u, 2, 10, QLatin1Char('0')))
         << qMakePair(QStringLiteral("KettoNum"), horse((r - 1) * runners + u))
         << qMakePair(QStringLiteral("KakuteiJyuni"), QStringLiteral("%1").arg(u, 2, 10, QLatin1Char('0')))
         << qMakePair(QStringLiteral("Ninki"), QStringLiteral("%1").arg(u, 2, 10, QLatin1Char('0')))
         << qMakePair(QStringLiteral("Wakuban"), "1") << qMakePair(QStringLiteral("Barei"), "03")
         << qMakePair(QStringLiteral("Futan"), "550") << qMakePair(QStringLiteral("Time"), "1345")
         << qMakePair(QStringLiteral("TimeDiff"), "+000") << qMakePair(QStringLiteral("HaronTimeL3"), "345")
         << qMakePair(QStringLiteral("BaTaijyu"), "480");
      for (int c = 1; c <= 4; ++c) se << qMakePair(QStringLiteral("Jyuni%1c").arg(c), "01");
      day.push_back(build("SE", "7", se));
    }
  }
  return day;
}

// Horses; jockeys; races with their runners.
std::vector<update::JVLinkSimulator::StoredFile> fixture(int races, int runners) {
  std::vector<QByteArray> horses, jockeys;
  for (int h = 1; h <= races * runners; ++h)
    horses.push_back(build(
        "UM", "1", {{"KettoNum", horse(h)}, {"Bamei", QStringLiteral("テストホース%1").arg(h)}, {"RaceCount", "001"}}));
  for (int j = 1; j <= 3; ++j)
    jockeys.push_back(build(
        "KS", "1", {{"KisyuCode", QStringLiteral("0100%1").arg(j)}, {"KisyuName", QStringLiteral("騎手%1").arg(j)}}));
  return {stored("TCOV", "20240106100000", horses), stored("RCOV", "20240106110000", jockeys),
          stored("RACE", "20240106120000", raceDay(races, runners))};
}

using Files = std::vector<update::JVLinkSimulator::StoredFile>;

// What the store folder holds besides the table files: journals, super-
// journals, files in the making or kept aside, work files of a compaction.
QStringList sideFiles(const QString& appFolder) {
  const QDir dataDB(appFolder + "dataDB");
  QStringList side = dataDB.entryList(QDir::Files | QDir::Hidden);
  side.removeIf([](const QString& name) { return name.startsWith("sub") && name.endsWith(".mdb"); });
  return side;
}

// Every row of every table file, sorted, one text per row.
QStringList databaseRows(const QString& appFolder) {
  QStringList rows;
  const QDir dataDB(appFolder + "dataDB");
  for (const QString& file : dataDB.entryList({"sub*.mdb"}, QDir::Files, QDir::Name)) {
    db::Connection conn;
    conn.open(dataDB.filePath(file));
    for (const QString& table : conn.tableNames()) {
      const db::Recordset rs = conn.query("SELECT * FROM " + db::quoteIdent(table));
      for (const QVariantList& row : rs.rows()) {
        QStringList cells;
        for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rows << file + u'/' + table + u':' + cells.join(u'|');
      }
    }
    conn.close();
  }
  rows.sort();
  return rows;
}

}  // namespace

class RealImportTest : public UpdateTest {
 protected:
  // Makes the store in the application folder and runs the download with the
  // kind table over `control`.
  update::Outcome importWith(update::JVLink& control,
                             const std::function<void(update::DownloadDeps&)>& adjust = nullptr) {
    update::DownloadDeps d;
    d.control = &control;
    d.clock = &clock;
    d.log = log;
    if (adjust) adjust(d);
    update::DownloadRun run(std::move(d));
    run.load();
    return run.startTick();
  }
  // The rows of one uninterrupted run of fixture(races, runners), made in a
  // folder of its own; the application folder is `back` again afterwards.
  QStringList cleanRunRows(int races, int runners, const QString& back) {
    return cleanRunRows(fixture(races, runners), back);
  }
  // The same for the download of `files`.
  QStringList cleanRunRows(const Files& files, const QString& back) {
    QTemporaryDir once;
    ZB_function::appPath = once.path() + u'/';
    makeStore();
    update::JVLinkSimulator clean;
    for (const auto& f : files) clean.addFile(f);
    EXPECT_EQ(importWith(clean).kind, update::Outcome::Completed);
    const QStringList rows = databaseRows(once.path() + u'/');
    basMain::theAppObject.reset();
    ZB_function::appPath = back;
    return rows;
  }
  // Runs ChildRunThatIsKilled in a child process on the store of `app`,
  // killed before the read `read` (0: where the child kills by itself).
  void killedRun(const QString& app, int read = 0) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildFolder, app);
    if (read > 0) env.insert(kChildRead, QString::number(read));
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RealImportTest.ChildRunThatIsKilled"});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitStatus(), QProcess::CrashExit) << process.readAllStandardOutput().toStdString();
  }
  // After a killed run: the last download time is the old one, and the same
  // download again gives the store of one clean run.
  void importAgain(const QString& app, const QStringList& expected) {
    AE_iniPara::readIniPara();
    EXPECT_EQ(AE_iniPara::lastTime, "20240101000000");
    update::JVLinkSimulator again;
    for (auto& f : fixture(4, 8)) again.addFile(std::move(f));
    ASSERT_EQ(importWith(again).kind, update::Outcome::Completed);
    EXPECT_EQ(databaseRows(app), expected);
  }
  // A reader in the middle of a read holds the table file of `held` when the
  // read ends and the run commits, `kind`'s records written by `importer`:
  // the run fails, `lost` records unstored, the box names that file, and the
  // last time stays.
  void commitFailsWhileHeld(const char* kind, const QString& held, int lost,
                            const std::function<std::unique_ptr<clsIImport>()>& importer) {
    makeStore();
    for (auto& f : fixture(1, 2)) sim.addFile(std::move(f));
    std::optional<OtherProgram> reader;
    // 2 horses, -1, 3 jockeys, -1, the race and its 2 runners, -1, then the end.
    sim.onCall(Call::ReadBytes, 2 + 1 + 3 + 1 + 3 + 1 + 1, [&] {
      reader.emplace(store::tableFilePath(held));
      EXPECT_TRUE(reader->holds());
    });
    const update::Outcome outcome = importWith(sim, [&](update::DownloadDeps& d) {
      d.importers = [&](QStringView k) -> std::unique_ptr<clsIImport> {
        if (k == QLatin1String(kind)) return importer();
        return importers::newImporterFor(k);
      };
    });
    EXPECT_EQ(outcome.kind, update::Outcome::Failed);
    EXPECT_EQ(
        prompts(),
        QStringList({"データベースに書き込めなかったレコードがあります。\r\n" + store::tableFilePath(held) +
                     " を別のプログラムが使っているため、書き込めませんでした。そのプログラムを終了してから、"
                     "データの更新をやり直してください。\r\n登録できなかったレコード：" +
                     QString::number(lost) + "件\r\n最終データ日付は更新しません。次回のデータ更新で取り直します。"}));
    EXPECT_EQ(AE_iniPara::lastTime, "20240101000000");
    EXPECT_TRUE(folder.read("Moskel.ini").contains("LastTime=20240101000000"));
    reader.reset();
    EXPECT_TRUE(databaseRows(folder.path()).filter("sub" + held + ".mdb/").isEmpty());
    EXPECT_FALSE(databaseRows(folder.path()).filter("subKISHU.mdb/").isEmpty());
    EXPECT_EQ(sideFiles(folder.path()), QStringList());
  }
  // The download of `files` once more completes, and the store of `app` is
  // then that of one uninterrupted run.
  void downloadAgain(const Files& files, const QString& app, const QStringList& expected) {
    update::JVLinkSimulator again;
    for (const auto& f : files) again.addFile(f);
    EXPECT_EQ(importWith(again).kind, update::Outcome::Completed);
    EXPECT_EQ(databaseRows(app), expected);
  }
  void makeStore() {
    ASSERT_TRUE(store::createDataDB());
    QFile ini(ZB_function::getAppPath() + "Moskel.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Van]\r\nLastTime=20240101000000\r\n");
    AE_iniPara::lastTime = QStringLiteral("20240101000000");
  }
};

TEST_F(RealImportTest, AThreeFileFixtureIsImportedAndTheLastTimeKept) {
  makeStore();
  for (auto& f : fixture(1, 1)) sim.addFile(std::move(f));
  EXPECT_EQ(importWith(sim).kind, update::Outcome::Completed);
  EXPECT_TRUE(logLines.filter("レコード登録の失敗").isEmpty());
  EXPECT_EQ(logLines.filter(QRegularExpression("^ERROR No:")), QStringList());
  const QStringList rows = databaseRows(folder.path());
  for (const char* table :
       {"subUMA.mdb/UMA:", "subKISHU.mdb/KISHU:", "subRACE.mdb/RACE:", "subUMA_RACE_A.mdb/UMA_RACE_A:"})
    EXPECT_FALSE(rows.filter(QString::fromLatin1(table)).isEmpty()) << table;
  EXPECT_TRUE(rows.filter("subUMA.mdb/UMA:")[0].contains(horse(1)));
  EXPECT_EQ(AE_iniPara::lastTime, "20240106120000");
  EXPECT_TRUE(folder.read("Moskel.ini").contains("LastTime=20240106120000"));
  EXPECT_EQ(prompts(), QStringList({"データ読込み完了"}));
}

// Runs in a child process only: the download over the fixture, killed just
// before the read that VELTRANO_CRASH_CHILD_READ names (the 20th of the race
// file when it names none).
TEST_F(RealImportTest, ChildRunThatIsKilled) {
  const QByteArray child = qgetenv(kChildFolder);
  if (child.isEmpty()) GTEST_SKIP() << "the child of the tests of killed runs";
  ZB_function::appPath = QString::fromLocal8Bit(child);
  AE_iniPara::lastTime = QStringLiteral("20240101000000");
  for (auto& f : fixture(4, 8)) sim.addFile(std::move(f));
  // 32 horses, -1, 3 jockeys, -1, then into the race file.
  const int read =
      qEnvironmentVariableIsSet(kChildRead) ? qEnvironmentVariableIntValue(kChildRead) : 32 + 1 + 3 + 1 + 20;
  sim.onCall(Call::ReadBytes, read, [] { std::raise(SIGKILL); });
  importWith(sim);
  ADD_FAILURE() << "the run was not killed";
}

TEST_F(RealImportTest, CrashedRunAgainEqualsOneRun) {
  const QString crashed = folder.path();
  const QStringList expected = cleanRunRows(4, 8, crashed);
  ASSERT_FALSE(expected.isEmpty());

  // A run killed midway, then the same run again.
  makeStore();
  basMain::theAppObject.reset();
  ASSERT_NO_FATAL_FAILURE(killedRun(crashed));
  EXPECT_NE(databaseRows(crashed), expected);

  ASSERT_NO_FATAL_FAILURE(importAgain(crashed, expected));
}

TEST_F(RealImportTest, AFileLeftOutIsReadAgainByTheNextDownload) {
  // A file the run left out used to be skipped for good: the last download
  // time passed its stamp.
  const QString app = folder.path();
  const QStringList expected = cleanRunRows(2, 4, app);

  // The same three files in a folder, the middle one damaged after its
  // first record by a record longer than the read buffer.
  QTemporaryDir data;
  std::vector<update::JVLinkSimulator::StoredFile> files = fixture(2, 4);
  const auto write = [&](const update::JVLinkSimulator::StoredFile& f, bool damaged) {
    QFile out(data.path() + u'/' + f.spec + u'_' + f.stamp + ".jvd");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (std::size_t i = 0; i < f.records.size(); ++i) {
      out.write(f.records[i]);
      if (damaged && i == 0) out.write(QByteArray(update::JVLink::kReadBufferSize + 1, 'x') + "\r\n");
    }
  };
  ASSERT_EQ(files[1].spec, "RCOV");
  for (std::size_t i = 0; i < files.size(); ++i) write(files[i], i == 1);
  makeStore();
  {
    update::FolderJVLink link(data.path());
    EXPECT_EQ(importWith(link).kind, update::Outcome::Completed);
  }
  EXPECT_EQ(AE_iniPara::lastTime, "20240106105959");
  EXPECT_TRUE(folder.read("Moskel.ini").contains("LastTime=20240106105959"));
  EXPECT_EQ(prompts().last(),
            "データ読込み完了\r\n\r\n読み込めなかったファイル：\r\nRCOV_20240106110000.jvd\r\n"
            "これらは次回のデータ更新で読み直します。");
  EXPECT_NE(logIndex("-403ダウンロードしたファイルが異常RCOV_20240106110000.jvd"), -1);
  EXPECT_TRUE(QString::fromUtf8(folder.read("trace.log"))
                  .contains("レコードが長すぎます(2件目): " + data.path() + "/RCOV_20240106110000.jvd"));
  EXPECT_NE(databaseRows(app), expected);

  // The file mended, the next download reads it and what follows it again.
  write(files[1], false);
  {
    update::FolderJVLink link(data.path());
    EXPECT_EQ(importWith(link).kind, update::Outcome::Completed);
  }
  EXPECT_EQ(AE_iniPara::lastTime, "20240106120000");
  EXPECT_EQ(databaseRows(app), expected);
}

namespace {

TEST_F(RealImportTest, TheRunCommitsItsBatchesNotEveryCloseAndLeavesNoSideFiles) {
  makeStore();
  for (auto& f : fixture(4, 8)) sim.addFile(std::move(f));
  const quint64 before = importers::committedBatches();
  ASSERT_EQ(importWith(sim).kind, update::Outcome::Completed);
  // Horses, jockeys, and races with their runners on the race file's
  // connection: one commit each, where every close of the run committed.
  EXPECT_EQ(importers::committedBatches() - before, 3u);
  EXPECT_EQ(logLines.count("Close DB") + logLines.count(">Close DB"), 13);
  EXPECT_EQ(sideFiles(folder.path()), QStringList());
  EXPECT_EQ(databaseRows(folder.path()).filter("subUMA_RACE_A.mdb/").size(), 32);
}

TEST_F(RealImportTest, KilledAfterAFileSwitchTheNextStartAndRunLeaveTheStoreOfOneRun) {
  const QString crashed = folder.path();
  const QStringList expected = cleanRunRows(4, 8, crashed);
  makeStore();
  basMain::theAppObject.reset();
  // The horses' and the jockeys' files are read and closed; the run dies at
  // the first record of the race file, before any batch commits.
  ASSERT_NO_FATAL_FAILURE(killedRun(crashed, 32 + 1 + 3 + 1 + 1));
  EXPECT_TRUE(databaseRows(crashed).filter("subUMA.mdb/").isEmpty());
  EXPECT_FALSE(sideFiles(crashed).filter("-journal").isEmpty());

  // The next start finds every table file whole and one file again, and the
  // next download brings everything.
  ASSERT_TRUE(store::createDataDB());
  EXPECT_TRUE(store::missingTableFiles().isEmpty());
  EXPECT_EQ(sideFiles(crashed), QStringList());
  ASSERT_NO_FATAL_FAILURE(importAgain(crashed, expected));
  EXPECT_EQ(sideFiles(crashed), QStringList());
}

// An importer of the run whose files answer a busy file after `Seconds`
// (the program waits ten) and, with `CacheKiB`, keep that many KiB of the
// main file's pages in memory (the program keeps 8 MiB).
template <class Importer, int Seconds = 0, int CacheKiB = 0>
class Impatient : public Importer {
 public:
  void OpenDB() override {
    Importer::OpenDB();
    db::Connection& db = this->connection().db();
    db.commandTimeout = Seconds;
    if (CacheKiB > 0 && db.isOpen()) db.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(CacheKiB));
  }
};

// The kind table's importers, those of the horses, the races and the
// runners impatient.
template <int Seconds, int CacheKiB = 0>
update::ImporterSource impatientImporters() {
  return [](QStringView k) -> std::unique_ptr<clsIImport> {
    if (k == u"UM") return std::make_unique<Impatient<clsImportUM, Seconds, CacheKiB>>();
    if (k == u"RA") return std::make_unique<Impatient<clsImportRA, Seconds, CacheKiB>>();
    if (k == u"SE") return std::make_unique<Impatient<clsImportSE, Seconds, CacheKiB>>();
    return importers::newImporterFor(k);
  };
}

// The record box of a record that another program's hold on `path` refused.
QString heldBox(const QString& path) {
  return "レコードの登録に失敗しました。\r\n" + path +
         " を別のプログラムが使っているため、書き込めませんでした。そのプログラムを終了してから、"
         "データの更新をやり直してください。\r\n";
}

// The box at the end of a run that could not store `lost` records for `cause`.
QString unstoredBox(const QString& cause, int lost) {
  return "データベースに書き込めなかったレコードがあります。\r\n" + cause + "\r\n登録できなかったレコード：" +
         QString::number(lost) + "件\r\n最終データ日付は更新しません。次回のデータ更新で取り直します。";
}

}  // namespace

TEST_F(RealImportTest, ACommitOfTheRunThatFailsIsReportedAndKeepsTheLastTime) {
  commitFailsWhileHeld("UM", "UMA", 2, [] { return std::make_unique<Impatient<clsImportUM>>(); });
}

// The race file's connection writes the races and their runners into
// several files; the box names the one held. The race and its two runners
// are not stored.
TEST_F(RealImportTest, ACommitRefusedByAHeldFileOfSeveralNamesThatFile) {
  commitFailsWhileHeld("SE", "UMA_RACE_B", 3, [] { return std::make_unique<Impatient<clsImportSE>>(); });
}

TEST_F(RealImportTest, ACompactionAtAFileSwitchRebuildsWhatTheRunHeldUncommitted) {
  const QString app = folder.path();
  const QStringList expected = cleanRunRows(2, 4, app);
  host->shown.clear();
  makeStore();
  for (auto& f : fixture(2, 4)) sim.addFile(std::move(f));
  // Every file of the horses is rebuilt at the switch after their file.
  ASSERT_EQ(importWith(sim, [](update::DownloadDeps& d) { d.optimizeThreshold = 0; }).kind, update::Outcome::Completed);
  EXPECT_NE(logIndex("最適化：リネーム成功"), -1);
  EXPECT_EQ(prompts(), QStringList({"データ読込み完了"}));
  EXPECT_EQ(databaseRows(app), expected);
  EXPECT_EQ(sideFiles(app), QStringList());
}

TEST_F(RealImportTest, AnOddsFileThatAFullDiskRefusesNamesTheDiskAsTheTablesDo) {
  makeStore();
  // An odds record is kept whole: its kind, data kind, creation date and
  // race key, then what it holds.
  const QByteArray odds = "O61202401062024010606010211BODY\r\n";
  sim.addFile(stored("RACE", "20240106120000", {odds}));
  host->answers = {msgbox::vbAbort};
  const FullDisk disk(folder.path() + "ODDS/");
  const update::Outcome outcome = importWith(sim);
  EXPECT_EQ(outcome.kind, update::Outcome::Failed);
  const QString failed = "レコードの登録に失敗しました。\r\n" + fullDiskWords(folder.path(), "データの更新");
  EXPECT_EQ(prompts(), QStringList{failed + "\r\n" + QString::fromLatin1(odds)});
  EXPECT_EQ(loggedFailure(), failed);
  EXPECT_EQ(AE_iniPara::lastTime, "20240101000000");
}

TEST_F(RealImportTest, ACompactionAfterARaceWasLoadedRebuildsTheFilesTheLoaderKeepsOpen) {
  makeStore();
  const std::vector<update::JVLinkSimulator::StoredFile> files = fixture(2, 4);
  for (const auto& f : files) sim.addFile(f);
  ASSERT_EQ(importWith(sim).kind, update::Outcome::Completed);
  ASSERT_TRUE(QFile::copy(VELTRANO_SOURCE_DIR "/data/codetable/CodeTable.csv", folder.file("CodeTable.csv")));
  TrackFile::createFile(TrackFile::defaultPath(), QString());
  // The first race of the fixture, loaded as the main window's selectors name it.
  ZA_public::iniRaceData();
  const QStringList selectors = {ZA_public::jyoName[6], "2024", "01", "02", "01", "出馬表"};
  for (int i = 0; i < 6; ++i) mainWindow().setComboText(i, selectors[i]);
  ASSERT_TRUE(AA_readData::readData()) << prompts().join('|').toStdString();
  ASSERT_EQ(ZA_public::umaCount, 4);
  const QStringList kept = {"RACE", "UMA", "UMA_RACE_A", "UMA_RACE_B"};
  QHash<QString, ino_t> inodes;
  for (const QString& t : kept) inodes[t] = inodeOf(store::tableFilePath(t));

  // A download whose switches come after a runner, a race and a horse: each
  // compacts the files of that kind. A question would be answered Ignore.
  host->shown.clear();
  host->answers = {msgbox::vbIgnore, msgbox::vbIgnore, msgbox::vbIgnore, msgbox::vbIgnore, msgbox::vbIgnore};
  update::JVLinkSimulator next;
  next.addFile(stored("RACE", "20240107100000", {files[2].records[1]}));
  next.addFile(stored("RACE", "20240107110000", {files[2].records[0]}));
  next.addFile(stored("TCOV", "20240107120000", {files[0].records[0]}));
  next.addFile(stored("RCOV", "20240107130000", {files[1].records[0]}));
  ASSERT_EQ(importWith(next, [](update::DownloadDeps& d) { d.optimizeThreshold = 0; }).kind,
            update::Outcome::Completed);
  EXPECT_EQ(prompts(), QStringList({"データ読込み完了"}));
  EXPECT_EQ(logLines.count("最適化：リネーム成功"), 4);
  for (const QString& t : kept) EXPECT_NE(inodeOf(store::tableFilePath(t)), inodes[t]) << t.toStdString();

  // The next load reads the new files.
  ZA_public::umaCount = 0;
  EXPECT_TRUE(AA_readData::readData());
  EXPECT_EQ(ZA_public::umaCount, 4);
}

// Another program reads one file of the race connection throughout a run
// in which that connection first commits inside Add (its 8,000th record).
// The record's box names that file alone, though this program has the
// connection's other files open too; every record of the connection counts
// as not stored, and none is; the next download, the file free, stores what
// one uninterrupted run stores.
TEST_F(RealImportTest, ABatchCommitRefusedInsideAddNamesTheFileAnotherProgramHolds) {
  const QString back = folder.path();
  const Files files = {stored("RACE", "20240106120000", raceDay(500, 16))};
  const int records = 500 + 500 * 16;
  const QStringList expected = cleanRunRows(files, back);
  for (const char* table : {"RACE", "UMA_RACE_A", "UMA_RACE_B"}) {
    SCOPED_TRACE(table);
    QTemporaryDir app;
    ZB_function::appPath = app.path() + u'/';
    makeStore();
    host->shown.clear();
    host->answers = {msgbox::vbIgnore};
    const QString held = store::tableFilePath(QString::fromLatin1(table));
    std::optional<OtherProgram> reader(std::in_place, held);
    ASSERT_TRUE(reader->holds());
    update::JVLinkSimulator once;
    for (const auto& f : files) once.addFile(f);
    const update::Outcome outcome =
        importWith(once, [](update::DownloadDeps& d) { d.importers = impatientImporters<1>(); });
    EXPECT_EQ(outcome.kind, update::Outcome::Failed);
    const QString cause = heldBox(held).section("\r\n", 1, 1);
    ASSERT_EQ(prompts().size(), 2) << prompts().join("\n---\n").toStdString();
    EXPECT_TRUE(prompts()[0].startsWith(heldBox(held))) << prompts()[0].toStdString();
    EXPECT_EQ(prompts()[1], unstoredBox(cause, records));
    EXPECT_EQ(AE_iniPara::lastTime, "20240101000000");
    reader.reset();
    EXPECT_EQ(databaseRows(app.path() + u'/'), QStringList());
    downloadAgain(files, app.path() + u'/', expected);
    basMain::theAppObject.reset();
  }
  ZB_function::appPath = back;
}

// Another program reads the horses' file throughout a download whose batch
// outgrows the page cache. SQLite asked for the file's lock at every page it
// would write out and waited the whole time-out each time, so the run went
// on one page per wait without a word. It now waits once, and the record's
// box names the file; after Abort the last time stays, and the next
// download, the file free, stores what one uninterrupted run stores.
TEST_F(RealImportTest, AReadByAnotherProgramThatOutlastsTheWaitStopsTheRunAfterOneWait) {
  const QString app = folder.path();
  const QStringList expected = cleanRunRows(40, 10, app);
  host->shown.clear();
  makeStore();
  for (auto& f : fixture(40, 10)) sim.addFile(std::move(f));
  const QString held = store::tableFilePath("UMA");
  OtherProgram reader(held);
  ASSERT_TRUE(reader.holds());
  host->answers = {msgbox::vbAbort};
  const quint64 waits = db::lockWaitsRunOut();
  // 400 horses of over 1 KiB, 64 KiB of pages cached.
  const update::Outcome outcome =
      importWith(sim, [](update::DownloadDeps& d) { d.importers = impatientImporters<1, 64>(); });
  EXPECT_EQ(outcome.kind, update::Outcome::Failed);
  EXPECT_EQ(db::lockWaitsRunOut() - waits, 1u);
  ASSERT_EQ(prompts().size(), 1) << prompts().join("\n---\n").toStdString();
  EXPECT_TRUE(prompts()[0].startsWith(heldBox(held))) << prompts()[0].toStdString();
  EXPECT_EQ(AE_iniPara::lastTime, "20240101000000");
  reader.letGo();
  downloadAgain(fixture(40, 10), app, expected);
}

// A download fills the store's disk (a real small file system). SQLite drops
// the connection's batch; a Retry with the disk still full fails again later
// with the disk named, and once there is room a Retry goes on in a new batch.
// The records of the dropped batches, and only those, count as not stored,
// the disk named; the last time stays, and the next download stores what one
// uninterrupted run stores.
TEST_F(RealImportTest, ARetryOnceTheFullDiskHasRoomGoesOnAndTheDroppedRecordsAreReadAgain) {
  const QString app = folder.path();
  const QStringList expected = cleanRunRows(40, 10, app);
  SmallDisk disk(app + "dataDB", 16 << 20);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system: " << disk.error().toStdString();
  makeStore();
  ASSERT_TRUE(disk.fillLeaving(96 << 10));
  for (auto& f : fixture(40, 10)) sim.addFile(std::move(f));
  ActingHost acting;
  msgbox::setHost(&acting);
  acting.answers = {msgbox::vbRetry, msgbox::vbRetry};
  int boxes = 0;
  acting.onShow = [&] {
    if (++boxes == 2) disk.release();
  };
  const update::Outcome outcome =
      importWith(sim, [](update::DownloadDeps& d) { d.importers = impatientImporters<0, 64>(); });
  msgbox::setHost(&host.get());
  const QString cause = fullDiskWords(app + "dataDB", "データの更新");
  const QStringList shown = acting.prompts();
  ASSERT_EQ(shown.size(), 3) << shown.join("\n---\n").toStdString();
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(shown[i].startsWith("レコードの登録に失敗しました。\r\n" + cause + "\r\n")) << shown[i].toStdString();
  EXPECT_EQ(outcome.kind, update::Outcome::Failed);
  const int horses = static_cast<int>(databaseRows(app).filter("subUMA.mdb/").size());
  EXPECT_GT(horses, 0);
  EXPECT_LT(horses, 400);
  EXPECT_EQ(shown[2], unstoredBox(cause, 400 - horses));
  EXPECT_EQ(databaseRows(app).filter("subUMA_RACE_A.mdb/").size(), 400);
  EXPECT_EQ(AE_iniPara::lastTime, "20240101000000");
  downloadAgain(fixture(40, 10), app, expected);
}
