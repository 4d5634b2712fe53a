#pragma once
// The two ways the main window makes the store: at start-up, and when the
// user re-initialises it. Whenever either has to make a table file, the last
// download time (LastTime of section Van of Moskel.ini, and
// AE_iniPara::lastTime) goes back to the first one first, so that the next
// update fetches what the new table lacks, even when the run is cut short.
// Both tell the user when the store could not be made.

#include <QStringList>

namespace store {

// What start-up finds under the name of a table file.
enum class TableFileState {
  Present,     // a database holding the entry's table (with or without rows)
  Missing,     // no file
  Empty,       // a database holding no table at all, or an empty file
  Damaged,     // not a database, one that is cut short or that SQLite finds
               // corrupt, or a database holding other tables only
  Unreadable,  // a file that could not be looked into (a folder, no access, locked)
};
// `why`, when given, receives for a damaged file the words of the trace log
// that follow its path.
TableFileState tableFileState(const QString& entry, QString* why = nullptr);

// Start-up. Work files of a creation that was cut short are removed first,
// and super-journals that no journal names any more after the survey.
// A table file that does not hold its table counts as missing: an empty one
// is deleted, a damaged one (a cut-short or corrupt one too) kept aside under
// "<name>.damaged"; a busy one is reported as unreadable. With no table
// file at all, makes the whole store (a stale data.mdb is deleted first;
// when it cannot be, "Error-AA_main-4" is shown and nothing is made).
// With some missing, makes only those, empty, rebuilds data.mdb and tells the
// user which tables are new and that the next update fetches everything
// again. A table file that holds its table is never touched. With every table
// file there, rebuilds data.mdb silently unless it holds the 49 links. An
// unreadable table file is reported and nothing is changed. True when the
// store is complete afterwards.
bool createDataDB();

// The re-initialisation (after the user's confirmations): closes the
// program's idle readers of the store, deletes data.mdb and every file in
// dataDB, empties the table KAISAI of Kaisai.mdb when there is one, makes the
// whole store anew and resets the last download time. True when all of it
// succeeded.
bool reinitialiseDataDB();

// Entries of the creation list whose table file does not hold its table, in
// that order.
QStringList missingTableFiles();

// True when data.mdb is a database holding exactly the links of the creation
// list, in its order, to the table files of this folder.
bool linkDatabaseComplete();

}  // namespace store
