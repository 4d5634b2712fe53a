#include "store/DataDBSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/AE_iniPara.h"
#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/Db.h"
#include "platform/ErrorTrap.h"
#include "platform/MsgBox.h"
#include "store/Layout.h"
#include "store/clsCreateMDB.h"

namespace store {

namespace {

constexpr int kErrPathFileAccess = 75;

const QString& messageTitle() {
  static const QString title = QStringLiteral("Garnoll：データベース");
  return title;
}

void resetLastTime() {
  if (!AE_iniPara::writeLastTime(AE_iniPara::firstDownloadTime())) {
    const QString ini = ZB_function::getAppPath() + QStringLiteral("Moskel.ini");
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

// A journal left beside a database file that goes would be played back into
// the next file of that name, so the two go together.
bool removeDatabaseFile(const QString& path) {
  const bool journal = removeFile(journalPath(path));
  return removeFile(path) && journal;
}

bool makeDataDBFolder() {
  if (QDir().mkpath(dataDBFolder())) return true;
  theApp().errLog(VbError(kErrPathFileAccess, dataDBFolder() + QStringLiteral(" を作成できません。")));
  return false;
}

// Work files of a creation or a compaction that a crash cut short: never a
// finished file (a compaction keeps its source until one rename replaces it).
void removeWorkFiles() {
  removeDatabaseFile(workPath(linkDatabasePath()));
  for (const QString& entry : creationList()) removeDatabaseFile(workPath(tableFilePath(entry)));
  for (const QString& name : QDir(dataDBFolder()).entryList(QDir::Files))
    if (isCompactionWorkFile(name)) removeFile(dataDBFolder() + name);
}

bool startsLikeADatabase(const QString& path, bool& readable) {
  static const QByteArray kMagic("SQLite format 3\0", 16);
  QFile file(path);
  readable = file.open(QIODevice::ReadOnly);
  return readable && file.read(kMagic.size()) == kMagic;
}

QStringList tablesIn(const QString& path) {
  db::Connection conn;
  conn.open(path);
  db::CloseOnExit closing(conn);
  return conn.tableNames();
}

// --- Repairs at start-up --------------------------------------------------------------

struct Survey {
  QStringList notPresent;  // in creation order
  QStringList empty;
  QStringList damaged;
  QStringList unreadable;
};

Survey surveyTableFiles() {
  Survey survey;
  for (const QString& entry : creationList()) {
    const TableFileState state = tableFileState(entry);
    if (state != TableFileState::Present && state != TableFileState::Unreadable) survey.notPresent << entry;
    if (state == TableFileState::Empty) survey.empty << entry;
    if (state == TableFileState::Damaged) survey.damaged << entry;
    if (state == TableFileState::Unreadable) survey.unreadable << entry;
  }
  return survey;
}

// "subRACE.mdb.damaged", or with a number when an earlier one is there.
QString asideName(const QString& path) {
  QString aside = path + QStringLiteral(".damaged");
  for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(journalPath(aside)); ++n)
    aside = path + QStringLiteral(".damaged") + QString::number(n);
  return aside;
}

bool keepAside(const QString& entry, QStringList& keptAside) {
  const QString path = tableFilePath(entry);
  const QString aside = asideName(path);
  if (!QFile::rename(path, aside)) {
    theApp().errLog(VbError(kErrPathFileAccess, path + QStringLiteral(" を移せません。")));
    return false;
  }
  if (QFileInfo::exists(journalPath(path))) QFile::rename(journalPath(path), journalPath(aside));
  theApp().Log(path + QStringLiteral(" にテーブル ") + tableOfEntry(entry) + QStringLiteral(" が入っていないため ") +
               aside + QStringLiteral(" に移しました。"));
  keptAside << QStringLiteral("dataDB/") + QFileInfo(aside).fileName();
  return true;
}

// Clears the names of the table files that do not hold their table: an
// empty one holds nothing and goes; a damaged one may still be of use to
// someone and is kept under another name.
bool clearTableNames(const Survey& survey, QStringList& keptAside) {
  bool ok = true;
  for (const QString& entry : survey.empty) ok = removeDatabaseFile(tableFilePath(entry)) && ok;
  for (const QString& entry : survey.damaged) ok = keepAside(entry, keptAside) && ok;
  return ok;
}

// The old data.mdb has gone already (see createDataDB).
bool createWholeStore() {
  resetLastTime();
  if (!makeDataDBFolder()) return false;
  clsCreateMDB maker;
  return maker.createMDB();
}

// A creation that stopped part-way, or a table file lost since: the missing
// files are made empty and data.mdb is built anew; the data in the other
// files stays.
bool completeStore(const QStringList& missing) {
  resetLastTime();
  if (!makeDataDBFolder()) return false;
  clsCreateMDB maker;
  bool ok = true;
  for (const QString& entry : missing) ok = maker.createTableFile(entry) && ok;
  return maker.reLinkDB() && ok;
}

void reportRepair(const QStringList& made, const QStringList& keptAside) {
  QString text =
      made.size() == creationList().size()
          ? QStringLiteral("データベースのファイルが壊れていたため、データベースを空の状態で新しく作成しました。")
          : QStringLiteral(
                "データベースのファイルがないか、テーブルが入っていなかったため、次のテーブルを空の状態で"
                "新しく作成しました。\n\n") +
                made.join(QLatin1Char('\n'));
  if (!keptAside.isEmpty()) {
    text += QStringLiteral("\n\n壊れていたファイルは次の名前で残してあります。\n") + keptAside.join(QLatin1Char('\n'));
  }
  text += QStringLiteral("\n\n次回のデータ更新では、すべてのデータを最初から取り直します。");
  msgbox::MsgBox(text, msgbox::vbInformation, messageTitle());
}

void reportUnreadable(const QStringList& entries) {
  QStringList paths;
  for (const QString& entry : entries) paths << tableFilePath(entry);
  reportFailure(
      QStringLiteral("次のテーブルのファイルを開けないため、データベースを確かめられませんでした。ほかのプログラムが"
                     "使っていないこと、読み書きできることを確かめてから、起動し直してください。\n\n") +
      paths.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

bool relinkQuietly() {
  if (linkDatabaseComplete()) return true;
  clsCreateMDB linker;
  if (linker.reLinkDB()) return true;
  reportFailure(QStringLiteral("data.mdb を作成できませんでした。"));
  return false;
}

// --- Re-initialisation ------------------------------------------------------------------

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

TableFileState tableFileState(const QString& entry) {
  const QString path = tableFilePath(entry);
  const QFileInfo info(path);
  if (!info.exists()) return TableFileState::Missing;
  if (!info.isFile()) return TableFileState::Unreadable;
  if (info.size() == 0) return TableFileState::Empty;
  bool readable = false;
  if (!startsLikeADatabase(path, readable)) return readable ? TableFileState::Damaged : TableFileState::Unreadable;
  QStringList tables;
  try {
    tables = tablesIn(path);
  } catch (...) {
    // Locked, or a database whose first page is broken: nothing is decided
    // about a file that may hold data.
    theApp().errLog();
    return TableFileState::Unreadable;
  }
  if (tables.contains(tableOfEntry(entry), Qt::CaseInsensitive)) return TableFileState::Present;
  return tables.isEmpty() ? TableFileState::Empty : TableFileState::Damaged;
}

QStringList missingTableFiles() {
  QStringList missing;
  for (const QString& entry : creationList()) {
    if (tableFileState(entry) != TableFileState::Present) missing << entry;
  }
  return missing;
}

bool linkDatabaseComplete() {
  if (!QFileInfo(linkDatabasePath()).isFile()) return false;
  try {
    db::Connection conn;
    conn.open(linkDatabasePath());
    db::CloseOnExit closing(conn);
    const QList<db::Link> links = conn.links();
    if (links.size() != creationList().size()) return false;
    const QDir appFolder(ZB_function::getAppPath());
    for (qsizetype i = 0; i < links.size(); ++i) {
      const QString& entry = creationList().at(i);
      const QString file = QString(links[i].database).replace(QLatin1Char('\\'), QLatin1Char('/'));
      if (links[i].name.compare(entry, Qt::CaseInsensitive) != 0) return false;
      if (links[i].foreignName.compare(tableOfEntry(entry), Qt::CaseInsensitive) != 0) return false;
      if (QDir::cleanPath(appFolder.absoluteFilePath(file)) != QDir::cleanPath(tableFilePath(entry))) return false;
    }
    return true;
  } catch (...) {
    return false;  // not a database: it is rebuilt
  }
}

bool createDataDB() {
  removeWorkFiles();
  const Survey survey = surveyTableFiles();
  if (!survey.unreadable.isEmpty()) {
    reportUnreadable(survey.unreadable);
    return false;
  }
  QStringList keptAside;
  if (!clearTableNames(survey, keptAside)) {
    reportFailure(QStringLiteral("テーブルの入っていないデータベースのファイルを片付けられませんでした。"));
    return false;
  }
  if (survey.notPresent.isEmpty()) return relinkQuietly();

  const bool whole = survey.notPresent.size() == creationList().size();
  // A link database left from an older store goes first; when it cannot,
  // nothing is made and the download time stays, so that the next start
  // tries again.
  if (whole && !removeDatabaseFile(linkDatabasePath())) {
    errtrap::reportTrapped(QStringLiteral("Error-AA_main-4"));
    return false;
  }
  const bool ok = whole ? createWholeStore() : completeStore(survey.notPresent);
  if (!ok) {
    reportFailure(whole ? QStringLiteral("データベースを作成できませんでした。")
                        : QStringLiteral("データベースの足りないテーブルを作成できませんでした。"));
    return false;
  }
  // A first start is silent; a store that lost data says so.
  if (!whole || !keptAside.isEmpty()) reportRepair(survey.notPresent, keptAside);
  return true;
}

bool reinitialiseDataDB() {
  resetLastTime();
  bool removed = removeDataDBFiles();
  removed = removeDatabaseFile(linkDatabasePath()) && removed;
  const bool meetingsEmptied = emptyMeetingTable();
  // A file that could not be deleted would stop the creation anyway; the
  // next start completes what is missing.
  const bool created = removed && makeDataDBFolder() && clsCreateMDB().createMDB();
  const bool ok = created && meetingsEmptied;
  if (!ok) reportFailure(QStringLiteral("データベースを初期化できませんでした。"));
  return ok;
}

}  // namespace store
