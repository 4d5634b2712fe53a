#pragma once
// The two ways the main window makes the store: at start-up, and when the
// user re-initialises it. Both reset the last download time (LastTime of
// section Van of Moskel.ini, and AE_iniPara::lastTime) when the store they
// leave is empty, and tell the user when the store could not be made.

#include <QStringList>

namespace store {

// Start-up. With no table file at all, makes the whole store (a stale
// data.mdb is deleted first) and resets the last download time. With some
// table files missing, makes only those, empty, rebuilds data.mdb and tells
// the user which tables are new; an existing table file is never touched.
// With every table file there but no data.mdb, rebuilds data.mdb. True when
// the store is complete afterwards.
bool createDataDB();

// The re-initialisation (after the user's confirmations): deletes data.mdb
// and every file in dataDB, empties the table KAISAI of Kaisai.mdb when there
// is one, makes the whole store anew and resets the last download time. True
// when all of it succeeded.
bool reinitialiseDataDB();

// Entries of the creation list whose table file is missing, in that order.
QStringList missingTableFiles();

}  // namespace store
