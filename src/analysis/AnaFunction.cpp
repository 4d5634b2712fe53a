/*
 * Implements the condition predicates. Each is-function reads one stored fact of run j of horse h
 * (date, course, surface, distance, going, draw, or the gap to the run before) and compares it
 * with a condition text inside trapped. trapped turns any error into a reported message and false,
 * unless kanriMode is set. Distance texts are built from raceKyori by todaysDistances and kept by
 * distancesOf until the distance changes. Today's course name is kept only while at least one
 * CourseNameOnce is alive, tracked by the courseNameScopes count.
 */
#include "analysis/AnaFunction.h"

#include <QRegularExpression>
#include <initializer_list>
#include <optional>
#include <utility>

#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"

namespace AnaFunction {

using namespace ZA_public;

namespace {

// The messages shown while a ReportErrorsOnce lives.
errtrap::OnceReports messages;

// With kanriMode set the test runs unguarded, so an error reaches the caller. Otherwise any
// exception, a raised platform error or any other, ends as the message and false.
template <class F>
bool trapped(const char16_t* message, F&& test) {
  if (kanriMode) return test();
  try {
    return test();
  } catch (...) {
    const QString text = QString::fromUtf16(message);
    messages.report(text, text);
    return false;
  }
}

// A plain linear comparison, enough for the few codes of each set.
bool oneOf(const QString& c, std::initializer_list<const char16_t*> set) {
  for (const char16_t* s : set)
    if (c == QStringView(s)) return true;
  return false;
}

// Left-handed courses, and the large tracks.
bool isLeft(const QString& c) { return oneOf(c, {u"04", u"05", u"07", u"盛岡", u"浦和", u"船橋", u"川崎"}); }
bool isLarge(const QString& c) { return oneOf(c, {u"04", u"05", u"08", u"09"}); }

// The whole number in front of the first "m"; a type-mismatch error when
// there is none.
qint64 leadingMetres(const QString& text) {
  // Only an optional sign and one to nine digits, with surrounding spaces, may stand before the
  // "m". For example "1800m" gives 1800, while "1,800m" raises a type mismatch that the calling
  // predicate traps.
  static const QRegularExpression whole(QStringLiteral("^\\s*([+-]?\\d{1,9})\\s*$"));
  const qsizetype m = text.indexOf(QLatin1Char('m'));
  // A text without any "m" raises invalid call, not type mismatch.
  if (m < 0) vberr::raise(vberr::kInvalidCall);
  const QRegularExpressionMatch match = whole.match(text.left(m));
  if (!match.hasMatch()) vberr::raise(vberr::kTypeMismatch);
  return match.captured(1).toLongLong();
}

// The texts of today's distance, made once per distance: the aptitudes
// test them against every run of every runner.
const QStringList& distancesOf(qint64 k) {
  // Empty at first, so the first call always builds the texts. After that they are rebuilt only
  // when raceKyori differs from the distance they were made for.
  static std::optional<qint64> madeFor;
  static QStringList texts;
  if (madeFor != k) {
    texts = todaysDistances();
    madeFor = k;
  }
  return texts;
}

bool kyoriMatches(const QString& text, qint64 l) {
  const qint64 k = raceKyori;
  const QStringList& today = distancesOf(k);
  // Today's five texts are tested before the fixed and "<N>m" forms, so with K = 1600 the text
  // "1600m" means exactly 1600, not 1600 to 1699. "1500m～1700m" takes 1500 to 1700, both ends
  // included, and "～1400m" takes only runs below 1400.
  if (text == today[0]) return l == k;
  if (text == today[1]) return k - 100 <= l && l <= k + 100;
  if (text == today[2]) return k - 200 <= l && l <= k + 200;
  if (text == today[3]) return l < k - 200;
  if (text == today[4]) return l > k + 200;
  if (text == QStringLiteral("～1100m")) return l < 1200;
  if (text == QStringLiteral("3000m～")) return l >= 3000;
  // Any other text is read as "<N>m": "1800m" matches 1800 to 1899.
  const qint64 n = leadingMetres(text);
  return n <= l && l < n + 100;
}

bool zyoMatches(const QString& text, const QString& c) {
  if (text == u"右回り") return !isLeft(c);
  if (text == u"左回り") return isLeft(c);
  if (text == u"大回り") return isLarge(c);
  if (text == u"小回り") return !isLarge(c);
  if (text == u"右大回り") return oneOf(c, {u"08", u"09"});
  if (text == u"左大回り") return oneOf(c, {u"04", u"05"});
  if (text == u"右小回り") return !isLeft(c) && !isLarge(c);
  if (text == u"左小回り") return isLeft(c) && !isLarge(c);
  // A course stored as a non-numeric text is counted as 地方.
  if (text == u"地方") return !vb::IsNumeric(c);
  return c == ZB_function::getJyoCode(text);
}

// The number of CourseNameOnce objects alive; a name is kept only while it is above zero.
int courseNameScopes = 0;
// Today's course and its name, while a CourseNameOnce lives.
std::optional<std::pair<QString, QString>> courseNameKept;

}  // namespace

CourseNameOnce::CourseNameOnce() { ++courseNameScopes; }

CourseNameOnce::~CourseNameOnce() {
  // Only the outermost scope's end drops the kept name, so the next walk asks the code table
  // afresh.
  if (--courseNameScopes == 0) courseNameKept.reset();
}

QString todaysCourseName() {
  // A non-numeric raceJyo is already a name; it is returned unchanged and never kept.
  if (!vb::IsNumeric(raceJyo)) return raceJyo;
  // The kept pair is checked against raceJyo, so a different course is looked up again rather than
  // given the old name.
  if (courseNameKept && courseNameKept->first == raceJyo) return courseNameKept->second;
  QString name = ZB_function::getCodeName(QStringLiteral("2001"), raceJyo, 3);
  if (courseNameScopes > 0) courseNameKept.emplace(raceJyo, name);
  return name;
}

QStringList todaysDistances() {
  const qint64 k = raceKyori;
  auto metres = [](qint64 n) { return vb::Format(n, u"#m"); };
  const QString band = QStringLiteral("～");
  return {metres(k), metres(k - 100) + band + metres(k + 100), metres(k - 200) + band + metres(k + 200),
          band + metres(k - 200), metres(k + 200) + band};
}

ReportErrorsOnce::ReportErrorsOnce() { messages.enter(); }

ReportErrorsOnce::~ReportErrorsOnce() { messages.leave(); }

bool isKikan(const std::int32_t& h, const std::int32_t& j, const QString& text) {
  return trapped(u"Error-anaFunction-06", [&] {
    if (text == u"全期間") return true;
    // The comparisons are strict: a run exactly 180 days before race day has d = r - 180 and does
    // not count as 6ヶ月以内.
    const qint64 d = dayNumber(zenDate(h, j));
    const qint64 r = dayNumber(raceDate);
    if (text == u"6ヶ月以内") return d > r - 180;
    if (text == u"1年以内") return d > r - 366;
    if (text == u"1.5年以内") return d > r - 550;
    if (text == u"2年以内") return d > r - 732;
    return false;
  });
}

bool isZyo(const std::int32_t& h, const std::int32_t& j, const QString& text) {
  return trapped(u"Error-anaFunction-01", [&] {
    if (text == u"全場") return true;
    // An empty condition would otherwise match an empty course name or a
    // slot without a run.
    if (text.isEmpty()) return false;
    const QString c = zenJyo(h, j);
    // Today's course name is checked before the class texts, and it matches only runs at raceJyo
    // itself.
    if (text == todaysCourseName()) return c == raceJyo;
    return zyoMatches(text, c);
  });
}

bool isSiba(const std::int32_t& h, const std::int32_t& j, const QString& text) {
  return trapped(u"Error-anaFunction-05", [&] {
    if (text == u"芝+D") return true;
    // A value other than 0 or 1 matches only 芝+D.
    const std::int32_t s = zenSibaDirt(h, j);
    if (text == u"芝") return s == 1;
    if (text == u"D") return s == 0;
    return false;
  });
}

bool isKyori(const std::int32_t& h, const std::int32_t& j, const QString& text) {
  return trapped(u"Error-anaFunction-04", [&] {
    if (text == u"全距離") return true;
    return kyoriMatches(text, zenKyori(h, j));
  });
}

bool isBaba(const std::int32_t& h, const std::int32_t& j, const QString& text) {
  return trapped(u"Error-anaFunction-03", [&] {
    if (text == u"全馬場") return true;
    const std::int32_t b = zenBaba(h, j);
    if (text == u"良") return b == 1;
    if (text == u"稍重") return b == 2;
    if (text == u"重") return b == 3;
    if (text == u"不良") return b == 4;
    if (text == u"良+稍重") return b == 1 || b == 2;
    if (text == u"重+不良") return b == 3 || b == 4;
    return false;
  });
}

bool isWaku(const std::int32_t& h, const std::int32_t& j, const QString& text) {
  return trapped(u"Error-anaFunction-02", [&] {
    if (text == u"全枠") return true;
    // A draw outside 1 to 8, such as 0, matches only 全枠.
    const std::int32_t w = zenWakuban(h, j);
    if (text == u"内枠") return 1 <= w && w <= 3;
    if (text == u"中枠") return 4 <= w && w <= 6;
    if (text == u"外枠") return w == 7 || w == 8;
    return false;
  });
}

bool isKankaku(const std::int32_t& h, const std::int32_t& j, const QString& text) {
  return trapped(u"Error-anaFunction-02", [&] {
    const QDate& day = zenDate(h, j);
    // The last slot has no earlier run to read, whatever the table's size.
    if (day.isNull() || j == maxRunCount) return false;
    const QDate& previous = zenDate(h, j + 1);
    if (previous.isNull()) return false;
    // The gap in days decides the class: 8 is 連闘, 9 falls in 1ヶ月以内, and 184 falls in 6ヶ月以上.
    const qint64 g = dayNumber(day) - dayNumber(previous);
    if (text == u"全間隔") return true;
    if (text == u"連闘") return g <= 8;
    if (text == u"1ヶ月以内") return 8 < g && g <= 31;
    if (text == u"3ヶ月以内") return 31 < g && g <= 92;
    if (text == u"6ヶ月以内") return 92 < g && g <= 183;
    if (text == u"6ヶ月以上") return g > 183;
    return false;
  });
}

}  // namespace AnaFunction
