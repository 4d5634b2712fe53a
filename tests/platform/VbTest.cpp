/*
 * Checks the vb helpers that follow Visual Basic's conversion and formatting rules: rounding to
 * whole numbers, reading numbers and dates from text, turning numbers into their shortest text,
 * and Format patterns for numbers, dates and text. Errors are thrown as VbError, and errorOf turns
 * them into their number, so a case can expect an overflow or type-mismatch number in place of a
 * value. Most tests keep their cases in tables and loop over them, adding the input to each
 * failure message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/Vb.h"
#include "platform/VbError.h"

namespace {

// Turns a UTF-16 literal into a QString for comparisons and failure messages.
QString q(const char16_t* text) { return QStringView(text).toString(); }

// Returns the number of the VbError the call threw, or 0 when the call returned normally; any
// other exception passes through to gtest.
int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const VbError& e) {
    return e.number();
  }
  return 0;
}

// CLng and CInt round halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2,
// while anything off the half rounds to the nearest.
TEST(VbConvert, WholeNumbersRoundHalvesToEven) {
  const struct {
    double v;
    std::int32_t expected;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {1.5, 2},
      {2.4999, 2},
      {2.5001, 3},
      {-0.4, 0},
      {0, 0},
      {99.6, 100},
      {2147483647.4, 2147483647},
      {-2147483648.5, -2147483648},
  };
  // A value that rounds to just inside the range, such as 2147483647.4, converts, while
  // 2147483647.5 rounds to 2147483648 and overflows.
  for (const auto& c : cases) EXPECT_EQ(vb::CLng(c.v), c.expected) << c.v;
  EXPECT_EQ(vb::CInt(32767.4), 32767);
  EXPECT_EQ(vb::CInt(-32768.5), -32768);
  EXPECT_EQ(vb::CInt(6.5), 6);

  // Infinity and NaN have no whole value and report overflow as well.
  for (double v : {2147483647.5, -2147483649.0, 1e10, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(errorOf([&] { vb::CLng(v); }), vberr::kOverflow) << v;
  for (double v : {32767.5, -32769.0, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(errorOf([&] { vb::CInt(v); }), vberr::kOverflow) << v;

  // Int takes the floor, so -2.5 gives -3, while Fix drops the fraction toward zero, so -2.5 gives
  // -2.
  EXPECT_EQ(vb::Int(-2.5), -3);
  EXPECT_EQ(vb::Int(2.9), 2);
  EXPECT_EQ(vb::Fix(-2.5), -2);
}

// Val skips spaces, tabs and line feeds even between digits, but a carriage return stops it, as
// 1\r2 reads 1. It stops at the first character that cannot continue the number and gives 0 when
// nothing reads. D works as an exponent letter like E, and full-width digits are not read.
TEST(VbConvert, ValReadsTheLeadingNumber) {
  const struct {
    const char16_t* text;
    double expected;
  } cases[] = {
      {u"12ab", 12},       {u"abc", 0},      {u"", 0},
      {u"  ", 0},          {u" 1 2 3", 123}, {u"\t\n-4.5", -4.5},
      {u"+7", 7},          {u"- 7", -7},     {u"--7", 0},
      {u"1.2.3", 1.2},     {u".5", 0.5},     {u"-.5", -0.5},
      {u"5.", 5},          {u".", 0},        {u"1e3", 1000},
      {u"1.5E-2x", 0.015}, {u"2d2", 200},    {u"1e", 1},
      {u"1e+", 1},         {u"3e x", 3},     {u"1,000", 1},
      {u"0000123", 123},   {u"0.000", 0},    {u"&HFF", 255},
      {u"&hff", 255},      {u"&HFFFF", -1},  {u"&H10000", 65536},
      {u"&HFFFFFFFF", -1}, {u"&O17", 15},    {u"&H", 0},
      {u"&X1", 0},         {u"1\r2", 1},     {u"１２", 0},
      {u"2005年", 2005},   {u"1e-400", 0},
  };
  // For &H and &O, up to four hex digits read as a 16-bit signed value, so &HFFFF is -1, while
  // &H10000 is 65536 and &HFFFFFFFF reads as 32 bits, giving -1.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(vb::Val(c.text), c.expected) << q(c.text).toStdString();
  // 1e400 is beyond the range of a double and overflows, while 1e-400 in the table reads quietly
  // as 0.
  EXPECT_EQ(errorOf([] { vb::Val(u"1e400"); }), vberr::kOverflow);
  EXPECT_EQ(errorOf([] { vb::Val(u"&H100000000"); }), vberr::kOverflow);
  // More digits than any double needs still read correctly.
  EXPECT_DOUBLE_EQ(vb::Val(QStringLiteral("0.5") + QString(600, QLatin1Char('1'))), 0.5 + 0.01111111111111111);
  // One followed by 500 zeros is 1e500 on its own, yet with e-498 the whole text must come to 100
  // without overflowing along the way.
  EXPECT_DOUBLE_EQ(vb::Val(QStringLiteral("1") + QString(500, QLatin1Char('0')) + QStringLiteral("e-498")), 100);
}

// IsNumeric is true only when the whole text, blanks at the ends aside, is one number: signs,
// points, exponents, &H and &O, and commas between digits pass; trailing letters, a bare exponent,
// a leading or doubled comma, a blank between digits and an overflowing value fail.
TEST(VbConvert, IsNumericAcceptsWholeNumbersOnly) {
  const struct {
    const char16_t* text;
    bool expected;
  } cases[] = {
      {u"0", true},      {u" 12 ", true},  {u"-1.5", true},   {u"+.5", true},  {u"5.", true},    {u"1,234.5", true},
      {u"1e5", true},    {u"1E-05", true}, {u"2D3", true},    {u"&H1F", true}, {u"&O17", true},  {u"- 3", true},
      {u"", false},      {u"   ", false},  {u".", false},     {u"-", false},   {u"abc", false},  {u"12a", false},
      {u"1.2.3", false}, {u"1e", false},   {u"1e+", false},   {u",5", false},  {u"1,,5", false}, {u"1 2", false},
      {u"&H", false},    {u"&HG", false},  {u"1e400", false}, {u"0,5", true},  {u"x1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(vb::IsNumeric(c.text), c.expected) << q(c.text).toStdString();
}

// CDbl and CSng read the whole text as one number, ignoring blanks at the ends and commas between
// digits; leftover text is a type mismatch and a value out of range is an overflow.
TEST(VbConvert, CDblAndCSngTakeOnlyANumber) {
  EXPECT_DOUBLE_EQ(vb::CDbl(u" 0.25 "), 0.25);
  EXPECT_DOUBLE_EQ(vb::CDbl(u"1,000.5"), 1000.5);
  EXPECT_DOUBLE_EQ(vb::CDbl(u"-2e3"), -2000);
  EXPECT_EQ(vb::CSng(u"0.3"), 0.3f);
  EXPECT_EQ(vb::CSng(u"1.5"), 1.5f);
  for (const char16_t* bad : {u"", u"abc", u"0.3x", u"x", u"1.2.3", u"0,3 0"})
    EXPECT_EQ(errorOf([&] { vb::CDbl(bad); }), vberr::kTypeMismatch) << q(bad).toStdString();
  EXPECT_EQ(errorOf([] { vb::CSng(u"abc"); }), vberr::kTypeMismatch);
  EXPECT_EQ(errorOf([] { vb::CDbl(u"1e400"); }), vberr::kOverflow);
  EXPECT_EQ(errorOf([] { vb::CSng(u"1e39"); }), vberr::kOverflow);
  // 3.4028234e38 is the largest float cut to eight digits; it converts to that float and does not
  // overflow.
  EXPECT_EQ(vb::CSng(u"3.4028234e38"), std::numeric_limits<float>::max());
}

// Str gives the shortest digits that read back as the same value of the argument's own type, so
// 0.1f + 0.2f prints as 0.3 while the same sum in double needs 17 digits; large and tiny values
// use E with a sign and at least two exponent digits.
TEST(VbConvert, StrIsTheShortestTextThatReadsBack) {
  const struct {
    float v;
    const char16_t* text;
  } floats[] = {{0.3f, u"0.3"},      {0.25f, u"0.25"},  {0.0f, u"0"},           {-0.0f, u"0"},
                {1.5f, u"1.5"},      {60.0f, u"60"},    {-1.5f, u"-1.5"},       {0.1f + 0.2f, u"0.3"},
                {1e-5f, u"0.00001"}, {1e20f, u"1E+20"}, {1.25e-7f, u"1.25E-07"}};
  for (const auto& c : floats) EXPECT_EQ(vb::Str(c.v), q(c.text)) << c.v;
  EXPECT_EQ(vb::Str(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
  EXPECT_EQ(vb::Str(0.3), QStringLiteral("0.3"));
  EXPECT_EQ(vb::Str(123456789012345.0), QStringLiteral("123456789012345"));
  EXPECT_EQ(vb::Str(-2.0), QStringLiteral("-2"));

  // Settings written from the sliders (0 to 200 divided by 100) read back
  // as the same single-precision value.
  for (int k = 0; k <= 200; ++k) {
    // Each of the 201 values k / 100 must come through Str and then CSng unchanged.
    const float f = static_cast<float>(k) / 100.0f;
    ASSERT_EQ(vb::CSng(vb::Str(f)), f) << k;
  }
}

// dateFromText takes a four-digit year then a month and a day of one or two digits, with the same
// separator throughout and blanks allowed at the ends, and rejects impossible days and every other
// shape.
TEST(VbConvert, DatesFromText) {
  EXPECT_EQ(vb::dateFromText(u"2005/01/05"), QDate(2005, 1, 5));
  EXPECT_EQ(vb::dateFromText(u"2005/1/5"), QDate(2005, 1, 5));
  EXPECT_EQ(vb::dateFromText(u"2005-12-31"), QDate(2005, 12, 31));
  EXPECT_EQ(vb::dateFromText(u" 2004/02/29 "), QDate(2004, 2, 29));
  for (const char16_t* bad : {u"", u"2005/02/29", u"2005/13/01", u"2005/1-5", u"05/01/05", u"2005/01/05x", u"20050105",
                              u"2005/001/05", u"abc"})
    EXPECT_FALSE(vb::dateFromText(bad).has_value()) << q(bad).toStdString();
  EXPECT_EQ(vb::CDate(u"2003/04/01"), QDate(2003, 4, 1));
  EXPECT_EQ(errorOf([] { vb::CDate(u"2003/04/31"); }), vberr::kTypeMismatch);
  // DateDiffDays counts from the first date to the second, so a first date one day later gives -1.
  EXPECT_EQ(vb::DateDiffDays(QDate(2005, 1, 1), QDate(2004, 12, 31)), -1);
}

// One Format case: the value, the pattern and the expected text; T decides which Format overload
// the call picks.
template <class T>
struct FormatCase {
  T v;
  const char16_t* pattern;
  const char16_t* text;
};

// Taking the array by reference lets N be deduced, so the loop covers every row.
template <class T, size_t N>
void expectFormats(const FormatCase<T> (&cases)[N]) {
  for (const FormatCase<T>& c : cases)
    EXPECT_EQ(vb::Format(c.v, c.pattern), q(c.text)) << c.v << " " << q(c.pattern).toStdString();
}

// Digits round half away from zero after the value is cut to 15 significant digits, so 2.5 with
// "0" gives 3 and 1.005 with "0.00" gives 1.01. '0' forces a digit, '#' shows one only when
// needed, ',' groups thousands, '%' multiplies by 100, ';' splits positive, negative and zero
// sections, and quoted or backslashed characters print as they stand.
TEST(VbFormat, NumbersInDouble) {
  const FormatCase<double> cases[] = {
      {5, u"00", u"05"},
      {99.6, u"00", u"100"},
      {103.4, u"000", u"103"},
      {100, u"000", u"100"},
      {-5, u"00", u"-05"},
      {-5.4, u"00", u"-05"},
      {0, u"00", u"00"},
      {0, u"##", u""},
      {0, u"###", u""},
      {7, u"##", u"7"},
      {123, u"##", u"123"},
      {2.5, u"0", u"3"},
      {-2.5, u"0", u"-3"},
      {0.5, u"0", u"1"},
      {1.5, u"0.0", u"1.5"},
      {0.35, u"0.0", u"0.4"},
      {0.25, u"0.0", u"0.3"},
      {1.005, u"0.00", u"1.01"},  // 1.00499999999999989... as 15 digits is 1.005
      {2.675, u"0.00", u"2.68"},
      {0.999, u"0.00", u"1.00"},
      {0, u"0.0", u"0.0"},
      {12.34, u"#0.0", u"12.3"},
      {0.04, u"#0.0", u"0.0"},
      {0.1234, u"#0.0%", u"12.3%"},
      {0.5, u"00%", u"50%"},
      {0.005, u"00%", u"01%"},
      {1.0, u"0.0%", u"100.0%"},
      {0, u"##.0%", u".0%"},
      {0.256, u"##.0%", u"25.6%"},
      {345.678, u"000000.00", u"000345.68"},
      {1234567, u"#,##0", u"1,234,567"},
      {0, u"#,##0", u"0"},
      {999, u"#,##0", u"999"},
      {1000, u"#,##0", u"1,000"},
      {0, u"#,###", u""},
      {-1234.5, u"#,##0", u"-1,235"},
      {1234500, u"#,##0円", u"1,234,500円"},
      {123456789012.0, u"#,###,###,##0円", u"123,456,789,012円"},
      {1600, u"#m", u"1600m"},
      {58.0, u"00.0㎏", u"58.0㎏"},
      {34.5, u"##0.0", u"34.5"},
      {0.04, u"##0.0", u"0.0"},
      {1.0 / 3, u"0.000", u"0.333"},
      {20050105, u"####/##/##", u"2005/01/05"},
      {5.5, u"0.##", u"5.5"},
      {5, u"0.##", u"5."},
      {0.0123, u"+0.0%;-0.0%", u"+1.2%"},
      {-0.0123, u"+0.0%;-0.0%", u"-1.2%"},
      {0, u"+0.0%;-0.0%", u"+0.0%"},
      {0, u"0.0;(0.0);zero", u"zero"},
      {-3, u"0.0;(0.0);zero", u"(3.0)"},
      {5, u"\"No.\"0", u"No.5"},
      {5, u"\\#0", u"#5"},
      {1e15, u"0", u"1000000000000000"},
      {1234.5678, u"", u"1234.5678"},
      {0.1 + 0.2, u"", u"0.3"},  // no pattern: 15 significant digits
      {-2.5e20, u"", u"-2.5E+20"},
  };
  // A whole value with "0.##" keeps the point, giving "5."; a zero with "##" prints nothing and
  // with "##.0%" only ".0%".
  expectFormats(cases);
}

// A single keeps 7 significant digits: 0.35f is 0.3499999940... in binary
// but formats as 0.35 would.
TEST(VbFormat, NumbersInSingle) {
  // Single cases round from the 7-digit value, so 1.45f with "0.0" gives 1.5 and 34.45f with
  // "##0.0" gives 34.5.
  const FormatCase<float> cases[] = {
      {0.35f, u"0.0", u"0.4"},      {0.15f, u"0.0", u"0.2"},
      {2.5f, u"0", u"3"},           {1.45f, u"0.0", u"1.5"},
      {0.3f, u"0.0", u"0.3"},       {34.45f, u"##0.0", u"34.5"},
      {-0.35f, u"0.0", u"-0.4"},    {81234.56f, u"000000.00", u"081234.56"},
      {0.125f, u"#0.0%", u"12.5%"}, {57.5f, u"00.0㎏", u"57.5㎏"},
  };
  expectFormats(cases);
  EXPECT_EQ(vb::Format(0.35, u"0.0"), QStringLiteral("0.4"));  // the same text in double
  EXPECT_EQ(vb::Format(1.0f / 3, u""), QStringLiteral("0.3333333"));
  // Widened to double first, the same float shows its binary value at eight decimals, which the
  // float overload does not show.
  EXPECT_EQ(vb::Format(static_cast<double>(0.35f), u"0.00000000"), QStringLiteral("0.34999999"));
}

// int, short, long long and unsigned values all format the same way, and the int64 extremes come
// out with all their digits.
TEST(VbFormat, WholeNumbers) {
  const FormatCase<std::int64_t> cases[] = {
      {5, u"00", u"05"},
      {12, u"00", u"12"},
      {0, u"##", u""},
      {0, u"0", u"0"},
      {-5, u"00", u"-05"},
      {1600, u"#m", u"1600m"},
      {1234567, u"#,###", u"1,234,567"},
      {7, u"000", u"007"},
      {3, u"0.0", u"3.0"},
      {INT64_MIN, u"0", u"-9223372036854775808"},
      {9223372036854775807, u"#,##0", u"9,223,372,036,854,775,807"},
      {42, u"", u"42"},
  };
  expectFormats(cases);
  EXPECT_EQ(vb::Format(5, u"00"), QStringLiteral("05"));
  EXPECT_EQ(vb::Format(short{5}, u"00"), QStringLiteral("05"));
  EXPECT_EQ(vb::Format(5LL, u"00"), QStringLiteral("05"));
  EXPECT_EQ(vb::Format(5u, u"00"), QStringLiteral("05"));
}

TEST(VbFormat, DatesAndTimes) {
  const QDateTime t(QDate(2005, 1, 5), QTime(7, 8, 9));  // a Wednesday
  // Pattern letters match in either case; m right after h means minutes and month otherwise, n is
  // also minutes, aaa gives the short weekday and aaaa the long one, and Long Time drops the
  // hour's leading zero.
  const struct {
    const char16_t* pattern;
    const char16_t* text;
  } cases[] = {
      {u"yyyy", u"2005"},
      {u"yy", u"05"},
      {u"mmdd", u"0105"},
      {u"mm/dd", u"01/05"},
      {u"m/d", u"1/5"},
      {u"yy/mm/dd", u"05/01/05"},
      {u"yyyy/mm/dd", u"2005/01/05"},
      {u"yyyymmdd", u"20050105"},
      {u"YYYYMMDD", u"20050105"},
      {u"yymmdd", u"050105"},
      {u"yyyy/mm", u"2005/01"},
      {u"hh:nn:ss", u"07:08:09"},
      {u"HHMM", u"0708"},
      {u"hh:mm", u"07:08"},
      {u"h:n:s", u"7:8:9"},
      {u"aaa", u"水"},
      {u"AAA", u"水"},
      {u"aaaa", u"水曜日"},
      {u"yyyy年m月d日(aaa)", u"2005年1月5日(水)"},
      {u"Long Time", u"7:08:09"},
      {u"Short Date", u"2005/01/05"},
      {u"\"mm\"mm", u"mm01"},
      {u"y", u"5"},
  };
  for (const auto& c : cases) EXPECT_EQ(vb::Format(t, c.pattern), q(c.text)) << q(c.pattern).toStdString();

  EXPECT_EQ(vb::Format(QDate(2005, 1, 9), u"aaa"), QStringLiteral("日"));
  EXPECT_EQ(vb::Format(QDate(2005, 1, 8), u"aaa"), QStringLiteral("土"));
  // A QDate on its own formats with a midnight time.
  EXPECT_EQ(vb::Format(QDate(2005, 1, 5), u"yyyy/mm/dd hh:nn"), QStringLiteral("2005/01/05 00:00"));
}

// For text, @ takes a character or else a blank and & a character or else nothing, filled from the
// right, so 234 in @@.@@ gives " 2.34" and 12 in &&.&& gives ".12", and extra characters go in
// front. Text that reads as a number or a date is formatted as one, and text that reads as neither
// comes back unchanged.
TEST(VbFormat, Texts) {
  const struct {
    const char* text;
    const char16_t* pattern;
    const char16_t* expected;
  } cases[] = {
      {"050105", u"@@/@@/@@", u"05/01/05"},
      {"1234", u"@@.@@", u"12.34"},
      {"234", u"@@.@@", u" 2.34"},
      {"12345", u"@@.@@", u"123.45"},
      {"12", u"&&.&&", u".12"},
      {"", u"@@", u"  "},
      {"20050105", u"####/##/##", u"2005/01/05"},
      {" 0.35 ", u"0.0", u"0.4"},
      {"1,234", u"00000", u"01234"},
      {"2005/01/05", u"aaa", u"水"},
      {"2005/1/5", u"yyyymmdd", u"20050105"},
      {"abc", u"00", u"abc"},
      {"", u"00", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vb::Format(QString::fromUtf8(c.text), c.pattern), q(c.expected))
        << c.text << " " << q(c.pattern).toStdString();
}

}  // namespace
