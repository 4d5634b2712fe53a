#include "store/DataDBSetup.h"

#include <QDir>
#include <QFile>

#include "app/AE_iniPara.h"
#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/Profile.h"
#include "store/Layout.h"
#include "store/clsCreateMDB.h"

namespace store {

namespace {

constexpr int kErrPathFileAccess = 75;

// The first time the data service offers: an empty store downloads all from here.
const QString& firstDownloadTime() {
  static const QString time = QStringLiteral("20030401000000");
  return time;
}

const QString& messageTitle() {
  static const QString title = QStringLiteral("Garnoll：データベース");
  return title;
}

void resetLastTime() {
  AE_iniPara::lastTime = firstDownloadTime();
  const QString ini = ZB_function::getAppPath() + QStringLiteral("Moskel.ini");
  if (!profile::writeString(QStringLiteral("Van"), QStringLiteral("LastTime"), firstDownloadTime(), ini)) {
    theApp().errLog(VbError(kErrPathFileAccess, ini + QStringLiteral(" に書き込めません。")));
  }
}

void reportFailure(const QString& what) {
  msgbox::MsgBox(what + QStringLiteral("\n詳しくは trace.log をご覧ください。"), msgbox::vbExclamation, messageTitle());
}

bool removeFile(const QString& path) {
  if (!QFile::exists(path) || QFile::remove(path)) return true;
  theApp().errLog(VbError(kErrPathFileAccess, path + QStringLiteral(" を削除できません。")));
  return false;
}

bool makeDataDBFolder() {
  if (QDir().mkpath(dataDBFolder())) return true;
  theApp().errLog(VbError(kErrPathFileAccess, dataDBFolder() + QStringLiteral(" を作成できません。")));
  return false;
}

bool createWholeStore() {
  if (!removeFile(linkDatabasePath()) || !makeDataDBFolder()) return false;
  clsCreateMDB maker;
  return maker.createMDB();
}

// A creation that stopped part-way, or a table file lost since: the missing
// files are made empty and data.mdb is built anew; the data in the other
// files stays.
bool completeStore(const QStringList& missing) {
  if (!makeDataDBFolder()) return false;
  clsCreateMDB maker;
  bool ok = true;
  for (const QString& entry : missing) ok = maker.createTableFile(entry) && ok;
  return maker.reLinkDB() && ok;
}

void reportNewTables(const QStringList& made) {
  msgbox::MsgBox(
      QStringLiteral("データベースのファイルが見つからなかったため、次のテーブルを空の状態で新しく作成しました。\n\n") +
          made.join(QLatin1Char('\n')),
      msgbox::vbInformation, messageTitle());
}

bool removeDataDBFiles() {
  bool ok = true;
  const QDir folder(dataDBFolder());
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    ok = removeFile(folder.filePath(name)) && ok;
  }
  return ok;
}

bool emptyMeetingTable() {
  const QString path = ZB_function::getAppPath() + QStringLiteral("Kaisai.mdb");
  if (!QFile::exists(path)) return true;
  try {
    db::Connection kaisai;
    kaisai.open(path);
    if (kaisai.tableExists(QStringLiteral("KAISAI"))) {
      kaisai.execute(QStringLiteral("DELETE FROM ") + db::quoteIdent(QStringLiteral("KAISAI")));
    }
    kaisai.close();
    return true;
  } catch (...) {
    theApp().errLog();
    return false;
  }
}

}  // namespace

QStringList missingTableFiles() {
  QStringList missing;
  for (const QString& entry : creationList()) {
    if (!QFile::exists(tableFilePath(entry))) missing << entry;
  }
  return missing;
}

bool createDataDB() {
  const QStringList missing = missingTableFiles();
  if (missing.size() == creationList().size()) {
    const bool ok = createWholeStore();
    resetLastTime();
    if (!ok) reportFailure(QStringLiteral("データベースを作成できませんでした。"));
    return ok;
  }
  if (!missing.isEmpty()) {
    const bool ok = completeStore(missing);
    if (ok) reportNewTables(missing);
    if (!ok) reportFailure(QStringLiteral("データベースの足りないテーブルを作成できませんでした。"));
    return ok;
  }
  if (QFile::exists(linkDatabasePath())) return true;
  clsCreateMDB linker;
  if (linker.reLinkDB()) return true;
  reportFailure(QStringLiteral("data.mdb を作成できませんでした。"));
  return false;
}

bool reinitialiseDataDB() {
  bool removed = removeDataDBFiles();
  removed = removeFile(linkDatabasePath()) && removed;
  const bool meetingsEmptied = emptyMeetingTable();
  // A file that could not be deleted would stop the creation anyway; the
  // next start completes what is missing.
  const bool created = removed && makeDataDBFolder() && clsCreateMDB().createMDB();
  resetLastTime();
  const bool ok = created && meetingsEmptied;
  if (!ok) reportFailure(QStringLiteral("データベースを初期化できませんでした。"));
  return ok;
}

}  // namespace store
