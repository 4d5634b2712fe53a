#include "app/basReg.h"

#include "app/ZB_function.h"
#include "platform/Profile.h"

namespace basReg {
namespace {

QString rootName(std::uint32_t root) {
  switch (root) {
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    default: return QString();
  }
}

bool fitsOneLine(const QString& text) { return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')); }

}  // namespace

QString storePath() { return ZB_function::getAppPath() + QStringLiteral("Registry.ini"); }

bool setRegString(std::uint32_t root, const QString& subKey, const QString& name, const QString& value) {
  try {
    const QString rootText = rootName(root);
    if (rootText.isEmpty() || !fitsOneLine(subKey) || !fitsOneLine(name) || !fitsOneLine(value)) return false;
    if (name.contains(QLatin1Char('=')) || subKey.contains(QLatin1Char(']'))) return false;
    QString path = subKey;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return profile::writeString(rootText + QLatin1Char('\\') + path, name, value, storePath());
  } catch (...) {
    return false;
  }
}

}  // namespace basReg
