#pragma once
// The meeting table KAISAI of Kaisai.mdb: one row per race that the meeting
// calendar can offer, rebuilt year by year from the race tables of the store.
// It lives in a file of its own beside the program, which an installation
// brings with the table empty; the program itself never makes the file.
//
// Every column is text as wide as the column of RACE or TOKU_RACE it is
// copied from, plus the mark Kaisai ("1" nominated, "0" a complete race).
// The table has no key: the rebuild looks a race up before it adds it. The
// index on (Year, MonthDay, JyoCD, RaceNum) serves that look-up and the
// calendar's reads of one year; it is not unique, since nothing but the
// rebuild's own look-up keeps a race to one row.

#include <QString>
#include <QStringList>

#include "store/Schema.h"

namespace db {
class Connection;
}

namespace store {

const TableSchema& kaisaiTable();
// The columns of the look-up index, in its order.
const QStringList& kaisaiIndexColumns();

// The table with its index, on a connection open on a new file.
void createKaisaiTable(db::Connection& conn);
// The index, on a file made before the table had it; a file that has it
// stays as it is. Throws DbError when the table is missing.
void addKaisaiIndex(db::Connection& conn);

}  // namespace store
