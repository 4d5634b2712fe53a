/*
 * Turns the fixed-width text fields of stored races and runners into the model's numbers, dates,
 * surface codes, racecourse codes and race titles. Every code-table lookup goes through a
 * CodeNames object, which keeps each table, position and code it has answered, so repeated lookups
 * during one load reach ZB_function::getCodeName once. result() reads one runner's result from a
 * statement row whose columns, from `first` on, follow resultColumns().
 */
#include "race/RaceFields.h"

#include "app/ZB_function.h"
#include "platform/Vb.h"

namespace RaceFields {

QString CodeNames::operator()(const QString& table, const QString& code, int position) {
  // The key puts the table and position before the code, for example "2003,1,A".
  const QString key = table + QLatin1Char(',') + QString::number(position) + QLatin1Char(',') + code;
  auto it = names_.constFind(key);
  // A miss stores whatever the lookup returns, an empty name too, so a code without a name is also
  // looked up only once.
  if (it == names_.cend()) it = names_.insert(key, ZB_function::getCodeName(table, code, position));
  return *it;
}

std::int32_t number(QStringView text) { return vb::CLng(vb::CDbl(text)); }

QDate raceDay(const QString& year, const QString& monthDay) {
  // Year "2005" and MonthDay "0529" give "2005/05/29": the first two characters of MonthDay are
  // the month, the last two the day.
  return vb::CDate(QString(year + QLatin1Char('/') + monthDay.left(2) + QLatin1Char('/') + monthDay.right(2)));
}

std::int32_t surface(const QString& trackCD, CodeNames& names) {
  // Codes from 50 on count as jump courses whatever the code table says.
  if (number(trackCD) >= 50) return 2;
  const QString kind = names(QStringLiteral("2009"), trackCD, 3);
  return kind.startsWith(QLatin1Char('T')) ? 1 : 0;
}

bool isCentral(const QString& jyoCD) { return vb::IsNumeric(jyoCD) && vb::CDbl(jyoCD) <= 10; }

QString racecourse(const QString& jyoCD, CodeNames& names) {
  if (isCentral(jyoCD)) return jyoCD;
  return names(QStringLiteral("2001"), jyoCD, 3);
}

QString gradeText(const QString& gradeCD, CodeNames& names) {
  const QString name = names(QStringLiteral("2003"), gradeCD, 1);
  // Only these three exact names count; any other grade name gives an empty text.
  if (name == u"G1（平地競走）") return QStringLiteral("GI");
  if (name == u"G2（平地競走）") return QStringLiteral("GII");
  if (name == u"G3（平地競走）") return QStringLiteral("GIII");
  return QString();
}

QString raceTitle(const QString& ryakusyo10, const QString& gradeCD, const QString& jyokenCD5,
                  const QString& gradeFormat, CodeNames& names) {
  // Blanks go before the cut, so the 10 characters are counted without them.
  const QString shortName = ZB_function::delSpace(ryakusyo10).left(10);
  const QString grade = gradeText(gradeCD, names);
  // A graded race shows no condition; " %1" gives "Name GI", "(%1)" gives "Name(GI)".
  if (!grade.isEmpty()) return shortName + gradeFormat.arg(grade);
  const QString condition = names(QStringLiteral("2007"), jyokenCD5, 1);
  if (shortName.isEmpty()) return condition;
  return shortName + QLatin1Char(' ') + condition;
}

QString meetingDay(const QString& kaiji, const QString& jyoCD, const QString& nichiji) {
  return QString::number(number(kaiji)) + QStringLiteral("回") + ZB_function::getJyoName(jyoCD) +
         QString::number(number(nichiji)) + QStringLiteral("日");
}

namespace {

// "1345": 1 minute 34.5 seconds.
float raceTime(const QString& t) {
  // "1345": "1" gives 60, "34" gives 34, "5" gives 0.5, so 94.5 seconds.
  return float(number(t.mid(0, 1)) * 60 + number(t.mid(1, 2)) + number(t.mid(3, 1)) / 10.0);
}

// "345" is 34.5 seconds, "575" 57.5 kg: two digits and a tenth.
float withTenth(const QString& t) { return float(number(t.mid(0, 2)) + number(t.mid(2, 1)) / 10.0); }

}  // namespace

const QStringList& resultColumns() {
  static const QStringList columns = {
      QStringLiteral("Ninki"),         QStringLiteral("KakuteiJyuni"), QStringLiteral("Time"),
      QStringLiteral("TimeDiff"),      QStringLiteral("HaronTimeL3"),  QStringLiteral("BaTaijyu"),
      QStringLiteral("KisyuRyakusyo"), QStringLiteral("Futan"),        QStringLiteral("Bamei1"),
      QStringLiteral("Jyuni1c"),       QStringLiteral("Jyuni2c"),      QStringLiteral("Jyuni3c"),
      QStringLiteral("Jyuni4c")};
  return columns;
}

Result result(const db::Statement& row, int first) {
  const auto text = [&row, first](int i) { return row.text(first + i); };
  Result r;
  r.ninki = number(text(0));
  r.jyuni = number(text(1));
  r.time = raceTime(text(2));
  // The margin is stored in tenths: "5" gives 0.5 seconds.
  r.timeDiff = float(vb::CDbl(text(3)) / 10);
  r.haronL3 = withTenth(text(4));
  // Not yet weighed, or scratched: no weight.
  if (vb::IsNumeric(text(5))) r.baTaijyu = number(text(5));
  r.kisyu = ZB_function::delSpace(text(6));
  r.futan = withTenth(text(7));
  r.aiteBamei = ZB_function::delSpace(text(8));
  // Columns 9 to 12 are Jyuni1c to Jyuni4c and fill corner[1] to corner[4]; corner[0] stays 0.
  for (int c = 1; c <= 4; ++c) r.corner[size_t(c)] = number(text(8 + c));
  return r;
}

}  // namespace RaceFields
