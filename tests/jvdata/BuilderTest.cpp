// The record builder writes what the fillers read back.
#include "JVTestSupport.h"

using jvdata::FieldValues;
using jvtest::sjis;

namespace {

// One record to build: the kind and the value for each field it sets, keyed by field path. A path
// such as "TokuUma300.Koryu" names a numbered repeated item and a member inside it. Fields not
// listed are left for the builder to fill.
struct BuildCase {
  const char* kind;
  FieldValues values;
};

// One record per kind, with Japanese names and values in far groups.
const BuildCase kCases[] = {
    {"RA",
     {{"DataKubun", "7"},
      {"MakeDate", "20261213"},
      {"Year", "2026"},
      {"MonthDay", "1213"},
      {"JyoCD", "06"},
      {"Kaiji", "05"},
      {"Nichiji", "04"},
      {"RaceNum", "11"},
      {"Hondai", QStringLiteral("有馬記念　")},
      {"Fukudai", QStringLiteral("（ＧⅠ）")},
      {"HondaiEng", "Arima Kinen"},
      {"JyokenCD5", "999"},
      {"Honsyokin7", "00050000"},
      {"LapTime25", "125"},
      {"HaronTimeL3", "345"},
      {"HaronTimeL4", "470"},
      {"CornerJyuni4.Jyuni", "(1,2)-3"},
      {"RecordUpKubun", "1"}}},
    {"SE",
     {{"DataKubun", "1"},
      {"Umaban", "00"},
      {"KettoNum", "2019105432"},
      {"Bamei", QStringLiteral("ドウデュースノツヨイウマデスヨネ")},
      {"BanusiName", QStringLiteral("株式会社テスト")},
      {"KisyuRyakusyo", QStringLiteral("武豊　")},
      {"HaronTimeL4", "470"},
      {"HaronTimeL3", "345"},
      {"AiteUma3.Bamei", QStringLiteral("イクイノックス")},
      {"KyakusituKubun", "2"}}},
    {"TK",
     {{"Hondai", QStringLiteral("東京優駿")},
      {"SyubetuCD", "11"},
      {"HandiDate", "20260520"},
      {"TokuUma1.Num", "001"},
      {"TokuUma1.Bamei", QStringLiteral("サクラ")},
      {"TokuUma300.Num", "300"},
      {"TokuUma300.Koryu", "1"}}},
    {"HR",
     {{"FuseirituFlag9", "1"},
      {"HenkanUma28", "1"},
      {"PayTansyo1.Umaban", "07"},
      {"PayTansyo1.Pay", "000000350"},
      {"PaySanrentan6.Kumiban", "180102"},
      {"PaySanrentan6.Ninki", "4896"}}},
    {"H1",
     {{"HatubaiFlag7", "7"},
      {"HyoTansyo1.Hyo", "00000012345"},
      {"HyoSanrenpuku816.Kumiban", "161718"},
      {"HyoTotal14", "99999999999"}}},
    {"O1",
     {{"HappyoTime", "12131450"},
      {"TansyoFlag", "0"},
      {"OddsTansyo28.Umaban", "28"},
      {"OddsFukusyo1.OddsHigh", "0123"},
      {"OddsWakuren36.Kumiban", "88"},
      {"TotalHyosuWakuren", "00000000001"}}},
    {"O2", {{"OddsUmaren153.Kumiban", "1718"}, {"TotalHyosuUmaren", "12345678901"}}},
    {"O3", {{"WideFlag", "1"}, {"OddsWide153.OddsHigh", "99999"}}},
    {"O4", {{"OddsUmatan306.Kumiban", "1817"}}},
    {"O5", {{"OddsSanren816.Kumiban", "161718"}, {"OddsSanren816.Ninki", "816"}}},
    {"WH",
     {{"HappyoTime", "12131015"},
      {"BataijyuInfo1.Bamei", QStringLiteral("ハヤテ")},
      {"BataijyuInfo18.ZogenSa", "012"},
      {"BataijyuInfo18.ZogenFugo", "-"}}},
    {"WE", {{"HappyoTime", "12130930"}, {"HenkoID", "3"}, {"MaeDirtBabaCD", "2"}}},
    {"AV", {{"DataKubun", "2"}, {"Umaban", "05"}, {"Bamei", QStringLiteral("トリケシ")}, {"JiyuKubun", "001"}}},
    {"JC",
     {{"AtoKisyuName", QStringLiteral("ルメール　クリストフ")},
      {"MaeKisyuName", QStringLiteral("川田　将雅")},
      {"MaeMinaraiCD", "1"}}},
    {"TC", {{"AtoHassoTime", "1540"}, {"MaeHassoTime", "1525"}}},
    {"CC", {{"AtoKyori", "2000"}, {"AtoTrackCD", "23"}, {"JiyuKubun", "2"}}},
    {"YS", {{"YoubiCD", "6"}, {"Jyusyo1.Hondai", QStringLiteral("皐月賞")}, {"Jyusyo3.TrackCD", "24"}}},
    {"DM", {{"MakeHM", "0930"}, {"DMUma18.DMGosaM", "0009"}}},
    {"RC",
     {{"RecInfoKubun", "2"},
      {"TokuNum", "0123"},
      {"Hondai", QStringLiteral("日本ダービー")},
      {"SyubetuCD", "11"},
      {"Kyori", "2400"},
      {"RecUma3.KisyuName", QStringLiteral("福永　祐一")}}},
    {"UM",
     {{"RegDate", "20210101"},
      {"Bamei", QStringLiteral("テストホース")},
      {"BameiKana", QStringLiteral("テストホース")},
      {"Ketto3Info1.Bamei", QStringLiteral("ディープインパクト")},
      {"Ba7.Chakukaisu6", "999"},
      {"Kyakusitu4", "004"},
      {"RaceCount", "025"}}},
    {"KS",
     {{"KisyuName", QStringLiteral("騎手　太郎")},
      {"HatuKiJyo2.Hatukijyoid", "2020060505050512"},
      {"SaikinJyusyo3.Hondai", QStringLiteral("天皇賞（秋）")},
      {"SeisekiInfo3.Kyori6.Chakukaisu6", "000066"}}},
    {"CH", {{"ChokyosiName", QStringLiteral("調教師　花子")}, {"SeisekiInfo1.Jyo20.Chakukaisu1", "000120"}}},
    {"BR", {{"BreederName", QStringLiteral("ノーザンファーム")}, {"SeisekiInfo2.Chakukaisu6", "000006"}}},
    {"BN", {{"BanusiName", QStringLiteral("（有）サンデーレーシング")}, {"SeisekiInfo1.Fukasyokin", "0000012345"}}},
    {"HN",
     {{"HansyokuNum", "12345678"}, {"Bamei", QStringLiteral("サンデーサイレンス")}, {"HansyokuMNum", "87654321"}}},
    {"SK",
     {{"KettoNum", "2023100001"},
      {"BirthDate", "20230401"},
      {"SanchiName", QStringLiteral("安平町")},
      {"AncestorNum1", "00000001"},
      {"AncestorNum14", "00000014"}}},
};

}  // namespace

// Builds one record of each kind and cuts it back. The record's length, its line end and every
// entry read back must match what the case set, and unset fields must come back as spaces.
TEST(Builder, RecordsCutBackToTheirValuesForEveryKind) {
  // This compares counts only, so adding a kind to recordKinds() without a case here fails this
  // line.
  ASSERT_EQ(std::size(kCases), jvdata::recordKinds().size());
  for (const BuildCase& c : kCases) {
    const QString kind = QString::fromLatin1(c.kind);
    QString error;
    // On failure the record is empty and `error` carries the reason, which the assertion prints
    // beside the kind.
    const auto record = jvdata::buildRecord(kind, c.values, &error);
    ASSERT_TRUE(record) << c.kind << ": " << error.toStdString();
    const jvdata::KindInfo* info = jvdata::kindInfo(kind);
    const jvdata::Layout& layout = info->layout();
    // The expected size is the layout length, except that an SK record must be two bytes longer
    // than its layout says.
    EXPECT_EQ(record->size(), layout.length + (kind == "SK" ? 2 : 0)) << c.kind;
    EXPECT_TRUE(record->endsWith("\r\n")) << c.kind;

    // RecordSpec is seeded with the kind because no case lists it, yet the builder is expected to
    // write it. A RecordSpec given in the case would replace this entry through the insert below.
    QHash<QString, QString> given{{QStringLiteral("RecordSpec"), kind}};
    for (const auto& [path, value] : c.values) given.insert(path, value);
    // cut() gives one string per layout entry, so `values[i]` lines up with `layout.entries[i]` by
    // index.
    const std::vector<QString> values = info->cut(*record);
    for (std::size_t i = 0; i < layout.entries.size(); ++i) {
      const jvdata::Entry& e = layout.entries[i];
      // A line-end entry holds no field path; it must read back as CR LF.
      if (e.lineEnd) {
        EXPECT_EQ(values[i], QStringLiteral("\r\n")) << c.kind;
        continue;
      }
      // value() gives the empty text for a path the case did not set, so such a field must read
      // back as spaces alone.
      const QString value = given.value(e.path);
      // Widths are bytes, so the padding is the field width less the encoded byte length that
      // sjis() gives, not the character count. For example, a 6-byte value of three full-width
      // characters in a 10-byte field expects four trailing spaces.
      const QString expected = value + QString(e.width - sjis(value).size(), u' ');
      EXPECT_EQ(values[i], expected) << c.kind << " " << e.path.toStdString();
    }
  }
}

// Each case sets a single field. buildRecord must return no record and must leave a message in
// `error`.
TEST(Builder, RefusesWhatItCannotWrite) {
  struct Refused {
    const char* kind;
    QString path;
    QString value;
  };
  const Refused cases[] = {
      {"SE", "Umaban", "123"},                                                    // wider than its field
      {"SE", "Bamei", QStringLiteral("アイウエオカキクケコサシスセソタチツテ")},  // 38 bytes in 36
      {"SE", "Bamei", QStringLiteral("말")},                                      // not in CP932
      {"SE", "Nope", "1"},                                                        // no such field
      {"SE", "AiteUma4.Bamei", "X"},                                              // no fourth item
      {"SE", "crlf", "\r\n"},                                                     // the line end is not a field
      {"SE", "MakeDate", QStringLiteral("202年612")},                             // a character across year and month
      {"ZZ", "RecordSpec", "ZZ"},                                                 // no layout
      {"HC", "RecordSpec", "HC"},
  };
  for (const Refused& r : cases) {
    QString error;
    EXPECT_FALSE(jvdata::buildRecord(QString::fromLatin1(r.kind), {{r.path, r.value}}, &error))
        << r.kind << " " << r.path.toStdString();
    // A refusal without a message fails here, even when the record was refused.
    EXPECT_FALSE(error.isEmpty());
  }
}

// The bound is inclusive: 18 full-width katakana fill the 36-byte Bamei exactly. One more
// character, as in the refused case of 19, is too long.
TEST(Builder, AcceptsAValueThatFillsItsFieldExactly) {
  const QString eighteen = QStringLiteral("アイウエオカキクケコサシスセソタチツ");
  ASSERT_EQ(sjis(eighteen).size(), 36);
  // The error pointer is left out here, so buildRecord must accept a call without it.
  const auto record = jvdata::buildRecord(QStringLiteral("SE"), {{"Bamei", eighteen}, {"Umaban", "18"}});
  ASSERT_TRUE(record);
  // The value read back must equal the eighteen characters as given.
  EXPECT_EQ(jvtest::cutValue("SE", *record, "Bamei"), eighteen);
}
