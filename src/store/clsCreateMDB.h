#pragma once
// Builds the store: the link database data.mdb and one file per table with
// its table and indexes. Every table has a procedure that creates it and one
// that creates its indexes, both running on mConnection; the rebuilds that
// copy a table into a new file reach the index procedure by its name:
//
//   clsCreateMDB maker;
//   maker.mConnection.open(file);
//   maker.callByName("createIndex_" + table);
//
// Each procedure logs its failure ("ERROR No: ...") and returns false.

#include <QString>
#include <functional>
#include <optional>

#include "platform/Db.h"

namespace store {

// The steps of making the store, in the order they happen. A table file is
// built under its work name and renamed into place once its transaction has
// committed, so a crash at any step leaves either no file of the store's name
// or a finished one.
enum class CreationStep {
  LinkDatabaseOpened,  // createMDB: the new data.mdb, still without links
  TableCreated,        // inside the file's transaction
  IndexesCreated,      // inside the file's transaction
  FileCommitted,       // the work file is complete and closed
  FileInPlace,         // renamed to its own name
  LinksWritten,        // inside the links' transaction
  LinksCommitted,      // before reLinkDB moves data.mdb into place
};
// Told of every step, with the entry it belongs to (empty for data.mdb).
// Tests use it to stop a run at a chosen point; nothing else needs it.
using CreationObserver = std::function<void(CreationStep, const QString& entry)>;
void setCreationObserver(CreationObserver observer);

}  // namespace store

class clsCreateMDB {
 public:
  // The open table file on which the createTable_ and createIndex_
  // procedures run. createMDB opens it on each file it makes.
  db::Connection mConnection;

  // Makes data.mdb and the 49 table files with their tables, indexes and
  // links. Refuses, changing nothing, when data.mdb exists. False (and
  // logged) when any step failed; it stops at a file it cannot create.
  bool createMDB();
  // Makes data.mdb anew with the 49 links; table files are not touched. The
  // old data.mdb is replaced, in one rename, only when the new one is
  // complete.
  bool reLinkDB();

  // One entry of the creation list: its new file (fails when the file
  // exists), its table and its indexes, built under the work name and then
  // renamed into place. False (and logged) on any failure.
  bool createTableFile(const QString& entry);

  // "createTable_RACE", "createIndex_HANRO" ... (any letter case). An unknown
  // name is logged and gives false.
  bool callByName(const QString& procedure);
  // The error of the last createTable_ or createIndex_ procedure that
  // failed, for a caller that reports it in its own words.
  const std::optional<db::DbError>& lastError() const { return lastError_; }

  bool createTable_TOKU_RACE();
  bool createTable_TOKU();
  bool createTable_RACE();
  bool createTable_UMA_RACE_A();
  bool createTable_UMA_RACE_B();
  bool createTable_HARAI();
  bool createTable_ODDS_TANPUKUWAKU();
  bool createTable_ODDS_UMAREN();
  bool createTable_ODDS_WIDE();
  bool createTable_ODDS_UMATAN();
  bool createTable_ODDS_SANREN();
  bool createTable_UMA();
  bool createTable_KISHU();
  bool createTable_KISHU_SEISEKI();
  bool createTable_CHOKYO();
  bool createTable_CHOKYO_SEISEKI();
  bool createTable_SEISAN();
  bool createTable_BANUSI();
  bool createTable_HANSYOKU();
  bool createTable_SANKU();
  bool createTable_RECORD();
  bool createTable_HANRO();
  bool createTable_BATAIJYU();
  bool createTable_TENKO_BABA();
  bool createTable_TORIKESI_JYOGAI();
  bool createTable_KISHU_CHANGE();
  bool createTable_MINING();
  bool createTable_SCHEDULE();
  bool createTable_RAKaiSel();
  bool createTable_HASSOU_CHANGE();
  bool createTable_COURSE_CHANGE();

  bool createIndex_TOKU_RACE();
  bool createIndex_TOKU();
  bool createIndex_RACE();
  bool createIndex_UMA_RACE_A();
  bool createIndex_UMA_RACE_B();
  bool createIndex_HARAI();
  bool createIndex_ODDS_TANPUKUWAKU();
  bool createIndex_ODDS_UMAREN();
  bool createIndex_ODDS_WIDE();
  bool createIndex_ODDS_UMATAN();
  bool createIndex_ODDS_SANREN();
  bool createIndex_UMA();
  bool createIndex_KISHU();
  bool createIndex_KISHU_SEISEKI();
  bool createIndex_CHOKYO();
  bool createIndex_CHOKYO_SEISEKI();
  bool createIndex_SEISAN();
  bool createIndex_BANUSI();
  bool createIndex_HANSYOKU();
  bool createIndex_SANKU();
  bool createIndex_RECORD();
  bool createIndex_HANRO();
  bool createIndex_BATAIJYU();
  bool createIndex_TENKO_BABA();
  bool createIndex_TORIKESI_JYOGAI();
  bool createIndex_KISHU_CHANGE();
  bool createIndex_MINING();
  bool createIndex_SCHEDULE();
  bool createIndex_RAKaiSel();
  bool createIndex_HASSOU_CHANGE();
  bool createIndex_COURSE_CHANGE();

 private:
  // As createTableFile, but a file that cannot be made throws.
  bool buildTableFile(const QString& entry);
  bool fillWorkFile(const QString& work, const QString& entry);
  bool createTable(const QString& table);
  bool createIndex(const QString& table);
  // Logs the error being handled and keeps it as lastError().
  void noteFailure();

  std::optional<db::DbError> lastError_;
};
