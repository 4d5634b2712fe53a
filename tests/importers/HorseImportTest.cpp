// The horse importer: the master-data cycle on UMA.
#include "MasterFixture.h"
#include "importers/clsImportUM.h"
#include "platform/Cp932.h"

using namespace imptest;

namespace {

const QString kUma = QStringLiteral("UMA");

// The seed varies the field contents, so records built with different seeds differ in their bytes
// while sharing the key given by kettoNum.
QByteArray horse(const QString& dataKubun, const QString& makeDate, const QByteArray& kettoNum, unsigned seed) {
  return plainRecord("UM", 1577, true, dataKubun, makeDate, 12, kettoNum, seed);
}

class HorseImportTest : public ImporterTest {
 protected:
  void SetUp() override { makeFiles({kUma}); }

  // Opens a fresh importer around a single record; ASSERT_TRUE in this helper ends only the
  // helper, not the calling test.
  static void store(const QByteArray& rec) {
    clsImportUM um;
    um.OpenDB();
    ASSERT_TRUE(um.Add(rec));
    um.CloseDB();
  }
};

TEST_F(HorseImportTest, ANewHorseFillsAll225ColumnsFromTheirBytes) {
  const QByteArray rec = horse(QStringLiteral("1"), QStringLiteral("20240601"), "2019104321", 1);
  store(rec);
  const auto stored = rows(kUma);
  ASSERT_EQ(stored.size(), 1u);
  const store::TableSchema& uma = *store::schema(kUma);
  // A count of 225 is checked first so that joined() below compares the whole row.
  ASSERT_EQ(uma.columns.size(), 225u);
  // The columns follow the record field after field, dates joined: together
  // they are the record without its line end.
  EXPECT_EQ(joined(stored[0], uma), QString::fromLatin1(rec.left(1575)));
  EXPECT_EQ(stored[0].value("KettoNum"), "2019104321");
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(HorseImportTest, GroupEntriesGoToTheirNumberedColumns) {
  // Neighbouring entries carry values of their own, so a column one entry off
  // shows.
  store(record(QStringLiteral("UM"), QStringLiteral("1"), QStringLiteral("20240601"),
               {{"KettoNum", "2019104321"},
                {"Ketto3Info13.Bamei", QStringLiteral("ヒイオジイサマ")},
                {"Ketto3Info14.Bamei", QStringLiteral("ヒイオバアサマ")},
                {"Ba7.Chakukaisu5", "075"},
                {"Ba7.Chakukaisu6", "076"},
                {"Jyotai11.Chakukaisu1", "111"},
                {"Jyotai12.Chakukaisu1", "121"},
                {"Jyotai12.Chakukaisu2", "122"}}));
  const QVariantMap row = rows(kUma).front();
  // Entry 14's name lands in Ketto3InfoBamei14, with the number after the item name, while Ba7 and
  // Jyotai12 keep their numbers in front of it.
  EXPECT_EQ(row.value("Ketto3InfoBamei14").toString().trimmed(), QStringLiteral("ヒイオバアサマ"));
  EXPECT_EQ(row.value("Ba7Chakukaisu6"), "076");
  EXPECT_EQ(row.value("Jyotai12Chakukaisu1"), "121");
}

TEST_F(HorseImportTest, TheStoredRowStaysOnlyWhenItsMakeDateIsTheLaterText) {
  const struct {
    const char* name;
    const char* stored;
    const char* incoming;
    bool replaced;
  } cases[] = {
      {"later", "20060101", "20060102", true},
      {"equal", "20060101", "20060101", true},
      {"earlier", "20060102", "20060101", false},
      {"31 December 2005 is earlier than 1 January 2006", "20060101", "20051231", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the table so each case starts with no row.
    execute(kUma, QStringLiteral("DELETE FROM UMA"));
    const QByteArray first = horse(QStringLiteral("1"), QString::fromLatin1(c.stored), "2019104321", 1);
    // Data kind 2 and a second seed make this record's bytes differ from the first, so the winner
    // can be told by its contents.
    const QByteArray second = horse(QStringLiteral("2"), QString::fromLatin1(c.incoming), "2019104321", 2);
    clsImportUM um;
    um.OpenDB();
    ASSERT_TRUE(um.Add(first));
    EXPECT_TRUE(um.Add(second));
    um.CloseDB();
    const auto stored = rows(kUma);
    ASSERT_EQ(stored.size(), 1u);
    // The whole stored row must equal whichever record should have won, not only its make date.
    EXPECT_EQ(joined(stored[0], *store::schema(kUma)), QString::fromLatin1((c.replaced ? second : first).left(1575)));
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(HorseImportTest, ADeregisteredHorseIsStoredLikeAnyOther) {
  QByteArray rec = horse(QStringLiteral("4"), QStringLiteral("20240601"), "2019104321", 3);
  // With DelKubun set and data kind 4, the record is still stored rather than removed.
  rec[21] = '1';  // DelKubun
  store(rec);
  ASSERT_EQ(count(kUma), 1);
  EXPECT_EQ(rows(kUma)[0].value("DelKubun"), "1");
}

TEST_F(HorseImportTest, ADeleteRemovesItsHorseWhateverItsKeyHolds) {
  // A single quote in the key is bound as a value like any other character.
  const QByteArray keys[] = {"2019104321", "2019'04321", "2019104322"};
  clsImportUM um;
  um.OpenDB();
  for (const QByteArray& key : keys)
    ASSERT_TRUE(um.Add(horse(QStringLiteral("1"), QStringLiteral("20240601"), key, 4)));
  // Both deletes carry a later make date and still remove their horses, the quoted key included.
  EXPECT_TRUE(um.Add(horse(QStringLiteral("0"), QStringLiteral("20240602"), "2019104321", 5)));
  EXPECT_TRUE(um.Add(horse(QStringLiteral("0"), QStringLiteral("20240602"), "2019'04321", 5)));
  EXPECT_TRUE(um.Add(horse(QStringLiteral("0"), QStringLiteral("20240602"), "2000000000", 5)));  // no such horse
  um.CloseDB();
  EXPECT_EQ(column(kUma, QStringLiteral("KettoNum")), QStringList({"2019104322"}));
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(HorseImportTest, AnUpdateWritesEveryIndexedColumnThatChangedAndKeepsTheIndexesWhole) {
  // The horse's six name and person columns each have an index of their own;
  // an update leaves out those that stay as they were.
  const Fields first{{"KettoNum", "2019104321"},
                     {"Bamei", QStringLiteral("ハヤテ")},
                     {"BameiKana", QStringLiteral("ハヤテ")},
                     {"BameiEng", "Hayate"},
                     {"ChokyosiCode", "01001"},
                     {"BreederCode", "000101"},
                     {"BanusiCode", "000101"},
                     {"Ketto3Info13.Bamei", QStringLiteral("ソフ")}};
  const struct {
    const char* name;
    Fields changed;
  } cases[] = {
      {"no indexed column", {{"Ketto3Info13.Bamei", QStringLiteral("ソボ")}}},
      {"one name", {{"BameiEng", "Hayate Two"}}},
      {"a person and a name", {{"ChokyosiCode", "01002"}, {"Bamei", QStringLiteral("ハヤテニ")}}},
      {"all six",
       {{"Bamei", QStringLiteral("カゼ")},
        {"BameiKana", QStringLiteral("カゼ")},
        {"BameiEng", "Kaze"},
        {"ChokyosiCode", "01003"},
        {"BreederCode", "000102"},
        {"BanusiCode", "000102"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    execute(kUma, QStringLiteral("DELETE FROM UMA"));
    Fields second = first;
    // Overwrites matching fields in place, so field order and every other value stay as in the
    // first record.
    for (const auto& [name, value] : c.changed)
      for (auto& field : second)
        if (field.first == name) field.second = value;
    const QByteArray update = record(QStringLiteral("UM"), QStringLiteral("2"), QStringLiteral("20240602"), second);
    clsImportUM um;
    um.OpenDB();
    ASSERT_TRUE(um.Add(record(QStringLiteral("UM"), QStringLiteral("1"), QStringLiteral("20240601"), first)));
    ASSERT_TRUE(um.Add(update));
    um.CloseDB();

    const auto stored = rows(kUma);
    ASSERT_EQ(stored.size(), 1u);
    // The fields hold Japanese text, so the record is decoded as CP932 before comparing, unlike
    // the Latin-1 comparisons of plain records.
    EXPECT_EQ(joined(stored[0], *store::schema(kUma)), cp932::decode(update.left(1575)));
    db::Connection conn;
    conn.open(store::tableFilePath(kUma));
    // Checks the file for damage after the update, including its index entries.
    EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
    // Each index finds the horse by what it holds now.
    for (const store::SecondaryIndex& index : store::schema(kUma)->indexes)
      EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM UMA INDEXED BY %1 WHERE %2 = ?")
                                .arg(db::quoteIdent(index.name), db::quoteIdent(index.column)),
                            {stored[0].value(index.column)})
                    .toInt(),
                1)
          << index.name.toStdString();
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(HorseImportTest, TheImporterWorksAgainAfterCloseAndOpen) {
  clsImportUM um;
  for (int i = 0; i < 3; ++i) {
    um.OpenDB();
    // Keys 2019104320 to 2019104322, one for each open and close round, so three rows must remain.
    EXPECT_TRUE(um.Add(horse(QStringLiteral("1"), QStringLiteral("20240601"), QByteArray::number(2019104320 + i),
                             static_cast<unsigned>(i))));
    um.CloseDB();
  }
  EXPECT_EQ(count(kUma), 3);
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(HorseImportTest, AFailedWriteReturnsFalseLeavesTheRowAndLogsAllButTheUpdate) {
  const QByteArray first = horse(QStringLiteral("1"), QStringLiteral("20240601"), "2019104321", 1);
  store(first);
  const struct {
    const char* event;
    QByteArray record;
    int logged;  // lines holding the error
  } cases[] = {
      // The horse importer keeps a failed update to itself.
      {"UPDATE", horse(QStringLiteral("2"), QStringLiteral("20240602"), "2019104321", 2), 0},
      // A new horse: the insert's failure, and nothing of the update after it.
      {"INSERT", horse(QStringLiteral("1"), QStringLiteral("20240602"), "2019104322", 2), 1},
      // A withdrawn horse that stayed while the download moved on would never
      // be withdrawn again.
      {"DELETE", horse(QStringLiteral("0"), QStringLiteral("20240602"), "2019104321", 2), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    // The trigger refuses only the event named by the case; the first row was stored before any
    // trigger existed.
    execute(kUma, QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON UMA BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(QLatin1String(c.event)));
    const qsizetype before = errorLines().size();
    clsImportUM um;
    um.OpenDB();
    EXPECT_FALSE(um.Add(c.record));
    um.CloseDB();
    // The UPDATE case adds no line; the INSERT and DELETE cases add one each.
    ASSERT_EQ(errorLines().size(), before + c.logged);
    if (c.logged > 0) {
      EXPECT_TRUE(errorLines().last().contains(QStringLiteral("refused")));
    }
    // The original row is still there and unchanged, whichever write was refused.
    ASSERT_EQ(count(kUma), 1);
    EXPECT_EQ(joined(rows(kUma)[0], *store::schema(kUma)), QString::fromLatin1(first.left(1575)));
    // Dropping the trigger lets the next case refuse only its own event.
    execute(kUma, QStringLiteral("DROP TRIGGER refuse"));
  }
}

}  // namespace
