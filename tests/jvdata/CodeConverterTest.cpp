// The code converter against the code tables as the data service defines
// them: whole-text look-up, the sizes of the tables, sample rows of every
// family, and the families that follow rules (race symbols, race conditions,
// track surfaces, margins).
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "jvdata/clsCodeConverter.h"
#include "platform/Cp932.h"
#include "platform/VbError.h"

namespace {

// One shared converter serves every test. Its operations are called on a const object.
const clsCodeConverter conv{};

// The third text of the no-value rows. The JRSB and HINS rows for "0" give it, and KSJK3 gives it
// for an empty code or a code that is not a number.
const QString kNoValue = QStringLiteral("未設定・未整備時の初期値(主に地方競馬・海外国際レースに関するデータ)");

// Finds an operation by its name with a linear search of the operation table. It returns nullptr
// when no operation has that name.
const clsCodeConverter::Operation* op(const QString& name) {
  for (const auto& o : clsCodeConverter::operations())
    if (name == QLatin1String(o.name)) return &o;
  return nullptr;
}

// Calls an operation by name. The year defaults to "2004" and is read only by the young jockeys'
// race symbols. An unknown name gives a marker text that matches no table text, so a misspelt
// operation name fails as a mismatch, not a crash.
QString call(const QString& name, const QString& code, const QString& year = QStringLiteral("2004")) {
  const auto* o = op(name);
  return o ? o->call(conv, code, year) : QStringLiteral("<no operation %1>").arg(name);
}

// Every code of `width` characters over digits and capital letters.
QStringList allCodes(int width) {
  // Codes use only digits and capital letters, in that order. Lower case, spaces and full-width
  // characters are never generated.
  static const QString chars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // The loop starts from one empty code, so width 0 gives {""}. Each pass multiplies the count by
  // 36: width 2 gives 1296 codes and width 3 gives 46656, all in ascending order over `chars`.
  QStringList codes{QString()};
  for (int i = 0; i < width; ++i) {
    QStringList longer;
    for (const QString& c : codes)
      for (QChar ch : chars) longer << c + ch;
    codes = longer;
  }
  return codes;
}

}  // namespace

// Operation names are the family followed by a member number from 1. The table must list the
// families in this order, with each family's members counting up.
TEST(CodeConverter, OperationsStandInTheirOrder) {
  QStringList expected;
  // The member counts add up to 74: 6+7+4+6+2+5+3+5+4+2+5+3+3+4+3+3+5+1+3.
  const std::pair<const char*, int> families[] = {
      {"KIBJ", 6}, {"YOBI", 7}, {"GRAD", 4}, {"KSSB", 6}, {"KSKG", 2}, {"KSJK", 5}, {"JRSB", 3},
      {"TRCK", 5}, {"BBJT", 4}, {"TNKO", 2}, {"IJKB", 5}, {"CHKS", 3}, {"HINS", 3}, {"SEIB", 4},
      {"KEIR", 3}, {"UMKG", 3}, {"TZSZ", 5}, {"KSSK", 1}, {"KSMN", 3},
  };
  for (const auto& [family, members] : families)
    for (int m = 1; m <= members; ++m) expected << QString::fromLatin1(family) + QString::number(m);
  QStringList actual;
  for (const auto& o : clsCodeConverter::operations()) actual << QString::fromLatin1(o.name);
  // This guards the family list above, so a miscounted family fails here as well as in the
  // comparison.
  EXPECT_EQ(expected.size(), 74);
  EXPECT_EQ(actual, expected);
}

// Look-up compares the whole code text. It does not trim, fold case or add leading zeros, so "1",
// "01 " and "a2" miss. BBJT and KSSB have no two-character row "02" or "00".
TEST(CodeConverter, CodesMatchAsWholeTexts) {
  EXPECT_EQ(conv.KIBJ1(QStringLiteral("01")), QStringLiteral("札幌競馬場"));
  EXPECT_EQ(conv.KIBJ1(QStringLiteral("1")), QString());
  EXPECT_EQ(conv.KIBJ1(QStringLiteral("01 ")), QString());
  EXPECT_EQ(conv.KIBJ6(QStringLiteral("A2")), QStringLiteral("JPN"));
  EXPECT_EQ(conv.KIBJ6(QStringLiteral("a2")), QString());
  EXPECT_EQ(conv.BBJT1(QStringLiteral("02")), QString());
  EXPECT_EQ(conv.BBJT4(QStringLiteral("02")), QString());
  EXPECT_EQ(conv.KSSB1(QStringLiteral("00")), QString());
}

// Race conditions go by number, so an empty code is condition 0 and gets its
// no-value texts; every other operation gives the empty text.
TEST(CodeConverter, AnEmptyArgumentGivesTheEmptyTextSaveTheConditionsNoValueRow) {
  for (const auto& o : clsCodeConverter::operations()) {
    const QString name = QString::fromLatin1(o.name);
    // KSJK3 gives the no-value text and KSJK5 gives six spaces, its fixed width. Every other
    // operation must give the empty text.
    const QString expected = name == u"KSJK3" ? kNoValue : name == u"KSJK5" ? QStringLiteral("      ") : QString();
    // Every operation is called with a year, even those that ignore it.
    EXPECT_EQ(o.call(conv, QString(), QStringLiteral("2004")), expected) << o.name;
  }
}

TEST(CodeConverter, RacecourseAndCountryTableHas108Codes) {
  int named = 0;
  int countries = 0;
  int unused = 0;
  // Only codes with a non-empty first text are counted, so row "00", whose texts are all empty, is
  // added back by hand below.
  for (const QString& code : allCodes(2)) {
    if (conv.KIBJ1(code).isEmpty()) continue;
    ++named;
    // The six "(未使用)" rows start with letters, so they are counted both as countries and as
    // unused.
    if (code[0].isLetter()) ++countries;
    if (conv.KIBJ1(code) == u"(未使用)") ++unused;
  }
  EXPECT_EQ(named + 1, 108);  // "00" is a row whose texts are all empty
  EXPECT_EQ(countries, 65);
  EXPECT_EQ(unused, 6);
}

TEST(CodeConverter, RaceSymbolTableHoldsThe86Codes) {
  // The list must stay in the order allCodes produces, digits before capitals, because the
  // comparison below is order-sensitive.
  const QStringList listed = QStringLiteral(
                                 "000 001 002 003 004 020 021 023 024 030 031 033 034 040 041 043 044 "
                                 "A00 A01 A02 A03 A04 A10 A11 A13 A14 A20 A21 A23 A24 A30 A31 A33 A34 A40 A41 "
                                 "B00 B01 B03 B04 C00 C01 C03 C04 D00 D01 D03 E00 E01 E03 F00 F01 F03 F04 "
                                 "G00 G01 G03 H00 H01 I00 I01 I03 J00 J01 K00 K01 K03 L00 L01 L03 "
                                 "M00 M01 M03 M04 N00 N01 N03 N04 N20 N21 N23 N24 N30 N31 N40 N41")
                                 .split(u' ');
  ASSERT_EQ(listed.size(), 86);
  QStringList found;
  for (const QString& code : allCodes(3))
    if (!conv.KSKG1(code, QStringLiteral("2004")).isEmpty() || !conv.KSKG2(code).isEmpty()) found << code;
  EXPECT_EQ(found, listed.mid(1));  // "000" has only empty texts
}

// Whole rows of the code tables as the data service defines them, every
// member of each: the racecourses, weekdays, grades, race types, weight
// rules, tracks, goings, weather, abnormal results, breeds, sexes, coats,
// horse symbols, affiliations, licences and apprentice marks.
TEST(CodeConverter, WholeRowsOfTheTables) {
  // `members[i]` is the expected result of the operation numbered i+1 in the family. An empty text
  // means the operation must give the empty text for that code.
  struct Row {
    const char* family;
    const char* code;
    std::vector<const char*> members;
  };
  const Row rows[] = {
      {"KIBJ", "00", {"", "", "", "", "", ""}},
      {"KIBJ", "01", {"札幌競馬場", "札", "札幌", "札幌", "SAPPORO", ""}},
      {"KIBJ", "02", {"函館競馬場", "函", "函館", "函館", "HAKODATE", ""}},
      {"KIBJ", "03", {"福島競馬場", "福", "福島", "福島", "FUKUSHIMA", ""}},
      {"KIBJ", "04", {"新潟競馬場", "新", "新潟", "新潟", "NIIGATA", ""}},
      {"KIBJ", "05", {"東京競馬場", "東", "東京", "東京", "TOKYO", ""}},
      {"KIBJ", "06", {"中山競馬場", "中", "中山", "中山", "NAKAYAMA", ""}},
      {"KIBJ", "07", {"中京競馬場", "名", "中京", "中京", "CHUKYO", ""}},
      {"KIBJ", "08", {"京都競馬場", "京", "京都", "京都", "KYOTO", ""}},
      {"KIBJ", "09", {"阪神競馬場", "阪", "阪神", "阪神", "HANSHIN", ""}},
      {"KIBJ", "10", {"小倉競馬場", "小", "小倉", "小倉", "KOKURA", ""}},
      {"KIBJ", "58", {"札幌競馬場（地方競馬）", "札", "N-札", "N-札幌", "SAPPORO(NAR)", ""}},
      {"KIBJ", "59", {"函館競馬場（地方競馬）", "函", "N-函", "N-函館", "HAKODATE(NAR)", ""}},
      {"KIBJ", "60", {"新潟競馬場（地方競馬）", "新", "N-新", "N-新潟", "NIIGATA(NAR)", ""}},
      {"KIBJ", "61", {"中京競馬場（地方競馬）", "名", "N-中", "N-中京", "CHUKYO(NAR)", ""}},
      {"KIBJ", "C4", {"(未使用)", "", "", "", "", ""}},
      {"KIBJ", "F4", {"(未使用)", "", "", "", "", ""}},
      {"KIBJ", "F6", {"(未使用)", "", "", "", "", ""}},
      {"KIBJ", "G4", {"(未使用)", "", "", "", "", ""}},
      {"KIBJ", "G6", {"(未使用)", "", "", "", "", ""}},
      {"KIBJ", "G8", {"(未使用)", "", "", "", "", ""}},
      {"YOBI", "0", {"", "", "", "", "", "", ""}},
      {"YOBI", "1", {"土曜日", "土", "土曜", "土曜日", "SATURDAY", "SAT", "(土)"}},
      {"YOBI", "2", {"日曜日", "日", "日曜", "日曜日", "SUNDAY", "SUN", "(日)"}},
      {"YOBI", "3", {"祝日", "祝", "祝日", "祝日", "NATIONAL HOLIDAY", "HOL", "(祝)"}},
      {"YOBI", "4", {"月曜日", "月", "月曜", "月曜日", "MONDAY", "MON", "(月)"}},
      {"YOBI", "5", {"火曜日", "火", "火曜", "火曜日", "TUESDAY", "TUE", "(火)"}},
      {"YOBI", "6", {"水曜日", "水", "水曜", "水曜日", "WEDNESDAY", "WED", "(水)"}},
      {"YOBI", "7", {"木曜日", "木", "木曜", "木曜日", "THURSDAY", "THU", "(木)"}},
      {"YOBI", "8", {"金曜日", "金", "金曜", "金曜日", "FRIDAY", "FRI", "(金)"}},
      {"GRAD", "A", {"G1（平地競走）", "(ＧⅠ)", "(ＧⅠ)", " ＧⅠ "}},
      {"GRAD", "B", {"G2（平地競走）", "(ＧⅡ)", "(ＧⅡ)", " ＧⅡ "}},
      {"GRAD", "C", {"G3（平地競走）", "(ＧⅢ)", "(ＧⅢ)", " ＧⅢ "}},
      {"GRAD", "D", {"グレードのない重賞", "", "", ""}},
      {"GRAD", "E", {"重賞以外の特別競走", "", "", ""}},
      {"GRAD", "F", {"J･G1（障害競走）", "(J･ＧⅠ)", "(JGⅠ)", " JGⅠ "}},
      {"GRAD", "G", {"J･G2（障害競走）", "(J･ＧⅡ)", "(JGⅡ)", " JGⅡ "}},
      {"GRAD", "H", {"J･G3（障害競走）", "(J･ＧⅢ)", "(JGⅢ)", " JGⅢ "}},
      {"GRAD", " ", {"", "", "", ""}},
      {"KSSB", "0", {"", "", "", "", "", ""}},
      {"KSSB", "11", {"サラブレッド系2歳", "サラ２才", "サラ系２歳", "サラ系２歳", "TWO-YEAR-OLDS", "２歳"}},
      {"KSSB", "12", {"サラブレッド系3歳", "サラ３才", "サラ系３歳", "サラ系３歳", "THREE-YEAR-OLDS", "３歳"}},
      {"KSSB",
       "13",
       {"サラブレッド系3歳以上", "サラ３上", "サラ系３歳上", "サラ系３歳以上", "THREE-YEAR-OLDS & UP", "３歳上"}},
      {"KSSB",
       "14",
       {"サラブレッド系4歳以上", "サラ４上", "サラ系４歳上", "サラ系４歳以上", "FOUR-YEAR-OLDS & UP", "４歳上"}},
      {"KSSB",
       "18",
       {"サラブレッド系障害3歳以上", "障害３上", "障害３歳上", "サラ障害３歳以上", "THREE-YEAR-OLDS & UP STEEPLE-CHASE",
        "３歳上"}},
      {"KSSB",
       "19",
       {"サラブレッド系障害4歳以上", "障害４上", "障害４歳上", "サラ障害４歳以上", "FOUR-YEAR-OLDS & UP STEEPLE-CHASE",
        "４歳上"}},
      {"KSSB", "21", {"アラブ系2歳", "アラ２才", "アラ系２歳", "アラブ系２歳", "TWO-YEAR-OLDS ANGLO-ARABS", "２歳"}},
      {"KSSB", "22", {"アラブ系3歳", "アラ３才", "アラ系３歳", "アラブ系３歳", "THREE-YEAR-OLDS ANGLO-ARABS", "３歳"}},
      {"KSSB",
       "23",
       {"アラブ系3歳以上", "アラ３上", "アラ系３歳上", "アラブ系３歳以上", "THREE-YEAR-OLDS & UP ANGLO-ARABS",
        "３歳上"}},
      {"KSSB",
       "24",
       {"アラブ系4歳以上", "アラ４上", "アラ系４歳上", "アラブ系４歳以上", "FOUR-YEAR-OLDS & UP ANGLO-ARABS",
        "４歳上"}},
      {"JRSB", "0", {"", "", "未設定・未整備時の初期値(主に地方競馬・海外国際レースに関するデータ)"}},
      {"JRSB", "1", {"ハンデ", "HANDICAP", "出走馬の実績等を考慮し、ハンデキャッパーが負担重量を決定するレース"}},
      {"JRSB", "2", {"別定", "SPECIAL WEIGHT", "レースごとに負担重量を決定する基準が設けられているレース"}},
      {"JRSB", "3", {"馬齢", "WEIGHT FOR AGE", "馬の年齢や性別によって負担重量を決定するレース"}},
      {"JRSB", "4", {"定量", "SPECIAL WEIGHT", "別定レースであって、馬の年齢や性別によって負担重量を決定するレース"}},
      {"TRCK", "00", {"", "", "", "", ""}},
      {"TRCK", "10", {"平地　芝 　　 直線", "芝・直", "Turf Str.", "芝", "芝直"}},
      {"TRCK", "11", {"平地　芝 　　 左回り", "芝・左", "Turf", "芝", "芝左"}},
      {"TRCK", "12", {"平地　芝  　　左回り  外回り", "芝・左外", "Turf", "芝", "芝左"}},
      {"TRCK", "13", {"平地　芝  　　左回り  内－外回り", "芝・左内→外", "Turf", "芝", "芝左"}},
      {"TRCK", "14", {"平地　芝  　　左回り  外－内回り", "芝・左外→内", "Turf", "芝", "芝左"}},
      {"TRCK", "15", {"平地　芝  　　左回り  内２周", "芝・左内２周", "Turf", "芝", "芝左"}},
      {"TRCK", "16", {"平地　芝  　　左回り  外２周", "芝・左外２周", "Turf", "芝", "芝左"}},
      {"TRCK", "17", {"平地　芝  　　右回り", "芝・右", "Turf", "芝", "芝右"}},
      {"TRCK", "18", {"平地　芝  　　右回り  外回り", "芝・右外", "Turf", "芝", "芝右"}},
      {"TRCK", "19", {"平地　芝  　　右回り  内－外回り", "芝・右内→外", "Turf", "芝", "芝右"}},
      {"TRCK", "20", {"平地　芝  　　右回り  外－内回り", "芝・右外→内", "Turf", "芝", "芝右"}},
      {"TRCK", "21", {"平地　芝  　　右回り  内２周", "芝・右内２周", "Turf", "芝", "芝右"}},
      {"TRCK", "22", {"平地　芝  　　右回り  外２周", "芝・右外２周", "Turf", "芝", "芝右"}},
      {"TRCK", "23", {"平地　ダート  左回り", "ダート・左", "Dirt", "ダ", "ダ左"}},
      {"TRCK", "24", {"平地　ダート  右回り", "ダート・右", "Dirt", "ダ", "ダ右"}},
      {"TRCK", "25", {"平地　ダート　左回り　内回り", "ダート・左内", "Dirt", "ダ", "ダ左"}},
      {"TRCK", "26", {"平地　ダート　右回り　外回り", "ダート・右外", "Dirt", "ダ", "ダ右"}},
      {"TRCK", "27", {"平地　サンド　左回り", "サンド・左", "Sand", "砂", "砂左"}},
      {"TRCK", "28", {"平地　サンド　右回り", "サンド・右", "Sand", "砂", "砂右"}},
      {"TRCK", "29", {"平地　ダート  直線", "ダート・直", "Dirt Str.", "ダ", "ダ直"}},
      {"TRCK", "51", {"障害　芝  襷", "芝・襷", "Turf", "障", "障害"}},
      {"TRCK", "52", {"障害　芝　ダート", "芝→ダート", "Turf→Dirt", "障", "障害"}},
      {"TRCK", "53", {"障害　芝・左", "芝・左", "Turf", "障", "障害"}},
      {"TRCK", "54", {"障害　芝", "芝", "Turf", "障", "障害"}},
      {"TRCK", "55", {"障害　芝  外回り", "芝・外", "Turf", "障", "障害"}},
      {"TRCK", "56", {"障害　芝  外－内回り", "芝・外→内", "Turf", "障", "障害"}},
      {"TRCK", "57", {"障害　芝  内－外回り", "芝・内→外", "Turf", "障", "障害"}},
      {"TRCK", "58", {"障害　芝  内２周", "芝・内２周", "Turf", "障", "障害"}},
      {"TRCK", "59", {"障害　芝  外２周", "芝・外２周", "Turf", "障", "障害"}},
      {"BBJT", "0", {"", "", "", ""}},
      {"BBJT", "1", {"良", "Firm", "Standard", "良"}},
      {"BBJT", "2", {"稍重", "Good", "Good", "稍"}},
      {"BBJT", "3", {"重", "Yielding", "Muddy", "重"}},
      {"BBJT", "4", {"不良", "Soft", "Sloppy", "不"}},
      {"TNKO", "0", {"", ""}},
      {"TNKO", "1", {"晴", "Fine"}},
      {"TNKO", "2", {"曇", "Cloudy"}},
      {"TNKO", "3", {"雨", "Rainy"}},
      {"TNKO", "4", {"小雨", "Drizzle"}},
      {"TNKO", "5", {"雪", "Snow"}},
      {"TNKO", "6", {"小雪", "Light Snow"}},
      {"IJKB", "0", {"", "", "", "", ""}},
      {"IJKB", "1", {"出走取消", "取消", "SCRATCHED", "S", "消"}},
      {"IJKB", "2", {"発走除外", "発除", "EXCLUDED BY STARTERS", "ES", "除"}},
      {"IJKB", "3", {"競走除外", "競除", "EXCLUDED BY STEWARDS", "ER", "除"}},
      {"IJKB", "4", {"競走中止", "中止", "FALL TO FINISH", "FF", "止"}},
      {"IJKB", "5", {"失格", "失格", "DISQUALIFIED", "DQ", "失"}},
      {"IJKB", "6", {"落馬再騎乗", "再騎", "REMOUNT AFTER A CROPPER", "RM", "落"}},
      {"IJKB", "7", {"降着", "降着", "DISQUALIFIED AND PLACED", "DQ&P", "降"}},
      {"HINS", "0", {"", "", "未設定・未整備時の初期値(主に地方競馬・海外国際レースに関するデータ)"}},
      {"HINS", "1", {"サラブレッド", "サラ", "サラブレッドとして登録したもの。"}},
      {"HINS", "2", {"サラブレッド系種", "サラ系", "アラブの血量が２５％未満"}},
      {"HINS",
       "3",
       {"準サラブレッド", "準サラ",
        "昭和49年6月1日の登録規定改定により「準サラ」は「サラ系」となり、「準サラ」の品種は廃止された。"}},
      {"HINS",
       "4",
       {"軽半血種", "軽半",
        "アングロノルマン、アングロノルマン系種または中半血種と連続2代以上にあたり、軽種を交配したもの。軽半血種相互の"
        "交配によって生まれたもの。"}},
      {"HINS",
       "5",
       {"アングロアラブ", "アア", "アラブの血量が２５％以上（父母の組み合わせにより「アラ系」と異なる。）"}},
      {"HINS", "6", {"アラブ系種", "アラ系", "アラブの血量が２５％以上（父母の組み合わせにより「アア」と異なる。）"}},
      {"HINS", "7", {"アラブ", "アラブ", "純血のアラブ"}},
      {"HINS",
       "8",
       {"中半血種", "中半",
        "異種の中間相互、中半血種の中間相互、の交配で生まれたもの。中半血種と軽種、アングロノルマンとサラブレッドを除く"
        "軽種、重半血種と軽種を交配して生まれたもの。"}},
      {"SEIB", "0", {"", "", "", ""}},
      {"SEIB", "1", {"牡馬", "満年齢0～4歳　C 満年齢5歳～ 　H", "オス馬", "牡"}},
      {"SEIB", "2", {"牝馬", "満年齢0～4歳　F 満年齢5歳～ 　M", "メス馬", "牝"}},
      {"SEIB", "3", {"セン馬", "満年齢0～4歳　G 満年齢5歳～ 　G", "去勢したオス馬", "騙"}},
      {"KEIR", "00", {"", "", ""}},
      {"KEIR", "01", {"栗毛", "chestnut", "ch."}},
      {"KEIR", "02", {"栃栗毛", "dark chestnut", "d.ch."}},
      {"KEIR", "03", {"鹿毛", "bay", "b."}},
      {"KEIR", "04", {"黒鹿毛", "dark bay", "d.b."}},
      {"KEIR", "05", {"青鹿毛", "brown", "br."}},
      {"KEIR", "06", {"青毛", "black", "bl."}},
      {"KEIR", "07", {"芦毛", "grey", "g."}},
      {"KEIR", "08", {"栗粕毛", "", ""}},
      {"KEIR", "09", {"鹿粕毛", "", ""}},
      {"KEIR", "10", {"青粕毛", "", ""}},
      {"KEIR", "11", {"白毛", "white", "w."}},
      {"UMKG", "00", {"", "", ""}},
      {"UMKG", "01", {"(抽)", "(S)", ""}},
      {"UMKG", "02", {"[抽]", "", ""}},
      {"UMKG", "03", {"(父)", "(D)", ""}},
      {"UMKG", "04", {"(市)", "(A)", ""}},
      {"UMKG", "05", {"(地)", "(R)", ""}},
      {"UMKG", "06", {"(外)", "(F)", ""}},
      {"UMKG", "07", {"(父)(抽)", "(D)(S)", ""}},
      {"UMKG", "08", {"(父)(市)", "(D)(A)", ""}},
      {"UMKG", "09", {"(父)(地)", "(D)(R)", ""}},
      {"UMKG", "10", {"(市)(地)", "(A)(R)", ""}},
      {"UMKG", "11", {"(外)(地)", "(F)(R)", ""}},
      {"UMKG", "12", {"(父)(市)(地)", "(D)(A)(R)", ""}},
      {"UMKG", "15", {"(招)", "(I)", ""}},
      {"UMKG", "16", {"(招)(外)", "(I)(F)", ""}},
      {"UMKG", "17", {"(招)(父)", "(I)(D)", ""}},
      {"UMKG", "18", {"(招)(市)", "(I)(A)", ""}},
      {"UMKG", "19", {"(招)(父)(市)", "(I)(D)(A)", ""}},
      {"UMKG", "20", {"(父)(外)", "", ""}},
      {"UMKG", "21", {"[地]", "[R]", ""}},
      {"UMKG", "22", {"(外)[地]", "(F)[R]", ""}},
      {"UMKG", "23", {"(父)[地]", "(D)[R]", ""}},
      {"UMKG", "24", {"(市)[地]", "(A)[R]", ""}},
      {"UMKG", "25", {"(父)(市)[地]", "(D)(A)[R]", ""}},
      {"UMKG", "26", {"[外]", "[F]", ""}},
      {"UMKG", "27", {"(父)[外]", "(D)[F]", ""}},
      {"UMKG", "40", {"(父)(外)(地)", "(D)(F)(R)", ""}},
      {"UMKG", "41", {"(父)(外)[地]", "(D)(F)[R]", ""}},
      {"TZSZ", "0", {"", "", "", "", ""}},
      {"TZSZ", "1", {"関東", "美浦", "美浦トレーニングセンターに所属する。", "(東)", "東"}},
      {"TZSZ", "2", {"関西", "栗東", "栗東トレーニングセンターに所属する。", "(西)", "西"}},
      {"TZSZ", "3", {"地方招待", "招待", "地方からの招待", "(招)", "地"}},
      {"TZSZ", "4", {"外国招待", "招待", "外国からの招待", "(招)", "外"}},
      {"KSSK", "0", {""}},
      {"KSSK", "1", {"平・障"}},
      {"KSSK", "2", {"平地"}},
      {"KSSK", "3", {"障害"}},
      {"KSMN", "0", {""}},
      {"KSMN", "1", {"☆"}},
      {"KSMN", "2", {"△"}},
      {"KSMN", "3", {"▲"}},
  };
  for (const Row& row : rows) {
    // A row with more members than its family has would name a missing operation. The marker text
    // from call() then fails the check.
    for (size_t m = 1; m <= row.members.size(); ++m) {
      const QString name = QString::fromLatin1(row.family) + QString::number(m);
      EXPECT_EQ(call(name, QString::fromUtf8(row.code)), QString::fromUtf8(row.members[m - 1]))
          << name.toStdString() << " \"" << row.code << '"';
    }
  }
}

// Single checks of one operation on one code with the default year. An empty expected text means
// the operation must give nothing for that code.
TEST(CodeConverter, SampleRowsOfEveryFamily) {
  struct Case {
    const char* op;
    const char* code;
    const char* expected;
  };
  const Case cases[] = {
      // Racecourses and countries.
      {"KIBJ1", "C4", "(未使用)"},
      {"KIBJ2", "C4", ""},
      {"KIBJ3", "C4", ""},
      {"KIBJ4", "F6", ""},
      {"KIBJ5", "G8", ""},
      {"KIBJ6", "C4", ""},
      {"KIBJ6", "05", ""},
      {"KIBJ6", "A0", ""},
      {"KIBJ6", "C2", "GER"},
      {"KIBJ6", "H0", "GER"},
      {"KIBJ6", "I4", "CZE"},
      {"KIBJ6", "I6", "CZE"},
      {"KIBJ5", "A0", ""},
      {"KIBJ1", "A0", "その他の外国"},
      {"KIBJ2", "07", "名"},
      {"KIBJ2", "61", "名"},
      {"KIBJ2", "48", "古"},
      {"KIBJ2", "04", "新"},
      {"KIBJ2", "B4", "新"},
      {"KIBJ2", "32", "岩"},
      {"KIBJ3", "58", "N-札"},
      {"KIBJ4", "58", "N-札幌"},
      {"KIBJ3", "A0", "他外"},
      {"KIBJ3", "C7", "ア首"},
      {"KIBJ3", "H0", "西独"},
      {"KIBJ3", "48", "名古"},
      {"KIBJ4", "49", "紀三寺"},
      {"KIBJ4", "A0", "他外国"},
      {"KIBJ4", "H0", "西独"},
      {"KIBJ4", "L4", "ベネゼ"},
      {"KIBJ4", "32", "岩見沢"},
      {"KIBJ4", "A2", "日本"},
      {"KIBJ4", "B6", "オース"},
      {"KIBJ5", "61", "CHUKYO(NAR)"},
      {"KIBJ5", "44", "OOI"},
      {"KIBJ5", "A4", "United States of America"},
      {"KIBJ1", "60", "新潟競馬場（地方競馬）"},
      {"KIBJ1", "57", "中津競馬場"},
      {"KIBJ6", "M2", "MAC"},
      // Weekdays, grades, race types.
      {"YOBI1", "3", "祝日"},
      {"YOBI3", "3", "祝日"},
      {"YOBI3", "6", "水曜"},
      {"YOBI5", "3", "NATIONAL HOLIDAY"},
      {"YOBI6", "8", "FRI"},
      {"YOBI7", "1", "(土)"},
      {"GRAD1", "D", "グレードのない重賞"},
      {"GRAD2", "D", ""},
      {"GRAD3", "D", ""},
      {"GRAD4", "D", ""},
      {"GRAD1", "F", "J･G1（障害競走）"},
      {"GRAD2", "F", "(J･ＧⅠ)"},
      {"GRAD3", "G", "(JGⅡ)"},
      {"GRAD4", "A", " ＧⅠ "},
      {"GRAD1", " ", ""},
      {"GRAD4", " ", ""},
      {"KSSB6", "13", "３歳上"},
      {"KSSB6", "18", "３歳上"},
      {"KSSB6", "23", "３歳上"},
      {"KSSB1", "00", ""},
      {"KSSB2", "21", "アラ２才"},
      {"KSSB5", "19", "FOUR-YEAR-OLDS & UP STEEPLE-CHASE"},
      // Race symbols.
      {"KSKG2", "A11", "MIX C"},
      {"KSKG2", "A10", "MIX C"},
      {"KSKG2", "A12", ""},
      {"KSKG2", "B02", ""},
      {"KSKG2", "002", ""},
      {"KSKG2", "A02", "MIX"},
      {"KSKG2", "021", "F&M DSN"},
      {"KSKG2", "E01", "DSN"},
      {"KSKG2", "F04", "(A)(S) SD"},
      {"KSKG2", "K03", "DES"},
      {"KSKG2", "N31", "INT C･G DSN"},
      {"KSKG2", "M04", "SD"},
      // Weight rules, tracks, goings, weather.
      {"JRSB2", "4", "SPECIAL WEIGHT"},
      {"JRSB3", "0", "未設定・未整備時の初期値(主に地方競馬・海外国際レースに関するデータ)"},
      {"TRCK1", "12", "平地　芝  　　左回り  外回り"},
      {"TRCK1", "30", ""},
      {"TRCK2", "13", "芝・左内→外"},
      {"TRCK3", "52", "Turf→Dirt"},
      {"TRCK1", "56", "障害　芝  外－内回り"},
      {"BBJT1", "2", "稍重"},
      {"BBJT4", "2", "稍"},
      {"BBJT2", "4", "Soft"},
      {"BBJT3", "1", "Standard"},
      {"TNKO2", "6", "Light Snow"},
      // Abnormal results, breeds, sexes, coats.
      {"IJKB5", "2", "除"},
      {"IJKB5", "3", "除"},
      {"IJKB3", "6", "REMOUNT AFTER A CROPPER"},
      {"IJKB4", "7", "DQ&P"},
      {"HINS2", "5", "アア"},
      {"HINS3", "0", "未設定・未整備時の初期値(主に地方競馬・海外国際レースに関するデータ)"},
      {"HINS1", "0", ""},
      {"SEIB2", "2", "満年齢0～4歳　F 満年齢5歳～ 　M"},
      {"SEIB4", "3", "騙"},
      {"KEIR1", "08", "栗粕毛"},
      {"KEIR2", "08", ""},
      {"KEIR3", "02", "d.ch."},
      // Horse symbols, affiliations, licences, apprentice marks.
      {"UMKG1", "02", "[抽]"},
      {"UMKG2", "02", ""},
      {"UMKG2", "20", ""},
      {"UMKG2", "41", "(D)(F)[R]"},
      {"UMKG3", "01", ""},
      {"TZSZ2", "4", "招待"},
      {"TZSZ3", "0", ""},
      {"TZSZ4", "3", "(招)"},
      {"TZSZ5", "2", "西"},
      {"KSSK1", "1", "平・障"},
      {"KSMN1", "3", "▲"},
      {"KSMN2", "1", ""},
      {"KSMN3", "3", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(call(QString::fromLatin1(c.op), QString::fromUtf8(c.code)), QString::fromUtf8(c.expected))
        << c.op << " " << c.code;
}

// This holds for codes outside the table too, where both operations give the empty text.
TEST(CodeConverter, WeekdayMember4EqualsMember1) {
  for (const QString& code : allCodes(1) + allCodes(2))
    EXPECT_EQ(conv.YOBI4(code), conv.YOBI1(code)) << code.toStdString();
}

// KSKG1 joins texts for the code's parts, such as a "(混合) " prefix for A codes. Codes 002 and A02
// depend on the year: 2003 gives 見習騎手 and 2004 gives 若手騎手. " 2003 " with spaces around it still
// reads as 2003.
TEST(CodeConverter, RaceSymbolsComposeTheirParts) {
  const QString y2003 = QStringLiteral("2003");
  const QString y2004 = QStringLiteral("2004");
  EXPECT_EQ(conv.KSKG1(QStringLiteral("002"), y2003), QStringLiteral("見習騎手"));
  EXPECT_EQ(conv.KSKG1(QStringLiteral("002"), y2004), QStringLiteral("若手騎手"));
  EXPECT_EQ(conv.KSKG1(QStringLiteral("002"), QStringLiteral(" 2003 ")), QStringLiteral("見習騎手"));
  EXPECT_EQ(conv.KSKG1(QStringLiteral("A02"), y2004), QStringLiteral("(混合) 若手騎手"));
  EXPECT_EQ(conv.KSKG1(QStringLiteral("A02"), y2003), QStringLiteral("(混合) 見習騎手"));
  // The year is read only for the young jockeys' codes.
  EXPECT_EQ(conv.KSKG1(QStringLiteral("001"), QString()), QStringLiteral("(指定)"));
  // A12 is not a table code, so even an unreadable year gives the empty text with no error.
  EXPECT_EQ(conv.KSKG1(QStringLiteral("A12"), QStringLiteral("x")), QString());
  EXPECT_EQ(conv.KSKG1(QStringLiteral("000"), y2004), QString());
  EXPECT_EQ(conv.KSKG1(QStringLiteral("021"), y2004), QStringLiteral("牝 (指定)"));
  EXPECT_EQ(conv.KSKG1(QStringLiteral("A01"), y2004), QStringLiteral("(混合)(指定)"));
  EXPECT_EQ(conv.KSKG1(QStringLiteral("A11"), y2004), QStringLiteral("(混合) 牡 (指定)"));
  EXPECT_EQ(conv.KSKG1(QStringLiteral("E01"), y2004), QStringLiteral("[抽](指定)"));
  EXPECT_EQ(conv.KSKG1(QStringLiteral("F04"), y2004), QStringLiteral("(市)(抽)(特指)"));
  EXPECT_EQ(conv.KSKG1(QStringLiteral("K03"), y2004), QStringLiteral("(市)(抽) 関西配布馬 [指定]"));
  EXPECT_EQ(conv.KSKG1(QStringLiteral("M04"), y2004), QStringLiteral("九州産馬 (特指)"));
  EXPECT_EQ(conv.KSKG1(QStringLiteral("N31"), y2004), QStringLiteral("(国際) 牡・ｾﾝ (指定)"));
}

TEST(CodeConverter, YoungJockeysCodeWithAYearThatIsNoNumberRaisesTypeMismatch) {
  // The empty text, letters, and "20O4" with a letter O in place of a zero all fail to read as a
  // number.
  for (const char* year : {"", "abc", "20O4"}) {
    for (const char* code : {"002", "A02"}) {
      try {
        conv.KSKG1(QString::fromLatin1(code), QString::fromLatin1(year));
        // Reaching this line means the call returned text instead of throwing.
        ADD_FAILURE() << code << " with year '" << year << "' gave a text";
      } catch (const VbError& e) {
        // The converter reports the failure as a VbError with the type-mismatch number and a
        // message.
        EXPECT_EQ(e.number(), vberr::kTypeMismatch);
        EXPECT_FALSE(e.description().isEmpty());
      }
    }
  }
}

TEST(CodeConverter, RaceConditionsGoByNumber) {
  // The code is read as a number, so leading zeros, a leading space and a space after a zero all
  // give condition 5.
  for (const char* code : {"005", "5", " 5", "0 05"}) {
    EXPECT_EQ(conv.KSJK1(QString::fromLatin1(code)), QStringLiteral("５００万円以下")) << code;
    EXPECT_EQ(conv.KSJK2(QString::fromLatin1(code)), QStringLiteral("5,000,000 & LESS"));
    EXPECT_EQ(conv.KSJK3(QString::fromLatin1(code)), QStringLiteral("収得賞金が500万円以下の馬が出走できる。"));
    EXPECT_EQ(conv.KSJK4(QString::fromLatin1(code)), QStringLiteral("500万下"));
    EXPECT_EQ(conv.KSJK5(QString::fromLatin1(code)), QStringLiteral(" 500下"));
  }
  // Conditions 10 and 100 show how the numbered texts grow. Member 5 keeps a width of six bytes:
  // "1000下" has no leading space, and "１億  " is padded with two spaces.
  EXPECT_EQ(conv.KSJK1(QStringLiteral("010")), QStringLiteral("１０００万円以下"));
  EXPECT_EQ(conv.KSJK5(QStringLiteral("010")), QStringLiteral("1000下"));
  EXPECT_EQ(conv.KSJK1(QStringLiteral("100")), QStringLiteral("１億円以下"));
  EXPECT_EQ(conv.KSJK5(QStringLiteral("100")), QStringLiteral("１億  "));
  EXPECT_EQ(conv.KSJK4(QStringLiteral("999")), QStringLiteral("ｵｰﾌﾟﾝ"));
  EXPECT_EQ(conv.KSJK2(QStringLiteral("703")), QStringLiteral("MAIDEN"));
  // Numbers with no row give the empty text for every member. This includes a twenty-digit code,
  // which is past the range of a 64-bit integer and must not raise an error.
  for (const char* code : {"101", "700", "998", "1000", "99999999999999999999"})
    for (const char* m : {"KSJK1", "KSJK2", "KSJK3", "KSJK4", "KSJK5"})
      EXPECT_EQ(call(QString::fromLatin1(m), QString::fromLatin1(code)), QString()) << m << " " << code;
  // No number: the no-value row.
  for (const char* code : {"000", "A05", "-05", " "}) {
    // "000" reads as 0, and "-05" lands in the same no-value row, not in condition 5.
    EXPECT_EQ(conv.KSJK1(QString::fromLatin1(code)), QString()) << code;
    EXPECT_EQ(conv.KSJK3(QString::fromLatin1(code)), kNoValue) << code;
    EXPECT_EQ(conv.KSJK5(QString::fromLatin1(code)), QStringLiteral("      ")) << code;
  }
}

TEST(CodeConverter, EveryConditionsShortestFormIsSixBytes) {
  int rows = 0;
  // Each number is padded to three digits, so 5 is looked up as "005".
  for (int n = 0; n <= 999; ++n) {
    const QString code = QString::number(n).rightJustified(3, u'0');
    // Row 0 is kept even though its first text is empty, because its member 5 is the six spaces.
    if (n != 0 && conv.KSJK1(code).isEmpty()) continue;
    ++rows;
    // Bytes are counted in CP932: " 500下" is 1+3+2 bytes, "1000下" is 4+2 bytes, and "１億  " is
    // 2+2+1+1 bytes.
    EXPECT_EQ(cp932::encode(conv.KSJK5(code)).size(), 6) << n;
  }
  // Row 0 plus the numbers that have a text must come to 105 rows.
  EXPECT_EQ(rows, 1 + 99 + 5);
}

TEST(CodeConverter, TrackSurfacesTestRangesInOrder) {
  struct Case {
    const char* code;
    const char* surface;
    const char* withDirection;
  };
  // Codes that are not table rows, such as "2", "1A", "250" and "510", still get a surface,
  // because TRCK4 and TRCK5 decide by range. "220", "260", "270", "590" and "30" fall outside
  // every range. "25" and "250" land on different sides: left and right.
  const Case cases[] = {
      {"2", "芝", "芝右"},  {"1A", "芝", "芝右"},  {"16", "芝", "芝左"},  {"10", "芝", "芝直"}, {"23", "ダ", "ダ左"},
      {"25", "ダ", "ダ左"}, {"26", "ダ", "ダ右"},  {"250", "ダ", "ダ右"}, {"27", "砂", "砂左"}, {"28", "砂", "砂右"},
      {"29", "ダ", "ダ直"}, {"510", "障", "障害"}, {"220", "", ""},       {"260", "", ""},      {"30", "", ""},
      {"590", "", ""},      {"270", "", ""},       {"00", "", ""},        {"", "", ""},
  };
  for (const Case& c : cases) {
    const QString code = QString::fromLatin1(c.code);
    EXPECT_EQ(conv.TRCK4(code), QString::fromUtf8(c.surface)) << c.code;
    EXPECT_EQ(conv.TRCK5(code), QString::fromUtf8(c.withDirection)) << c.code;
  }
  // Members 1 to 3 need an exact row, so the same off-table codes give nothing there.
  for (const char* code : {"2", "1A", "250", "510", "220", "260", "30", "590"}) {
    EXPECT_EQ(conv.TRCK1(QString::fromLatin1(code)), QString()) << code;
    EXPECT_EQ(conv.TRCK2(QString::fromLatin1(code)), QString()) << code;
    EXPECT_EQ(conv.TRCK3(QString::fromLatin1(code)), QString()) << code;
  }
}

TEST(CodeConverter, MarginsAreBuiltFromTheCodesCharacters) {
  struct Case {
    const char* code;
    const char* withLengths;
    const char* plain;
    const char* english;
  };
  // A full-width digit, such as "１" in "112", comes from a half-width code digit followed by a
  // fraction written from the next two characters. Member 1 adds 馬身 to the numeric forms. "A" and
  // "T" give words, with HD and DS in English. A code may be shorter than three characters, as "T"
  // and "9" show. Lower case, "0", a blank code, a full-width digit and the pairs "11 " and "110"
  // all give empty texts.
  const Case cases[] = {
      {"Z  ", "１０馬身", "１０", "１０"},
      {"A  ", "アタマ", "アタマ", "HD"},
      {"T", "大差", "大差", "DS"},
      {"1  ", "１馬身", "１", "１"},
      {"112", "１1/2馬身", "１1/2", "１1/2"},
      {" 34", "3/4馬身", "3/4", "3/4"},
      {"9", "９馬身", "９", "９"},
      {"a  ", "", "", ""},
      {"0  ", "", "", ""},
      {"11 ", "", "", ""},
      {"110", "", "", ""},
      {"   ", "", "", ""},
      {"１  ", "", "", ""},
  };
  for (const Case& c : cases) {
    const QString code = QString::fromUtf8(c.code);
    EXPECT_EQ(conv.CHKS1(code), QString::fromUtf8(c.withLengths)) << c.code;
    EXPECT_EQ(conv.CHKS2(code), QString::fromUtf8(c.plain)) << c.code;
    EXPECT_EQ(conv.CHKS3(code), QString::fromUtf8(c.english)) << c.code;
  }
}
