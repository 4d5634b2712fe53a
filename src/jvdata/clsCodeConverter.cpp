/*
 * Turns the data service's codes into display texts. On first use the code tables are parsed once
 * into a hash per table that maps a code to its list of names, with the race-condition rows
 * repeated in a map keyed by number. Most members look up the code's row and return its n-th name,
 * counted from 1, or the empty text when either is missing. The rest follow rules: race conditions
 * go by the code's leading number, the track's surface forms by ranges of codes, margins by the
 * code's characters, and young jockeys' race symbols by the race's year. operations() lists every
 * member under its name with one signature.
 */
#include "jvdata/clsCodeConverter.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "jvdata/codetable/CodeTableGen.h"
#include "platform/Vb.h"

namespace jvcode {

// Leading blanks are always skipped. After the first digit, Blanks::Anywhere also skips blanks
// between digits while Blanks::Leading stops at them: " 1 2x" gives "12" with Anywhere and "1"
// with Leading.
QString leadingDigits(QStringView text, Blanks blanks) {
  QString digits;
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c >= u'0' && c <= u'9')
      digits += c;
    else if (c != u' ' || blanks != Blanks::Anywhere)
      break;
  }
  return digits;
}

double leadingNumber(QStringView text, Blanks blanks) {
  double value = 0;
  for (QChar c : leadingDigits(text, blanks)) {
    // Once the value reaches 1e300, later digits are dropped; one more step would give at most
    // 1e301, well inside a double's range.
    if (value >= 1e300) break;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

}  // namespace jvcode

namespace {

// Code tables of the source, by family.
constexpr char16_t kRacecourse[] = u"2001";
constexpr char16_t kWeekday[] = u"2002";
constexpr char16_t kGrade[] = u"2003";
constexpr char16_t kRaceType[] = u"2005";
constexpr char16_t kRaceSign[] = u"2006";
constexpr char16_t kCondition[] = u"2007";
constexpr char16_t kWeightRule[] = u"2008";
constexpr char16_t kTrack[] = u"2009";
constexpr char16_t kGoing[] = u"2010";
constexpr char16_t kWeather[] = u"2011";
constexpr char16_t kAbnormal[] = u"2101";
constexpr char16_t kNamedMargin[] = u"2102";
constexpr char16_t kBreed[] = u"2201";
constexpr char16_t kSex[] = u"2202";
constexpr char16_t kCoat[] = u"2203";
constexpr char16_t kHorseSymbol[] = u"2204";
constexpr char16_t kAffiliation[] = u"2301";
constexpr char16_t kLicence[] = u"2302";
constexpr char16_t kApprentice[] = u"2303";

// Both maps are filled once and only read afterwards; byTable holds every table, and conditions
// repeats the race-condition rows keyed by number.
struct Tables {
  QHash<QString, QHash<QString, QStringList>> byTable;  // table -> code -> names
  QHash<qint64, QStringList> conditions;                // race conditions by number
};

Tables load() {
  Tables t;
  // The year only decides the young jockeys' name, which KSKG1 composes itself.
  for (const codetable::Row& row : codetable::parse(codetable::embeddedSource(), 2004)) {
    QHash<QString, QStringList>& codes = t.byTable[row.table];
    // The first row for a code wins; a later row with the same table and code is ignored.
    if (!codes.contains(row.code)) codes.insert(row.code, row.names);
    // toLongLong makes "005" and "5" one key; a code that does not read as a whole number becomes
    // key 0.
    if (row.table == kCondition) t.conditions.insert(row.code.toLongLong(), row.names);
  }
  return t;
}

const Tables& tables() {
  // A function-local static: load() runs on the first call, and every later call returns the same
  // tables.
  static const Tables t = load();
  return t;
}

const QStringList* rowOf(QStringView table, const QString& code) {
  // The hash is keyed by QString, so the view is copied into one for the lookup.
  const auto codes = tables().byTable.constFind(table.toString());
  if (codes == tables().byTable.cend()) return nullptr;
  const auto row = codes->constFind(code);
  // The pointer refers into the static tables and stays valid for the rest of the program.
  return row == codes->cend() ? nullptr : &*row;
}

QString member(const QStringList* names, int number) {
  // Names are counted from 1. A null row, 0, a negative number or one past the row's end gives the
  // empty text, such as member 3 of a row of two names.
  return names && number >= 1 && number <= names->size() ? names->at(number - 1) : QString();
}

QString lookUp(QStringView table, const QString& code, int number) { return member(rowOf(table, code), number); }

// Race conditions go by the code's number, blanks ignored: "005" and "5" are
// the same condition, and a code that does not start with a digit is 0.
QString condition(const QString& code, int number) {
  const double n = jvcode::leadingNumber(code, jvcode::Blanks::Anywhere);
  // A long run of digits can reach 1e300; anything above 1e9 is treated as unknown so that the
  // cast to qint64 stays in range.
  if (n > 1e9) return QString();
  // Blanks anywhere are skipped, so "0 5" reads as 5 and finds the same row as "5".
  const auto row = tables().conditions.constFind(static_cast<qint64>(n));
  return row == tables().conditions.cend() ? QString() : member(&*row, number);
}

// Surface forms of a track code: the first range that holds the code decides.
// A range holds every text between its ends in text order, so codes the table
// does not list ("1A", "250") still get the surface of their neighbours.
struct TrackRange {
  const char16_t* low;
  const char16_t* high;
  const char16_t* text;
};

// "1A" sorts after "10" and before "22", so it falls in the second range. "250" sorts after "23"
// and before "26", so it falls in the third.
constexpr TrackRange kSurface[] = {
    {u"00", u"00", u""},   {u"10", u"22", u"芝"}, {u"23", u"26", u"ダ"}, {u"29", u"29", u"ダ"},
    {u"27", u"27", u"砂"}, {u"28", u"28", u"砂"}, {u"51", u"59", u"障"},
};
// Order matters where ranges overlap: "16" lies in both 芝 ranges and takes the earlier one, and
// "25" reaches its own entry before the range 24 to 26. "1A" sorts after "16", so it misses 11 to
// 16 and lands in 16 to 22.
constexpr TrackRange kSurfaceAndDirection[] = {
    {u"00", u"00", u""},     {u"10", u"10", u"芝直"}, {u"11", u"16", u"芝左"}, {u"16", u"22", u"芝右"},
    {u"23", u"23", u"ダ左"}, {u"25", u"25", u"ダ左"}, {u"24", u"26", u"ダ右"}, {u"27", u"27", u"砂左"},
    {u"28", u"28", u"砂右"}, {u"29", u"29", u"ダ直"}, {u"51", u"59", u"障害"},
};

template <size_t N>
QString inRanges(const TrackRange (&ranges)[N], const QString& code) {
  // The text of the first range that holds the code is returned. A code no range holds, such as
  // "30" or an empty code, gives the empty text.
  for (const TrackRange& r : ranges)
    if (QStringView(r.low) <= QStringView(code) && QStringView(code) <= QStringView(r.high))
      return QString::fromUtf16(r.text);
  return QString();
}

// 0 is not a margin digit: a first character of 0 goes to the named margins, and a fraction needs
// both its digits in 1 to 9.
bool isMarginDigit(QChar c) { return c >= u'1' && c <= u'9'; }

// Margins in lengths are written from the code's digits ("112" is 1 1/2
// lengths); a letter names a short margin.
QString margin(const QString& code, int number) {
  // Characters past the code's end are null, which is neither a digit nor a blank.
  const QChar c1 = code.size() > 0 ? code[0] : QChar();
  const QChar c2 = code.size() > 1 ? code[1] : QChar();
  const QChar c3 = code.size() > 2 ? code[2] : QChar();
  // A first character other than 1 to 9 or a blank names a short margin by itself: "A  " looks up
  // "A", and the rest of the code is ignored.
  if (!isMarginDigit(c1) && c1 != u' ') return code.isEmpty() ? QString() : lookUp(kNamedMargin, code.left(1), number);
  // The whole lengths become one full-width digit, with '1' plus U+FF10 giving U+FF11; a blank
  // first character means no whole part.
  QString text = c1 == u' ' ? QString() : QString(QChar(0xFF10 + c1.digitValue()));
  if (isMarginDigit(c2)) {
    // A second digit needs a third: "12 " gives the empty text, not the whole part alone.
    if (!isMarginDigit(c3)) return QString();
    // The fraction stays in ASCII: "112" builds "１1/2" and " 34" builds "3/4". A second character
    // that is not 1 to 9 is skipped, so "1  " builds "１".
    text += c2 + QStringLiteral("/") + c3;
  }
  // "   " has neither part and gives the empty text.
  if (text.isEmpty()) return QString();
  // Member 1 adds the unit 馬身; members 2 and 3 both return the bare text.
  return number == 1 ? text + QStringLiteral("馬身") : text;
}

// The year of the young jockeys' name: below 2004 they were apprentices.
int signYear(const QString& year) {
  // Flooring and clamping keep the conversion to int in range whatever number the text holds.
  const double y = std::floor(vb::CDbl(year));
  return static_cast<int>(std::clamp(y, -1e9, 1e9));
}

}  // namespace

// Each numbered member gives the name at that position in the code's row of its table. A code the
// table lacks, or a position past the row's end, gives the empty text.
QString clsCodeConverter::KIBJ1(const QString& code) const { return lookUp(kRacecourse, code, 1); }
QString clsCodeConverter::KIBJ2(const QString& code) const { return lookUp(kRacecourse, code, 2); }
QString clsCodeConverter::KIBJ3(const QString& code) const { return lookUp(kRacecourse, code, 3); }
QString clsCodeConverter::KIBJ4(const QString& code) const { return lookUp(kRacecourse, code, 4); }
QString clsCodeConverter::KIBJ5(const QString& code) const { return lookUp(kRacecourse, code, 5); }
QString clsCodeConverter::KIBJ6(const QString& code) const { return lookUp(kRacecourse, code, 6); }

QString clsCodeConverter::YOBI1(const QString& code) const { return lookUp(kWeekday, code, 1); }
QString clsCodeConverter::YOBI2(const QString& code) const { return lookUp(kWeekday, code, 2); }
QString clsCodeConverter::YOBI3(const QString& code) const { return lookUp(kWeekday, code, 3); }
QString clsCodeConverter::YOBI4(const QString& code) const { return lookUp(kWeekday, code, 4); }
QString clsCodeConverter::YOBI5(const QString& code) const { return lookUp(kWeekday, code, 5); }
QString clsCodeConverter::YOBI6(const QString& code) const { return lookUp(kWeekday, code, 6); }
QString clsCodeConverter::YOBI7(const QString& code) const { return lookUp(kWeekday, code, 7); }

QString clsCodeConverter::GRAD1(const QString& code) const { return lookUp(kGrade, code, 1); }
QString clsCodeConverter::GRAD2(const QString& code) const { return lookUp(kGrade, code, 2); }
QString clsCodeConverter::GRAD3(const QString& code) const { return lookUp(kGrade, code, 3); }
QString clsCodeConverter::GRAD4(const QString& code) const { return lookUp(kGrade, code, 4); }

QString clsCodeConverter::KSSB1(const QString& code) const { return lookUp(kRaceType, code, 1); }
QString clsCodeConverter::KSSB2(const QString& code) const { return lookUp(kRaceType, code, 2); }
QString clsCodeConverter::KSSB3(const QString& code) const { return lookUp(kRaceType, code, 3); }
QString clsCodeConverter::KSSB4(const QString& code) const { return lookUp(kRaceType, code, 4); }
QString clsCodeConverter::KSSB5(const QString& code) const { return lookUp(kRaceType, code, 5); }
QString clsCodeConverter::KSSB6(const QString& code) const { return lookUp(kRaceType, code, 6); }

QString clsCodeConverter::KSKG1(const QString& code, const QString& year) const {
  // The code must have a row even when its name is composed, so an unknown code ending in 2 still
  // gives the empty text.
  const QStringList* names = rowOf(kRaceSign, code);
  if (!names) return QString();
  // The year is read only for codes ending in 2; for the others it is never looked at.
  if (code.endsWith(u'2')) return codetable::raceSignName(code, signYear(year));
  return member(names, 1);
}
QString clsCodeConverter::KSKG2(const QString& code) const { return lookUp(kRaceSign, code, 2); }

QString clsCodeConverter::KSJK1(const QString& code) const { return condition(code, 1); }
QString clsCodeConverter::KSJK2(const QString& code) const { return condition(code, 2); }
QString clsCodeConverter::KSJK3(const QString& code) const { return condition(code, 3); }
QString clsCodeConverter::KSJK4(const QString& code) const { return condition(code, 4); }
QString clsCodeConverter::KSJK5(const QString& code) const { return condition(code, 5); }

QString clsCodeConverter::JRSB1(const QString& code) const { return lookUp(kWeightRule, code, 1); }
QString clsCodeConverter::JRSB2(const QString& code) const { return lookUp(kWeightRule, code, 2); }
QString clsCodeConverter::JRSB3(const QString& code) const { return lookUp(kWeightRule, code, 3); }

QString clsCodeConverter::TRCK1(const QString& code) const { return lookUp(kTrack, code, 1); }
QString clsCodeConverter::TRCK2(const QString& code) const { return lookUp(kTrack, code, 2); }
QString clsCodeConverter::TRCK3(const QString& code) const { return lookUp(kTrack, code, 3); }
// Members 4 and 5 do not read the table; the code is matched against the ranges above, so a code
// with no row can still have a surface.
QString clsCodeConverter::TRCK4(const QString& code) const { return inRanges(kSurface, code); }
QString clsCodeConverter::TRCK5(const QString& code) const { return inRanges(kSurfaceAndDirection, code); }

QString clsCodeConverter::BBJT1(const QString& code) const { return lookUp(kGoing, code, 1); }
QString clsCodeConverter::BBJT2(const QString& code) const { return lookUp(kGoing, code, 2); }
QString clsCodeConverter::BBJT3(const QString& code) const { return lookUp(kGoing, code, 3); }
QString clsCodeConverter::BBJT4(const QString& code) const { return lookUp(kGoing, code, 4); }

QString clsCodeConverter::TNKO1(const QString& code) const { return lookUp(kWeather, code, 1); }
QString clsCodeConverter::TNKO2(const QString& code) const { return lookUp(kWeather, code, 2); }

QString clsCodeConverter::IJKB1(const QString& code) const { return lookUp(kAbnormal, code, 1); }
QString clsCodeConverter::IJKB2(const QString& code) const { return lookUp(kAbnormal, code, 2); }
QString clsCodeConverter::IJKB3(const QString& code) const { return lookUp(kAbnormal, code, 3); }
QString clsCodeConverter::IJKB4(const QString& code) const { return lookUp(kAbnormal, code, 4); }
QString clsCodeConverter::IJKB5(const QString& code) const { return lookUp(kAbnormal, code, 5); }

// All three margin members are built by margin(), and 2 and 3 give the same text.
QString clsCodeConverter::CHKS1(const QString& code) const { return margin(code, 1); }
QString clsCodeConverter::CHKS2(const QString& code) const { return margin(code, 2); }
QString clsCodeConverter::CHKS3(const QString& code) const { return margin(code, 3); }

QString clsCodeConverter::HINS1(const QString& code) const { return lookUp(kBreed, code, 1); }
QString clsCodeConverter::HINS2(const QString& code) const { return lookUp(kBreed, code, 2); }
QString clsCodeConverter::HINS3(const QString& code) const { return lookUp(kBreed, code, 3); }

QString clsCodeConverter::SEIB1(const QString& code) const { return lookUp(kSex, code, 1); }
QString clsCodeConverter::SEIB2(const QString& code) const { return lookUp(kSex, code, 2); }
QString clsCodeConverter::SEIB3(const QString& code) const { return lookUp(kSex, code, 3); }
QString clsCodeConverter::SEIB4(const QString& code) const { return lookUp(kSex, code, 4); }

QString clsCodeConverter::KEIR1(const QString& code) const { return lookUp(kCoat, code, 1); }
QString clsCodeConverter::KEIR2(const QString& code) const { return lookUp(kCoat, code, 2); }
QString clsCodeConverter::KEIR3(const QString& code) const { return lookUp(kCoat, code, 3); }

QString clsCodeConverter::UMKG1(const QString& code) const { return lookUp(kHorseSymbol, code, 1); }
QString clsCodeConverter::UMKG2(const QString& code) const { return lookUp(kHorseSymbol, code, 2); }
QString clsCodeConverter::UMKG3(const QString& code) const { return lookUp(kHorseSymbol, code, 3); }

QString clsCodeConverter::TZSZ1(const QString& code) const { return lookUp(kAffiliation, code, 1); }
QString clsCodeConverter::TZSZ2(const QString& code) const { return lookUp(kAffiliation, code, 2); }
QString clsCodeConverter::TZSZ3(const QString& code) const { return lookUp(kAffiliation, code, 3); }
QString clsCodeConverter::TZSZ4(const QString& code) const { return lookUp(kAffiliation, code, 4); }
QString clsCodeConverter::TZSZ5(const QString& code) const { return lookUp(kAffiliation, code, 5); }

QString clsCodeConverter::KSSK1(const QString& code) const { return lookUp(kLicence, code, 1); }

QString clsCodeConverter::KSMN1(const QString& code) const { return lookUp(kApprentice, code, 1); }
QString clsCodeConverter::KSMN2(const QString& code) const { return lookUp(kApprentice, code, 2); }
QString clsCodeConverter::KSMN3(const QString& code) const { return lookUp(kApprentice, code, 3); }

std::span<const clsCodeConverter::Operation> clsCodeConverter::operations() {
// Wraps a one-argument member into the shared signature, dropping `year`.
#define CODE_OP(Name)                                                                                  \
  Operation {                                                                                          \
#Name, [](const clsCodeConverter& c, const QString& code, const QString&) { return c.Name(code); } \
  }
  // Built on the first call, in the order of the class's declarations. KSKG1 is written out
  // because it is the one entry that passes `year` on.
  static const Operation ops[] = {
      CODE_OP(KIBJ1),
      CODE_OP(KIBJ2),
      CODE_OP(KIBJ3),
      CODE_OP(KIBJ4),
      CODE_OP(KIBJ5),
      CODE_OP(KIBJ6),
      CODE_OP(YOBI1),
      CODE_OP(YOBI2),
      CODE_OP(YOBI3),
      CODE_OP(YOBI4),
      CODE_OP(YOBI5),
      CODE_OP(YOBI6),
      CODE_OP(YOBI7),
      CODE_OP(GRAD1),
      CODE_OP(GRAD2),
      CODE_OP(GRAD3),
      CODE_OP(GRAD4),
      CODE_OP(KSSB1),
      CODE_OP(KSSB2),
      CODE_OP(KSSB3),
      CODE_OP(KSSB4),
      CODE_OP(KSSB5),
      CODE_OP(KSSB6),
      Operation{"KSKG1", [](const clsCodeConverter& c, const QString& code,
                            const QString& year) { return c.KSKG1(code, year); }},
      CODE_OP(KSKG2),
      CODE_OP(KSJK1),
      CODE_OP(KSJK2),
      CODE_OP(KSJK3),
      CODE_OP(KSJK4),
      CODE_OP(KSJK5),
      CODE_OP(JRSB1),
      CODE_OP(JRSB2),
      CODE_OP(JRSB3),
      CODE_OP(TRCK1),
      CODE_OP(TRCK2),
      CODE_OP(TRCK3),
      CODE_OP(TRCK4),
      CODE_OP(TRCK5),
      CODE_OP(BBJT1),
      CODE_OP(BBJT2),
      CODE_OP(BBJT3),
      CODE_OP(BBJT4),
      CODE_OP(TNKO1),
      CODE_OP(TNKO2),
      CODE_OP(IJKB1),
      CODE_OP(IJKB2),
      CODE_OP(IJKB3),
      CODE_OP(IJKB4),
      CODE_OP(IJKB5),
      CODE_OP(CHKS1),
      CODE_OP(CHKS2),
      CODE_OP(CHKS3),
      CODE_OP(HINS1),
      CODE_OP(HINS2),
      CODE_OP(HINS3),
      CODE_OP(SEIB1),
      CODE_OP(SEIB2),
      CODE_OP(SEIB3),
      CODE_OP(SEIB4),
      CODE_OP(KEIR1),
      CODE_OP(KEIR2),
      CODE_OP(KEIR3),
      CODE_OP(UMKG1),
      CODE_OP(UMKG2),
      CODE_OP(UMKG3),
      CODE_OP(TZSZ1),
      CODE_OP(TZSZ2),
      CODE_OP(TZSZ3),
      CODE_OP(TZSZ4),
      CODE_OP(TZSZ5),
      CODE_OP(KSSK1),
      CODE_OP(KSMN1),
      CODE_OP(KSMN2),
      CODE_OP(KSMN3),
  };
#undef CODE_OP
  // The span views the static array, so it stays valid for the rest of the program.
  return ops;
}
