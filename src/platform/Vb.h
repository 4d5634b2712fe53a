#pragma once
// Value helpers with the conversion rules the program's formulas were written
// against: whole-number conversion rounds halves to the even neighbour, the
// integer part is the floor, numbers are read from their leading digits, and
// one formatter understands every pattern the program uses.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace vb {

// Whole-number conversions, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Out of range: VbError 6 (overflow). NaN: VbError 6.
std::int32_t CLng(double v);
std::int16_t CInt(double v);
// Integer part: the largest whole number not above v (Int(-2.5) = -3).
inline double Int(double v);
// Truncation towards zero (Fix(-2.5) = -2).
inline double Fix(double v);

// The number at the start of a text: blanks, tabs and line feeds anywhere are
// skipped, then an optional sign, digits, one decimal point and an exponent
// (E or D); "&H" and "&O" prefixes read hexadecimal and octal. "12ab" -> 12,
// "abc" -> 0, "" -> 0.
double Val(QStringView text);

// True when the whole text (blanks around allowed) is a number: optional sign,
// digits with optional "," grouping, optional decimal part, optional exponent,
// or an "&H"/"&O" number. "" and blanks are not numbers.
bool IsNumeric(QStringView text);

// Text to number the way a settings value is read: the whole text (blanks
// around allowed) must be a number with "." as decimal point; otherwise
// VbError 13 (type mismatch).
double CDbl(QStringView text);
float CSng(QStringView text);

// Number to text: the shortest text that reads back to the same value, with
// "." and no exponent for everyday magnitudes: 0.3f -> "0.3", 0.25f -> "0.25",
// 0 -> "0", 60 -> "60", -1.5 -> "-1.5".
QString Str(float v);
QString Str(double v);

// "yyyy/mm/dd" (also "yyyy/m/d" and "yyyy-mm-dd"); nullopt when not a date.
std::optional<QDate> dateFromText(QStringView text);
// As dateFromText, VbError 13 when not a date.
QDate CDate(QStringView text);
// Whole days from a to b (b - a), as DateDiff("d", a, b).
inline qint64 DateDiffDays(const QDate& a, const QDate& b) { return a.daysTo(b); }

// Formatting. Number patterns: "0" digit, "#" optional digit, "." decimal
// point, "," grouping, "%" multiplies by 100, "\x" and "..." literal, other
// characters literal ("00", "000", "##", "0", "0.0", "#0.0%", "00%",
// "000000.00", "#,##0", "#m", "00.0㎏", "####/##/##"); up to three sections
// "positive;negative;zero" ("+0.0%;-0.0%"), a negative value shown by the
// first section gets "-". Digits beyond the whole-part places go in front.
// Rounding of the last shown digit is half away from zero on the decimal value
// (15 significant digits for double, 7 for float). "##" of 0 gives "". An
// empty pattern gives the general number (15 or 7 significant digits).
// Date patterns (letters in either case): "yyyy", "yy", "y" (day of year),
// "mm"/"m" (month, or minutes right after an hour), "dd"/"d", "hh"/"h",
// "nn"/"n", "ss"/"s", "aaa" (日..土), "aaaa" (日曜日..), "Long Time" (h:nn:ss),
// "Short Date" (yyyy/mm/dd), other characters literal ("mmdd", "mm/dd",
// "yy/mm/dd", "yyyy/mm/dd", "yyyymmdd", "hh:nn:ss", "HHMM").
QString Format(double v, QStringView pattern);
QString Format(float v, QStringView pattern);
QString Format(std::int64_t v, QStringView pattern);
inline QString Format(int v, QStringView pattern) { return Format(static_cast<std::int64_t>(v), pattern); }
// Every other whole-number type (qint64, long long, unsigned, short) formats
// as a whole number too, instead of being ambiguous between the overloads.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) QString Format(T v, QStringView pattern) {
  return Format(static_cast<std::int64_t>(v), pattern);
}
QString Format(const QDate& d, QStringView pattern);
QString Format(const QDateTime& t, QStringView pattern);
// A text pattern ("@" a character or a blank, "&" a character or nothing,
// filled from the right: "@@/@@/@@") formats the text itself. Otherwise a
// text is formatted as a number when it is numeric, as a date when it is a
// date, and returned unchanged when it is neither.
QString Format(const QString& text, QStringView pattern);

}  // namespace vb

#include <cmath>
inline double vb::Int(double v) { return std::floor(v); }
inline double vb::Fix(double v) { return std::trunc(v); }
