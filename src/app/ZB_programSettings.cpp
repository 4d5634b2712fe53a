// Settings that ship with the program in Veltrano.ini.
#include "app/ZB_function.h"
#include "platform/Profile.h"
#include "platform/Vb.h"

namespace ZB_function {

QString programSetting(const QString& section, const QString& key) {
  QString value;
  profile::getString(section, key, QString(), value, 1024, getAppPath() + QStringLiteral("Veltrano.ini"));
  return value;
}

QString webRaceSite() { return programSetting(QStringLiteral("Web"), QStringLiteral("RaceCardSite")); }

QString webUmaSite() { return programSetting(QStringLiteral("Web"), QStringLiteral("HorsePageSite")); }

double webPageTimeout() {
  constexpr double kDefault = 30;
  const QString text = programSetting(QStringLiteral("Web"), QStringLiteral("PageTimeout"));
  if (!vb::IsNumeric(text)) return kDefault;
  const double seconds = vb::Val(text);
  return seconds > 0 ? seconds : kDefault;
}

QString narDataFile() {
  QString folder = programSetting(QStringLiteral("Maker"), QStringLiteral("ProjectFolder"));
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  // The folder lies on the drive of the application folder: below the root
  // of the file system here, unless it names its own place.
  if (!folder.startsWith(QLatin1Char('/'))) folder = getAppPath().left(1) + folder;
  return folder + QStringLiteral("NAR_data.mdb");
}

}  // namespace ZB_function
