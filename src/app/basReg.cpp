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

// The section of a key: the root's name, "\", the key path with "\" between
// its parts.
QString sectionOf(const QString& rootText, const QString& subKey) {
  QString path = subKey;
  path.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return rootText + QLatin1Char('\\') + path;
}

// What the reader gives for a value that is not there: no value can hold a
// line break, so no stored value reads like this.
const QString kMissing = QStringLiteral("\n\x01");

}  // namespace

QString storePath() { return ZB_function::getAppPath() + QStringLiteral("Registry.ini"); }

bool setRegString(std::uint32_t root, const QString& subKey, const QString& name, const QString& value) {
  try {
    const QString rootText = rootName(root);
    if (rootText.isEmpty() || !fitsOneLine(subKey) || !fitsOneLine(name) || !fitsOneLine(value)) return false;
    if (name.contains(QLatin1Char('=')) || subKey.contains(QLatin1Char(']'))) return false;
    return profile::writeString(sectionOf(rootText, subKey), name, value, storePath());
  } catch (...) {
    return false;
  }
}

bool GetKeyValue(std::uint32_t root, const QString& subKey, const QString& name, QString& value) {
  value.clear();
  try {
    const QString rootText = rootName(root);
    if (rootText.isEmpty() || name.isEmpty()) return false;
    QString read;
    // The buffer of the platform's reader: 1024 characters.
    profile::getString(sectionOf(rootText, subKey), name, kMissing, read, 1024, storePath());
    if (read == kMissing) return false;
    value = read;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace basReg
