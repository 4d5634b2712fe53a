#pragma once
// Reading the stored race and runner fields: whole numbers, race days,
// surfaces, racecourses and grades, as the loader and the picker read them.
// The store keeps every field as the fixed-width text of its record.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>

#include "platform/Db.h"

namespace RaceFields {

// Names from the code table, each looked up once for the life of the object:
// a load meets the same grades, conditions and tracks again and again, and a
// lookup checks the table's file every time.
class CodeNames {
 public:
  QString operator()(const QString& table, const QString& code, int position);

 private:
  QHash<QString, QString> names_;
};

// The whole text as a whole number (blanks around allowed); VbError 13 when
// it is no number.
std::int32_t number(QStringView text);

// The day of Year "2005" and MonthDay "0529"; VbError 13 when it is no date.
QDate raceDay(const QString& year, const QString& monthDay);

// Surface of a track code: 2 (jump) from code 50 on; otherwise the track's
// kind in code table 2009 (name 3): "Turf" 1, anything else 0. VbError 13
// for a code that is no number.
std::int32_t surface(const QString& trackCD, CodeNames& names);

// One of the ten central racecourses: a code that is a number of 10 or less
// ("01".."10"). Any other code, a name or blanks among them, is not.
bool isCentral(const QString& jyoCD);

// The racecourse as the model keeps it: the code itself for the ten central
// racecourses ("01".."10"), the short name (code table 2001, name 3) for any
// other code.
QString racecourse(const QString& jyoCD, CodeNames& names);

// A meeting day as the web pages and the meeting calendar head it: "3回東京8日"
// for Kaiji "03", JyoCD "05" and Nichiji "08". VbError 13 when the meeting
// or the day is no number.
QString meetingDay(const QString& kaiji, const QString& jyoCD, const QString& nichiji);

// "GI", "GII" or "GIII" for the three grades of flat races, else "".
QString gradeText(const QString& gradeCD, CodeNames& names);

// The race name the views show: the short name without blanks, cut to 10
// characters, then the grade in `gradeFormat` ("%1" the grade text) or else a
// blank and the condition name; the condition name alone without a short
// name.
QString raceTitle(const QString& ryakusyo10, const QString& gradeCD, const QString& jyokenCD5,
                  const QString& gradeFormat, CodeNames& names);

// A runner's result as UMA_RACE_B keeps it, in the model's units: times,
// margin, last 3 furlongs and weight carried in seconds and kilograms
// (single precision), the jockey and the rival without blanks.
struct Result {
  std::int32_t ninki = 0, jyuni = 0;
  float time = 0, timeDiff = 0, haronL3 = 0, futan = 0;
  std::int32_t baTaijyu = 0;  // 0 when the horse was not weighed (scratched, not yet run)
  QString kisyu, aiteBamei;
  std::array<std::int32_t, 5> corner{};  // corners 1..4
};

// The columns of UMA_RACE_B that result() reads, in its order.
const QStringList& resultColumns();
// The result from a row whose columns `first`, `first` + 1 ... are
// resultColumns(). VbError 13 for a field that is no number.
Result result(const db::Statement& row, int first = 0);

}  // namespace RaceFields
