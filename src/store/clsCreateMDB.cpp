#include "store/clsCreateMDB.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdio>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "store/Layout.h"
#include "store/Schema.h"
#include "store/TableRebuild.h"

namespace store {

namespace {

CreationObserver& observer() {
  static CreationObserver current;
  return current;
}

}  // namespace

void setCreationObserver(CreationObserver o) { observer() = std::move(o); }

}  // namespace store

namespace {

constexpr int kErrNoSuchMethod = 438;

void reached(store::CreationStep step, const QString& entry = QString()) {
  if (store::observer()) store::observer()(step, entry);
}

// Appends the 49 links, in creation order, to an open link database, in one
// transaction: the file is written once.
void appendLinks(db::Connection& links) {
  links.beginTrans();
  for (const QString& entry : store::creationList()) {
    links.createLink({entry, store::linkTarget(entry), store::tableOfEntry(entry)});
  }
  reached(store::CreationStep::LinksWritten);
  links.commitTrans();
  reached(store::CreationStep::LinksCommitted);
}

}  // namespace

// --- The procedures of every table, reachable by name --------------------------

// The tables whose procedures the class offers, in the order it lists them.
// clang-format off
#define STORE_TABLES(X) \
  X(TOKU_RACE) X(TOKU) X(RACE) X(UMA_RACE_A) \
  X(UMA_RACE_B) X(HARAI) X(ODDS_TANPUKUWAKU) X(ODDS_UMAREN) \
  X(ODDS_WIDE) X(ODDS_UMATAN) X(ODDS_SANREN) X(UMA) \
  X(KISHU) X(KISHU_SEISEKI) X(CHOKYO) X(CHOKYO_SEISEKI) \
  X(SEISAN) X(BANUSI) X(HANSYOKU) X(SANKU) \
  X(RECORD) X(HANRO) X(BATAIJYU) X(TENKO_BABA) \
  X(TORIKESI_JYOGAI) X(KISHU_CHANGE) X(MINING) X(SCHEDULE) \
  X(RAKaiSel) X(HASSOU_CHANGE) X(COURSE_CHANGE)
// clang-format on

#define DEFINE_PROCEDURES(T)                                                       \
  bool clsCreateMDB::createTable_##T() { return createTable(QStringLiteral(#T)); } \
  bool clsCreateMDB::createIndex_##T() { return createIndex(QStringLiteral(#T)); }
STORE_TABLES(DEFINE_PROCEDURES)
#undef DEFINE_PROCEDURES

namespace {

using Procedure = bool (clsCreateMDB::*)();

QHash<QString, Procedure> buildProcedureTable() {
  QHash<QString, Procedure> byName;
#define NAME_PROCEDURES(T)                                                                    \
  byName.insert(QStringLiteral("createtable_" #T).toLower(), &clsCreateMDB::createTable_##T); \
  byName.insert(QStringLiteral("createindex_" #T).toLower(), &clsCreateMDB::createIndex_##T);
  STORE_TABLES(NAME_PROCEDURES)
#undef NAME_PROCEDURES
  return byName;
}

const QHash<QString, Procedure>& procedures() {
  static const QHash<QString, Procedure> byName = buildProcedureTable();
  return byName;
}

}  // namespace

bool clsCreateMDB::callByName(const QString& procedure) {
  const auto it = procedures().constFind(procedure.toLower());
  if (it == procedures().constEnd()) {
    theApp().errLog(
        VbError(kErrNoSuchMethod, QStringLiteral("オブジェクトでサポートされていないプロパティまたはメソッドです。") +
                                      QStringLiteral(" (") + procedure + QLatin1Char(')')));
    return false;
  }
  return (this->*it.value())();
}

// --- Statements ------------------------------------------------------------------

bool clsCreateMDB::createTable(const QString& table) {
  try {
    mConnection.execute(store::createTableStatement(*store::schema(table)));
    return true;
  } catch (...) {
    noteFailure();
    return false;
  }
}

bool clsCreateMDB::createIndex(const QString& table) {
  // The first failing statement ends the run: the indexes before it stay.
  for (const QString& statement : store::createIndexStatements(*store::schema(table))) {
    try {
      mConnection.execute(statement);
    } catch (...) {
      noteFailure();
      return false;
    }
  }
  return true;
}

void clsCreateMDB::noteFailure() {
  theApp().errLog();
  try {
    throw;
  } catch (const db::DbError& e) {
    lastError_ = e;
  } catch (...) {
    const VbError e = vberr::current();
    lastError_ = db::DbError(e.number(), e.description());
  }
}

// --- Files and links ---------------------------------------------------------------

bool clsCreateMDB::fillWorkFile(const QString& work, const QString& entry) {
  mConnection.open(work, QString(), db::OpenMode::CreateNew);
  db::CloseOnExit closing(mConnection);
  const QString table = store::tableOfEntry(entry);
  // One transaction per file: a new file is written to disk once.
  mConnection.beginTrans();
  bool ok = callByName(QStringLiteral("createTable_") + table);
  reached(store::CreationStep::TableCreated, entry);
  ok = callByName(QStringLiteral("createIndex_") + table) && ok;
  reached(store::CreationStep::IndexesCreated, entry);
  mConnection.commitTrans();
  return ok;
}

bool clsCreateMDB::buildTableFile(const QString& entry) {
  const QString target = store::tableFilePath(entry);
  if (QFileInfo::exists(target)) {
    throw db::DbError(db::kErrProvider, QStringLiteral("Database already exists. [%1]").arg(target));
  }
  const QString work = store::workPath(target);
  store::removeDatabaseFiles(work);
  bool ok = false;
  try {
    ok = fillWorkFile(work, entry);
  } catch (...) {
    store::removeDatabaseFiles(work);
    throw;
  }
  reached(store::CreationStep::FileCommitted, entry);
  // No file of this name is there, so a journal of that name is an orphan.
  QFile::remove(store::journalPath(target));
  if (!QFile::rename(work, target)) {
    store::removeDatabaseFiles(work);
    vberr::raise(vberr::kPathFileAccess, target + QStringLiteral(" を作成できません。"));
  }
  reached(store::CreationStep::FileInPlace, entry);
  return ok;
}

bool clsCreateMDB::createTableFile(const QString& entry) {
  try {
    return buildTableFile(entry);
  } catch (...) {
    theApp().errLog();
    return false;
  }
}

bool clsCreateMDB::createMDB() {
  try {
    db::Connection links;
    links.open(store::linkDatabasePath(), QString(), db::OpenMode::CreateNew);
    db::CloseOnExit closing(links);
    reached(store::CreationStep::LinkDatabaseOpened);
    bool ok = true;
    for (const QString& entry : store::creationList()) {
      // A failed statement has been logged and the run goes on; a file that
      // cannot be made (one that exists, a missing folder) ends it, leaving
      // the files made until then and a link database without links, which
      // the next start completes.
      ok = buildTableFile(entry) && ok;
    }
    appendLinks(links);
    return ok;
  } catch (...) {
    theApp().errLog();
    return false;
  }
}

bool clsCreateMDB::reLinkDB() {
  const QString target = store::linkDatabasePath();
  const QString fresh = store::workPath(target);
  try {
    store::removeDatabaseFiles(fresh);
    {
      db::Connection links;
      links.open(fresh, QString(), db::OpenMode::CreateNew);
      db::CloseOnExit closing(links);
      appendLinks(links);
    }
    // The old file's journal must not outlive it; rename then replaces the
    // old file in one step, so data.mdb is never missing.
    QFile::remove(store::journalPath(target));
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) != 0)
      vberr::raise(vberr::kPathFileAccess, target + QStringLiteral(" を置き換えられません。"));
    return true;
  } catch (...) {
    theApp().errLog();
    store::removeDatabaseFiles(fresh);
    return false;
  }
}
