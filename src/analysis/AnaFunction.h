#pragma once
// The condition predicates: does run j of horse h satisfy a condition text?
// The texts are at once what the selectors show and what these functions
// understand, so the two vocabularies must stay identical to the character.
// An unknown text, the empty one included, gives false. Each predicate traps
// its own errors (outside maker mode), shows its message and gives false.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace AnaFunction {

// While one lives (a table build, a graph drawing), each predicate message is
// shown the first time only: a condition text that cannot be read fails for
// every run tested, and one bad text is one fault, not hundreds of boxes. The
// runs it fails for simply do not count. Scopes may nest; the messages shown
// are forgotten when the outermost one ends.
class ReportErrorsOnce {
 public:
  ReportErrorsOnce();
  ~ReportErrorsOnce();
  ReportErrorsOnce(const ReportErrorsOnce&) = delete;
  ReportErrorsOnce& operator=(const ReportErrorsOnce&) = delete;
};

// --- Texts that depend on today's race -------------------------------------

// Today's racecourse as the racecourse texts name it: the short name of a
// central course from the code table, a course stored by name unchanged.
QString todaysCourseName();
// While one lives (a walk over one horse's runs), todaysCourseName() asks the
// code table once, not for every run that the racecourse condition tests:
// neither today's course nor the table changes during the walk.
class CourseNameOnce {
 public:
  CourseNameOnce();
  ~CourseNameOnce();
  CourseNameOnce(const CourseNameOnce&) = delete;
  CourseNameOnce& operator=(const CourseNameOnce&) = delete;
};
// Today's distance K and the bands around it: "Km", "K-100m～K+100m",
// "K-200m～K+200m", "～K-200m", "K+200m～" ("1600m", "1500m～1700m", ...).
QStringList todaysDistances();

// --- The predicates -----------------------------------------------------------

// Period: "全期間", "6ヶ月以内", "1年以内", "1.5年以内", "2年以内".
bool isKikan(const std::int32_t& h, const std::int32_t& j, const QString& text);
// Racecourse: "全場", today's course name, the direction and track-size
// classes, "地方", or a central racecourse name.
bool isZyo(const std::int32_t& h, const std::int32_t& j, const QString& text);
// Surface: "芝+D", "芝", "D".
bool isSiba(const std::int32_t& h, const std::int32_t& j, const QString& text);
// Distance: "全距離", today's distance and bands around it, "～1100m",
// "3000m～", or "<N>m" for N..N+99 metres.
bool isKyori(const std::int32_t& h, const std::int32_t& j, const QString& text);
// Going: "全馬場", "良", "稍重", "重", "不良", "良+稍重", "重+不良".
bool isBaba(const std::int32_t& h, const std::int32_t& j, const QString& text);
// Draw: "全枠", "内枠", "中枠", "外枠".
bool isWaku(const std::int32_t& h, const std::int32_t& j, const QString& text);
// Rest interval before the run: "全間隔", "連闘", "1ヶ月以内", "3ヶ月以内",
// "6ヶ月以内", "6ヶ月以上". False for a run without an earlier one.
bool isKankaku(const std::int32_t& h, const std::int32_t& j, const QString& text);

}  // namespace AnaFunction
