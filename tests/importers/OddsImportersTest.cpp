// Odds tables: the packed lists, the flags that leave a list alone, and the
// exacta and trio odds spread over ten files by racecourse.
#include "ImporterFixture.h"

using namespace imptest;

namespace {

// The win, place and bracket odds table, named the same as the file that holds it, so one text
// serves both makeFiles and rows.
const QString kTanpuku = QStringLiteral("ODDS_TANPUKUWAKU");

// Builds an odds record on the fixture's record(): race 11 on June 1 at course `jyo`, the
// announcement time and the horse counts, then the caller's fields. A delete is made by passing
// "0" as `dataKubun`.
QByteArray odds(const QString& kind, const QString& makeDate, const Fields& fields,
                const QString& jyo = QStringLiteral("05"), const QString& dataKubun = QStringLiteral("1")) {
  return record(kind, dataKubun, makeDate,
                raceId(QStringLiteral("0601"), jyo, QStringLiteral("11")) +
                    Fields{{"HappyoTime", "06011450"}, {"TorokuTosu", "16"}, {"SyussoTosu", "16"}} + fields);
}

// Items 1..n of a group, each field given as a text of its own.
Fields items(const QString& group, int n, const QStringList& names, const std::function<QStringList(int)>& values) {
  // Field names join the group, the item number and the name. For example, group OddsFukusyo, item
  // 2 and name Ninki give "OddsFukusyo2.Ninki". values(i) gives the texts for item i in the order
  // of `names`.
  Fields out;
  // Items are numbered from 1, as in the layout's group names.
  for (int i = 1; i <= n; ++i) {
    const QStringList v = values(i);
    for (int f = 0; f < names.size(); ++f) out.append({group + QString::number(i) + u'.' + names[f], v[f]});
  }
  return out;
}

// Pads to two digits: 3 gives "03" and 12 gives "12".
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

class OddsImportersTest : public ImporterTest {
 protected:
  // The kind's ten files but file 3.
  static void makeFilesButThird(const QString& kind) {
    // removeAt counts from zero, so the entry dropped is the kind's file 3 (for O5, ODDS_SANREN3).
    QStringList files = filesOf(kind);
    files.removeAt(3);
    makeFiles(files);
  }
};

TEST_F(OddsImportersTest, AListIsWrittenOnlyWhenItsFlagIsNotZero) {
  makeFiles({kTanpuku});
  // Each win item packs to 2+4+2 = 8 characters. Item 1 gives "01" + "0010" + "01" = "01001001",
  // which is what the test checks the stored text starts with.
  const Fields win = items(QStringLiteral("OddsTansyo"), 10, {"Umaban", "Odds", "Ninki"}, [](int i) {
    return QStringList{two(i), QStringLiteral("0%1").arg(i * 10, 3, 10, QLatin1Char('0')), two(i)};
  });
  // Each place item packs to 2+4+4+2 = 12 characters. Items 1 and 2 give "010011002001" and
  // "020011002002", the FukuData expected further down.
  const Fields place = items(QStringLiteral("OddsFukusyo"), 2, {"Umaban", "OddsLow", "OddsHigh", "Ninki"}, [](int i) {
    return QStringList{two(i), "0011", "0020", two(i)};
  });
  clsImportO1 o1;
  o1.OpenDB();
  // The bracket flag is set but no bracket items are given, which is what makes WakuData an empty
  // text rather than null.
  ASSERT_TRUE(o1.Add(odds(QStringLiteral("O1"), QStringLiteral("20240601"),
                          Fields{{"TansyoFlag", "1"}, {"FukusyoFlag", "0"}, {"WakurenFlag", "1"}} + win + place)));
  o1.CloseDB();
  auto row = rows(kTanpuku).at(0);
  // Ten horses of eight characters each; the blank slots 11 to 28 give nothing.
  EXPECT_EQ(row.value("TanData").toString().size(), 80);
  EXPECT_TRUE(row.value("TanData").toString().startsWith(QStringLiteral("01001001")));
  // Its flag was 0 when the row was first made, so the column is never written.
  EXPECT_TRUE(row.value("FukuData").isNull());
  // Flag set, every slot blank: an empty text.
  EXPECT_FALSE(row.value("WakuData").isNull());
  EXPECT_EQ(row.value("WakuData"), "");

  o1.OpenDB();
  // The 2nd sets the win flag with no win items, which empties TanData. The 3rd turns the win and
  // place flags off, so both lists stay as the 2nd left them, even though its MakeDate wins.
  ASSERT_TRUE(o1.Add(odds(QStringLiteral("O1"), QStringLiteral("20240602"),
                          Fields{{"TansyoFlag", "1"}, {"FukusyoFlag", "1"}, {"WakurenFlag", "1"}} + place)));
  ASSERT_TRUE(o1.Add(odds(QStringLiteral("O1"), QStringLiteral("20240603"),
                          Fields{{"TansyoFlag", "0"}, {"FukusyoFlag", "0"}, {"WakurenFlag", "1"}} + win)));
  o1.CloseDB();
  row = rows(kTanpuku).at(0);
  EXPECT_EQ(row.value("MakeDate"), "20240603");
  EXPECT_EQ(row.value("TanData"), "");  // from the record of the 2nd, kept
  EXPECT_EQ(row.value("FukuData"), "0100110020010200110020" + QStringLiteral("02"));
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(OddsImportersTest, EveryTrioSlotInUseFillsTheLongestList) {
  makeFiles({QStringLiteral("ODDS_SANREN4")});
  // Each trio item is 6+6+3 = 15 characters, and 816 of them give 12240. Item 816 ends the list as
  // "000816" "001234" "816".
  const Fields trio = items(QStringLiteral("OddsSanren"), 816, {"Kumiban", "Odds", "Ninki"}, [](int i) {
    return QStringList{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), "001234",
                       QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))};
  });
  clsImportO5 o5;
  o5.OpenDB();  // nine files are missing: logged, and this one opens
  // Any flag other than 0 writes the list; 7 is used here.
  ASSERT_TRUE(o5.Add(odds(QStringLiteral("O5"), QStringLiteral("20240601"), Fields{{"SanrenFlag", "7"}} + trio)));
  o5.CloseDB();
  const QString data = rows(QStringLiteral("ODDS_SANREN4")).at(0).value("Data").toString();
  EXPECT_EQ(data.size(), 12240);
  EXPECT_TRUE(data.endsWith(QStringLiteral("000816001234816")));
}

TEST_F(OddsImportersTest, ExactaAndTrioGoToTheFileOfTheirRacecourseAndAreDeletedThere) {
  QStringList files;
  for (const QString& kind : {QStringLiteral("O4"), QStringLiteral("O5")}) files += filesOf(kind);
  makeFiles(files);
  const struct {
    const char* jyo;
    int file;
  } cases[] = {{"01", 0}, {"05", 4}, {"10", 9}, {"00", 0}, {"30", 0}, {"0A", 0}};
  for (const QString& kind : {QStringLiteral("O4"), QStringLiteral("O5")}) {
    SCOPED_TRACE(kind.toStdString());
    auto importer = newImporter(kind);
    importer->OpenDB();
    for (const auto& c : cases)
      ASSERT_TRUE(importer->Add(odds(kind, QStringLiteral("20240601"), {}, QString::fromLatin1(c.jyo))));
    importer->CloseDB();
    for (int file = 0; file < 10; ++file) {
      QStringList expected;
      for (const auto& c : cases)
        if (c.file == file) expected << QString::fromLatin1(c.jyo);
      // File 0 expects four codes, and the sort puts them in the order 00, 01, 0A, 30.
      expected.sort();
      EXPECT_EQ(column(filesOf(kind).at(file), QStringLiteral("JyoCD")), expected) << file;
    }
    importer->OpenDB();
    for (const auto& c : cases)
      ASSERT_TRUE(importer->Add(odds(kind, QStringLiteral("20240602"), {}, QString::fromLatin1(c.jyo), "0")));
    importer->CloseDB();
    for (const QString& entry : filesOf(kind)) EXPECT_EQ(count(entry), 0) << entry.toStdString();
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(OddsImportersTest, AMissingTrioFileRefusesItsRacecourseOnly) {
  makeFilesButThird(QStringLiteral("O5"));
  clsImportO5 o5;
  o5.OpenDB();
  // The file's connection fails, and then its table: a line for each.
  ASSERT_EQ(errorLines().size(), 2);
  EXPECT_TRUE(errorLines()[0].contains(store::tableFilePath(QStringLiteral("ODDS_SANREN3"))));
  EXPECT_TRUE(errorLines()[1].contains(QStringLiteral("Operation is not allowed when the object is closed.")));
  // Course 04 maps to the missing file 3, so both its record and its delete are refused.
  EXPECT_FALSE(o5.Add(odds(QStringLiteral("O5"), QStringLiteral("20240601"), {}, QStringLiteral("04"))));
  EXPECT_FALSE(o5.Add(odds(QStringLiteral("O5"), QStringLiteral("20240601"), {}, QStringLiteral("04"), "0")));
  EXPECT_TRUE(o5.Add(odds(QStringLiteral("O5"), QStringLiteral("20240601"), {}, QStringLiteral("05"))));
  o5.CloseDB();
  // Two lines from OpenDB, plus one for each of the two refused records.
  EXPECT_EQ(errorLines().size(), 4);
  EXPECT_EQ(count(QStringLiteral("ODDS_SANREN4")), 1);
}

TEST_F(OddsImportersTest, AMissingExactaFileEndsOpenDBAndRefusesEveryRecord) {
  makeFilesButThird(QStringLiteral("O4"));
  clsImportO4 o4;
  o4.OpenDB();
  // Unlike the trio importer, the exacta one stops at the first file it cannot open.
  EXPECT_EQ(errorLines().size(), 1);
  for (const char* jyo : {"01", "04", "10"})
    EXPECT_FALSE(o4.Add(odds(QStringLiteral("O4"), QStringLiteral("20240601"), {}, QString::fromLatin1(jyo))));
  o4.CloseDB();
  // One line from OpenDB, plus one for each of the three refused records.
  EXPECT_EQ(errorLines().size(), 4);
  EXPECT_EQ(count(QStringLiteral("ODDS_UMATAN0")), 0);
}

TEST_F(OddsImportersTest, QuinellaAndWideKeepTheirRaceRowByDate) {
  makeFiles({QStringLiteral("ODDS_UMAREN"), QStringLiteral("ODDS_WIDE")});
  const Fields pair = items(QStringLiteral("OddsUmaren"), 1, {"Kumiban", "Odds", "Ninki"}, [](int) {
    return QStringList{"0102", "000123", "001"};
  });
  import(QStringLiteral("O2"), {odds(QStringLiteral("O2"), QStringLiteral("20240601"), Fields{{
                                                                                         "UmarenFlag",
                                                                                         "1"
                                                                                       }} + pair),
                                odds(QStringLiteral("O2"), QStringLiteral("20240531"),
                                     Fields{
                                         { "UmarenFlag",
                                           "1" }})});
  // The second O2 record is older (20240531), so the row keeps the first record's pair "0102"
  // "000123" "001".
  EXPECT_EQ(column(QStringLiteral("ODDS_UMAREN"), QStringLiteral("Data")), QStringList{"0102000123001"});
  import(QStringLiteral("O3"), {odds(QStringLiteral("O3"), QStringLiteral("20240601"),
                                     Fields{
                                         { "WideFlag",
                                           "1" }}),
                                odds(QStringLiteral("O3"), QStringLiteral("20240602"), {}, QStringLiteral("05"), "0")});
  // The O3 delete, dated after the record it follows, removes the race's row.
  EXPECT_EQ(count(QStringLiteral("ODDS_WIDE")), 0);
}

}  // namespace
