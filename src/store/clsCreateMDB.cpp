#include "store/clsCreateMDB.h"

#include <QFile>
#include <QHash>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "store/Layout.h"
#include "store/Schema.h"

namespace {

constexpr int kErrNoSuchMethod = 438;
constexpr int kErrPathFileAccess = 75;

// Appends the 49 links, in creation order, to an open link database, in one
// transaction: the file is written once.
void appendLinks(db::Connection& links) {
  links.beginTrans();
  for (const QString& entry : store::creationList()) {
    links.createLink({entry, store::linkTarget(entry), store::tableOfEntry(entry)});
  }
  links.commitTrans();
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
    theApp().errLog();
    return false;
  }
}

bool clsCreateMDB::createIndex(const QString& table) {
  // The first failing statement ends the run: the indexes before it stay.
  for (const QString& statement : store::createIndexStatements(*store::schema(table))) {
    try {
      mConnection.execute(statement);
    } catch (...) {
      theApp().errLog();
      return false;
    }
  }
  return true;
}

// --- Files and links ---------------------------------------------------------------

bool clsCreateMDB::buildTableFile(const QString& entry) {
  mConnection.open(store::tableFilePath(entry), QString(), db::OpenMode::CreateNew);
  db::CloseOnExit closing(mConnection);
  const QString table = store::tableOfEntry(entry);
  // One transaction per file: a new file is written to disk once.
  mConnection.beginTrans();
  bool ok = callByName(QStringLiteral("createTable_") + table);
  ok = callByName(QStringLiteral("createIndex_") + table) && ok;
  mConnection.commitTrans();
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
  const QString fresh = target + QStringLiteral(".new");
  try {
    QFile::remove(fresh);
    {
      db::Connection links;
      links.open(fresh, QString(), db::OpenMode::CreateNew);
      db::CloseOnExit closing(links);
      appendLinks(links);
    }
    if (QFile::exists(target) && !QFile::remove(target)) {
      vberr::raise(kErrPathFileAccess, target + QStringLiteral(" を置き換えられません。"));
    }
    if (!QFile::rename(fresh, target)) vberr::raise(kErrPathFileAccess, target + QStringLiteral(" を作成できません。"));
    return true;
  } catch (...) {
    theApp().errLog();
    QFile::remove(fresh);
    return false;
  }
}
