// The import settings of GarnollDB.ini as properties of the services object;
// every read and every write goes to the file.
#include "app/clsApp_settings.h"

#include <QFile>

#include "app/ZB_function.h"
#include "app/basIni.h"
#include "app/basReg.h"
#include "app/clsApp.h"
#include "platform/Cp932.h"
#include "platform/Vb.h"
#include "platform/VbError.h"

namespace clsApp_settings {
namespace {

// The section that holds every key of the properties below except the per-year RAKaiSelCache keys.
const QString kDatabaseInfo = QStringLiteral("DatabaseInfo");
// The default of the last-time keys. The migration compares against this value to tell that
// nothing has been stored yet.
const QString kZeroTime = QStringLiteral("00000000000000");
// The error number that firstLine raises for an empty file.
constexpr int kInputPastEnd = 62;

// `def` applies only to a missing key. A key that is present but empty reads as "", with no
// default.
QString readKey(const QString& key, const QString& def) {
  return basIni::getIniString(kDatabaseInfo, key, def, iniPath());
}

// A std::nullopt value removes the key instead of writing it.
void writeKey(const QString& key, const std::optional<QString>& value) {
  basIni::setIniString(kDatabaseInfo, key, value, iniPath());  // the properties ignore the result
}

// The number at the start of the text, as text: "0000" -> "0", "2005" -> "2005".
QString leadingNumber(const QString& text) { return vb::Str(vb::Val(text)); }

// The readers compare against the exact text "True", so any other stored text, "true" included,
// reads as false.
QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The first line of a text file: up to the first CR or LF.
QString firstLine(const QString& path) {
  // An unopenable file and an empty file both raise errors. A file whose first bytes are a line
  // break gives "" without an error. For example, "ABC\r\nDEF" gives "ABC".
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) vberr::raise(vberr::kFileNotFound);
  const QByteArray bytes = f.readAll();
  if (bytes.isEmpty()) vberr::raise(kInputPastEnd, QStringLiteral("ファイルにこれ以上データがありません。"));
  qsizetype end = 0;
  while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
  return cp932::decode(bytes.left(end));
}

}  // namespace

QString iniPath() { return ZB_function::getAppPath() + QStringLiteral("GarnollDB.ini"); }

QString registryPath(const QString& subKey) { return QStringLiteral("Software\\Garnoll5\\") + subKey; }

// Runs the two files in separate try blocks, so a failure on the first is logged and the second is
// still tried.
void migrateLastTimeFiles(clsApp& app) {
  const QString folder = ZB_function::getAppPath();
  try {
    const QString oldFile = folder + QStringLiteral("Fromtime.dat");
    // The old file is moved only while the setting still holds the default, so a second call after
    // a successful move does nothing.
    if (app.R_JVDLastTime() == kZeroTime && QFile::exists(oldFile)) {
      // The old file goes only once its time is safely in the settings file.
      if (basIni::setIniString(kDatabaseInfo, QStringLiteral("JVDLastTime"), firstLine(oldFile), iniPath()))
        QFile::remove(oldFile);
    }
  } catch (...) {
    app.errLog();
  }
  try {
    const QString weekFile = folder + QStringLiteral("FromtimeThisWeek.dat");
    // This goes through the property, whose write result is not checked. The file is not removed,
    // so only the 14-zero test stops a later call from copying it again.
    if (app.R_JVDLastTimeThisWeek() == kZeroTime && QFile::exists(weekFile))
      app.R_JVDLastTimeThisWeek(firstLine(weekFile));
  } catch (...) {
    app.errLog();
  }
}

}  // namespace clsApp_settings

using clsApp_settings::boolText;
using clsApp_settings::leadingNumber;
using clsApp_settings::readKey;
using clsApp_settings::writeKey;

// A missing key uses the default "0", and a stored "0000" also reads as "0" after the number is
// taken from the front.
QString clsApp::R_DBVersion() const { return leadingNumber(readKey(QStringLiteral("Version"), QStringLiteral("0"))); }
void clsApp::R_DBVersion(const QString& value) { writeKey(QStringLiteral("Version"), value); }

QString clsApp::R_SetupYear() const {
  // A missing key reads as "0", because the default "0000" is reduced to its number.
  return leadingNumber(readKey(QStringLiteral("SetupYear"), QStringLiteral("0000")));
}
void clsApp::R_SetupYear(const QString& value) { writeKey(QStringLiteral("SetupYear"), value); }

// No default and no normalisation: a missing key and an empty value both read as "".
QString clsApp::R_SetupCancelLastTime() const { return readKey(QStringLiteral("SetupCancelLastTime"), QString()); }
void clsApp::R_SetupCancelLastTime(const QString& value) { writeKey(QStringLiteral("SetupCancelLastTime"), value); }

// A missing key reads as 14 zeros, but a key that is present and empty reads as "".
QString clsApp::R_JVDLastTime() const { return readKey(QStringLiteral("JVDLastTime"), clsApp_settings::kZeroTime); }
void clsApp::R_JVDLastTime(const QString& value) { writeKey(QStringLiteral("JVDLastTime"), value); }

QString clsApp::R_JVDLastTimeSLOP() const {
  return readKey(QStringLiteral("JVDLastTimeSLOP"), clsApp_settings::kZeroTime);
}
void clsApp::R_JVDLastTimeSLOP(const QString& value) { writeKey(QStringLiteral("JVDLastTimeSLOP"), value); }

QString clsApp::R_JVDLastTimeBLOD() const {
  return readKey(QStringLiteral("JVDLastTimeBLOD"), clsApp_settings::kZeroTime);
}
void clsApp::R_JVDLastTimeBLOD(const QString& value) { writeKey(QStringLiteral("JVDLastTimeBLOD"), value); }

QString clsApp::R_JVDLastTimeThisWeek() const {
  return readKey(QStringLiteral("JVDLastTimeThisWeek"), clsApp_settings::kZeroTime);
}
void clsApp::R_JVDLastTimeThisWeek(const QString& value) { writeKey(QStringLiteral("JVDLastTimeThisWeek"), value); }

std::int32_t clsApp::R_JVLMode() const {
  // Only the exact text "ThisWeek" gives 1. A missing key, "Usual" or any other text gives 0.
  return readKey(QStringLiteral("Mode"), QStringLiteral("Usual")) == u"ThisWeek" ? 1 : 0;
}
void clsApp::R_JVLMode(std::int32_t value) {
  // Any other number hands no value to the writer, which removes the key.
  std::optional<QString> text;
  if (value == 0) text = QStringLiteral("Usual");
  // For example, a value of 2 leaves text empty, so the key is removed and the next read gives 0.
  if (value == 1) text = QStringLiteral("ThisWeek");
  writeKey(QStringLiteral("Mode"), text);
}

// A missing key counts as true, but a stored empty value reads as "" and therefore as false.
bool clsApp::R_JVLGetSLOP() const { return readKey(QStringLiteral("GetSLOP"), QStringLiteral("True")) == u"True"; }
void clsApp::R_JVLGetSLOP(bool value) { writeKey(QStringLiteral("GetSLOP"), boolText(value)); }

bool clsApp::R_JVLGetBLOD() const { return readKey(QStringLiteral("GetBLOD"), QStringLiteral("True")) == u"True"; }
void clsApp::R_JVLGetBLOD(bool value) { writeKey(QStringLiteral("GetBLOD"), boolText(value)); }

bool clsApp::R_RAKaiSelCacheExist(const QString& strYear) const {
  // Each year has its own key in the RAKaiSelCache section, and a missing key reads as false.
  return basIni::getIniString(QStringLiteral("RAKaiSelCache"), strYear, QStringLiteral("False"),
                              clsApp_settings::iniPath()) == u"True";
}
void clsApp::R_RAKaiSelCacheExist(const QString& strYear, bool value) {
  // The write result is ignored.
  basIni::setIniString(QStringLiteral("RAKaiSelCache"), strYear, boolText(value), clsApp_settings::iniPath());
}

QString clsApp::R_RTDates() const { return readKey(QStringLiteral("RTDates"), QString()); }
void clsApp::R_RTDates(const QString& value) { writeKey(QStringLiteral("RTDates"), value); }

bool clsApp::setRegString(const QString& subKey, const QString& name, const QString& value) {
  try {
    // The value goes to HKEY_CURRENT_USER\Software\Garnoll5\<subKey> in Registry.ini. A thrown
    // error is logged and gives false.
    return basReg::setRegString(basReg::HKEY_CURRENT_USER, clsApp_settings::registryPath(subKey), name, value);
  } catch (...) {
    errLog();
    return false;
  }
}

void clsApp::migrateLastTimeFiles() { clsApp_settings::migrateLastTimeFiles(*this); }
