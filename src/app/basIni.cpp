/*
 * Reads and writes single INI keys, turning every exception into the empty text or false so that
 * no caller sees an error.
 */
#include "app/basIni.h"

#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/Profile.h"

namespace basIni {

QString getIniString(const QString& section, const QString& key, const QString& def, const QString& file) {
  try {
    QString value;
    // A count of zero or less gives the empty text, not value.
    if (profile::getString(section, key, def, value, 1024, file) > 0) return value;
    return QString();
  } catch (...) {
    return QString();
  }
}

bool setIniString(const QString& section, const QString& key, const std::optional<QString>& value,
                  const QString& file) {
  try {
    const bool written = profile::writeString(section, key, value, file);
    // The log line is written whether or not the write succeeded. An empty optional is logged as
    // an empty value.
    theApp().Log(QStringLiteral("SetIniData : ") + section + QLatin1Char('.') + key + QLatin1Char('=') +
                 value.value_or(QString()) + QStringLiteral(" : ") + file);
    return written;
  } catch (...) {
    theApp().errLog();
    return false;
  }
}

}  // namespace basIni
