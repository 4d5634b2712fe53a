/*
 * Converts between text and values the way a BASIC runtime does: parses decimal and "&H"/"&O"
 * text, converts doubles to 16- and 32-bit integers, and formats numbers, dates and text under
 * pattern strings. Parsing scans characters into NumberText, which keeps the digits as text and
 * hands them to std::from_chars, so the locale plays no part. Val reads leniently and ignores what
 * follows the number; parseWhole, behind CDbl, CSng and IsNumeric, accepts only text that is one
 * number. Formatting turns a value into a Decimal (a digit string plus a point position), then
 * splits the pattern into sections, tokenizes and lays it out, and renders it. Failures are raised
 * through vberr::raise as overflow or type mismatch.
 */
#include "platform/Vb.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/VbError.h"

namespace vb {
namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
// Folds only ASCII a–z. Any other character comes back unchanged.
char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
bool isExponentMark(char16_t c) {
  const char16_t u = upper(c);
  // 'D' is accepted as an exponent mark as well as 'E', so "1D3" scans as 1000.
  return u == u'E' || u == u'D';
}

// Returns -1 for a non-digit and for a digit too big for the radix. For example, '8' in radix 8
// gives 8, which is not below 8, so the result is -1.
int radixDigit(char16_t c, int radix) {
  int d = -1;
  if (isDigit(c))
    d = c - u'0';
  else if (upper(c) >= u'A' && upper(c) <= u'F')
    d = upper(c) - u'A' + 10;
  return d < radix ? d : -1;
}

// "&H" and "&O" numbers are 16-bit when the digits fit, 32-bit otherwise,
// so "&HFFFF" is -1 and "&H10000" is 65536.
double radixNumber(quint64 v) {
  // The low 16 bits are reinterpreted as signed, so 0x8000 gives -32768. Above 0xFFFF the 32 bits
  // are reinterpreted instead, so "&HFFFFFFFF" is -1.
  if (v <= 0xFFFF) return static_cast<qint16>(static_cast<quint16>(v));
  return static_cast<qint32>(static_cast<quint32>(v));
}

// A decimal number as scanned ("123.45" and an exponent, no sign), turned
// into a double by the locale-independent converter.
class NumberText {
 public:
  // Example "0.005": the leading '0' is skipped and not buffered, the two zeros after the point
  // count as fractionZeros_, and '5' marks the fraction significant. The buffer then holds ".005".
  void digit(char c) {
    if (!point_) {
      if (c == '0' && wholeDigits_ == 0) return;  // leading zeros carry nothing
      ++wholeDigits_;
    } else if (wholeDigits_ == 0 && !fractionSignificant_) {
      if (c == '0')
        ++fractionZeros_;
      else
        fractionSignificant_ = true;
    }
    if (n_ < kMax)
      buf_[n_++] = c;
    else if (!point_)
      ++droppedWhole_;  // digits past the buffer only scale the value
  }
  void point() {
    if (n_ < kMax) buf_[n_++] = '.';
    point_ = true;
  }
  void exponent(long long e) { exp_ = e; }

  enum class Result { Ok, Overflow };
  // Builds text such as "0.005e0" or "12e3" for from_chars. A leading '.' gets a '0' in front, and
  // a trailing '.' is cut off. The buffer holds kMax + 32 characters to make room for these and
  // the exponent digits.
  Result toDouble(double& out) const {
    out = 0;
    if (wholeDigits_ == 0 && !fractionSignificant_) return Result::Ok;
    // Decimal position of the first significant digit: 1 for "5", -2 for "0.005".
    const long long lead = (wholeDigits_ > 0 ? wholeDigits_ : -fractionZeros_) + exp_;
    // A lead beyond ±400 lies past the double range at either end, so the result is settled
    // without any conversion: an overflow above, and zero below.
    if (lead > 400) return Result::Overflow;
    if (lead < -400) return Result::Ok;
    char text[kMax + 32];
    int len = 0;
    if (buf_[0] == '.') text[len++] = '0';
    std::memcpy(text + len, buf_, static_cast<size_t>(n_));
    len += n_;
    if (text[len - 1] == '.') --len;
    text[len++] = 'e';
    const auto end = std::to_chars(text + len, text + sizeof text, exp_ + droppedWhole_).ptr;
    const auto r = std::from_chars(text, end, out);
    if (r.ec == std::errc()) return Result::Ok;
    out = 0;  // out of range: too big for a double, or too small and read as 0
    return lead > 0 ? Result::Overflow : Result::Ok;
  }

 private:
  // At most 400 characters are stored. Whole digits past that limit only shift the exponent;
  // fraction digits past it are lost.
  static constexpr int kMax = 400;
  char buf_[kMax];
  int n_ = 0;
  bool point_ = false;
  bool fractionSignificant_ = false;
  // wholeDigits_ counts whole digits after the leading zeros, dropped ones included.
  // fractionZeros_ is counted only while no whole digit and no significant fraction digit has been
  // seen.
  long long wholeDigits_ = 0;
  long long fractionZeros_ = 0;
  long long droppedWhole_ = 0;
  long long exp_ = 0;
};

// Scans digits, one decimal point and an exponent starting at text[i] into
// `num`. `skip` says which characters are passed over anywhere; `commas`
// allows "," between the digits of the whole part. Returns the number of
// mantissa digits seen.
template <class Skip>
int scanDecimal(QStringView text, qsizetype& i, NumberText& num, Skip skip, bool commas) {
  const qsizetype n = text.size();
  // Reading past the end yields 0, so each lookahead below can test a position without first
  // checking the bound.
  auto at = [&](qsizetype k) { return k < n ? text[k].unicode() : char16_t(0); };
  auto next = [&](qsizetype k) {
    while (k < n && skip(text[k].unicode())) ++k;
    return k;
  };
  int digits = 0;
  bool point = false;
  // Each step moves on through next(), so the characters the skip predicate passes are ignored
  // everywhere, between digits included.
  for (i = next(i); i < n; i = next(i + 1)) {
    const char16_t c = at(i);
    if (isDigit(c)) {
      num.digit(static_cast<char>(c));
      ++digits;
    } else if (c == u'.' && !point) {
      num.point();
      point = true;
    } else if (c == u',' && commas && !point && digits > 0 && isDigit(at(next(i + 1)))) {
      continue;
    } else {
      break;
    }
  }
  if (digits == 0 || i >= n || !isExponentMark(at(i))) return digits;
  // An exponent counts only with at least one digit; otherwise the mark is
  // not part of the number.
  qsizetype k = next(i + 1);
  bool negative = false;
  if (at(k) == u'+' || at(k) == u'-') {
    negative = at(k) == u'-';
    k = next(k + 1);
  }
  // When no digit follows the mark, i stays on the mark. Val then ignores the tail ("1e+" reads as
  // 1), and parseWhole rejects the text.
  if (!isDigit(at(k))) return digits;
  long long exp = 0;
  while (k < n && isDigit(at(k))) {
    exp = std::min<long long>(exp * 10 + (at(k) - u'0'), 1'000'000'000);
    k = next(k + 1);
  }
  num.exponent(negative ? -exp : exp);
  i = k;
  return digits;
}

// Reads "&H..." / "&O..." at text[i] (just past the '&'); false when no
// digit follows. Raises overflow past 32 bits.
template <class Skip>
bool scanRadix(QStringView text, qsizetype& i, double& out, Skip skip) {
  const qsizetype n = text.size();
  while (i < n && skip(text[i].unicode())) ++i;
  if (i >= n) return false;
  const char16_t mark = upper(text[i].unicode());
  if (mark != u'H' && mark != u'O') return false;
  const int radix = mark == u'H' ? 16 : 8;
  quint64 v = 0;
  int digits = 0;
  for (++i; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (skip(c)) continue;
    const int d = radixDigit(c, radix);
    if (d < 0) break;
    v = v * radix + d;
    // This check runs after every digit, so v never exceeds 0xFFFFFFFF * 16 + 15 and always fits
    // in a quint64. parseWhole turns the raised error into Whole::Overflow.
    if (v > 0xFFFFFFFFull) vberr::raise(vberr::kOverflow);
    ++digits;
  }
  if (digits == 0) return false;
  out = radixNumber(v);
  return true;
}

// The three outcomes CDbl needs: the value, an overflow error, or a type mismatch.
enum class Whole { Ok, NotNumber, Overflow };

// The whole text as one number (blanks around it allowed).
Whole parseWhole(QStringView text, double& out) {
  // Only spaces and tabs are trimmed here; a newline around the number makes the text non-numeric.
  qsizetype b = 0, e = text.size();
  while (b < e && isBlank(text[b].unicode())) ++b;
  while (e > b && isBlank(text[e - 1].unicode())) --e;
  const QStringView t = text.sliced(b, e - b);
  if (t.isEmpty()) return Whole::NotNumber;
  auto noSkip = [](char16_t) { return false; };
  qsizetype i = 0;
  // Radix text must fill the whole trimmed text and cannot carry a sign. "&HFF" gives 255, and
  // "&HFF " also gives 255 after trimming.
  if (t[0] == u'&') {
    ++i;
    try {
      if (!scanRadix(t, i, out, noSkip)) return Whole::NotNumber;
    } catch (const VbError&) {
      return Whole::Overflow;
    }
    return i == t.size() ? Whole::Ok : Whole::NotNumber;
  }
  bool negative = false;
  // A sign may be followed by blanks, so "- 5" is -5.
  if (t[0] == u'+' || t[0] == u'-') {
    negative = t[0] == u'-';
    ++i;
    while (i < t.size() && isBlank(t[i].unicode())) ++i;
  }
  NumberText num;
  // Commas are allowed here, so IsNumeric("1,234.5") is true. The text "." or "+" alone has no
  // digits and is not a number.
  const int digits = scanDecimal(t, i, num, noSkip, true);
  if (digits == 0 || i != t.size()) return Whole::NotNumber;
  // A dangling exponent mark ("1e", "1e+") leaves i short of the end above.
  if (num.toDouble(out) == NumberText::Result::Overflow) return Whole::Overflow;
  if (negative) out = -out;
  return Whole::Ok;
}

// ---- number formatting ---------------------------------------------------

// A non-negative decimal number 0.d1d2d3... x 10^point; len == 0 is zero.
struct Decimal {
  // Example: 123.45 is stored as digits "12345" with point 3, and 0.005 as "5" with point -2.
  // Holding 32 digits covers the 20 digits of a quint64 and the 17 of a shortest double.
  char digits[32];
  int len = 0;
  int point = 0;

  void stripTrailingZeros() {
    while (len > 0 && digits[len - 1] == '0') --len;
  }

  // The decimal value of a double/float at `significant` digits, which is
  // what the runtime rounds from: 0.35f is 0.35 here, not 0.3499999...
  static Decimal of(double magnitude, int significant) {
    if (magnitude == 0) return Decimal();
    char buf[48];
    // Scientific notation with significant - 1 decimals: 1234.5 at 15 significant digits becomes
    // "1.23450000000000e+03", which parse turns into "12345" with point 4.
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, significant - 1);
    return parse(buf, r.ptr);
  }

  // From the converter's "d.ddde+XX" text of a positive number.
  static Decimal parse(const char* p, const char* end) {
    Decimal d;
    for (; p < end && *p != 'e'; ++p)
      if (*p != '.') d.digits[d.len++] = *p;
    int exp = 0;
    // A leading '+' is skipped first because from_chars does not accept it. A '-' is read as part
    // of the exponent.
    std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, end, exp);
    d.point = exp + 1;
    d.stripTrailingZeros();
    return d;
  }

  // Example: 1200 is stored as "12" with point 4. The accessors below supply the trailing zeros.
  static Decimal of(quint64 magnitude) {
    Decimal d;
    if (magnitude == 0) return d;
    const auto r = std::to_chars(d.digits, d.digits + sizeof d.digits, magnitude);
    d.len = static_cast<int>(r.ptr - d.digits);
    d.point = d.len;
    d.stripTrailingZeros();
    return d;
  }

  // Half away from zero at `decimals` places after the point.
  void round(int decimals) {
    const int keep = point + decimals;
    if (keep >= len) return;
    // A negative keep means the value is below half a unit of the last place: 0.004 at one decimal
    // has point -2 and keep -1, so it becomes zero. With keep 0, a digit of 5 or more carries into
    // a new leading "1", so 0.5 at 0 decimals becomes 1.
    if (keep < 0) {
      len = 0;
      return;
    }
    const bool up = digits[keep] >= '5';
    len = keep;
    if (!up) return;
    int k = len - 1;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k >= 0) {
      ++digits[k];
      return;
    }
    std::memmove(digits + 1, digits, static_cast<size_t>(len));
    digits[0] = '1';
    ++len;
    ++point;
  }

  int wholeLength() const { return point > 0 ? point : 0; }
  // Positions past the stored digits read as '0', which restores the trailing zeros that
  // stripTrailingZeros removed.
  char wholeDigit(int i) const { return i < len ? digits[i] : '0'; }
  char fractionDigit(int i) const {
    const int k = point + i;
    return (k >= 0 && k < len) ? digits[k] : '0';
  }
};

enum class Tok : char { Zero, Hash, Point, Comma, Percent, Literal };
struct Token {
  Tok kind;
  QStringView text;  // literal text
};
using Tokens = QVarLengthArray<Token, 24>;

// Splits a pattern at ';' into at most three sections, honouring quotes and
// backslash escapes.
int splitSections(QStringView pattern, QStringView (&sections)[3]) {
  int count = 0;
  qsizetype start = 0;
  bool quoted = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i].unicode();
    if (c == u'"')
      quoted = !quoted;
    else if (c == u'\\' && !quoted)
      ++i;
    else if (c == u';' && !quoted && count < 2) {
      sections[count++] = pattern.sliced(start, i - start);
      start = i + 1;
    }
  }
  sections[count++] = pattern.sliced(std::min(start, pattern.size()));
  return count;
}

// Example: "#,##0.00" becomes Hash Comma Hash Hash Zero Point Zero Zero. A trailing lone backslash
// is dropped, and an unclosed quote runs to the end.
Tokens tokenizeNumber(QStringView s) {
  Tokens out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    switch (c) {
      case u'0': out.append({Tok::Zero, {}}); break;
      case u'#': out.append({Tok::Hash, {}}); break;
      case u'.': out.append({Tok::Point, {}}); break;
      case u',': out.append({Tok::Comma, {}}); break;
      case u'%': out.append({Tok::Percent, {}}); break;
      case u'\\':
        if (i + 1 < s.size()) out.append({Tok::Literal, s.sliced(++i, 1)});
        break;
      case u'"': {
        const qsizetype end = s.indexOf(u'"', i + 1);
        const qsizetype stop = end < 0 ? s.size() : end;
        out.append({Tok::Literal, s.sliced(i + 1, stop - i - 1)});
        i = stop;
        break;
      }
      default: out.append({Tok::Literal, s.sliced(i, 1)});
    }
  }
  return out;
}

bool isPlaceholder(const Token& t) { return t.kind == Tok::Zero || t.kind == Tok::Hash; }

struct Layout {
  qsizetype pointAt;   // index of the decimal point token, or tokens.size()
  int wholeSlots = 0;  // digit placeholders before the point
  int firstZero = -1;  // index among them of the first "0"
  int fractionSlots = 0;
  int percents = 0;
  bool grouping = false;  // a "," between digit placeholders of the whole part
};

// Only the first point token splits the pattern. Grouping needs a comma that has a whole
// placeholder on both sides: "#,##0" groups, while "0," does not.
Layout layoutOf(const Tokens& t) {
  Layout l;
  l.pointAt = t.size();
  for (qsizetype i = 0; i < t.size(); ++i)
    if (t[i].kind == Tok::Point) {
      l.pointAt = i;
      break;
    }
  bool placeholderBefore = false;
  bool pendingComma = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const Token& k = t[i];
    if (k.kind == Tok::Percent) ++l.percents;
    if (i > l.pointAt) {
      if (isPlaceholder(k)) ++l.fractionSlots;
      continue;
    }
    if (isPlaceholder(k)) {
      if (k.kind == Tok::Zero && l.firstZero < 0) l.firstZero = l.wholeSlots;
      ++l.wholeSlots;
      if (pendingComma) l.grouping = true;
      placeholderBefore = true;
    } else if (k.kind == Tok::Comma && placeholderBefore) {
      pendingComma = true;
    }
  }
  return l;
}

// Commas are placed every three digits, counted from the right, and minDigits pads with zeros on
// the left. Example: 1234567 gives "1,234,567". Zero with minDigits 1 gives "0", and with
// minDigits 0 gives nothing.
void appendGrouped(QString& out, const Decimal& d, int minDigits) {
  const int len = std::max(d.wholeLength(), minDigits);
  const int pad = len - d.wholeLength();
  for (int i = 0; i < len; ++i) {
    if (i > 0 && (len - i) % 3 == 0) out.append(u',');
    out.append(QChar(i < pad ? '0' : d.wholeDigit(i - pad)));
  }
}

// Digits of the whole part fill the placeholders from the right; digits left
// over go with the leftmost placeholder.
void appendWholeSlot(QString& out, const Decimal& d, const Layout& l, int slot, bool zero) {
  const int len = d.wholeLength();
  if (slot == 0)
    for (int i = 0; i < len - l.wholeSlots; ++i) out.append(QChar(d.wholeDigit(i)));
  const int fromRight = l.wholeSlots - 1 - slot;
  if (fromRight < len)
    out.append(QChar(d.wholeDigit(len - 1 - fromRight)));
  else if (zero)
    out.append(u'0');
}

// Trailing "#" places after the point drop trailing zeros.
int shownFractionDigits(const Tokens& t, const Layout& l, const Decimal& d) {
  QVarLengthArray<bool, 16> hash;
  for (qsizetype i = l.pointAt + 1; i < t.size(); ++i)
    if (isPlaceholder(t[i])) hash.append(t[i].kind == Tok::Hash);
  int shown = l.fractionSlots;
  while (shown > 0 && hash[shown - 1] && d.fractionDigit(shown - 1) == '0') --shown;
  return shown;
}

QString renderNumber(const Tokens& t, Decimal d) {
  const Layout l = layoutOf(t);
  // Each "%" multiplies the value by 100 by moving the point. Example: 0.125 under "0.0%" becomes
  // 12.5, and renders as "12.5%".
  if (d.len > 0) d.point += 2 * l.percents;
  d.round(l.fractionSlots);
  const int shown = shownFractionDigits(t, l, d);
  QString out;
  out.reserve(t.size() + d.len + 4);
  int wholeSlot = 0, fractionSlot = 0;
  bool groupedDone = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const Token& k = t[i];
    switch (k.kind) {
      case Tok::Literal: out.append(k.text); break;
      case Tok::Percent: out.append(u'%'); break;
      case Tok::Comma: break;
      case Tok::Point:
        if (i != l.pointAt) break;
        // With no whole placeholders, as in ".00", the whole digits are still written before the
        // point so that none are lost. 0.5 gives ".50".
        if (l.wholeSlots == 0)
          for (int j = 0; j < d.wholeLength(); ++j) out.append(QChar(d.wholeDigit(j)));
        out.append(u'.');
        break;
      case Tok::Zero:
      case Tok::Hash:
        if (i > l.pointAt) {
          if (fractionSlot < shown) out.append(QChar(d.fractionDigit(fractionSlot)));
          ++fractionSlot;
        } else if (l.grouping) {
          // The grouped whole part is written once, at the first whole placeholder. The remaining
          // whole placeholders add nothing, and comma tokens never print themselves.
          if (!groupedDone) appendGrouped(out, d, l.firstZero < 0 ? 0 : l.wholeSlots - l.firstZero);
          groupedDone = true;
        } else {
          appendWholeSlot(out, d, l, wholeSlot++, k.kind == Tok::Zero);
        }
        break;
    }
  }
  return out;
}

// Picks the section for the sign of the value: positive;negative;zero. A
// negative value shown by the first section gets a "-" in front.
QString formatDecimal(bool negative, bool zero, const Decimal& d, QStringView pattern) {
  QStringView sections[3];
  const int count = splitSections(pattern, sections);
  // The chosen section renders the unsigned magnitude, so its own literals must show the sign.
  // Example: "0;(0)" with -5 gives "(5)". An empty second section falls back to the first section
  // with a '-' in front.
  if (negative && count >= 2 && !sections[1].isEmpty()) return renderNumber(tokenizeNumber(sections[1]), d);
  if (zero && count >= 3 && !sections[2].isEmpty()) return renderNumber(tokenizeNumber(sections[2]), d);
  QString body = renderNumber(tokenizeNumber(sections[0]), d);
  return negative ? QLatin1Char('-') + body : body;
}

// ---- text of a number ----------------------------------------------------

// Digits written out without exponent for everyday sizes, "1.5E+20" style
// beyond.
QString plainText(bool negative, const Decimal& d) {
  if (d.len == 0) return QStringLiteral("0");
  QString out;
  out.reserve(d.len + 24);
  if (negative) out.append(u'-');
  // The exponent in scientific terms. Example: 1.5e20 has point 21 and exp 20, giving "1.5E+20",
  // and 1e-6 gives "1E-06". The exponent always has at least two digits.
  const int exp = d.point - 1;
  if (exp < -5 || exp >= 15) {
    out.append(QChar(d.digits[0]));
    if (d.len > 1) out.append(u'.');
    for (int i = 1; i < d.len; ++i) out.append(QChar(d.digits[i]));
    out.append(exp < 0 ? u"E-" : u"E+");
    if (std::abs(exp) < 10) out.append(u'0');
    out.append(QString::number(std::abs(exp)));
    return out;
  }
  // Example: 0.00123 has point -2, so it is written as "0." followed by two zeros and then "123".
  if (d.point <= 0) {
    out.append(u"0.");
    for (int i = 0; i < -d.point; ++i) out.append(u'0');
    for (int i = 0; i < d.len; ++i) out.append(QChar(d.digits[i]));
    return out;
  }
  // Example: 1200 ("12", point 4) gives "1200" with no point, because i never reaches 4 inside the
  // loop. 12.5 ("125", point 2) gives "12.5".
  for (int i = 0; i < std::max(d.point, d.len); ++i) {
    if (i == d.point) out.append(u'.');
    out.append(QChar(d.wholeDigit(i)));
  }
  return out;
}

QString nonFinite(double v) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  return v < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
}

// The shortest digits that read back to the same value.
template <class T>
QString shortestText(T v) {
  if (!std::isfinite(v)) return nonFinite(v);
  if (v == 0) return QStringLiteral("0");
  char buf[64];
  // Without a precision, to_chars writes the shortest digits that read back exactly. The float
  // overload of fabs keeps a float as a float, so Str(0.1f) is "0.1".
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  return plainText(v < 0, Decimal::parse(buf, r.ptr));
}

QString formatFloating(double v, int significant, QStringView pattern) {
  if (!std::isfinite(v)) return nonFinite(v);
  const Decimal d = Decimal::of(std::fabs(v), significant);
  // No pattern: the general number form, at the type's significant digits.
  if (pattern.isEmpty()) return plainText(v < 0, d);
  return formatDecimal(v < 0, v == 0, d, pattern);
}

// ---- dates ---------------------------------------------------------------

bool readNumber(QStringView t, qsizetype& i, int minDigits, int maxDigits, int& out) {
  int n = 0;
  out = 0;
  // At most maxDigits digits are read, and the read fails if more digits follow. So a 5-digit year
  // is rejected rather than split.
  while (i < t.size() && n < maxDigits && isDigit(t[i].unicode())) {
    out = out * 10 + (t[i].unicode() - u'0');
    ++i;
    ++n;
  }
  return n >= minDigits && (i >= t.size() || !isDigit(t[i].unicode()));
}

// Indexed by QDate::dayOfWeek() % 7, which maps Qt's 7 (Sunday) to 0 and Monday through Saturday
// to 1–6.
constexpr char16_t kWeekdays[7] = {u'日', u'月', u'火', u'水', u'木', u'金', u'土'};

void appendPadded(QString& out, int v, int width) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (auto n = r.ptr - buf; n < width; ++n) out.append(u'0');
  for (const char* p = buf; p < r.ptr; ++p) out.append(QChar(*p));
}

// Named formats as a Japanese system writes them.
QStringView namedDatePattern(QStringView pattern) {
  // Only these two names are recognized, compared without case. Any other pattern is used as it
  // stands.
  if (pattern.compare(u"Long Time", Qt::CaseInsensitive) == 0) return u"h:nn:ss";
  if (pattern.compare(u"Short Date", Qt::CaseInsensitive) == 0) return u"yyyy/mm/dd";
  return pattern;
}

QString formatDateTime(const QDate& d, const QTime& t, QStringView pattern) {
  pattern = namedDatePattern(pattern);
  QString out;
  out.reserve(pattern.size() + 8);
  // Only the letter tokens listed at the end of the loop clear this flag. A literal such as ':'
  // keeps it, so "h:mm" shows minutes.
  bool afterHour = false;  // "m" right after an hour is minutes
  for (qsizetype i = 0; i < pattern.size();) {
    const char16_t c = pattern[i].unicode();
    if (c == u'\\' && i + 1 < pattern.size()) {
      out.append(pattern[i + 1]);
      i += 2;
      continue;
    }
    if (c == u'"') {
      const qsizetype end = pattern.indexOf(u'"', i + 1);
      const qsizetype stop = end < 0 ? pattern.size() : end;
      out.append(pattern.sliced(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    const char16_t u = upper(c);
    qsizetype run = 1;
    while (i + run < pattern.size() && upper(pattern[i + run].unicode()) == u) ++run;
    switch (u) {
      case u'Y':
        if (run >= 3)
          appendPadded(out, d.year(), 4);
        else if (run == 2)
          appendPadded(out, d.year() % 100, 2);
        else
          appendPadded(out, d.dayOfYear(), 1);
        break;
      case u'M':
        if (afterHour)
          appendPadded(out, t.minute(), run >= 2 ? 2 : 1);
        else
          appendPadded(out, d.month(), run >= 2 ? 2 : 1);
        break;
      case u'D': appendPadded(out, d.day(), run >= 2 ? 2 : 1); break;
      case u'H': appendPadded(out, t.hour(), run >= 2 ? 2 : 1); break;
      case u'N': appendPadded(out, t.minute(), run >= 2 ? 2 : 1); break;
      case u'S': appendPadded(out, t.second(), run >= 2 ? 2 : 1); break;
      case u'A':
        // "a" and "aa" are copied literally. "aaa" writes the weekday character, and "aaaa" adds
        // "曜日" after it.
        if (run < 3) {
          out.append(pattern.sliced(i, run));
          break;
        }
        out.append(QChar(kWeekdays[d.dayOfWeek() % 7]));
        if (run >= 4) out.append(u"曜日");
        break;
      default: out.append(pattern.sliced(i, run)); break;
    }
    if (u == u'H')
      afterHour = true;
    else if (u == u'Y' || u == u'M' || u == u'D' || u == u'N' || u == u'S' || u == u'A')
      afterHour = false;
    i += run;
  }
  return out;
}

// "@" shows a character or a blank, "&" a character or nothing; the text
// fills the places from the right and any excess goes in front.
QString formatText(const QString& text, QStringView pattern) {
  int places = 0;
  for (QChar c : pattern)
    if (c == u'@' || c == u'&') ++places;
  QString out;
  out.reserve(std::max<qsizetype>(pattern.size(), text.size()) + 1);
  const int len = static_cast<int>(text.size());
  int slot = 0;
  for (QChar c : pattern) {
    if (c != u'@' && c != u'&') {
      out.append(c);
      continue;
    }
    if (slot == 0 && len > places) out.append(QStringView(text).first(len - places));
    const int fromRight = places - 1 - slot++;
    if (fromRight < len)
      out.append(text[len - 1 - fromRight]);
    else if (c == u'@')
      out.append(u' ');
  }
  return out;
}

// Any '@' or '&' makes the whole pattern a text pattern, even when it also holds number
// placeholders.
bool isTextPattern(QStringView pattern) { return pattern.contains(u'@') || pattern.contains(u'&'); }

}  // namespace

std::int32_t CLng(double v) {
  // In the default rounding mode, nearbyint rounds ties to even, so 2.5 gives 2 and 3.5 gives 4.
  // NaN fails the range test and raises an overflow.
  const double r = std::nearbyint(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) vberr::raise(vberr::kOverflow);
  return static_cast<std::int32_t>(r);
}

std::int16_t CInt(double v) {
  const double r = std::nearbyint(v);
  if (!(r >= -32768.0 && r <= 32767.0)) vberr::raise(vberr::kOverflow);
  return static_cast<std::int16_t>(r);
}

// Spaces, tabs and newlines are skipped anywhere, and commas are not allowed. So "12 34abc" gives
// 1234, "1,000" gives 1, and text with no number gives 0. A radix overflow is raised here, not
// caught.
double Val(QStringView text) {
  auto skip = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; };
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && skip(text[i].unicode())) ++i;
  if (i >= n) return 0;
  if (text[i] == u'&') {
    double v = 0;
    ++i;
    return scanRadix(text, i, v, skip) ? v : 0;
  }
  bool negative = false;
  if (text[i] == u'+' || text[i] == u'-') negative = text[i++] == u'-';
  NumberText num;
  if (scanDecimal(text, i, num, skip, false) == 0) return 0;
  double v = 0;
  if (num.toDouble(v) == NumberText::Result::Overflow) vberr::raise(vberr::kOverflow);
  return negative ? -v : v;
}

bool IsNumeric(QStringView text) {
  double v;
  return parseWhole(text, v) == Whole::Ok;
}

// Text that is not a number raises a type mismatch. A number too large for a double raises an
// overflow.
double CDbl(QStringView text) {
  double v = 0;
  switch (parseWhole(text, v)) {
    case Whole::Ok: return v;
    case Whole::Overflow: vberr::raise(vberr::kOverflow);
    case Whole::NotNumber: break;
  }
  vberr::raise(vberr::kTypeMismatch);
}

float CSng(QStringView text) {
  const double v = CDbl(text);
  // From 2^128 - 2^103 on, a double rounds to infinity as a float.
  if (std::fabs(v) >= 0x1.ffffffp+127) vberr::raise(vberr::kOverflow);
  return static_cast<float>(v);
}

QString Str(float v) { return shortestText(v); }
QString Str(double v) { return shortestText(v); }

// Accepts a 4-digit year, then a 1–2 digit month and day, joined by the same '/' or '-' both
// times, around trimmed blanks. Dates that QDate rejects, such as a month of 13, give nullopt.
std::optional<QDate> dateFromText(QStringView text) {
  const QStringView t = text.trimmed();
  qsizetype i = 0;
  int y, m, d;
  if (!readNumber(t, i, 4, 4, y) || i >= t.size()) return std::nullopt;
  const QChar sep = t[i++];
  if (sep != u'/' && sep != u'-') return std::nullopt;
  if (!readNumber(t, i, 1, 2, m) || i >= t.size() || t[i++] != sep) return std::nullopt;
  if (!readNumber(t, i, 1, 2, d) || i != t.size()) return std::nullopt;
  const QDate date(y, m, d);
  if (!date.isValid()) return std::nullopt;
  return date;
}

QDate CDate(QStringView text) {
  const auto d = dateFromText(text);
  if (!d) vberr::raise(vberr::kTypeMismatch);
  return *d;
}

// These are the significant digits used to round a double (15) and a float (7) before formatting.
QString Format(double v, QStringView pattern) { return formatFloating(v, 15, pattern); }

QString Format(float v, QStringView pattern) { return formatFloating(v, 7, pattern); }

QString Format(std::int64_t v, QStringView pattern) {
  if (pattern.isEmpty()) return QString::number(v);
  // The magnitude is negated in unsigned arithmetic, so the most negative int64 gets its true
  // magnitude without signed overflow.
  const quint64 magnitude = v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
  return formatDecimal(v < 0, v == 0, Decimal::of(magnitude), pattern);
}

QString Format(const QDate& d, QStringView pattern) { return formatDateTime(d, QTime(0, 0), pattern); }

QString Format(const QDateTime& t, QStringView pattern) { return formatDateTime(t.date(), t.time(), pattern); }

QString Format(const QString& text, QStringView pattern) {
  // Text is tried in order as a text pattern, then as a number, then as a date. If none applies,
  // it is returned unchanged.
  if (isTextPattern(pattern)) return formatText(text, pattern);
  double v = 0;
  if (parseWhole(text, v) == Whole::Ok) return Format(v, pattern);
  if (const auto d = dateFromText(text)) return Format(*d, pattern);
  return text;
}

}  // namespace vb
