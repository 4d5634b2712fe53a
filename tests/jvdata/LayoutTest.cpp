// The 26 layouts: lengths, byte positions of the fields that are easy to get
// wrong, and the column names that the importers write.
#include "JVTestSupport.h"
#include "jvdata/basSetDataFromByte.h"

using jvtest::blankRecord;
using jvtest::cutValue;
using jvtest::poke;
using jvtest::sjis;

namespace {

// A record kind and the byte length its layout must reach.
struct KindLength {
  const char* kind;
  int length;
};

// Record lengths of the kinds table; SK has 176 bytes of fields and no line end.
const KindLength kLengths[] = {
    {"RA", 1272}, {"SE", 555},  {"TK", 21657}, {"HR", 719}, {"H1", 28955}, {"O1", 962},  {"O2", 2042},
    {"O3", 2654}, {"O4", 4031}, {"O5", 12293}, {"WH", 847}, {"WE", 42},    {"AV", 78},   {"JC", 161},
    {"TC", 45},   {"CC", 50},   {"YS", 382},   {"DM", 303}, {"RC", 501},   {"UM", 1577}, {"KS", 4173},
    {"CH", 3862}, {"BR", 537},  {"BN", 477},   {"HN", 245}, {"SK", 176},
};

}  // namespace

// The table must hold exactly these 26 kinds. After the loop, `next` is one past the end of the
// last leaf, so it must equal length + 1. The last entry must be the line end for every kind
// except SK.
TEST(Layout, EveryKindAddsUpToItsRecordLength) {
  ASSERT_EQ(jvdata::recordKinds().size(), std::size(kLengths));
  for (const KindLength& k : kLengths) {
    const jvdata::KindInfo* info = jvdata::kindInfo(QString::fromLatin1(k.kind));
    ASSERT_NE(info, nullptr) << k.kind;
    const jvdata::Layout& layout = info->layout();
    EXPECT_EQ(layout.length, k.length) << k.kind;
    // The leaves tile the record from byte 1 without gap or overlap.
    int next = 1;
    for (const jvdata::Leaf& leaf : layout.leaves) {
      EXPECT_EQ(leaf.pos, next) << k.kind;
      next = leaf.pos + leaf.width;
    }
    EXPECT_EQ(next, k.length + 1) << k.kind;
    const bool lineEnd = layout.entries.back().lineEnd;
    EXPECT_EQ(lineEnd, QByteArrayView(k.kind) != "SK") << k.kind;
  }
}

// The fillers themselves stop one past the last byte of a record of exactly
// its length (SK at 177 also when its CR LF follows).
template <class Rec>
class FillerEnd : public ::testing::Test {};
using AllRecords = ::testing::Types<JVRecRA, JVRecSE, JVRecTK, JVRecHR, JVRecH1, JVRecO1, JVRecO2, JVRecO3, JVRecO4,
                                    JVRecO5, JVRecWH, JVRecWE, JVRecAV, JVRecJC, JVRecTC, JVRecCC, JVRecYS, JVRecDM,
                                    JVRecRC, JVRecUM, JVRecKS, JVRecCH, JVRecBR, JVRecBN, JVRecHN, JVRecSK>;
// Runs the test once for each of the 26 record structures.
TYPED_TEST_SUITE(FillerEnd, AllRecords);

TYPED_TEST(FillerEnd, PositionAfterTheLastCutIsLengthPlusOne) {
  const QByteArray record = blankRecord(QString::fromLatin1(TypeParam::kKind));
  auto rec = std::make_unique<TypeParam>();
  // fill returns the position after its last cut, which for a blank record of the kind's own
  // length is kWidth + 1.
  EXPECT_EQ(jvdata::fill(record, *rec), TypeParam::kWidth + 1);
}

// For the race-day change kinds the end position is the layout length plus one. For example, WE is
// 42 bytes, so filling a blank WE record stops at 43.
TEST(FillerEnd, RaceDayChangeRecordsEndWhereTheirPartSays) {
  const std::pair<const char*, int> ends[] = {{"WH", 848}, {"WE", 43}, {"AV", 79}, {"JC", 162}, {"TC", 46}, {"CC", 51}};
  for (const auto& [kind, end] : ends) {
    EXPECT_EQ(jvdata::kindInfo(QString::fromLatin1(kind))->layout().length + 1, end) << kind;
  }
  JVRecWE we;
  EXPECT_EQ(jvdata::fill(blankRecord("WE"), we), 43);
}

namespace {

// One field to poke: the kind, the entry path, the 1-based byte where the field begins and the
// text written there.
struct Placed {
  const char* kind;
  const char* path;
  int pos;
  const char* text;  // the rest of the field stays blank
};

// Each text is poked into a blank record at the byte position that the
// record format gives; the field must read it back whole.
const Placed kPlaced[] = {
    // SE has the last-4-furlong time before the last-3; RA the other way round.
    {"SE", "HaronTimeL4", 388, "L4S"},
    {"SE", "HaronTimeL3", 391, "L3S"},
    {"RA", "HaronTimeL3", 976, "L3R"},
    {"RA", "HaronTimeL4", 979, "L4R"},
    // TK has no GradeCDBefore.
    {"TK", "SyubetuCD", 616, "11"},
    {"RA", "SyubetuCD", 617, "12"},
    {"RA", "GradeCDBefore", 616, "B"},
    // RC: RecInfoKubun before the race id.
    {"RC", "RecInfoKubun", 12, "1"},
    {"RC", "Year", 13, "2026"},
    {"RC", "RaceNum", 27, "11"},
    {"RC", "TokuNum", 29, "0123"},
    // The 14-byte meeting-day id of WE and YS.
    {"WE", "Nichiji", 24, "08"},
    {"WE", "HappyoTime", 26, "12131015"},
    {"WE", "HenkoID", 34, "2"},
    {"YS", "YoubiCD", 26, "6"},
    {"YS", "Jyusyo3.TokuNum", 263, "0456"},
    {"YS", "Jyusyo3.TrackCD", 379, "24"},
    // Far fields.
    {"HR", "PaySanrentan6.Kumiban", 699, "010203"},
    {"HR", "PaySanrentan6.Pay", 705, "000123450"},
    {"HR", "PaySanrentan6.Ninki", 714, "0815"},
    {"H1", "HyoSanrenpuku816.Kumiban", 28780, "161718"},
    {"H1", "HyoSanrenpuku816.Ninki", 28797, "816"},
    {"H1", "HyoTotal14", 28943, "98765432101"},
    {"TK", "TokuUma300.Num", 21586, "300"},
    {"TK", "TokuUma300.Koryu", 21655, "K"},
    {"KS", "SeisekiInfo3.SetYear", 3120, "2024"},
    {"KS", "SeisekiInfo3.Jyo1.Chakukaisu1", 3236, "000001"},
    {"KS", "SeisekiInfo3.Jyo20.Chakukaisu6", 3950, "000120"},
    {"KS", "SeisekiInfo3.Kyori1.Chakukaisu1", 3956, "000011"},
    {"KS", "SeisekiInfo3.Kyori6.Chakukaisu6", 4166, "000066"},
    {"WH", "BataijyuInfo1.Umaban", 36, "01"},
    {"WH", "BataijyuInfo1.ZogenSa", 78, "012"},
    {"WH", "BataijyuInfo18.Umaban", 801, "18"},
    {"WH", "BataijyuInfo18.ZogenSa", 843, "018"},
    {"O1", "OddsTansyo6.Umaban", 84, "06"},
    {"O5", "OddsSanren816.Kumiban", 12266, "161718"},
    {"O5", "OddsSanren816.Ninki", 12278, "816"},
    {"O5", "TotalHyosuSanren", 12281, "00001234567"},
    {"UM", "RaceCount", 1573, "025"},
    {"UM", "Ketto3Info14.HansyokuNum", 777, "00000014"},
    {"UM", "Ketto3Info14.Bamei", 785, "MMMBAMEI"},
    {"HN", "HansyokuNum", 12, "12345678"},
    {"HN", "reserved", 20, "RSRVRSRV"},
    {"HN", "HansyokuFNum", 228, "FFFFFFF1"},
    {"HN", "HansyokuMNum", 236, "MMMMMMM2"},
    {"SK", "AncestorNum1", 65, "00000001"},
    {"SK", "AncestorNum14", 169, "00000014"},
    {"DM", "MakeHM", 28, "0930"},
    {"DM", "DMUma18.Umaban", 287, "18"},
    {"DM", "DMUma18.DMGosaM", 298, "0009"},
    {"RC", "RecUma3.KettoNum", 370, "2015104321"},
    {"RC", "RecUma3.KisyuName", 466, "KISYU NAME"},
    {"TC", "AtoHassoTime", 36, "1540"},
    {"TC", "MaeHassoTime", 40, "1525"},
    {"JC", "MaeMinaraiCD", 159, "1"},
    {"CC", "JiyuKubun", 48, "3"},
    {"AV", "JiyuKubun", 74, "001"},
    {"BR", "SeisekiInfo2.Chakukaisu6", 530, "000006"},
    {"BN", "SeisekiInfo1.SetYear", 356, "2025"},
    {"CH", "SeisekiInfo1.SetYear", 705, "2025"},
};

}  // namespace

// Each placed field gets its text written into a blank record at its position. The cut value must
// be that text padded with blanks to the entry's width, so a position off by one byte shows up as
// a shifted or clipped value.
TEST(Layout, FieldsStandAtTheirBytePositions) {
  for (const Placed& p : kPlaced) {
    const QString kind = QString::fromLatin1(p.kind);
    QByteArray record = blankRecord(kind);
    const QString path = QString::fromLatin1(p.path);
    const jvdata::Layout& layout = jvdata::kindInfo(kind)->layout();
    const int index = layout.entryIndex(path);
    ASSERT_GE(index, 0) << p.kind << " " << p.path;
    poke(record, p.pos, p.text);
    // leftJustified pads with spaces, just like the rest of a blank field, so a 3-character text
    // in a 5-byte field reads back as those characters and 2 spaces.
    const QString expected = QString::fromLatin1(p.text).leftJustified(layout.entries[std::size_t(index)].width);
    EXPECT_EQ(cutValue(kind, record, path), expected) << p.kind << " " << p.path << " at " << p.pos;
  }
}

// The structure fill and the layout agree here. Byte 21586 lands in the 300th TokuUma item (index
// 299), the first item keeps its three blanks, and the line end is kept as CR LF.
TEST(Layout, StructureFieldsCarryTheNamesOfTheRecordFormat) {
  QByteArray tk = blankRecord("TK");
  poke(tk, 21586, "300");
  poke(tk, 616, "11");
  JVRecTK rec;
  basSetDataFromByte::setDataTK(tk, rec);
  EXPECT_EQ(rec.TokuUma[299].Num, QStringLiteral("300"));
  EXPECT_EQ(rec.TokuUma[0].Num, QStringLiteral("   "));
  EXPECT_EQ(rec.SyubetuCD, QStringLiteral("11"));
  EXPECT_EQ(rec.crlf, QStringLiteral("\r\n"));

  QByteArray ks = blankRecord("KS");
  poke(ks, 3956, "000011");
  JVRecKS kisyu;
  basSetDataFromByte::setDataKS(ks, kisyu);
  // Indexes 2, 0 and 0 are the 1-based path SeisekiInfo3.Kyori1.Chakukaisu1, which the table above
  // places at byte 3956.
  EXPECT_EQ(kisyu.SeisekiInfo[2].Kyori[0].Chakukaisu[0], QStringLiteral("000011"));
}

// Hondai at byte 33 is 60 bytes wide. Its twelve full-width characters take 24 bytes, so it reads
// back with 36 trailing blanks, and the fields from byte 94 onward still come from their own byte
// positions.
TEST(Layout, CourseRecordWithADoubleByteNameKeepsTheFieldsAfterIt) {
  const QString hondai = QStringLiteral("東京優駿（日本ダービー）");
  QByteArray record = blankRecord("RC");
  poke(record, 33, sjis(hondai));
  poke(record, 29, "0123");
  poke(record, 94, "11");
  poke(record, 96, "2400");
  poke(record, 100, "10");
  JVRecRC rec;
  basSetDataFromByte::setDataRC(record, rec);
  EXPECT_EQ(rec.Hondai, hondai + QString(60 - sjis(hondai).size(), u' '));
  EXPECT_EQ(rec.SyubetuCD, QStringLiteral("11"));
  EXPECT_EQ(rec.Kyori, QStringLiteral("2400"));
  EXPECT_EQ(rec.TrackCD, QStringLiteral("10"));
  // In the text of the whole record these fields no longer stand at their
  // byte positions, which is why records are cut before they are decoded.
  EXPECT_NE(cp932::decode(record).mid(93, 2), QStringLiteral("11"));

  // forEachColumn writes TokuNum and SyubetuCD as one column with their texts joined, so "0123"
  // and "11" give "012311".
  QString key;
  jvdata::forEachColumn(rec, [&](const QString& column, const QString& value) {
    if (column == "TokuNum_SyubetuCD") key = value;
  });
  EXPECT_EQ(key, QStringLiteral("012311"));
}

namespace {

// The shape of one table: its column count and the summed byte width of its columns.
struct ColumnShape {
  const char* kind;  // or an item of a group whose items are rows
  int count;
  int width;
};

// Column counts and widths of the tables the records are written into.
const ColumnShape kShapes[] = {
    {"RA", 110, 1270},  // RACE
    {"SE", 73, 553},    // UMA_RACE_A (25) and the record fields of UMA_RACE_B (48)
    {"TK", 36, 655},    // TOKU_RACE
    {"HR", 199, 717},   // HARAI
    {"H1", 77, 237},    // HYOSU
    {"O1", 19, 76},    {"O2", 14, 51},  {"O3", 14, 51},  {"O4", 14, 51},    {"O5", 14, 51},
    {"WH", 100, 845},  // BATAIJYU
    {"WE", 16, 40},    {"AV", 13, 76},  {"JC", 20, 159}, {"TC", 12, 43},    {"CC", 15, 48},
    {"YS", 45, 380},   {"DM", 82, 301}, {"RC", 47, 499}, {"UM", 225, 1575}, {"KS", 67, 1015},
    {"CH", 42, 704},   {"BR", 27, 535}, {"BN", 27, 475}, {"HN", 19, 243},   {"SK", 26, 176},
};

// Sums the column widths, for comparison with the table widths below.
int totalWidth(const jvdata::Layout& layout) {
  int width = 0;
  for (const jvdata::Column& c : layout.columns) width += c.width;
  return width;
}

}  // namespace

// A table is as wide as the record less the fields that are not columns. RA is 1272 bytes and 1270
// wide, the difference being the two bytes of the line end. SK, which has no line end, is 176 in
// both. KS is far narrower, 1015 of 4173 bytes, because its results go to rows of their own.
TEST(Columns, EveryKindHasTheColumnsOfItsTable) {
  for (const ColumnShape& s : kShapes) {
    const jvdata::Layout& layout = jvdata::kindInfo(QString::fromLatin1(s.kind))->layout();
    EXPECT_EQ(static_cast<int>(layout.columns.size()), s.count) << s.kind;
    EXPECT_EQ(totalWidth(layout), s.width) << s.kind;
  }
  // Items written as rows of their own: TOKU without its race key, and
  // KISHU_SEISEKI / CHOKYO_SEISEKI without code and Num.
  EXPECT_EQ(jvdata::layoutOf<JVTokuUma>().columns.size(), 10u);
  EXPECT_EQ(totalWidth(jvdata::layoutOf<JVTokuUma>()), 70);
  EXPECT_EQ(jvdata::layoutOf<JVSeisekiInfo>().columns.size(), 173u);
  EXPECT_EQ(totalWidth(jvdata::layoutOf<JVSeisekiInfo>()), 1052);
}

// Column names flatten nested paths in several ways, each pinned here by table column number.
// Repeated items get their number after the field (Corner1, Syukaisu1, Jyuni1, then Corner2) or
// after the group (HatuKiJyo1Hatukijyoid). Some groups keep their name as a prefix
// (Ketto3InfoHansyokuNum1, PayTansyoUmaban1), and others take a short prefix (H_, R_).
TEST(Columns, NamingStylesGiveTheTableNames) {
  struct Named {
    const char* kind;
    int number;  // 1-based column number in the table
    const char* name;
  };
  const Named cases[] = {
      {"RA", 3, "MakeDate"},
      {"RA", 28, "JyokenCD1"},
      {"RA", 68, "LapTime1"},
      {"RA", 98, "Corner1"},
      {"RA", 99, "Syukaisu1"},
      {"RA", 100, "Jyuni1"},
      {"RA", 101, "Corner2"},
      {"RA", 110, "RecordUpKubun"},
      {"SE", 26, "Futan"},
      {"SE", 60, "KettoNum1"},
      {"SE", 61, "Bamei1"},
      {"SE", 65, "Bamei3"},
      {"TK", 35, "HandiDate"},
      {"HR", 12, "FuseirituFlag1"},
      {"HR", 83, "PayTansyoUmaban1"},
      {"HR", 84, "PayTansyoPay1"},
      {"HR", 85, "PayTansyoNinki1"},
      {"HR", 146, "PayReserved1Kumiban1"},
      {"HR", 199, "PaySanrentanNinki6"},
      {"H1", 12, "HatubaiFlag1"},
      {"H1", 64, "HyoTotal1"},
      {"H1", 77, "HyoTotal14"},
      {"O1", 10, "HappyoTime"},
      {"O1", 17, "TotalHyosuTansyo"},
      {"O5", 13, "SanrenFlag"},
      {"O5", 14, "TotalHyosuSanren"},
      {"WH", 11, "Umaban1"},
      {"WH", 100, "ZogenSa18"},
      {"WE", 9, "HappyoTime"},
      {"TC", 11, "AtoHassoTime"},
      {"YS", 10, "Jyusyo1TokuNum"},
      {"YS", 44, "Jyusyo3Kyori"},
      {"DM", 10, "MakeHM"},
      {"DM", 82, "DMGosaM18"},
      {"DM", 80, "DMTime18"},
      {"RC", 11, "TokuNum_SyubetuCD"},
      {"RC", 12, "Hondai"},
      {"RC", 22, "RecUmaBamei1"},
      {"RC", 31, "RecUmaBamei2"},
      {"UM", 16, "Ketto3InfoHansyokuNum1"},
      {"UM", 43, "Ketto3InfoBamei14"},
      {"UM", 71, "Ba1Chakukaisu1"},
      {"UM", 87, "Ba3Chakukaisu5"},
      {"UM", 113, "Jyotai1Chakukaisu1"},
      {"UM", 220, "Kyori6Chakukaisu6"},
      {"UM", 225, "RaceCount"},
      {"KS", 21, "HatuKiJyo1Hatukijyoid"},
      {"KS", 30, "HatuKiJyo2Bamei"},
      {"KS", 33, "HatuSyori1Hatusyoriid"},
      {"KS", 41, "SaikinJyusyo1SaikinJyusyoid"},
      {"KS", 67, "SaikinJyusyo3Bamei"},
      {"CH", 16, "SaikinJyusyo1SaikinJyusyoid"},
      {"BR", 10, "H_SetYear"},
      {"BR", 12, "H_Fukasyokin"},
      {"BR", 13, "H_Chakukaisu1"},
      {"BN", 19, "R_SetYear"},
      {"BN", 27, "R_Chakukaisu6"},
      {"SK", 13, "FNum"},
      {"SK", 16, "FMNum"},
      {"SK", 26, "MMMNum"},
  };
  // Column numbers are 1-based, so a case beyond the table fails this ASSERT instead of indexing
  // out of range.
  for (const Named& c : cases) {
    const QStringList names = jvdata::kindInfo(QString::fromLatin1(c.kind))->layout().columnNames();
    ASSERT_LE(c.number, names.size()) << c.kind;
    EXPECT_EQ(names[c.number - 1], QString::fromLatin1(c.name)) << c.kind << " column " << c.number;
  }
  // The result item's own names are checked by 0-based index, so 5 is its sixth column and 17 its
  // eighteenth.
  const QStringList seiseki = jvdata::layoutOf<JVSeisekiInfo>().columnNames();
  EXPECT_EQ(seiseki[5], QStringLiteral("HeichiChakukaisu1"));
  EXPECT_EQ(seiseki[17], QStringLiteral("Jyo1Chakukaisu1"));
  EXPECT_EQ(seiseki.last(), QStringLiteral("Kyori6Chakukaisu6"));
}

// The structure splits MakeDate and the race id into parts, yet each becomes one column holding
// the field's whole text. For example, the RaceNum "12" is the last two characters of the
// 16-character id.
TEST(Columns, ValuesComeFromTheCutFields) {
  const auto record = jvdata::buildRecord(QStringLiteral("KS"), {{"MakeDate", "20261213"},
                                                                 {"HatuKiJyo2.Hatukijyoid", "2020060505050512"},
                                                                 {"SeisekiInfo2.SetYear", "2025"},
                                                                 {"SeisekiInfo2.Jyo3.Chakukaisu5", "000035"}});
  ASSERT_TRUE(record);
  JVRecKS rec;
  basSetDataFromByte::setDataKS(*record, rec);
  EXPECT_EQ(rec.head.MakeDate.Year, QStringLiteral("2026"));
  EXPECT_EQ(rec.HatuKiJyo[1].Hatukijyoid.RaceNum, QStringLiteral("12"));

  QHash<QString, QString> row;
  jvdata::forEachColumn(rec, [&](const QString& column, const QString& value) { row.insert(column, value); });
  EXPECT_EQ(row.value("MakeDate"), QStringLiteral("20261213"));
  EXPECT_EQ(row.value("HatuKiJyo2Hatukijyoid"), QStringLiteral("2020060505050512"));
  EXPECT_FALSE(row.contains("SetYear"));  // the results are rows of their own

  // A result item passed to forEachColumn on its own yields columns without the record's prefix,
  // ready to be written as a row of its own.
  QHash<QString, QString> seiseki;
  jvdata::forEachColumn(rec.SeisekiInfo[1],
                        [&](const QString& column, const QString& value) { seiseki.insert(column, value); });
  EXPECT_EQ(seiseki.value("SetYear"), QStringLiteral("2025"));
  EXPECT_EQ(seiseki.value("Jyo3Chakukaisu5"), QStringLiteral("000035"));
}
