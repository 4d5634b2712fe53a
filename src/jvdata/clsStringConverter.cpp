/*
 * Rewrites raw fixed-width field texts into display texts. The helpers read a text leniently from
 * its leading digits (decimal, number, padTo2), lay numbers out (rightAligned) and look codes up
 * in literal tables (codeText). The methods cut their text at fixed positions and combine those
 * helpers. The going methods read three codes from a RACE row, classify the track code into a
 * Surface and ask the shared clsCodeConverter for the words. strictNumber, requireWidth, converter
 * and Chakukaisu2's option check raise VbError, and nothing here catches it.
 */
#include "jvdata/clsStringConverter.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "jvdata/Converters.h"
#include "platform/Db.h"
#include "platform/Vb.h"
#include "platform/VbError.h"

namespace {

// U+3000, the full-width blank; it is trimmed like the ASCII blank and is FitSpaceStr's fill.
constexpr QChar kIdeographicBlank = u'　';

bool isBlank(QChar c) { return c == u' ' || c == kIdeographicBlank; }

// Names carry both kinds of blank at their ends.
QString trimBlanks(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.mid(first, last - first);
}

// The number of a text in decimal without leading zeros ("0" for 0). Written
// from the digits, so a long run of digits loses none.
QString decimal(QStringView text) {
  // The loop stops one short of the end, so "0012" gives "12" and "000" keeps a single "0"; an
  // empty digit run becomes "0".
  QString digits = jvcode::leadingDigits(text);
  qsizetype zeros = 0;
  while (zeros < digits.size() - 1 && digits[zeros] == u'0') ++zeros;
  digits.remove(0, zeros);
  return digits.isEmpty() ? QStringLiteral("0") : digits;
}

// True for "", "0", "00000000" and any text without a leading digit, so the methods that are empty
// for 0 blank those too.
bool isZero(QStringView text) { return decimal(text) == u"0"; }

double number(QStringView text) { return jvcode::leadingNumber(text); }

QString padTo2(QStringView text) {
  const QString d = decimal(text);
  return d.size() == 1 ? QLatin1Char(' ') + d : d;
}

// The last `width` characters of the text behind `width` blanks.
QString rightAligned(const QString& text, qsizetype width) { return (QString(width, u' ') + text).right(width); }

// Width 0 passes and gives the empty text in FitSpaceNum and FitSpaceStr; only a negative width
// raises.
void requireWidth(std::int32_t width) {
  if (width < 0) vberr::raise(vberr::kInvalidCall);
}

// A count or year that must be a number: anything else is a type mismatch.
double strictNumber(const QString& text) { return vb::CDbl(text); }

QString rate(double part, double total) {
  double r = part / total;
  if (r == 0) r = 0;  // no "-0.000" for a sum of 0
  return vb::Format(r, u"0.000");
}

struct CodeText {
  const char16_t* code;
  const char16_t* text;
};

// Linear search, first match wins; the comparison is exact, so " 1" or "01" does not find "1", and
// an unknown code gives the empty text.
QString codeText(std::initializer_list<CodeText> table, const QString& code) {
  for (const CodeText& row : table)
    if (code == QStringView(row.code)) return QString::fromUtf16(row.text);
  return QString();
}

// The converter held by basMain; an object-missing VbError when it is not set, so going texts can
// only be made once it exists.
const clsCodeConverter& converter() {
  if (!basMain::codeConverter) vberr::raise(vberr::kObjectMissing);
  return *basMain::codeConverter;
}

struct Goings {
  QString track;
  QString turf;
  QString dirt;
};

Goings goingsOf(const db::Recordset& rs) {
  return {rs.text(QStringLiteral("TrackCD")), rs.text(QStringLiteral("SibaBabaCD")),
          rs.text(QStringLiteral("DirtBabaCD"))};
}

enum class Surface { None, TurfToDirt, Turf, Dirt };

// Track codes are compared as texts: sand tracks show no going, the jump race
// from turf to dirt shows both, flat turf and jumps the turf, flat dirt the dirt.
Surface surfaceOf(const QString& track) {
  // Compared as texts, so "17" is Turf and "24" Dirt. The checks for 00, 27, 28 and 52 come first
  // because 27 and 28 lie inside 23-29 and 52 inside 51-59.
  auto between = [&](QStringView low, QStringView high) { return low <= QStringView(track) && track <= high; };
  if (track == u"00" || track == u"27" || track == u"28") return Surface::None;
  if (track == u"52") return Surface::TurfToDirt;
  if (between(u"10", u"22") || between(u"51", u"59")) return Surface::Turf;
  if (between(u"23", u"29")) return Surface::Dirt;
  return Surface::None;
}

// A code of "0" drops the whole part, prefix included; otherwise the member pointer picks the
// converter method (BBJT1 for words, BBJT4 for one character) that writes the going behind the
// prefix.
QString goingPart(const QString& prefix, const QString& code,
                  QString (clsCodeConverter::*going)(const QString&) const) {
  if (code == u"0") return QString();
  return prefix + (converter().*going)(code);
}

}  // namespace

// Both parts are made before the track is classified, so a missing converter raises whenever
// either code is not "0". For track 52 the blank is added whatever the parts hold, so a turf code
// of "0" leaves the dirt part behind a lone blank.
QString clsStringConverter::BabaHeader(const db::Recordset& rs) const {
  const Goings g = goingsOf(rs);
  const QString turf = goingPart(QStringLiteral("芝:"), g.turf, &clsCodeConverter::BBJT1);
  const QString dirt = goingPart(QStringLiteral("ダート:"), g.dirt, &clsCodeConverter::BBJT1);
  switch (surfaceOf(g.track)) {
    case Surface::TurfToDirt: return turf + QLatin1Char(' ') + dirt;
    case Surface::Turf: return turf;
    case Surface::Dirt: return dirt;
    case Surface::None: break;
  }
  return QString();
}

QString clsStringConverter::BabaGrid(const db::Recordset& rs) const {
  const Goings g = goingsOf(rs);
  switch (surfaceOf(g.track)) {
    case Surface::TurfToDirt: {
      const QString turf = goingPart(QStringLiteral("芝"), g.turf, &clsCodeConverter::BBJT4);
      const QString dirt = goingPart(QStringLiteral("ダ"), g.dirt, &clsCodeConverter::BBJT4);
      // The colon appears only when both codes are set; with one of them "0" the grid shows just
      // the other part with its prefix.
      const bool both = g.turf != u"0" && g.dirt != u"0";
      return turf + (both ? QStringLiteral(":") : QString()) + dirt;
    }
    case Surface::Turf: return goingPart(QString(), g.turf, &clsCodeConverter::BBJT4);
    case Surface::Dirt: return goingPart(QString(), g.dirt, &clsCodeConverter::BBJT4);
    case Surface::None: break;
  }
  return QString();
}

QString clsStringConverter::CTrim(const QString& text) const {
  const QString trimmed = trimBlanks(text);
  qsizetype at = trimmed.indexOf(u' ');
  if (at < 0) at = trimmed.indexOf(kIdeographicBlank);
  if (at < 0) return trimmed;
  QString joined = trimmed;
  joined.remove(u' ').remove(kIdeographicBlank);
  return joined.left(at) + QStringLiteral("   ") + joined.mid(at);
}

bool clsStringConverter::Emp(const QString& text) const {
  // all_of holds for an empty text, so "" counts as empty; "0 0" mixes the two characters and does
  // not.
  auto only = [&](QChar c) { return std::all_of(text.cbegin(), text.cend(), [c](QChar x) { return x == c; }); };
  return only(u' ') || only(u'0');
}

// "0012" gives "12" and "000" gives "0"; "" or "  " give "" because their number is 0 without
// being all zeros.
QString clsStringConverter::ValStr(const QString& text) const {
  const QString d = decimal(text);
  if (d != u"0") return d;
  const bool zerosOnly = !text.isEmpty() && text.count(u'0') == text.size();
  return zerosOnly ? d : QString();
}

// The year is copied as its first four characters without being read; month and day are padded to
// 2, and a piece past the end of a short text comes out as " 0".
QString clsStringConverter::YMD1(const QString& text) const {
  if (isZero(text)) return QString();
  return text.left(4) + QStringLiteral("年") + padTo2(text.mid(4, 2)) + QStringLiteral("月") + padTo2(text.mid(6, 2)) +
         QStringLiteral("日");
}

QString clsStringConverter::YMD2(const QString& text) const {
  if (isZero(text)) return QString();
  return text.left(4) + QLatin1Char('/') + padTo2(text.mid(4, 2)) + QLatin1Char('/') + padTo2(text.mid(6, 2));
}

QString clsStringConverter::YMD3(const QString& text) const {
  if (isZero(text)) return QString();
  return vb::Format(text.right(6), u"@@/@@/@@");
}

QString clsStringConverter::YMD4(const QString& text) const {
  if (isZero(text)) return QString();
  // The weekday comes from the text read as a date; a text that is no date
  // shows itself in the brackets, as the date formatter leaves it.
  const QString weekday = vb::Format(vb::Format(text, u"####/##/##"), u"aaa");
  return YMD1(text) + QLatin1Char('(') + weekday + QLatin1Char(')');
}

QString clsStringConverter::MDHM(const QString& text) const {
  if (isZero(text)) return QString();
  return padTo2(text.mid(0, 2)) + QStringLiteral("月") + padTo2(text.mid(2, 2)) + QStringLiteral("日") +
         padTo2(text.mid(4, 2)) + QStringLiteral("時") + padTo2(text.mid(6, 2)) + QStringLiteral("分");
}

QString clsStringConverter::SSSs(const QString& text) const {
  if (isZero(text)) return QString();
  // The number is tenths of a second: "345" gives 34.5, and "5" gives "0.5" because the format
  // keeps a digit before the point.
  return vb::Format(number(text) / 10, u"##0.0");
}

// No zero check, so "00000" gives "0:00.00". Minutes are the first character only; seconds and
// hundredths are two characters each, written with two digits.
QString clsStringConverter::MSSss(const QString& text) const {
  const auto twoDigits = [](QStringView piece) { return vb::Format(number(piece), u"00"); };
  return decimal(text.mid(0, 1)) + QLatin1Char(':') + twoDigits(text.mid(1, 2)) + QLatin1Char('.') +
         twoDigits(text.mid(3, 2));
}

QString clsStringConverter::SSpp(const QString& text) const { return vb::Format(text, u"@@.@@"); }

QString clsStringConverter::HHNN1(const QString& text) const {
  return padTo2(text.mid(0, 2)) + QStringLiteral("時") + padTo2(text.mid(2, 2)) + QStringLiteral("分");
}

QString clsStringConverter::HHNN2(const QString& text) const {
  return padTo2(text.mid(0, 2)) + QLatin1Char(':') + text.mid(2, 2);
}

QString clsStringConverter::KN1(const QString& text) const {
  if (isZero(text)) return QString();
  return padTo2(text.mid(0, 2)) + QStringLiteral("回") + padTo2(text.mid(2, 2)) + QStringLiteral("日");
}

// "00123" in 5 gives "  123", "123456" in 3 gives "456", and "000" in 3 gives three blanks.
QString clsStringConverter::FitSpaceNum(const QString& text, const std::int32_t& width) const {
  requireWidth(width);
  const QString d = decimal(text);
  return d == u"0" ? QString(width, u' ') : rightAligned(d, width);
}

QString clsStringConverter::FitSpaceStr(const QString& text, const std::int32_t& width) const {
  requireWidth(width);
  // "山田" in 4 gives "山田" and two ideographic blanks; inner blanks stay.
  return (trimBlanks(text) + QString(width, kIdeographicBlank)).left(width);
}

// Only the first four characters of each date count, so "20050105" and "20020401" give " 3"
// although the birthday is still ahead. The zero check runs before the strict reading, so a zero
// date is logged, not raised.
QString clsStringConverter::Age(const QString& date, const QString& birthDate) const {
  if (isZero(date) || isZero(birthDate)) {
    theApp().Log(QStringLiteral("Age :引き数に0があります（馬齢を表示できません）"));
    return QString();
  }
  const std::int64_t age =
      vb::CLng(strictNumber(date.left(4))) - std::int64_t{vb::CLng(strictNumber(birthDate.left(4)))};
  if (age < 0) {
    theApp().Log(QStringLiteral("Age :年齢がマイナスです"));
    return QString();
  }
  // Padded to 2; an age of three digits keeps its last two.
  return (QLatin1Char(' ') + QString::number(age)).right(2);
}

QString clsStringConverter::Money(const QString& text) const {
  return vb::Format(number(text) * 100, u"#,###,###,##0円");
}

QString clsStringConverter::Money2(const QString& text, const std::int32_t& width) const {
  // The blanks before the amount: a width below 2 asks for fewer than none.
  requireWidth(width - 2);
  // Width 14 puts twelve blanks before "1,234,500円" and keeps the last 14 characters, four blanks
  // and the amount; an amount longer than the width loses its leading digits.
  return (QString(width - 2, u' ') + Money(text)).right(width);
}

QString clsStringConverter::Money3(const QString& text) const {
  if (text.isEmpty()) return QString();
  return vb::Format(number(text) * 100, u"#,###,###,##0");
}

QString clsStringConverter::Chakukaisu(const QString& text, const std::int32_t& option) const {
  if (text.isEmpty()) return QString();
  // A block of any other length has empty counts, which are no numbers.
  const qsizetype width = text.size() == 18 ? 3 : text.size() == 36 ? 6 : 0;
  QStringList counts;
  double sum = 0;
  // "001002003004005006" is read as 1 to 6 in widths of 3, summing to 21.
  for (qsizetype i = 0; i < 6; ++i) {
    const double count = strictNumber(width ? text.mid(i * width, width) : QString());
    sum += count;
    counts << rightAligned(vb::Str(count), width);
  }
  // The counts are read before the option is looked at, so options 3, 4 and unknown ones still
  // raise for a block that is no numbers.
  switch (option) {
    case 1: return counts.join(QLatin1Char('-'));
    case 2: return rightAligned(vb::Str(sum == 0 ? 0.0 : sum), width);
    case 3:
    case 4: return QStringLiteral("未");
    default: return QString();
  }
}

QString clsStringConverter::Chakukaisu2(const std::array<QString, 6>& counts, const std::int32_t& option) const {
  // All six counts are read strictly, so one bad count raises whatever the option.
  if (counts[0].isEmpty()) return QString();
  std::array<double, 6> n{};
  double sum = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    n[i] = strictNumber(counts[i]);
    sum += n[i];
  }
  // No runs: the rates divide by -1 and come out as 0.
  const double total = sum == 0 ? -1 : sum;
  switch (option) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: return vb::Str(n[static_cast<size_t>(option)]);
    case 6: return vb::Str(sum == 0 ? 0.0 : sum);
    // Counts 2, 1, 0, 0, 0, 5 sum to 8, so option 7 gives "0.250" and option 8, 3 of 8, gives
    // "0.375".
    case 7: return rate(n[0], total);
    case 8: return rate(n[0] + n[1], total);
    case 9: return rate(n[0] + n[1] + n[2], total);
    default: vberr::raise(vberr::kSubscript);
  }
}

QString clsStringConverter::HC_TKBN(const QString& code) const {
  return codeText({{u"0", u"美浦"}, {u"1", u"栗東"}}, code);
}

QString clsStringConverter::RA_RKBN(const QString& code) const {
  return codeText({{u"1", u"基準タイム"}, {u"2", u"レコード"}}, code);
}

QString clsStringConverter::RA_DKBN(const QString& code) const {
  return codeText({{u"1", u"出走馬名表"},
                   {u"2", u"出馬表"},
                   {u"3", u"速報成績(3着まで確定)"},
                   {u"4", u"速報成績(5着まで確定)"},
                   {u"5", u"速報成績(全馬着順確定)"},
                   {u"6", u"速報成績(全馬着順+ラップタイム)"},
                   {u"7", u"成績"},
                   {u"A", u"地方競馬"},
                   {u"B", u"海外国際レース"},
                   {u"9", u"レース中止"},
                   {u"0", u"該当レコード削除(提供ミスなどの理由による)"}},
                  code);
}

QString clsStringConverter::SE_DMKBN(const QString& code) const {
  return codeText({{u"1", u"前日"}, {u"2", u"当日"}, {u"3", u"直前"}}, code);
}

QString clsStringConverter::TK_DKBN(const QString& code) const {
  return codeText(
      {{u"1", u"ハンデ発表前"}, {u"2", u"ハンデ発表後"}, {u"0", u"該当レコード削除(提供ミスなどの理由による)"}}, code);
}

QString clsStringConverter::TK_KKBN(const QString& code) const {
  return codeText({{u"1", u"地方馬"}, {u"2", u"外国馬"}}, code);
}

QString clsStringConverter::WE_HKBN(const QString& code) const {
  return codeText({{u"1", u"天候馬場初期状態"}, {u"2", u"天候変更"}, {u"3", u"馬場状態変更"}}, code);
}

QString clsStringConverter::AV_DKBN(const QString& code) const {
  return codeText({{u"1", u"出走取消"}, {u"2", u"競走除外"}, {u"0", u"該当レコード削除(提供ミスなどの理由による)"}},
                  code);
}

QString clsStringConverter::AV_JKBN(const QString& code) const {
  return codeText({{u"001", u"疾病"}, {u"002", u"事故"}, {u"003", u"その他"}}, code);
}

QString clsStringConverter::SE_KRKH(const QString& code) const {
  return codeText({{u"1", u"逃"}, {u"2", u"先"}, {u"3", u"差"}, {u"4", u"追"}, {u"0", u"　"}}, code);
}

QString clsStringConverter::UM_DelKubun(const QString& code) const { return codeText({{u"1", u"抹消"}}, code); }

QString clsStringConverter::KS_SexCD(const QString& code) const {
  return codeText({{u"1", u"男性"}, {u"2", u"女性"}}, code);
}

// Shares UM_DelKubun's table, as HN_DelKubun does and CH_SexCD shares KS_SexCD's, so editing those
// tables changes these too.
QString clsStringConverter::CH_DelKubun(const QString& code) const { return UM_DelKubun(code); }

QString clsStringConverter::CH_SexCD(const QString& code) const { return KS_SexCD(code); }

QString clsStringConverter::HN_DelKubun(const QString& code) const { return UM_DelKubun(code); }

QString clsStringConverter::HN_HansyokuMochiKubun(const QString& code) const {
  return codeText({{u"0", u"内国産"}, {u"1", u"持込"}, {u"2", u"輸入内国産扱い"}, {u"3", u"輸入"}, {u"9", u"その他"}},
                  code);
}

QString clsStringConverter::IJKB_Sort(const QString& code) const {
  // Maps each code to a one-digit key text; 0, 6 and 7 share "9", and a code outside 0 to 7 gives
  // the empty text.
  return codeText(
      {{u"0", u"9"}, {u"1", u"5"}, {u"2", u"3"}, {u"3", u"4"}, {u"4", u"1"}, {u"5", u"2"}, {u"6", u"9"}, {u"7", u"9"}},
      code);
}
