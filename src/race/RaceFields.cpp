#include "race/RaceFields.h"

#include "app/ZB_function.h"
#include "platform/Vb.h"

namespace RaceFields {

QString CodeNames::operator()(const QString& table, const QString& code, int position) {
  const QString key = table + QLatin1Char(',') + QString::number(position) + QLatin1Char(',') + code;
  auto it = names_.constFind(key);
  if (it == names_.cend()) it = names_.insert(key, ZB_function::getCodeName(table, code, position));
  return *it;
}

std::int32_t number(QStringView text) { return vb::CLng(vb::CDbl(text)); }

QDate raceDay(const QString& year, const QString& monthDay) {
  return vb::CDate(QString(year + QLatin1Char('/') + monthDay.left(2) + QLatin1Char('/') + monthDay.right(2)));
}

std::int32_t surface(const QString& trackCD, CodeNames& names) {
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
  if (name == u"G1（平地競走）") return QStringLiteral("GI");
  if (name == u"G2（平地競走）") return QStringLiteral("GII");
  if (name == u"G3（平地競走）") return QStringLiteral("GIII");
  return QString();
}

QString raceTitle(const QString& ryakusyo10, const QString& gradeCD, const QString& jyokenCD5,
                  const QString& gradeFormat, CodeNames& names) {
  const QString shortName = ZB_function::delSpace(ryakusyo10).left(10);
  const QString grade = gradeText(gradeCD, names);
  if (!grade.isEmpty()) return shortName + gradeFormat.arg(grade);
  const QString condition = names(QStringLiteral("2007"), jyokenCD5, 1);
  if (shortName.isEmpty()) return condition;
  return shortName + QLatin1Char(' ') + condition;
}

}  // namespace RaceFields
