// Application folder and the database connections of the analysis side.
#include <QCoreApplication>
#include <QDir>

#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "racemodel/ZA_public.h"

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

// The files that failed to open, and the messages of the steps that ended
// for it, while a ReportOpenFailuresOnce lives.
errtrap::OnceReports openFailures;
errtrap::OnceReports stepMessages;

void openOn(db::Connection& conn, const QString& path, const QString& password) {
  conn.commandTimeout = 10;
  conn.open(path, password, db::OpenMode::Existing);
}

// Opens with the trap of the connection procedures: a failure is reported,
// only once per file inside a ReportOpenFailuresOnce, and gives false.
template <class F>
bool trappedOpen(const QString& path, F&& open) {
  if (ZA_public::kanriMode) {
    open();
    return true;
  }
  try {
    open();
    return true;
  } catch (...) {
    openFailures.report(path, kOpenFailed);
    return false;
  }
}

}  // namespace

ReportOpenFailuresOnce::ReportOpenFailuresOnce() {
  openFailures.enter();
  stepMessages.enter();
}

ReportOpenFailuresOnce::~ReportOpenFailuresOnce() {
  openFailures.leave();
  stepMessages.leave();
}

void reportStepWithoutFile(const QString& message) { stepMessages.report(message, message); }

bool openSubConn(const std::int32_t& index, const QString& path, const QString& password) {
  return trappedOpen(path, [&] {
    if (index < 0 || index >= static_cast<std::int32_t>(cnSub.size())) vberr::raise(vberr::kSubscript);
    openOn(cnSub[static_cast<size_t>(index)], path, password);
  });
}

QString trackFilePassword() {
  // Every open of a track information file asks for it, dozens in a race
  // load: Veltrano.ini is read once per application folder, which is once
  // per start.
  static QString folder;
  static QString password;
  if (folder != getAppPath()) {
    password = programSetting(QStringLiteral("Database"), QStringLiteral("TrackFilePassword"));
    folder = getAppPath();
  }
  return password;
}

bool openConn(db::Connection& conn, const QString& path, const QString& password) {
  return trappedOpen(path, [&] { openOn(conn, path, password); });
}

bool openBabaConn(const QString& path) { return openConn(cnBaba, path, trackFilePassword()); }

bool openWholeBabaConn(const QString& path) {
  return trappedOpen(path, [&] {
    openOn(cnBaba, path, trackFilePassword());
    try {
      db::requireIntact(cnBaba);
    } catch (...) {
      cnBaba.close();
      throw;
    }
  });
}

void openDataConn(const QString& path) { openConn(cnData, path, QString()); }

void openKaisaiConn(const QString& path) { openConn(cnKaisai, path, QString()); }

}  // namespace ZB_function
