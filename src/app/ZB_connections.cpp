// Application folder and the database connections of the analysis side.
#include "app/ZB_function.h"

#include "platform/ErrorTrap.h"
#include "platform/Profile.h"
#include "race/ZA_public.h"

#include <QCoreApplication>
#include <QDir>

namespace ZB_function {

QString appPath;
std::array<db::Connection, 6> cnSub;
db::Connection cnBaba;
db::Connection cnData;
db::Connection cnKaisai;

QString getAppPath() {
  if (appPath.isEmpty()) {
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    appPath = dir;
  }
  return appPath;
}

namespace {

const QString kOpenFailed = QStringLiteral("dataファイルが開けません");

void openOn(db::Connection& conn, const QString& path, const QString& password) {
  conn.commandTimeout = 10;
  conn.open(path, password, db::OpenMode::Existing);
}

}  // namespace

bool openSubConn(const std::int32_t& index, const QString& path, const QString& password) {
  return errtrap::run(!ZA_public::kanriMode, kOpenFailed, [&] {
    if (index < 0 || index >= static_cast<std::int32_t>(cnSub.size())) vberr::raise(vberr::kSubscript);
    openOn(cnSub[static_cast<size_t>(index)], path, password);
  });
}

QString trackFilePassword() {
  QString value;
  profile::getString(QStringLiteral("Database"), QStringLiteral("TrackFilePassword"), QString(), value, 256,
                     getAppPath() + QStringLiteral("Veltrano.ini"));
  return value;
}

void openBabaConn(const QString& path) {
  errtrap::run(!ZA_public::kanriMode, kOpenFailed, [&] { openOn(cnBaba, path, trackFilePassword()); });
}

void openDataConn(const QString& path) {
  errtrap::run(!ZA_public::kanriMode, kOpenFailed, [&] { openOn(cnData, path, QString()); });
}

void openKaisaiConn(const QString& path) {
  errtrap::run(!ZA_public::kanriMode, kOpenFailed, [&] { openOn(cnKaisai, path, QString()); });
}

}  // namespace ZB_function
