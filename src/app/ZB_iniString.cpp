// The reader of the user settings file (Moskel.ini) and of the other INI files
// of the analysis side.
#include "app/ZB_function.h"
#include "platform/Profile.h"

namespace ZB_function {

QString getIniString(const QString& section, const QString& key, const QString& def, const QString& file) {
  QString value;
  // A 256-byte buffer: a value is cut to 255 bytes, and an empty value counts
  // as missing, so it gives the default.
  if (profile::getString(section, key, def, value, 256, file) == 0) return def;
  qsizetype begin = 0;
  qsizetype end = value.size();
  while (begin < end && value[begin] == u' ') ++begin;
  while (end > begin && value[end - 1] == u' ') --end;
  return value.mid(begin, end - begin);
}

}  // namespace ZB_function
