#include "store/DataDBSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/AE_iniPara.h"
#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/Db.h"
#include "platform/ErrorTrap.h"
#include "platform/KeptConnection.h"
#include "platform/MsgBox.h"
#include "store/Layout.h"
#include "store/clsCreateMDB.h"

namespace store {

namespace {

const QString& messageTitle() {
  static const QString title = QStringLiteral("Garnoll：データベース");
  return title;
}

void resetLastTime() {
  if (!AE_iniPara::writeLastTime(AE_iniPara::firstDownloadTime())) {
    const QString ini = ZB_function::getAppPath() + QStringLiteral("Moskel.ini");
    theApp().errLog(VbError(vberr::kPathFileAccess, ini + QStringLiteral(" に書き込めません。")));
  }
}

void reportFailure(const QString& what) {
  msgbox::MsgBox(what + QStringLiteral("\n詳しくは trace.log をご覧ください。"), msgbox::vbExclamation, messageTitle());
}

bool removeFile(const QString& path) {
  if (!QFile::exists(path) || QFile::remove(path)) return true;
  theApp().errLog(VbError(vberr::kPathFileAccess, path + QStringLiteral(" を削除できません。")));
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
  theApp().errLog(VbError(vberr::kPathFileAccess, dataDBFolder() + QStringLiteral(" を作成できません。")));
  return false;
}

// Work files of a creation, a compaction or a maintenance run that a crash
// cut short: never a finished file (a rebuild keeps its source until one
// rename replaces it).
void removeWorkFiles() {
  removeDatabaseFile(workPath(linkDatabasePath()));
  for (const QString& entry : creationList()) removeDatabaseFile(workPath(tableFilePath(entry)));
  for (const QString& name : QDir(dataDBFolder()).entryList(QDir::Files))
    if (isCompactionWorkFile(name)) removeFile(dataDBFolder() + name);
  const QDir app(ZB_function::getAppPath());
  for (const QString& name : app.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (isMaintenanceWorkFolder(name)) QDir(app.filePath(name)).removeRecursively();
}

// A super-journal that a commit over several files left when the program was
// killed before their journals went live: once the cold journals have gone,
// no journal names it any more, and nothing else ever removes it. One that a
// journal still beside its file names decides that journal's rollback and
// stays.
void removeOrphanSuperJournals() {
  const QDir folder(dataDBFolder());
  for (const QString& name : folder.entryList({QStringLiteral("sub*.mdb-mj*")}, QDir::Files | QDir::Hidden)) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> journals = file.readAll().split('\0');
    file.close();
    const bool named = std::any_of(journals.begin(), journals.end(), [](const QByteArray& journal) {
      return !journal.isEmpty() && QFileInfo::exists(QFile::decodeName(journal));
    });
    if (!named && removeFile(path))
      theApp().Log(path + QStringLiteral(" は使われていない作業ファイルなので削除しました。"));
  }
}

// A journal that a killed write left before it changed its file (SQLite
// marks a journal live only once it is about to write the file): nothing is
// in it to play back, so opening the file leaves it where it is, beside the
// file until the file's next write. With the file's write lock held no other
// write can be under way, so a journal still there is such a leftover.
void removeColdJournals() {
  for (const QString& entry : creationList()) {
    const QString path = tableFilePath(entry);
    const QString journal = journalPath(path);
    if (!QFileInfo::exists(journal) || !QFileInfo::exists(path)) continue;
    try {
      db::Connection conn;
      conn.commandTimeout = 0;
      conn.open(path);
      db::CloseOnExit closing(conn);
      conn.execute(QStringLiteral("BEGIN IMMEDIATE"));
      const bool removed = removeFile(journal);
      conn.execute(QStringLiteral("ROLLBACK"));
      if (removed) theApp().Log(journal + QStringLiteral(" は使われていない作業ファイルなので削除しました。"));
    } catch (...) {
      // Held by another program: its journal may be live, and stays.
    }
  }
}

bool startsLikeADatabase(const QString& path, bool& readable) {
  static const QByteArray kMagic("SQLite format 3\0", 16);
  QFile file(path);
  readable = file.open(QIODevice::ReadOnly);
  return readable && file.read(kMagic.size()) == kMagic;
}

// A database shorter than the pages its header counts: a copy that stopped
// part-way. A commit that stopped part-way leaves the same until SQLite has
// played its journal back, so this is asked only after SQLite has opened the
// file. The count is valid only while the header's "version valid for"
// equals its change counter.
bool cutShort(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray header = file.read(100);
  if (header.size() < 100) return true;
  const auto number = [&](int at, int bytes) {
    quint32 n = 0;
    for (int i = 0; i < bytes; ++i) n = (n << 8) | static_cast<unsigned char>(header[at + i]);
    return n;
  };
  const quint32 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
  const quint32 pages = number(28, 4);
  if (pages == 0 || number(24, 4) != number(92, 4)) return false;
  return static_cast<qint64>(pages) * pageSize > file.size();
}

// The tables of the file, and a first row of the entry's own table read from
// the table itself (not from an index), so that a table whose first page is
// broken shows.
QStringList tablesIn(const QString& path, const QString& table) {
  db::Connection conn;
  conn.open(path);
  db::CloseOnExit closing(conn);
  const QStringList tables = conn.tableNames();
  if (tables.contains(table, Qt::CaseInsensitive))
    conn.query(QStringLiteral("SELECT * FROM ") + db::quoteIdent(table) + QStringLiteral(" LIMIT 1"));
  return tables;
}

// SQLite's primary result codes of a file it finds damaged.
bool isCorrupt(int sqliteCode) {
  constexpr int kCorrupt = 11;
  constexpr int kNotADatabase = 26;
  return (sqliteCode & 0xff) == kCorrupt || (sqliteCode & 0xff) == kNotADatabase;
}

// --- Repairs at start-up --------------------------------------------------------------

struct Survey {
  QStringList notPresent;  // in creation order
  QStringList empty;
  QStringList damaged;
  QStringList why;  // of each damaged one
  QStringList unreadable;
};

Survey surveyTableFiles() {
  Survey survey;
  for (const QString& entry : creationList()) {
    QString why;
    const TableFileState state = tableFileState(entry, &why);
    if (state != TableFileState::Present && state != TableFileState::Unreadable) survey.notPresent << entry;
    if (state == TableFileState::Empty) survey.empty << entry;
    if (state == TableFileState::Damaged) {
      survey.damaged << entry;
      survey.why << why;
    }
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

bool keepAside(const QString& entry, const QString& why, QStringList& keptAside) {
  const QString path = tableFilePath(entry);
  const QString aside = asideName(path);
  if (!QFile::rename(path, aside)) {
    theApp().errLog(VbError(vberr::kPathFileAccess, path + QStringLiteral(" を移せません。")));
    return false;
  }
  if (QFileInfo::exists(journalPath(path))) QFile::rename(journalPath(path), journalPath(aside));
  theApp().Log(path + why + QStringLiteral("ため ") + aside + QStringLiteral(" に移しました。"));
  keptAside << QStringLiteral("dataDB/") + QFileInfo(aside).fileName();
  return true;
}

// Clears the names of the table files that do not hold their table: an
// empty one holds nothing and goes; a damaged one may still be of use to
// someone and is kept under another name.
bool clearTableNames(const Survey& survey, QStringList& keptAside) {
  bool ok = true;
  for (const QString& entry : survey.empty) ok = removeDatabaseFile(tableFilePath(entry)) && ok;
  for (qsizetype i = 0; i < survey.damaged.size(); ++i)
    ok = keepAside(survey.damaged[i], survey.why[i], keptAside) && ok;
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

TableFileState tableFileState(const QString& entry, QString* why) {
  const QString path = tableFilePath(entry);
  const QString table = tableOfEntry(entry);
  const QFileInfo info(path);
  const auto damaged = [&](const QString& reason) {
    if (why) *why = reason;
    return TableFileState::Damaged;
  };
  const QString noTable = QStringLiteral(" にテーブル ") + table + QStringLiteral(" が入っていない");
  if (!info.exists()) return TableFileState::Missing;
  if (!info.isFile()) return TableFileState::Unreadable;
  if (info.size() == 0) return TableFileState::Empty;
  bool readable = false;
  if (!startsLikeADatabase(path, readable)) return readable ? damaged(noTable) : TableFileState::Unreadable;
  // Only SQLite judges the file, and only once it has opened it: a commit
  // killed while it grew the file leaves a header that counts pages the file
  // does not have yet, and the opening plays the journal back into the
  // file as it was before that commit.
  QStringList tables;
  try {
    tables = tablesIn(path, table);
  } catch (const db::DbError& e) {
    theApp().errLog();
    if (isCorrupt(e.sqliteCode()) && cutShort(path)) return damaged(QStringLiteral(" は途中で切れている"));
    if (isCorrupt(e.sqliteCode())) return damaged(QStringLiteral(" は壊れている (") + e.description() + u')');
    // Locked or busy: nothing is decided about a file that may hold data.
    return TableFileState::Unreadable;
  } catch (...) {
    theApp().errLog();
    return TableFileState::Unreadable;
  }
  if (tables.contains(table, Qt::CaseInsensitive)) return TableFileState::Present;
  return tables.isEmpty() ? TableFileState::Empty : damaged(noTable);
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
  // The survey has opened every table file, which plays back what a killed
  // commit left in their journals, while their super-journals are still
  // there to say that it must. A journal left after that had nothing to play
  // back; it goes first, since it may still name a super-journal (a commit
  // over several files killed before that file's journal went live), which
  // is an orphan once it has gone. A live journal that appears meanwhile is
  // played back when removeColdJournals locks its file, its super-journal
  // still there.
  removeColdJournals();
  removeOrphanSuperJournals();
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
  // The program's idle readers would keep the removed files, and their space,
  // until their next use.
  db::releaseIdleConnections();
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
