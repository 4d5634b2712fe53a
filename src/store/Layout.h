#pragma once
// Where the store lives in the application folder: the link database
// data.mdb, and one file per table in dataDB named "sub" + entry + ".mdb".
// The exacta and trio odds are spread over ten files each (entries
// ODDS_UMATAN0..9, ODDS_SANREN0..9), every one holding a table named without
// the digit.

#include <QString>
#include <QStringList>

namespace store {

// The 49 entries of the store in creation order; each names one table file
// and one link of data.mdb.
const QStringList& creationList();
// The table inside an entry's file: the entry without a last digit.
QString tableOfEntry(const QString& entry);

QString linkDatabasePath();                   // application folder + "data.mdb"
QString dataDBFolder();                       // application folder + "dataDB/"
QString tableFileName(const QString& entry);  // "subRACE.mdb"
QString tableFilePath(const QString& entry);  // dataDBFolder() + tableFileName()
// The file of a link, relative to the application folder, so that the store
// moves with the folder: "dataDB/subRACE.mdb".
QString linkTarget(const QString& entry);
// The name a file is built under until it is complete ("subRACE.mdb.new"):
// a file under the store's own name is always a finished one.
QString workPath(const QString& path);
// SQLite's rollback journal beside a database file ("subRACE.mdb-journal").
QString journalPath(const QString& path);
// The name a rebuild of a grown table file copies into before it replaces
// the file ("Optimizing" + a tag + "subRACE.mdb", in dataDB). Such a file
// is never needed after the run that made it.
QString compactionWorkPath(const QString& tag, const QString& file);
// Also the database menu's copies, "<table>_bak.mdb".
bool isCompactionWorkFile(const QString& fileName);
// The maintenance window's work folder in the application folder: "UK" and
// the minute it started (yyyyMMddHHmm). A run that ends removes its own.
bool isMaintenanceWorkFolder(const QString& folderName);

// The file (0..9) that holds the exacta and trio odds of a racecourse: the
// code "01".."10" less one; any other code goes to file 0.
int oddsFileNumber(const QString& jyoCD);
// The entry of a split odds table for a racecourse: ("ODDS_SANREN", "05") ->
// "ODDS_SANREN4".
QString oddsEntry(const QString& table, const QString& jyoCD);

}  // namespace store
