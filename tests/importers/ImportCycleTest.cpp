// The import cycle, shown on the payout importer (one table, one row per race)
// and on a small importer of two files made for the frame alone.
#include <QStorageInfo>
#include <random>

#include "ImporterFixture.h"
#include "importers/ImportCycle.h"
#include "importers/clsImportHR.h"
#include "store/Schema.h"

using namespace imptest;
using importers::ColumnMap;
using importers::Row;

namespace {

const QString kHarai = QStringLiteral("HARAI");

QByteArray payout(const QString& dataKubun, const QString& makeDate, const QString& raceNum = QStringLiteral("11"),
                  const QString& pay = QStringLiteral("000000350")) {
  return record(
      QStringLiteral("HR"), dataKubun, makeDate,
      raceId(QStringLiteral("0601"), QStringLiteral("05"), raceNum) + Fields{{"TorokuTosu", "16"},
                                                                             {"PayTansyo1.Umaban", "07"},
                                                                             {"PayTansyo1.Pay", pay},
                                                                             {"PayTansyo1.Ninki", "01"},
                                                                             {"HenkanUma28", "1"},
                                                                             {"PaySanrentan6.Kumiban", "010203"}});
}

class ImportCycleTest : public ImporterTest {
 protected:
  void SetUp() override { makeFiles({kHarai}); }
};

TEST_F(ImportCycleTest, ANewRecordFillsEveryColumnAndTheSameRecordAgainOverwritesSilently) {
  clsImportHR hr;
  hr.OpenDB();
  const QByteArray rec = payout(QStringLiteral("2"), QStringLiteral("20240601"));
  EXPECT_TRUE(hr.Add(rec));
  EXPECT_TRUE(hr.Add(rec));
  hr.CloseDB();

  const auto stored = rows(kHarai);
  ASSERT_EQ(stored.size(), 1u);
  const QVariantMap& row = stored.front();
  EXPECT_EQ(row.value("RaceNum"), "11");
  EXPECT_EQ(row.value("MakeDate"), "20240601");
  EXPECT_EQ(row.value("PayTansyoPay1"), "000000350");
  EXPECT_EQ(row.value("HenkanUma28"), "1");
  EXPECT_EQ(row.value("PaySanrentanKumiban6"), "010203");
  // Empty items are written as cut, blanks and all.
  EXPECT_EQ(row.value("PayFukusyoPay5"), "         ");
  for (auto it = row.begin(); it != row.end(); ++it) EXPECT_FALSE(it.value().isNull()) << it.key().toStdString();
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(ImportCycleTest, TheStoredRowStaysOnlyWhenItsMakeDateIsGreater) {
  struct Case {
    const char* name;
    QVariant storedDate;  // null: the stored row has no MakeDate
    QString newDate;
    bool replaced;
  };
  const Case cases[] = {
      {"older record", QStringLiteral("20240601"), QStringLiteral("20240531"), false},
      {"equal date", QStringLiteral("20240601"), QStringLiteral("20240601"), true},
      {"newer record", QStringLiteral("20240601"), QStringLiteral("20240602"), true},
      {"stored null", QVariant(), QStringLiteral("19990101"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    execute(kHarai, QStringLiteral("DELETE FROM HARAI"));
    {
      clsImportHR hr;
      hr.OpenDB();
      ASSERT_TRUE(hr.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"))));
      hr.CloseDB();
    }
    execute(kHarai, QStringLiteral("UPDATE HARAI SET MakeDate = ?"), {c.storedDate});
    clsImportHR hr;
    hr.OpenDB();
    QByteArray newer = payout(QStringLiteral("7"), c.newDate, QStringLiteral("11"), QStringLiteral("000009990"));
    EXPECT_TRUE(hr.Add(newer));
    hr.CloseDB();
    const auto stored = rows(kHarai);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].value("PayTansyoPay1"), c.replaced ? "000009990" : "000000350");
    EXPECT_EQ(stored[0].value("DataKubun"), c.replaced ? "7" : "2");
    // The key columns keep their values either way.
    EXPECT_EQ(stored[0].value("RaceNum"), "11");
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(ImportCycleTest, ADeleteRemovesItsRaceOnlyAndDeletingNothingIsNoError) {
  clsImportHR hr;
  hr.OpenDB();
  ASSERT_TRUE(hr.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"), QStringLiteral("10"))));
  ASSERT_TRUE(hr.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"), QStringLiteral("11"))));
  EXPECT_TRUE(hr.Add(payout(QStringLiteral("0"), QStringLiteral("20240602"), QStringLiteral("11"))));
  EXPECT_TRUE(hr.Add(payout(QStringLiteral("0"), QStringLiteral("20240602"), QStringLiteral("12"))));
  // A delete is read no further than its key.
  EXPECT_TRUE(hr.Add(payout(QStringLiteral("0"), QStringLiteral("20240602"), QStringLiteral("10")).left(27)));
  hr.CloseDB();
  EXPECT_EQ(count(kHarai), 0);
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(ImportCycleTest, AFailedDeleteKeepsTheRowAndIsReportedAsAFailure) {
  clsImportHR hr;
  hr.OpenDB();
  ASSERT_TRUE(hr.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"))));
  hr.CloseDB();
  execute(kHarai, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON HARAI "
                                 "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  hr.OpenDB();
  // A withdrawn row that stays must not pass for deleted.
  EXPECT_FALSE(hr.Add(payout(QStringLiteral("0"), QStringLiteral("20240602"))));
  hr.CloseDB();
  EXPECT_EQ(errorLines().size(), 1);
  EXPECT_EQ(count(kHarai), 1);
}

TEST_F(ImportCycleTest, BadRecordsAreRefusedWithALogLineAndChangeNothing) {
  clsImportHR hr;
  hr.OpenDB();
  const QByteArray good = payout(QStringLiteral("2"), QStringLiteral("20240601"));
  ASSERT_TRUE(hr.Add(good));
  QByteArray wrongKind = payout(QStringLiteral("7"), QStringLiteral("20240605"));
  wrongKind.replace(0, 2, "RA");
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"two bytes", QByteArray("HR")},
      {"empty", QByteArray()},
      // A cut record with an intact head would blank the stored row.
      {"truncated", payout(QStringLiteral("7"), QStringLiteral("20240605")).left(700)},
      {"wrong kind", wrongKind},
      {"delete without its whole key", payout(QStringLiteral("0"), QStringLiteral("20240605")).left(26)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype before = errorLines().size();
    EXPECT_FALSE(hr.Add(c.bytes));
    EXPECT_EQ(errorLines().size(), before + 1);
  }
  // The record without its line end is complete.
  EXPECT_TRUE(hr.Add(good.chopped(2)));
  hr.CloseDB();
  ASSERT_EQ(count(kHarai), 1);
  EXPECT_EQ(rows(kHarai)[0].value("PayTansyoPay1"), "000000350");
}

TEST_F(ImportCycleTest, AddAfterAFailedOpenFailsWithALogLine) {
  QFile::remove(store::tableFilePath(kHarai));
  clsImportHR hr;
  hr.OpenDB();
  EXPECT_EQ(errorLines().size(), 1);
  EXPECT_FALSE(hr.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"))));
  EXPECT_FALSE(hr.Add(payout(QStringLiteral("0"), QStringLiteral("20240601"))));
  EXPECT_EQ(errorLines().size(), 3);
  hr.CloseDB();
  EXPECT_FALSE(QFile::exists(store::tableFilePath(kHarai)));
}

TEST_F(ImportCycleTest, AFailureInsideAnUpdateLeavesTheRowAndTheImporterFitForTheNextRecord) {
  clsImportHR hr;
  hr.OpenDB();
  ASSERT_TRUE(hr.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"))));
  hr.CloseDB();
  // The update is written and then refused half-way through the statement.
  execute(kHarai, QStringLiteral("CREATE TRIGGER refuse AFTER UPDATE OF PayTansyoPay1 ON HARAI "
                                 "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  hr.OpenDB();
  const QByteArray newer =
      payout(QStringLiteral("7"), QStringLiteral("20240602"), QStringLiteral("11"), QStringLiteral("000009990"));
  EXPECT_FALSE(hr.Add(newer));
  ASSERT_EQ(errorLines().size(), 1);
  EXPECT_TRUE(errorLines()[0].contains(QStringLiteral("injected failure")));
  // Another race goes in as usual in the same batch.
  EXPECT_TRUE(hr.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"), QStringLiteral("12"))));
  hr.CloseDB();
  const auto stored = rows(kHarai);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].value("PayTansyoPay1"), "000000350");
  EXPECT_EQ(stored[0].value("DataKubun"), "2");

  // Retried once the cause is gone, the same record goes in.
  execute(kHarai, QStringLiteral("DROP TRIGGER refuse"));
  hr.OpenDB();
  EXPECT_TRUE(hr.Add(newer));
  hr.CloseDB();
  EXPECT_EQ(rows(kHarai)[0].value("PayTansyoPay1"), "000009990");
}

TEST_F(ImportCycleTest, RecordsStayStoredWhenTheImporterIsReleasedOpenAndAfterReopening) {
  {
    clsImportHR hr;
    hr.OpenDB();
    ASSERT_TRUE(hr.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"), QStringLiteral("01"))));
    hr.CloseDB();
    hr.OpenDB();
    ASSERT_TRUE(hr.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"), QStringLiteral("02"))));
  }  // released while open
  EXPECT_EQ(column(kHarai, QStringLiteral("RaceNum")), QStringList({"01", "02"}));
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(ImportCycleTest, ABatchIsCommittedEveryFewThousandRecords) {
  const QByteArray base = payout(QStringLiteral("2"), QStringLiteral("20240601"));
  clsImportHR hr;
  hr.OpenDB();
  for (int i = 0; i <= importers::kRecordsPerBatch; ++i) {
    QByteArray rec = base;
    rec.replace(15, 4, QByteArray::number(i).rightJustified(4, '0'));  // MonthDay
    ASSERT_TRUE(hr.Add(rec));
  }
  // Another connection sees the committed batch, not the record after it.
  EXPECT_EQ(count(kHarai), importers::kRecordsPerBatch);
  hr.CloseDB();
  EXPECT_EQ(count(kHarai), importers::kRecordsPerBatch + 1);
}

// A frame importer over two files that cannot commit: each failure is logged
// and every file is closed all the same.
class TwoFiles : public importers::ImportCycle {
 public:
  TwoFiles()
      : ImportCycle(importers::recordCheckOf<JVRecHR>(27), {{QStringLiteral("HARAI")}, {QStringLiteral("RACE")}},
                    OpenPolicy::SkipFailedFiles) {}
  void noWaiting() {
    for (int i = 0; i < connectionCount(); ++i) connection(i).db().commandTimeout = 0;
  }

 protected:
  int connectionFor(QByteArrayView record) const override { return record.at(26) == '1' ? 0 : 1; }
  void deleteRecord(QByteArrayView) override {}
  void storeRecord(QByteArrayView record) override {
    const int i = connectionFor(record);
    connection(i).db().execute(QStringLiteral("INSERT INTO main.%1 (Year, MonthDay, JyoCD, Kaiji, Nichiji, RaceNum) "
                                              "VALUES ('2024', '0601', '05', '02', '03', ?)")
                                   .arg(i == 0 ? QStringLiteral("HARAI") : QStringLiteral("RACE")),
                               {QString::number(i)});
  }
};

TEST_F(ImportCycleTest, CloseDBClosesEveryFileAndLogsEachFailedCommit) {
  makeFiles({QStringLiteral("RACE")});
  TwoFiles importer;
  importer.OpenDB();
  importer.noWaiting();
  ASSERT_TRUE(importer.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"), QStringLiteral("11"))));
  ASSERT_TRUE(importer.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"), QStringLiteral("12"))));
  // Readers in the middle of a read keep both files from being committed.
  std::vector<std::unique_ptr<db::Connection>> readers;
  for (const QString& entry : {kHarai, QStringLiteral("RACE")}) {
    auto reader = std::make_unique<db::Connection>();
    reader->open(store::tableFilePath(entry));
    reader->beginTrans();
    reader->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    readers.push_back(std::move(reader));
  }
  EXPECT_FALSE(importer.closeFailed());
  importer.CloseDB();
  EXPECT_EQ(errorLines().size(), 2);
  // The download run reads this to keep its last download time, and the
  // runs count the records lost.
  EXPECT_TRUE(importer.closeFailed());
  EXPECT_EQ(importer.lostRecords(), 2);
  readers.clear();
  // Nothing holds either file any more: both can be written at once.
  execute(kHarai, QStringLiteral("DELETE FROM HARAI"));
  execute(QStringLiteral("RACE"), QStringLiteral("DELETE FROM RACE"));
  EXPECT_FALSE(importer.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"))));
}

// A frame importer whose file cannot grow: a record that needs room fails as
// it does on a full disk.
class NoRoom : public importers::ImportCycle {
 public:
  NoRoom() : ImportCycle(importers::recordCheckOf<JVRecHR>(27), {{QStringLiteral("HARAI")}}) {}
  void capTheFile() {
    db::Connection& db = connection().db();
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS filler (x)"));
    const qint64 pages = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    db.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
  }

 protected:
  void deleteRecord(QByteArrayView) override {}
  void storeRecord(QByteArrayView) override {
    connection().db().execute(QStringLiteral("INSERT INTO filler VALUES (zeroblob(20000))"));
  }
};

TEST_F(ImportCycleTest, AFullDiskIsNamedToTheUserAndAnyOtherFailureIsNot) {
  NoRoom importer;
  importer.OpenDB();
  importer.capTheFile();
  EXPECT_FALSE(importer.Add(payout(QStringLiteral("2"), QStringLiteral("20240601"))));
  ASSERT_FALSE(errorLines().isEmpty());
  EXPECT_TRUE(errorLines().last().contains(QStringLiteral("database or disk is full")))
      << errorLines().last().toStdString();
  const QString cause = importer.failureCause();
  EXPECT_TRUE(cause.startsWith(QStringLiteral("データベースのあるディスク（") +
                               QStorageInfo(store::dataDBFolder()).rootPath() + QStringLiteral("）がいっぱいです。")))
      << cause.toStdString();
  importer.CloseDB();

  // A record refused for what it holds says nothing of the computer.
  clsImportHR hr;
  hr.OpenDB();
  EXPECT_FALSE(hr.Add(payout(QStringLiteral("2"), QStringLiteral("20240601")).left(10)));
  EXPECT_EQ(hr.failureCause(), QString());
  hr.CloseDB();
}

// The runner importer and the importers of one row per record cut their rows
// straight from the record bytes: every column must hold what the record
// layer's structure gives, for plain, Japanese, broken CP932 and cut-short
// records alike.
template <class Rec>
void expectBytesCutAsTheStructure(const QString& kind, const QString& tableName) {
  SCOPED_TRACE(kind.toStdString() + " into " + tableName.toStdString());
  const jvdata::Layout& layout = jvdata::layoutOf<Rec>();
  const store::TableSchema& table = *store::schema(tableName);
  const ColumnMap map(layout, table);
  const QByteArray base = everyField(kind);
  // One row for every round, as the importer keeps it: its buffers hold
  // longer values of earlier records.
  Row cut(static_cast<int>(table.columns.size()));
  std::mt19937 rng(7);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  // The bytes after the key, or after the first 27 where the key is shorter.
  const int from = std::min(40, static_cast<int>(base.size()) - 4);
  for (int round = 0; round < 300; ++round) {
    QByteArray rec = base;
    switch (round % 4) {
      case 0: break;  // every field plain
      case 1:         // Shift_JIS text at random places, split over field ends too
        for (int n = 0; n < 20; ++n) {
          const int at = from + below(std::max(1, static_cast<int>(rec.size()) - from - 4));
          rec[at] = '\x83';
          rec[at + 1] = static_cast<char>(0x40 + below(0x3F));
        }
        break;
      case 2:  // any byte after the key
        for (qsizetype i = from; i < rec.size(); ++i) rec[i] = static_cast<char>(below(256));
        break;
      default:  // cut short after the key
        rec = rec.left(from + below(static_cast<int>(rec.size()) - from));
    }
    Rec structure;
    jvdata::fill(rec, structure);
    Row expected(static_cast<int>(table.columns.size()));
    map.put(structure, expected);
    cut.clear();
    map.putBytes(rec, cut);
    for (int c = 0; c < expected.size(); ++c) {
      ASSERT_EQ(cut.isSet(c), expected.isSet(c)) << table.columns[static_cast<std::size_t>(c)].name.toStdString();
      ASSERT_EQ(cut.value(c), expected.value(c))
          << "round " << round << ", " << table.columns[static_cast<std::size_t>(c)].name.toStdString();
    }
  }
}

// A value the row refers to moves into the row when more is added to it, so
// it outlives the bytes it came from; a row reused for the next record holds
// nothing of the last.
TEST(RowTest, AValueReferredToMovesIntoTheRowWhenItGrows) {
  Row row(3);
  QByteArray record("ABCDEF");
  row.referUtf8(0, QByteArrayView(record).first(3));
  row.referUtf8(1, QByteArrayView(record).sliced(3));
  row.appendCp932(0, "\x82\xA0");
  record.fill('x');
  EXPECT_EQ(row.value(0), QStringLiteral("ABCあ"));
  EXPECT_EQ(row.value(1), QStringLiteral("xxx"));
  EXPECT_FALSE(row.isSet(2));

  row.clear();
  row.setCp932(0, "Z");
  row.appendCp932(0, "\x82");  // a lead byte without its trail byte
  EXPECT_EQ(row.value(0), QStringLiteral("Z\uFFFD"));
  EXPECT_FALSE(row.isSet(1));
}

TEST(ColumnMapTest, RowsCutFromTheBytesHoldWhatTheRecordStructureGives) {
  expectBytesCutAsTheStructure<JVRecSE>(QStringLiteral("SE"), QStringLiteral("UMA_RACE_A"));
  expectBytesCutAsTheStructure<JVRecUM>(QStringLiteral("UM"), QStringLiteral("UMA"));
  expectBytesCutAsTheStructure<JVRecRA>(QStringLiteral("RA"), QStringLiteral("RACE"));
  expectBytesCutAsTheStructure<JVRecHR>(QStringLiteral("HR"), QStringLiteral("HARAI"));
  expectBytesCutAsTheStructure<JVRecBN>(QStringLiteral("BN"), QStringLiteral("BANUSI"));
  expectBytesCutAsTheStructure<JVRecSK>(QStringLiteral("SK"), QStringLiteral("SANKU"));
  expectBytesCutAsTheStructure<JVRecHN>(QStringLiteral("HN"), QStringLiteral("HANSYOKU"));
  expectBytesCutAsTheStructure<JVRecBR>(QStringLiteral("BR"), QStringLiteral("SEISAN"));
  expectBytesCutAsTheStructure<JVRecYS>(QStringLiteral("YS"), QStringLiteral("SCHEDULE"));
  expectBytesCutAsTheStructure<JVRecDM>(QStringLiteral("DM"), QStringLiteral("MINING"));
  expectBytesCutAsTheStructure<JVRecRC>(QStringLiteral("RC"), QStringLiteral("RECORD"));
  expectBytesCutAsTheStructure<JVRecWH>(QStringLiteral("WH"), QStringLiteral("BATAIJYU"));
  expectBytesCutAsTheStructure<JVRecWE>(QStringLiteral("WE"), QStringLiteral("TENKO_BABA"));
  expectBytesCutAsTheStructure<JVRecAV>(QStringLiteral("AV"), QStringLiteral("TORIKESI_JYOGAI"));
  expectBytesCutAsTheStructure<JVRecJC>(QStringLiteral("JC"), QStringLiteral("KISHU_CHANGE"));
  expectBytesCutAsTheStructure<JVRecTC>(QStringLiteral("TC"), QStringLiteral("HASSOU_CHANGE"));
  expectBytesCutAsTheStructure<JVRecCC>(QStringLiteral("CC"), QStringLiteral("COURSE_CHANGE"));
}

}  // namespace
