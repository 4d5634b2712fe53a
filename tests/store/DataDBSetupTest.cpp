// The start-up creation and the re-initialisation of the store.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <functional>
#include <map>

#include "StoreFixture.h"
#include "app/AE_iniPara.h"
#include "store/DataDBSetup.h"
#include "store/KaisaiTable.h"
#include "store/clsCreateMDB.h"

class DataDBSetup : public StoreTest {
 protected:
  // Looked up once per test: the RACE schema used to insert and count rows.
  const store::TableSchema& race = *store::schema(u"RACE");

  // Clears the messages shown while the store was made, so later checks see only those from the
  // call under test.
  void makeStore() {
    ASSERT_TRUE(store::createDataDB());
    host->shown.clear();
  }
  void addRaceRow() { insertKey(*openEntry(QStringLiteral("RACE")), race, keyOf(race)); }
  // Counts RACE rows through the link database, which proves both the link and the table file.
  qint64 raceRowsThroughLinks() { return count(*open(store::linkDatabasePath()), QStringLiteral("RACE")); }
};

TEST_F(DataDBSetup, EmptyFolderGetsTheWholeStoreAndTheFirstDownloadTime) {
  // A far-future time is set first, so the reset to the first download time is visible.
  AE_iniPara::lastTime = QStringLiteral("20990101000000");
  EXPECT_TRUE(store::createDataDB());
  EXPECT_EQ(filesIn(store::dataDBFolder()).size(), 49);
  EXPECT_EQ(open(store::linkDatabasePath())->links().size(), 49);
  // A new store resets the download time both in memory and in the ini file.
  EXPECT_EQ(AE_iniPara::lastTime, QStringLiteral("20030401000000"));
  EXPECT_EQ(iniLastTime(), QStringLiteral("20030401000000"));
  EXPECT_TRUE(host->shown.empty());
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(DataDBSetup, StaleLinkDatabaseIsReplacedWhenNoTableFileExists) {
  // data.mdb holds no database here, and no table file exists, so it is replaced without a message
  // or a failure.
  folder.write(QStringLiteral("data.mdb"), QByteArray("from an older store"));
  EXPECT_TRUE(store::createDataDB());
  EXPECT_EQ(open(store::linkDatabasePath())->links().size(), 49);
}

TEST_F(DataDBSetup, CompleteStoreIsLeftAsItIs) {
  makeStore();
  addRaceRow();
  setLastTime(QStringLiteral("20240601120000"));
  // The bytes of the link database, a filled table file and an empty table file are kept. They
  // must stay identical, along with the stored download time.
  const QByteArray linkFile = folder.read(QStringLiteral("data.mdb"));
  const QByteArray raceFile = folder.read(QStringLiteral("dataDB/subRACE.mdb"));
  const QByteArray emptyTableFile = folder.read(QStringLiteral("dataDB/subHANRO.mdb"));
  EXPECT_TRUE(store::createDataDB());
  EXPECT_EQ(folder.read(QStringLiteral("data.mdb")), linkFile);
  EXPECT_EQ(folder.read(QStringLiteral("dataDB/subRACE.mdb")), raceFile);
  EXPECT_EQ(folder.read(QStringLiteral("dataDB/subHANRO.mdb")), emptyTableFile);
  EXPECT_EQ(raceRowsThroughLinks(), 1);
  EXPECT_EQ(iniLastTime(), QStringLiteral("20240601120000"));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(DataDBSetup, WorkFilesOfAKilledCompactionGoAndTheirSourceStays) {
  makeStore();
  addRaceRow();
  const QByteArray raceFile = folder.read(QStringLiteral("dataDB/subRACE.mdb"));
  // A download killed while it rebuilt a grown file leaves its copy behind.
  const QString work = store::compactionWorkPath(QStringLiteral(" 36000.5"), QStringLiteral("subRACE.mdb"));
  folder.write(QStringLiteral("dataDB/") + QFileInfo(work).fileName(), raceFile);
  folder.write(QStringLiteral("dataDB/") + QFileInfo(store::journalPath(work)).fileName(), QByteArray("x"));
  // So do the database menu's compaction and a killed maintenance run.
  folder.write(QStringLiteral("dataDB/RACE_bak.mdb"), raceFile);
  folder.write(QStringLiteral("dataDB/UMA_RACE_A_bak.mdb-journal"), QByteArray("x"));
  // A UK folder followed by digits must go with its contents. UKnotes, which has no digits, must
  // stay with the user's file.
  folder.write(QStringLiteral("UK202612141530/subRACE.mdb"), raceFile);
  folder.write(QStringLiteral("UKnotes/keep.txt"), QByteArray("mine"));
  EXPECT_TRUE(store::createDataDB());
  EXPECT_FALSE(QFile::exists(work));
  EXPECT_FALSE(QFile::exists(store::journalPath(work)));
  EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("dataDB/RACE_bak.mdb"))));
  EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("dataDB/UMA_RACE_A_bak.mdb-journal"))));
  EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("UK202612141530"))));
  EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("UKnotes/keep.txt"))));
  // The source of the compaction copy keeps its bytes and its row.
  EXPECT_EQ(folder.read(QStringLiteral("dataDB/subRACE.mdb")), raceFile);
  EXPECT_EQ(raceRowsThroughLinks(), 1);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(DataDBSetup, MissingTableFilesAreMadeAloneAndTheUserIsTold) {
  makeStore();
  addRaceRow();
  setLastTime(QStringLiteral("20240601120000"));
  // Two table files and the link database are removed. The remaining files keep their data.
  ASSERT_TRUE(QFile::remove(store::tableFilePath(QStringLiteral("ODDS_SANREN7"))));
  ASSERT_TRUE(QFile::remove(store::tableFilePath(QStringLiteral("HANRO"))));
  ASSERT_TRUE(QFile::remove(store::linkDatabasePath()));

  // Missing entries are listed in creation order: ODDS_SANREN7 comes before HANRO.
  EXPECT_EQ(store::missingTableFiles(), (QStringList{"ODDS_SANREN7", "HANRO"}));
  EXPECT_TRUE(store::createDataDB());
  EXPECT_TRUE(store::missingTableFiles().isEmpty());
  EXPECT_EQ(raceRowsThroughLinks(), 1);  // the data of the other files stays
  EXPECT_EQ(open(store::linkDatabasePath())->links().size(), 49);
  // The remade HANRO file has its PrimaryKey and its one secondary index.
  EXPECT_EQ(openEntry(QStringLiteral("HANRO"))->indexes(QStringLiteral("HANRO")).size(), 2);
  // The new tables lack what was downloaded before: the next update fetches
  // everything again.
  EXPECT_EQ(iniLastTime(), QStringLiteral("20030401000000"));
  EXPECT_EQ(AE_iniPara::lastTime, QStringLiteral("20030401000000"));
  ASSERT_EQ(host->shown.size(), 1u);
  // The message lists each remade entry on its own line, in the same order.
  EXPECT_TRUE(host->shown[0].prompt.contains(QStringLiteral("\nODDS_SANREN7\nHANRO")))
      << host->shown[0].prompt.toStdString();
  EXPECT_TRUE(
      host->shown[0].prompt.contains(QStringLiteral("次回のデータ更新では、すべてのデータを最初から取り直します。")));
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(DataDBSetup, TableFilesWithoutTheirTableCountAsMissing) {
  makeStore();
  addRaceRow();
  setLastTime(QStringLiteral("20240601120000"));
  // Replaces the file with a fresh database and runs the optional statement in it. An ASSERT
  // inside the lambda returns from the lambda only.
  const auto makeDatabase = [](const QString& path, const char* sql) {
    ASSERT_TRUE(QFile::remove(path));
    db::Connection conn;
    conn.open(path, QString(), db::OpenMode::CreateNew);
    if (sql) conn.execute(QString::fromLatin1(sql));
  };
  // Overwrites the file with raw bytes. An empty array leaves a zero-byte file.
  const auto makeFile = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  const struct {
    const char* entry;
    std::function<void(const QString&)> damage;
    store::TableFileState state;
    bool keptAside;
  } cases[] = {
      // An older version committed the file's header before its table.
      {"ODDS_UMATAN0", [&](const QString& p) { makeDatabase(p, nullptr); }, store::TableFileState::Empty, false},
      {"HANRO", [&](const QString& p) { makeFile(p, QByteArray()); }, store::TableFileState::Empty, false},
      {"SEISAN", [&](const QString& p) { makeFile(p, "not a database at all"); }, store::TableFileState::Damaged, true},
      {"MINING", [&](const QString& p) { makeDatabase(p, "CREATE TABLE other (a)"); }, store::TableFileState::Damaged,
       true},
  };
  // The damaged bytes are read before the repair so they can be compared with the copy set aside.
  std::map<QString, QByteArray> damagedBytes;
  for (const auto& c : cases) {
    const QString path = store::tableFilePath(QString::fromLatin1(c.entry));
    c.damage(path);
    damagedBytes[c.entry] = folder.read(QStringLiteral("dataDB/") + store::tableFileName(QString::fromLatin1(c.entry)));
    EXPECT_EQ(store::tableFileState(QString::fromLatin1(c.entry)), c.state) << c.entry;
  }
  // The order follows the creation list, not the order in which the cases were damaged.
  EXPECT_EQ(store::missingTableFiles(), (QStringList{"ODDS_UMATAN0", "SEISAN", "HANRO", "MINING"}));

  EXPECT_TRUE(store::createDataDB());
  EXPECT_TRUE(store::missingTableFiles().isEmpty());
  EXPECT_TRUE(store::linkDatabaseComplete());
  EXPECT_EQ(raceRowsThroughLinks(), 1);
  EXPECT_EQ(iniLastTime(), QStringLiteral("20030401000000"));
  ASSERT_EQ(host->shown.size(), 1u);
  const QString told = host->shown[0].prompt;
  // All four entries are named, each on its own line.
  EXPECT_TRUE(told.contains(QStringLiteral("\nODDS_UMATAN0\nSEISAN\nHANRO\nMINING\n"))) << told.toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const QString aside =
        QStringLiteral("dataDB/") + store::tableFileName(QString::fromLatin1(c.entry)) + QStringLiteral(".damaged");
    // Only the Damaged cases are named by their set-aside path in the message and find their file
    // there.
    EXPECT_EQ(told.contains(aside), c.keptAside);
    EXPECT_EQ(QFile::exists(folder.file(aside)), c.keptAside);
    if (c.keptAside) {
      EXPECT_EQ(folder.read(aside), damagedBytes[c.entry]);
      // The trace says why, also of a database that holds other tables.
      const QString entry = QString::fromLatin1(c.entry);
      EXPECT_TRUE(QString::fromUtf8(folder.read(QStringLiteral("trace.log")))
                      .contains(store::tableFilePath(entry) + QStringLiteral(" にテーブル ") + entry +
                                QStringLiteral(" が入っていないため ") + folder.file(aside) +
                                QStringLiteral(" に移しました。")));
    }
  }
  EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

TEST_F(DataDBSetup, ACorruptTableFileIsSetAsideAndMadeAnewAtStart) {
  // Such a file used to block every start behind a message about locks.
  makeStore();
  const struct {
    const char* entry;
    const char* damage;
    const char* traced;
  } cases[] = {{"RACE", "cut short", " は途中で切れているため "}, {"UMA", "a broken page", " は壊れている ("}};
  for (const auto& c : cases) {
    const QString entry = QString::fromLatin1(c.entry);
    const store::TableSchema& t = *store::schema(entry);
    {
      auto conn = openEntry(entry);
      conn->beginTrans();
      // Four hundred rows spread the table over many pages, so half the file or one page can be
      // damaged. Keys are padded to four digits: 7 becomes "0007".
      for (int i = 0; i < 400; ++i) insertKey(*conn, t, keyOf(t, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))));
      conn->commitTrans();
    }
    const QString path = store::tableFilePath(entry);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    if (QByteArray(c.damage) == "cut short") {
      // Cutting the file to half its size leaves RACE truncated.
      ASSERT_TRUE(file.resize(file.size() / 2));
    } else {
      // The UMA table's root page is looked up while the file is still readable.
      const qint64 root = openEntry(entry)
                              ->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {t.name})
                              .toLongLong();
      const qint64 pageSize = openEntry(entry)->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
      // Page numbers count from 1, so page n starts at (n − 1) × page size. For example, root page
      // 3 with 4096-byte pages starts at byte 8192.
      ASSERT_TRUE(file.seek((root - 1) * pageSize));
      // The whole root page is overwritten with one repeated byte.
      file.write(QByteArray(static_cast<int>(pageSize), '\xAB'));
    }
    file.close();
  }
  setLastTime(QStringLiteral("20240601120000"));
  const QByteArray cut = folder.read(QStringLiteral("dataDB/subRACE.mdb"));

  for (const auto& c : cases)
    EXPECT_EQ(store::tableFileState(QString::fromLatin1(c.entry)), store::TableFileState::Damaged) << c.entry;
  EXPECT_TRUE(store::createDataDB());
  EXPECT_TRUE(store::missingTableFiles().isEmpty());
  // Both files are remade empty, which is why the download time goes back to its first value.
  EXPECT_EQ(count(*openEntry(QStringLiteral("RACE")), QStringLiteral("RACE")), 0);
  EXPECT_EQ(count(*openEntry(QStringLiteral("UMA")), QStringLiteral("UMA")), 0);
  // The set-aside RACE copy keeps the truncated bytes unchanged.
  EXPECT_EQ(folder.read(QStringLiteral("dataDB/subRACE.mdb.damaged")), cut);
  EXPECT_EQ(iniLastTime(), QStringLiteral("20030401000000"));
  ASSERT_EQ(host->shown.size(), 1u);
  const QString told = host->shown[0].prompt;
  // The message lists both set-aside paths, one per line, in creation order.
  EXPECT_TRUE(told.contains(QStringLiteral("dataDB/subRACE.mdb.damaged\ndataDB/subUMA.mdb.damaged")))
      << told.toStdString();
  const QString trace = QString::fromUtf8(folder.read(QStringLiteral("trace.log")));
  for (const auto& c : cases) {
    const QString path = store::tableFilePath(QString::fromLatin1(c.entry));
    // The trace gives its own reason for each kind of damage.
    EXPECT_TRUE(trace.contains(path + QString::fromUtf8(c.traced))) << c.entry;
  }
}

TEST_F(DataDBSetup, ASuperJournalThatNoJournalNamesAnyMoreGoesAtStart) {
  makeStore();
  const QString dataDB = store::dataDBFolder();
  // A commit over three files killed before it wrote their journals.
  const QByteArray orphan = QFile::encodeName(dataDB + QStringLiteral("subRACE.mdb-journal")) + '\0' +
                            QFile::encodeName(dataDB + QStringLiteral("subUMA_RACE_A.mdb-journal")) + '\0';
  folder.write(QStringLiteral("dataDB/subRACE.mdb-mj1A2B3C9D4"), orphan);
  // One whose journal is still there decides that journal's rollback.
  QTemporaryFile journal;
  ASSERT_TRUE(journal.open());
  // This one names a journal that still exists, so it must be kept.
  folder.write(QStringLiteral("dataDB/subRACE.mdb-mj00FF0091A"), QFile::encodeName(journal.fileName()) + '\0');

  // Removing the orphan is not a problem the user is told about: no message is shown.
  EXPECT_TRUE(store::createDataDB());
  EXPECT_FALSE(QFile::exists(dataDB + QStringLiteral("subRACE.mdb-mj1A2B3C9D4")));
  EXPECT_TRUE(QFile::exists(dataDB + QStringLiteral("subRACE.mdb-mj00FF0091A")));
  EXPECT_TRUE(host->shown.empty());
  EXPECT_TRUE(QString::fromUtf8(folder.read(QStringLiteral("trace.log")))
                  .contains(dataDB + QStringLiteral(
                                         "subRACE.mdb-mj1A2B3C9D4 は使われていない作業ファイルなので削除しました。")));
}

// With a folder in place of the RACE file, the store cannot be checked. The call fails before it
// makes HANRO or the link database, and it keeps the download time.
TEST_F(DataDBSetup, AnUnreadableTableFileIsReportedAndNothingIsChanged) {
  makeStore();
  setLastTime(QStringLiteral("20240601120000"));
  const QString race = store::tableFilePath(QStringLiteral("RACE"));
  ASSERT_TRUE(QFile::remove(race));
  // mkpath turns the file path into a folder.
  ASSERT_TRUE(QDir().mkpath(race));  // a folder where the file belongs
  ASSERT_TRUE(QFile::remove(store::linkDatabasePath()));
  ASSERT_TRUE(QFile::remove(store::tableFilePath(QStringLiteral("HANRO"))));

  EXPECT_EQ(store::tableFileState(QStringLiteral("RACE")), store::TableFileState::Unreadable);
  EXPECT_FALSE(store::createDataDB());
  ASSERT_EQ(host->shown.size(), 1u);
  EXPECT_TRUE(host->shown[0].prompt.contains(race)) << host->shown[0].prompt.toStdString();
  EXPECT_TRUE(QFileInfo(race).isDir());
  EXPECT_FALSE(QFile::exists(store::tableFilePath(QStringLiteral("HANRO"))));
  EXPECT_FALSE(QFile::exists(store::linkDatabasePath()));
  EXPECT_EQ(iniLastTime(), QStringLiteral("20240601120000"));
}

TEST_F(DataDBSetup, ALinkDatabaseWithoutAllItsLinksIsRebuiltQuietly) {
  makeStore();
  addRaceRow();
  setLastTime(QStringLiteral("20240601120000"));
  // Rebuilds data.mdb with only the first n links of the creation list. The RACE link points to
  // the given file, and every other link to its own target.
  const auto linkDatabase = [](int links, const QString& raceFile) {
    QFile::remove(store::linkDatabasePath());
    db::Connection conn;
    conn.open(store::linkDatabasePath(), QString(), db::OpenMode::CreateNew);
    for (const QString& entry : store::creationList().first(links)) {
      const QString file = entry == QStringLiteral("RACE") ? raceFile : store::linkTarget(entry);
      conn.createLink({entry, file, store::tableOfEntry(entry)});
    }
  };
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"an empty file", [&] { folder.write(QStringLiteral("data.mdb"), QByteArray()); }},
      {"not a database", [&] { folder.write(QStringLiteral("data.mdb"), "garbage that is no database"); }},
      {"a database without links", [&] { linkDatabase(0, QString()); }},
      {"the last link missing", [&] { linkDatabase(48, store::linkTarget(QStringLiteral("RACE"))); }},
      {"a link to another file", [&] { linkDatabase(49, QStringLiteral("dataDB/subTOKU_RACE.mdb")); }},
  };
  // Each case must count as incomplete and be rebuilt without a message. The RACE row must stay
  // readable, and the download time must stay as it was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    EXPECT_FALSE(store::linkDatabaseComplete());
    EXPECT_TRUE(store::createDataDB());
    EXPECT_TRUE(store::linkDatabaseComplete());
    EXPECT_EQ(raceRowsThroughLinks(), 1);
  }
  EXPECT_TRUE(host->shown.empty());
  EXPECT_EQ(iniLastTime(), QStringLiteral("20240601120000"));
  EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

TEST_F(DataDBSetup, AJournalLeftBesideAMissingFileIsNotPlayedIntoItsNewFile) {
  makeStore();
  // A journal that holds pages of another file: a transaction on the RACE
  // file spills its cache, so the journal on disk is a complete one.
  const QString journal = store::journalPath(store::tableFilePath(QStringLiteral("HANRO")));
  {
    auto raceFile = openEntry(QStringLiteral("RACE"));
    // A two-page cache makes the transaction write to its journal on disk, so the copy below finds
    // a complete journal file.
    raceFile->execute(QStringLiteral("PRAGMA cache_size=2"));
    raceFile->beginTrans();
    for (int i = 0; i < 300; ++i) insertKey(*raceFile, race, keyOf(race, QString::number(i)));
    ASSERT_TRUE(QFile::copy(store::journalPath(store::tableFilePath(QStringLiteral("RACE"))), journal));
    // The rollback leaves the RACE file as it was. Only the copied journal remains.
    raceFile->rollbackTrans();
  }
  ASSERT_TRUE(QFile::remove(store::tableFilePath(QStringLiteral("HANRO"))));

  EXPECT_TRUE(store::createDataDB());
  // The stray journal is deleted rather than played into the new HANRO file. The new file then
  // holds its own table and both indexes.
  EXPECT_FALSE(QFile::exists(journal));
  auto hanro = openEntry(QStringLiteral("HANRO"));
  EXPECT_EQ(hanro->tableNames(), QStringList{"HANRO"});
  EXPECT_EQ(hanro->indexes(QStringLiteral("HANRO")).size(), 2);
}

TEST_F(DataDBSetup, CreationThatStoppedPartWayIsCompletedAtTheNextStart) {
  // The first start stopped after the first file (here: it existed already).
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  // The pre-made TOKU_RACE file makes createMDB stop with the store incomplete.
  ASSERT_TRUE(clsCreateMDB().createTableFile(QStringLiteral("TOKU_RACE")));
  ASSERT_FALSE(clsCreateMDB().createMDB());
  host->shown.clear();

  EXPECT_TRUE(store::createDataDB());
  EXPECT_EQ(filesIn(store::dataDBFolder()).size(), 49);
  EXPECT_EQ(open(store::linkDatabasePath())->links().size(), 49);
  // The entries still missing are reported in one message.
  EXPECT_EQ(host->shown.size(), 1u);
}

TEST_F(DataDBSetup, OnlyTheLinkDatabaseMissingIsRebuiltQuietly) {
  // When only the link database is missing, it is rebuilt from the existing table files and
  // nothing is shown.
  makeStore();
  addRaceRow();
  ASSERT_TRUE(QFile::remove(store::linkDatabasePath()));
  EXPECT_TRUE(store::createDataDB());
  EXPECT_EQ(raceRowsThroughLinks(), 1);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(DataDBSetup, StoreThatCannotBeMadeIsReportedAndNotReady) {
  const struct {
    const char* what;
    // A file is put where the dataDB folder belongs, or a folder where the data.mdb file belongs.
    const char* blocked;  // a folder or a file where the other belongs
    bool asFolder;
    const char* told;
    const char* lastTime;
  } cases[] = {
      // Nothing stored: the download starts from the beginning.
      {"dataDB is a file", "dataDB", false, "trace.log", "20030401000000"},
      // The old link database must go before anything is made; nothing is.
      {"data.mdb cannot be deleted", "data.mdb", true, "Error-AA_main-4", "20240601120000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString blocked = folder.file(QString::fromLatin1(c.blocked));
    if (c.asFolder)
      ASSERT_TRUE(QDir().mkpath(blocked));
    else
      folder.write(QString::fromLatin1(c.blocked), QByteArray("in the way"));
    setLastTime(QStringLiteral("20240601120000"));
    host->shown.clear();
    const qsizetype errorsBefore = errorLines().size();

    EXPECT_FALSE(store::createDataDB());
    ASSERT_EQ(host->shown.size(), 1u);
    EXPECT_TRUE(host->shown[0].prompt.contains(QString::fromLatin1(c.told))) << host->shown[0].prompt.toStdString();
    // Each case must add at least one error line to the log.
    EXPECT_GT(errorLines().size(), errorsBefore);
    EXPECT_EQ(iniLastTime(), QString::fromLatin1(c.lastTime));
    // In both cases every entry of the creation list is still missing.
    EXPECT_EQ(store::missingTableFiles(), store::creationList());
    // The blocker is removed so the next case starts from an empty folder.
    ASSERT_TRUE(c.asFolder ? QDir(blocked).removeRecursively() : QFile::remove(blocked));
  }
}

TEST_F(DataDBSetup, ReinitialisationEmptiesEverythingAndResetsTheDownloadTime) {
  makeStore();
  addRaceRow();
  // A leftover compaction backup must also be removed by the reinitialisation.
  folder.write(QStringLiteral("dataDB/RACE_bak.mdb"), QByteArray("left by a compaction"));
  {
    db::Connection kaisai;
    kaisai.open(folder.file(QStringLiteral("Kaisai.mdb")), QString(), db::OpenMode::CreateNew);
    // A meeting database is made with one row, which the reinitialisation must empty.
    store::createKaisaiTable(kaisai);
    kaisai.execute(QStringLiteral("INSERT INTO KAISAI (Year, Kaisai) VALUES ('2024', '1')"));
  }
  setLastTime(QStringLiteral("20240601120000"));

  EXPECT_TRUE(store::reinitialiseDataDB());
  // After reinitialisation, the store is complete again but holds no rows.
  EXPECT_EQ(raceRowsThroughLinks(), 0);
  EXPECT_EQ(filesIn(store::dataDBFolder()).size(), 49);
  EXPECT_FALSE(QFile::exists(store::dataDBFolder() + QStringLiteral("RACE_bak.mdb")));
  EXPECT_EQ(count(*open(folder.file(QStringLiteral("Kaisai.mdb"))), QStringLiteral("KAISAI")), 0);
  EXPECT_EQ(AE_iniPara::lastTime, QStringLiteral("20030401000000"));
  EXPECT_EQ(iniLastTime(), QStringLiteral("20030401000000"));
  EXPECT_TRUE(host->shown.empty());
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(DataDBSetup, ReinitialisationWorksWithoutMeetingDatabaseOrStore) {
  EXPECT_TRUE(store::reinitialiseDataDB());
  EXPECT_EQ(filesIn(store::dataDBFolder()).size(), 49);
  // With no meeting database present, the reinitialisation does not create one.
  EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Kaisai.mdb"))));
}

TEST_F(DataDBSetup, ReinitialisationThatFailsIsReported) {
  makeStore();
  // A meeting database that is not a database still lets the store be made,
  // but the command does not report success.
  folder.write(QStringLiteral("Kaisai.mdb"), QByteArray("garbage that is not a database file at all"));
  // The store is still made in full, but the failure on the meeting database makes the command
  // return false. The user is shown one message and the log gets the error.
  EXPECT_FALSE(store::reinitialiseDataDB());
  EXPECT_EQ(filesIn(store::dataDBFolder()).size(), 49);
  ASSERT_EQ(host->shown.size(), 1u);
  EXPECT_FALSE(errorLines().isEmpty());
}
