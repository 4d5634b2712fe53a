// The display formatter: goings of a race row, blanks and numbers, dates and
// times, money, finishing counts, ages and code texts, with the failures it
// raises to its caller.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "jvdata/Converters.h"
#include "platform/Db.h"
#include "platform/VbError.h"
#include "support/AppFolder.h"

namespace {

// The formatter's display tests. Failures come back as VbError numbers, and some are also written
// to the trace log in the temp folder.
class StringConverterTest : public ::testing::Test {
 protected:
  // A fresh clsCodeConverter goes into basMain::codeConverter for each test. It is dropped again,
  // together with the app object, in the destructor.
  StringConverterTest() { basMain::codeConverter = std::make_unique<clsCodeConverter>(); }
  ~StringConverterTest() override {
    basMain::theAppObject.reset();
    basMain::codeConverter.reset();
  }

  // A one-row recordset with the four columns the going formatters read. Year is fixed at 2005,
  // and the racecourse and the two going codes vary.
  static db::Recordset raceRow(const char* track, const char* turf, const char* dirt) {
    return db::Recordset(
        {QStringLiteral("Year"), QStringLiteral("TrackCD"), QStringLiteral("SibaBabaCD"), QStringLiteral("DirtBabaCD")},
        {{QStringLiteral("2005"), QString::fromLatin1(track), QString::fromLatin1(turf), QString::fromLatin1(dirt)}});
  }

  QString traceLog() const { return QString::fromUtf8(folder.read(QStringLiteral("trace.log"))); }

  template <class F>
  static int errorNumberOf(F&& f) {
    try {
      f();
    } catch (const VbError& e) {
      EXPECT_FALSE(e.description().isEmpty());
      return e.number();
    }
    return 0;
  }

  TempAppFolder folder;
  const clsStringConverter fmt{};
};

}  // namespace

// Track 52 shows both turf and dirt, and a going code of "0" leaves that side out. The header
// keeps a blank between the sides even when one is missing, while the grid joins them with ':'
// only when both are present. Other track codes show turf only, dirt only or nothing, as the table
// pins.
TEST_F(StringConverterTest, GoingsOfARaceRow) {
  struct Case {
    const char* track;
    const char* turf;
    const char* dirt;
    const char* header;
    const char* grid;
  };
  const Case cases[] = {
      {"52", "1", "0", "芝:良 ", "芝良"},
      {"52", "1", "2", "芝:良 ダート:稍重", "芝良:ダ稍"},
      {"52", "0", "4", " ダート:不良", "ダ不"},
      {"52", "0", "0", " ", ""},
      {"27", "1", "1", "", ""},
      {"28", "3", "3", "", ""},
      {"00", "1", "1", "", ""},
      {"17", "2", "1", "芝:稍重", "稍"},
      {"1A", "3", "1", "芝:重", "重"},
      {"51", "4", "0", "芝:不良", "不"},
      {"10", "0", "1", "", ""},
      {"24", "1", "4", "ダート:不良", "不"},
      {"29", "1", "0", "", ""},
      {"60", "1", "1", "", ""},
      {"", "1", "1", "", ""},
  };
  for (const Case& c : cases) {
    const db::Recordset rs = raceRow(c.track, c.turf, c.dirt);
    EXPECT_EQ(fmt.BabaHeader(rs), QString::fromUtf8(c.header)) << c.track << " " << c.turf << " " << c.dirt;
    EXPECT_EQ(fmt.BabaGrid(rs), QString::fromUtf8(c.grid)) << c.track << " " << c.turf << " " << c.dirt;
  }
}

TEST_F(StringConverterTest, BlanksAndNumbers) {
  // Outer blanks are dropped, and an inner half- or full-width blank becomes three half-width
  // spaces. In "Ａ Ｂ Ｃ" only the first inner blank widens; the second is removed.
  EXPECT_EQ(fmt.CTrim(QStringLiteral(" 山田 太郎 ")), QStringLiteral("山田   太郎"));
  EXPECT_EQ(fmt.CTrim(QStringLiteral("山田　太郎")), QStringLiteral("山田   太郎"));
  EXPECT_EQ(fmt.CTrim(QStringLiteral("Ａ Ｂ Ｃ")), QStringLiteral("Ａ   ＢＣ"));
  EXPECT_EQ(fmt.CTrim(QStringLiteral("　山田　")), QStringLiteral("山田"));
  EXPECT_EQ(fmt.CTrim(QString()), QString());

  // Empty, all blanks or all zeros count as empty. A blank between zeros, or a full-width blank,
  // does not.
  for (const char* t : {"", "   ", "000", "0"}) EXPECT_TRUE(fmt.Emp(QString::fromLatin1(t))) << t;
  for (const char* t : {"0 0", "010", "a", "　"}) EXPECT_FALSE(fmt.Emp(QString::fromUtf8(t))) << t;

  // The leading digits are taken as a number without leading zeros, so " 12ab" gives "12". "000"
  // gives "0", but blanks or "0 " give empty. A 19-digit value survives exactly.
  EXPECT_EQ(fmt.ValStr(QStringLiteral("000")), QStringLiteral("0"));
  EXPECT_EQ(fmt.ValStr(QStringLiteral("   ")), QString());
  EXPECT_EQ(fmt.ValStr(QString()), QString());
  EXPECT_EQ(fmt.ValStr(QStringLiteral("0 ")), QString());
  EXPECT_EQ(fmt.ValStr(QStringLiteral("012")), QStringLiteral("12"));
  EXPECT_EQ(fmt.ValStr(QStringLiteral(" 12ab")), QStringLiteral("12"));
  EXPECT_EQ(fmt.ValStr(QStringLiteral("000000000000000000001234567890123456789")),
            QStringLiteral("1234567890123456789"));

  // FitSpaceNum right-aligns the number in blanks, shows 0 as blanks only and, when the number is
  // too wide, keeps its last digits ("12345" in 3 gives "345").
  EXPECT_EQ(fmt.FitSpaceNum(QStringLiteral("0"), 3), QStringLiteral("   "));
  EXPECT_EQ(fmt.FitSpaceNum(QStringLiteral("012"), 4), QStringLiteral("  12"));
  EXPECT_EQ(fmt.FitSpaceNum(QStringLiteral("12345"), 3), QStringLiteral("345"));
  // FitSpaceStr trims, pads on the right with full-width blanks and cuts from the right.
  EXPECT_EQ(fmt.FitSpaceStr(QStringLiteral(" 馬 "), 3), QStringLiteral("馬　　"));
  EXPECT_EQ(fmt.FitSpaceStr(QStringLiteral("サクラ"), 2), QStringLiteral("サク"));
  EXPECT_EQ(fmt.FitSpaceStr(QStringLiteral("サクラ"), 0), QString());
}

// The cases are a table of member pointers, one formatter per row. Zero or empty input gives an
// empty text, except for MSSss and HHNN1, which show zeros.
TEST_F(StringConverterTest, DatesAndTimes) {
  struct Case {
    QString (clsStringConverter::*method)(const QString&) const;
    const char* name;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {&clsStringConverter::YMD1, "YMD1", "20050105", "2005年 1月 5日"},
      {&clsStringConverter::YMD1, "YMD1", "20051231", "2005年12月31日"},
      {&clsStringConverter::YMD1, "YMD1", "00000000", ""},
      {&clsStringConverter::YMD1, "YMD1", "", ""},
      {&clsStringConverter::YMD2, "YMD2", "20050105", "2005/ 1/ 5"},
      {&clsStringConverter::YMD2, "YMD2", "00000000", ""},
      {&clsStringConverter::YMD3, "YMD3", "20050105", "05/01/05"},
      {&clsStringConverter::YMD3, "YMD3", "0", ""},
      {&clsStringConverter::YMD4, "YMD4", "20050105", "2005年 1月 5日(水)"},
      {&clsStringConverter::YMD4, "YMD4", "20240101", "2024年 1月 1日(月)"},
      {&clsStringConverter::YMD4, "YMD4", "00000000", ""},
      {&clsStringConverter::MDHM, "MDHM", "01051500", " 1月 5日15時 0分"},
      {&clsStringConverter::MDHM, "MDHM", "00000000", ""},
      {&clsStringConverter::SSSs, "SSSs", "345", "34.5"},
      {&clsStringConverter::SSSs, "SSSs", "0005", "0.5"},
      {&clsStringConverter::SSSs, "SSSs", "000", ""},
      {&clsStringConverter::MSSss, "MSSss", "13405", "1:34.05"},
      {&clsStringConverter::MSSss, "MSSss", "", "0:00.00"},
      {&clsStringConverter::MSSss, "MSSss", "2 9 7", "2:09.07"},
      {&clsStringConverter::SSpp, "SSpp", "1234", "12.34"},
      {&clsStringConverter::SSpp, "SSpp", "234", " 2.34"},
      {&clsStringConverter::HHNN1, "HHNN1", "0905", " 9時 5分"},
      {&clsStringConverter::HHNN1, "HHNN1", "", " 0時 0分"},
      {&clsStringConverter::HHNN2, "HHNN2", "0905", " 9:05"},
      {&clsStringConverter::HHNN2, "HHNN2", "1530", "15:30"},
      {&clsStringConverter::KN1, "KN1", "0305", " 3回 5日"},
      {&clsStringConverter::KN1, "KN1", "0000", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ((fmt.*c.method)(QString::fromLatin1(c.in)), QString::fromUtf8(c.out)) << c.name << " " << c.in;
}

// The amount is shown times 100 with thousands separators and 円, so "12345" gives "1,234,500円".
// Money2 right-aligns to the width and keeps the rightmost characters: width 5 leaves ",500円".
// Money3 drops 円, maps empty to empty and a non-number to "0".
TEST_F(StringConverterTest, Money) {
  EXPECT_EQ(fmt.Money(QStringLiteral("12345")), QStringLiteral("1,234,500円"));
  EXPECT_EQ(fmt.Money(QStringLiteral("0")), QStringLiteral("0円"));
  EXPECT_EQ(fmt.Money(QString()), QStringLiteral("0円"));
  EXPECT_EQ(fmt.Money2(QStringLiteral("12345"), 13), QStringLiteral("   1,234,500円"));
  EXPECT_EQ(fmt.Money2(QStringLiteral("12345"), 5), QStringLiteral(",500円"));
  EXPECT_EQ(fmt.Money2(QStringLiteral("1"), 2), QStringLiteral("0円"));
  EXPECT_EQ(fmt.Money3(QStringLiteral("12345")), QStringLiteral("1,234,500"));
  EXPECT_EQ(fmt.Money3(QString()), QString());
  EXPECT_EQ(fmt.Money3(QStringLiteral("abc")), QStringLiteral("0"));
}

// The block holds six counts of equal width, 3 or 6 digits each. Option 1 joins them padded with
// '-', and option 2 gives their sum (1+2+3+4+5+10 = 25). Options 0 and 5 and an empty block give
// empty.
TEST_F(StringConverterTest, FinishingCounts) {
  const QString block3 = QStringLiteral("001002003004005010");
  EXPECT_EQ(fmt.Chakukaisu(block3, 1), QStringLiteral("  1-  2-  3-  4-  5- 10"));
  EXPECT_EQ(fmt.Chakukaisu(block3, 2), QStringLiteral(" 25"));
  EXPECT_EQ(fmt.Chakukaisu(block3, 3), QStringLiteral("未"));
  EXPECT_EQ(fmt.Chakukaisu(block3, 4), QStringLiteral("未"));
  EXPECT_EQ(fmt.Chakukaisu(block3, 0), QString());
  EXPECT_EQ(fmt.Chakukaisu(block3, 5), QString());
  EXPECT_EQ(fmt.Chakukaisu(QString(), 1), QString());
  const QString block6 = QStringLiteral("000001000000000000000000000000000012");
  EXPECT_EQ(fmt.Chakukaisu(block6, 1), QStringLiteral("     1-     0-     0-     0-     0-    12"));
  EXPECT_EQ(fmt.Chakukaisu(block6, 2), QStringLiteral("    13"));

  const std::array<QString, 6> counts{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"),
                                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("4")};
  // Options 0-5 return that count, and 6 returns the total (3+2+1+0+0+4 = 10). Options 7-9 return
  // the share of the first one, two and three counts: 3/10 = 0.300, 5/10 = 0.500 and 6/10 = 0.600.
  EXPECT_EQ(fmt.Chakukaisu2(counts, 0), QStringLiteral("3"));
  EXPECT_EQ(fmt.Chakukaisu2(counts, 5), QStringLiteral("4"));
  EXPECT_EQ(fmt.Chakukaisu2(counts, 6), QStringLiteral("10"));
  EXPECT_EQ(fmt.Chakukaisu2(counts, 7), QStringLiteral("0.300"));
  EXPECT_EQ(fmt.Chakukaisu2(counts, 8), QStringLiteral("0.500"));
  EXPECT_EQ(fmt.Chakukaisu2(counts, 9), QStringLiteral("0.600"));
  const std::array<QString, 6> zeros{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                     QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
  // A total of zero gives "0.000" rather than dividing by zero.
  EXPECT_EQ(fmt.Chakukaisu2(zeros, 7), QStringLiteral("0.000"));
  EXPECT_EQ(fmt.Chakukaisu2(zeros, 9), QStringLiteral("0.000"));
  EXPECT_EQ(fmt.Chakukaisu2(zeros, 6), QStringLiteral("0"));
  std::array<QString, 6> noFirst = counts;
  noFirst[0].clear();
  // An empty first count gives empty before the option is even checked, so 42 raises nothing here.
  EXPECT_EQ(fmt.Chakukaisu2(noFirst, 42), QString());
}

TEST_F(StringConverterTest, AgeInYears) {
  // The age is the difference of the year digits, shown in two places. 2005-2002 gives " 3", and
  // 2105-2000 = 105 keeps "05".
  EXPECT_EQ(fmt.Age(QStringLiteral("20050105"), QStringLiteral("20020401")), QStringLiteral(" 3"));
  EXPECT_EQ(fmt.Age(QStringLiteral("20050105"), QStringLiteral("19940401")), QStringLiteral("11"));
  EXPECT_EQ(fmt.Age(QStringLiteral("21050105"), QStringLiteral("20000401")), QStringLiteral("05"));
  EXPECT_EQ(fmt.Age(QStringLiteral("20050105"), QStringLiteral("20050401")), QStringLiteral(" 0"));
  EXPECT_FALSE(traceLog().contains(QStringLiteral("Age :")));

  // A zero or empty date gives empty and logs one line per call.
  EXPECT_EQ(fmt.Age(QStringLiteral("20050105"), QStringLiteral("0")), QString());
  EXPECT_TRUE(traceLog().endsWith(QStringLiteral(" Age :引き数に0があります（馬齢を表示できません）\r\n")));
  EXPECT_EQ(fmt.Age(QString(), QStringLiteral("20020401")), QString());
  EXPECT_EQ(traceLog().count(QStringLiteral("引き数に0があります")), 2);

  // A birth year after the race year gives empty and logs a separate message.
  EXPECT_EQ(fmt.Age(QStringLiteral("20020105"), QStringLiteral("20050401")), QString());
  EXPECT_TRUE(traceLog().endsWith(QStringLiteral(" Age :年齢がマイナスです\r\n")));
}

// Codes are matched exactly: "b" is not "B", and "3" is not "003". Unknown codes give empty, and
// IJKB_Sort maps codes to sort keys.
TEST_F(StringConverterTest, CodeTexts) {
  struct Case {
    QString (clsStringConverter::*method)(const QString&) const;
    const char* name;
    const char* code;
    const char* text;
  };
  const Case cases[] = {
      {&clsStringConverter::HC_TKBN, "HC_TKBN", "1", "栗東"},
      {&clsStringConverter::RA_RKBN, "RA_RKBN", "0", ""},
      {&clsStringConverter::RA_RKBN, "RA_RKBN", "2", "レコード"},
      {&clsStringConverter::RA_DKBN, "RA_DKBN", "6", "速報成績(全馬着順+ラップタイム)"},
      {&clsStringConverter::RA_DKBN, "RA_DKBN", "B", "海外国際レース"},
      {&clsStringConverter::RA_DKBN, "RA_DKBN", "b", ""},
      {&clsStringConverter::SE_DMKBN, "SE_DMKBN", "3", "直前"},
      {&clsStringConverter::TK_DKBN, "TK_DKBN", "0", "該当レコード削除(提供ミスなどの理由による)"},
      {&clsStringConverter::TK_KKBN, "TK_KKBN", "2", "外国馬"},
      {&clsStringConverter::WE_HKBN, "WE_HKBN", "1", "天候馬場初期状態"},
      {&clsStringConverter::AV_DKBN, "AV_DKBN", "2", "競走除外"},
      {&clsStringConverter::AV_JKBN, "AV_JKBN", "003", "その他"},
      {&clsStringConverter::AV_JKBN, "AV_JKBN", "3", ""},
      {&clsStringConverter::SE_KRKH, "SE_KRKH", "0", "　"},
      {&clsStringConverter::SE_KRKH, "SE_KRKH", "4", "追"},
      {&clsStringConverter::UM_DelKubun, "UM_DelKubun", "1", "抹消"},
      {&clsStringConverter::UM_DelKubun, "UM_DelKubun", "0", ""},
      {&clsStringConverter::CH_DelKubun, "CH_DelKubun", "1", "抹消"},
      {&clsStringConverter::HN_DelKubun, "HN_DelKubun", "1", "抹消"},
      {&clsStringConverter::KS_SexCD, "KS_SexCD", "2", "女性"},
      {&clsStringConverter::CH_SexCD, "CH_SexCD", "1", "男性"},
      {&clsStringConverter::HN_HansyokuMochiKubun, "HN_HansyokuMochiKubun", "2", "輸入内国産扱い"},
      {&clsStringConverter::HN_HansyokuMochiKubun, "HN_HansyokuMochiKubun", "9", "その他"},
      {&clsStringConverter::IJKB_Sort, "IJKB_Sort", "4", "1"},
      {&clsStringConverter::IJKB_Sort, "IJKB_Sort", "0", "9"},
      {&clsStringConverter::IJKB_Sort, "IJKB_Sort", "3", "4"},
      {&clsStringConverter::IJKB_Sort, "IJKB_Sort", "8", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ((fmt.*c.method)(QString::fromLatin1(c.code)), QString::fromUtf8(c.text)) << c.name << " " << c.code;
}

// A year part that is not a number raises type mismatch instead of returning empty.
TEST_F(StringConverterTest, AgeWithAYearThatIsNoNumberRaises) {
  EXPECT_EQ(errorNumberOf([&] { fmt.Age(QStringLiteral("20a50105"), QStringLiteral("20020401")); }),
            vberr::kTypeMismatch);
  EXPECT_EQ(errorNumberOf([&] { fmt.Age(QStringLiteral("20050105"), QStringLiteral("2 x 0401")); }),
            vberr::kTypeMismatch);
}

TEST_F(StringConverterTest, FinishingCountsThatAreNoNumbersRaise) {
  EXPECT_EQ(errorNumberOf([&] { fmt.Chakukaisu(QStringLiteral("001002003004005x10"), 1); }), vberr::kTypeMismatch);
  // Another length: the counts are empty, and an empty count is no number.
  EXPECT_EQ(errorNumberOf([&] { fmt.Chakukaisu(QStringLiteral("00100200300400501"), 3); }), vberr::kTypeMismatch);
}

// Options outside 0-9 raise subscript out of range. A full-width digit is not read as a number and
// raises type mismatch.
TEST_F(StringConverterTest, FinishingCountListWithANonNumberOrAnOptionOutOfRangeRaises) {
  std::array<QString, 6> counts{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
  EXPECT_EQ(errorNumberOf([&] { fmt.Chakukaisu2(counts, 10); }), vberr::kSubscript);
  EXPECT_EQ(errorNumberOf([&] { fmt.Chakukaisu2(counts, -1); }), vberr::kSubscript);
  counts[4] = QStringLiteral("５");
  EXPECT_EQ(errorNumberOf([&] { fmt.Chakukaisu2(counts, 0); }), vberr::kTypeMismatch);
}

TEST_F(StringConverterTest, NegativeWidthRaisesInvalidCall) {
  // Negative widths raise invalid call.
  EXPECT_EQ(errorNumberOf([&] { fmt.FitSpaceNum(QStringLiteral("1"), -1); }), vberr::kInvalidCall);
  EXPECT_EQ(errorNumberOf([&] { fmt.FitSpaceStr(QStringLiteral("1"), -1); }), vberr::kInvalidCall);
  // Money2 puts width - 2 blanks before the amount: a count below 0 too.
  for (int width : {-1, 0, 1})
    EXPECT_EQ(errorNumberOf([&] { fmt.Money2(QStringLiteral("1"), width); }), vberr::kInvalidCall) << width;
}
