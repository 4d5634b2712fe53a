// The odds file store: one file per race and kind, the record's bytes as
// received, newer or equal wins, and no piece of a record names a place
// outside the store.
#include <QDirIterator>

#include "ImporterFixture.h"
#include "platform/Cp932.h"
#include "support/FullDisk.h"

using namespace imptest;

namespace {

// A record of a kind without a layout here: the head, then a body.
QByteArray storeRecord(const QString& kind, const QString& dataKubun, const QString& makeDate,
                       const QByteArray& jyo = "05", const QByteArray& body = "BODY") {
  return kind.toLatin1() + dataKubun.toLatin1() + makeDate.toLatin1() + "20240601" + jyo + "0203" + "11" + body +
         "\r\n";
}

// Every file below the application folder but trace.log, relative to it.
QStringList filesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next().mid(folder.size());
    if (path != QLatin1String("trace.log")) files << path;
  }
  files.sort();
  return files;
}

class OddsStoreTest : public ImporterTest {
 protected:
  QString base() const { return folder.path() + QStringLiteral("ODDS/"); }
  QByteArray stored(const QString& relative) const { return folder.read(QStringLiteral("ODDS/") + relative); }
  QStringList traceLines() const {
    return QString::fromUtf8(folder.read(QStringLiteral("trace.log")))
        .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
};

TEST_F(OddsStoreTest, OpenDBMakesTheBaseFolderOnceWithOneTraceLine) {
  clsImportODDS store;
  store.OpenDB();
  ASSERT_TRUE(QDir(base()).exists());
  ASSERT_EQ(traceLines().size(), 1);
  EXPECT_TRUE(traceLines()[0].endsWith(QStringLiteral("基準フォルダ作成 (") + base() + QLatin1Char(')')));
  store.CloseDB();
  store.OpenDB();
  clsImportODDS another;
  another.OpenDB();
  EXPECT_EQ(traceLines().size(), 1);
}

TEST_F(OddsStoreTest, TheLatestRecordOfARaceIsStoredWholeAsReceived) {
  clsImportODDS store;
  store.OpenDB();
  // Bytes that CP932 does not give back the same way stay as they came.
  const QByteArray first = storeRecord("O6", "1", "20240530", "05", QByteArray("\xFA\x58\x87\x8A\x81\x60\xFF", 7));
  ASSERT_TRUE(store.Add(first));
  EXPECT_EQ(filesBelow(folder.path()), QStringList{"ODDS/O62024/202406010511"});
  EXPECT_EQ(stored("O62024/202406010511"), first);

  const QByteArray equal = storeRecord("O6", "2", "20240530", "05", "EQUAL");
  ASSERT_TRUE(store.Add(equal));
  EXPECT_EQ(stored("O62024/202406010511"), equal);
  EXPECT_TRUE(store.Add(storeRecord("O6", "1", "20240529", "05", "OLDER")));
  EXPECT_EQ(stored("O62024/202406010511"), equal);

  // A longer, damaged file is replaced by exactly the new record.
  folder.write(QStringLiteral("ODDS/O62024/202406010511"), storeRecord("O6", "1", "20240101") + QByteArray(5000, 'x'));
  const QByteArray newer = storeRecord("O6", "3", "20240531", "05", "NEWER");
  ASSERT_TRUE(store.Add(newer));
  EXPECT_EQ(stored("O62024/202406010511"), newer);

  // Another kind of the same race has a folder of its own; the race's meeting
  // and day take no part in the name.
  ASSERT_TRUE(store.Add(storeRecord("H6", "1", "20240530")));
  EXPECT_EQ(filesBelow(folder.path()), QStringList({"ODDS/H62024/202406010511", "ODDS/O62024/202406010511"}));
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(OddsStoreTest, ADeleteRemovesOnlyItsFile) {
  clsImportODDS store;
  store.OpenDB();
  ASSERT_TRUE(store.Add(storeRecord("H6", "1", "20240530", "05")));
  ASSERT_TRUE(store.Add(storeRecord("H6", "1", "20240530", "06")));
  ASSERT_TRUE(store.Add(storeRecord("O6", "1", "20240530", "05")));
  EXPECT_TRUE(store.Add(storeRecord("H6", "0", "20240601", "05")));
  EXPECT_TRUE(store.Add(storeRecord("H6", "0", "20240601", "07")));  // nothing stored: no error
  EXPECT_EQ(filesBelow(folder.path()), QStringList({"ODDS/H62024/202406010611", "ODDS/O62024/202406010511"}));
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(OddsStoreTest, AFailedDeleteIsLoggedAndGivesFalse) {
  clsImportODDS store;
  store.OpenDB();
  // A folder in the file's place cannot be removed as a file.
  folder.write(QStringLiteral("ODDS/H62024/202406010511/inside"), "x");
  EXPECT_FALSE(store.Add(storeRecord("H6", "0", "20240601", "05")));
  EXPECT_EQ(errorLines().size(), 1);
}

TEST_F(OddsStoreTest, ARecordThatAFullDiskRefusesNamesTheDiskAndTheStoredFileStays) {
  clsImportODDS store;
  store.OpenDB();
  const QByteArray first = storeRecord("O6", "1", "20240530");
  ASSERT_TRUE(store.Add(first));
  const QByteArray newer = storeRecord("O6", "2", "20240531", "05", "NEWER");
  {
    const FullDisk disk(base());
    EXPECT_FALSE(store.Add(newer));
    EXPECT_EQ(store.failureCause(), fullDiskWords(base(), QStringLiteral("データの更新")));
    ASSERT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(errorLines()[0].contains(QStringLiteral("ERROR No:61 "))) << errorLines()[0].toStdString();
    // A record refused for what it holds says nothing of the disk.
    EXPECT_FALSE(store.Add(storeRecord("O6", "1", "20240531").left(20)));
    EXPECT_EQ(store.failureCause(), QString());
  }
  EXPECT_EQ(filesBelow(folder.path()), QStringList{"ODDS/O62024/202406010511"});
  EXPECT_EQ(stored("O62024/202406010511"), first);
  // With room again the record is stored, and nothing is said.
  ASSERT_TRUE(store.Add(newer));
  EXPECT_EQ(store.failureCause(), QString());
  EXPECT_EQ(stored("O62024/202406010511"), newer);
}

TEST_F(OddsStoreTest, RecordsWhosePiecesCouldNameAnotherPlaceWriteNothing) {
  clsImportODDS store;
  store.OpenDB();
  const QStringList before = filesBelow(folder.path());
  QByteArray year = storeRecord("H6", "1", "20240601");
  year.replace(11, 4, "20/4");
  QByteArray raceNum = storeRecord("H6", "1", "20240601");
  raceNum.replace(25, 2, "1.");
  const QByteArray cases[] = {
      storeRecord("O6", "1", "20240601", ".."),
      storeRecord("O6", "1", "20240601", "0/"),
      storeRecord("O6", "1", "20240601", "0a"),
      storeRecord("O6", "0", "20240601", ".."),
      year,
      raceNum,
      storeRecord("H2", "1", "20240601"),
      storeRecord("H1", "1", "20240601"),  // H1 must be complete
      "O6",
  };
  for (const QByteArray& rec : cases) EXPECT_FALSE(store.Add(rec)) << rec.left(30).toStdString();
  EXPECT_EQ(errorLines().size(), static_cast<qsizetype>(std::size(cases)));
  EXPECT_EQ(filesBelow(folder.path()), before);
}

TEST_F(OddsStoreTest, ACompleteVoteCountRecordIsStoredAndAddBeforeOpenDBFails) {
  const QByteArray h1 = record(QStringLiteral("H1"), QStringLiteral("1"), QStringLiteral("20240601"),
                               raceId(QStringLiteral("0601"), QStringLiteral("05"), QStringLiteral("11")));
  clsImportODDS store;
  EXPECT_FALSE(store.Add(h1));
  store.OpenDB();
  EXPECT_TRUE(store.Add(h1.chopped(2)));
  EXPECT_EQ(stored("H12024/202406010511"), h1.chopped(2));
  EXPECT_EQ(errorLines().size(), 1);
  EXPECT_EQ(theApp().GetH1(QStringLiteral("2024060105020311")).size(), 65535);
}

}  // namespace
