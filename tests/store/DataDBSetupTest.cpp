// The start-up creation and the re-initialisation of the store.
#include <QDir>
#include <QFile>

#include "StoreFixture.h"
#include "app/AE_iniPara.h"
#include "platform/Profile.h"
#include "store/DataDBSetup.h"
#include "store/clsCreateMDB.h"

namespace {

QString iniLastTime() {
  QString value;
  profile::getString(QStringLiteral("Van"), QStringLiteral("LastTime"), QStringLiteral("(none)"), value, 256,
                     ZB_function::getAppPath() + QStringLiteral("Moskel.ini"));
  return value;
}

void setLastTime(const QString& time) {
  AE_iniPara::lastTime = time;
  profile::writeString(QStringLiteral("Van"), QStringLiteral("LastTime"), time,
                       ZB_function::getAppPath() + QStringLiteral("Moskel.ini"));
}

}  // namespace

class DataDBSetup : public StoreTest {
 protected:
  const store::TableSchema& race = *store::schema(u"RACE");

  void makeStore() {
    ASSERT_TRUE(store::createDataDB());
    host->shown.clear();
  }
  void addRaceRow() { insertKey(*openEntry(QStringLiteral("RACE")), race, keyOf(race)); }
  qint64 raceRowsThroughLinks() { return count(*open(store::linkDatabasePath()), QStringLiteral("RACE")); }
};

TEST_F(DataDBSetup, EmptyFolderGetsTheWholeStoreAndTheFirstDownloadTime) {
  AE_iniPara::lastTime = QStringLiteral("20990101000000");
  EXPECT_TRUE(store::createDataDB());
  EXPECT_EQ(filesIn(store::dataDBFolder()).size(), 49);
  EXPECT_EQ(open(store::linkDatabasePath())->links().size(), 49);
  EXPECT_EQ(AE_iniPara::lastTime, QStringLiteral("20030401000000"));
  EXPECT_EQ(iniLastTime(), QStringLiteral("20030401000000"));
  EXPECT_TRUE(host->shown.empty());
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(DataDBSetup, StaleLinkDatabaseIsReplacedWhenNoTableFileExists) {
  folder.write(QStringLiteral("data.mdb"), QByteArray("from an older store"));
  EXPECT_TRUE(store::createDataDB());
  EXPECT_EQ(open(store::linkDatabasePath())->links().size(), 49);
}

TEST_F(DataDBSetup, CompleteStoreIsLeftAsItIs) {
  makeStore();
  addRaceRow();
  setLastTime(QStringLiteral("20240601120000"));
  const QByteArray linkFile = folder.read(QStringLiteral("data.mdb"));
  EXPECT_TRUE(store::createDataDB());
  EXPECT_EQ(folder.read(QStringLiteral("data.mdb")), linkFile);
  EXPECT_EQ(raceRowsThroughLinks(), 1);
  EXPECT_EQ(iniLastTime(), QStringLiteral("20240601120000"));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(DataDBSetup, MissingTableFilesAreMadeAloneAndTheUserIsTold) {
  makeStore();
  addRaceRow();
  setLastTime(QStringLiteral("20240601120000"));
  ASSERT_TRUE(QFile::remove(store::tableFilePath(QStringLiteral("ODDS_SANREN7"))));
  ASSERT_TRUE(QFile::remove(store::tableFilePath(QStringLiteral("HANRO"))));
  ASSERT_TRUE(QFile::remove(store::linkDatabasePath()));

  EXPECT_EQ(store::missingTableFiles(), (QStringList{"ODDS_SANREN7", "HANRO"}));
  EXPECT_TRUE(store::createDataDB());
  EXPECT_TRUE(store::missingTableFiles().isEmpty());
  EXPECT_EQ(raceRowsThroughLinks(), 1);  // the data of the other files stays
  EXPECT_EQ(open(store::linkDatabasePath())->links().size(), 49);
  EXPECT_EQ(openEntry(QStringLiteral("HANRO"))->indexes(QStringLiteral("HANRO")).size(), 2);
  EXPECT_EQ(iniLastTime(), QStringLiteral("20240601120000"));
  ASSERT_EQ(host->shown.size(), 1u);
  EXPECT_TRUE(host->shown[0].prompt.contains(QStringLiteral("\nODDS_SANREN7\nHANRO")))
      << host->shown[0].prompt.toStdString();
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(DataDBSetup, CreationThatStoppedPartWayIsCompletedAtTheNextStart) {
  // The first start stopped after the first file (here: it existed already).
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  ASSERT_TRUE(clsCreateMDB().createTableFile(QStringLiteral("TOKU_RACE")));
  ASSERT_FALSE(clsCreateMDB().createMDB());
  host->shown.clear();

  EXPECT_TRUE(store::createDataDB());
  EXPECT_EQ(filesIn(store::dataDBFolder()).size(), 49);
  EXPECT_EQ(open(store::linkDatabasePath())->links().size(), 49);
  EXPECT_EQ(host->shown.size(), 1u);
}

TEST_F(DataDBSetup, OnlyTheLinkDatabaseMissingIsRebuiltQuietly) {
  makeStore();
  addRaceRow();
  ASSERT_TRUE(QFile::remove(store::linkDatabasePath()));
  EXPECT_TRUE(store::createDataDB());
  EXPECT_EQ(raceRowsThroughLinks(), 1);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(DataDBSetup, StoreThatCannotBeMadeIsReportedAndNotReady) {
  folder.write(QStringLiteral("dataDB"), QByteArray("a file where the folder belongs"));
  EXPECT_FALSE(store::createDataDB());
  ASSERT_EQ(host->shown.size(), 1u);
  EXPECT_TRUE(host->shown[0].prompt.contains(QStringLiteral("trace.log")));
  EXPECT_FALSE(errorLines().isEmpty());
  EXPECT_EQ(iniLastTime(), QStringLiteral("20030401000000"));  // nothing stored: download from the start
}

TEST_F(DataDBSetup, ReinitialisationEmptiesEverythingAndResetsTheDownloadTime) {
  makeStore();
  addRaceRow();
  folder.write(QStringLiteral("dataDB/RACE_bak.mdb"), QByteArray("left by a compaction"));
  {
    db::Connection kaisai;
    kaisai.open(folder.file(QStringLiteral("Kaisai.mdb")), QString(), db::OpenMode::CreateNew);
    kaisai.execute(QStringLiteral("CREATE TABLE KAISAI (Year CHAR(4), Kaisai CHAR(1))"));
    kaisai.execute(QStringLiteral("INSERT INTO KAISAI VALUES ('2024', '1')"));
  }
  setLastTime(QStringLiteral("20240601120000"));

  EXPECT_TRUE(store::reinitialiseDataDB());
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
  EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Kaisai.mdb"))));
}

TEST_F(DataDBSetup, ReinitialisationThatFailsIsReported) {
  makeStore();
  // A meeting database that is not a database still lets the store be made,
  // but the command does not report success.
  folder.write(QStringLiteral("Kaisai.mdb"), QByteArray("garbage that is not a database file at all"));
  EXPECT_FALSE(store::reinitialiseDataDB());
  EXPECT_EQ(filesIn(store::dataDBFolder()).size(), 49);
  ASSERT_EQ(host->shown.size(), 1u);
  EXPECT_FALSE(errorLines().isEmpty());
}
