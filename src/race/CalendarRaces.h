#pragma once
// The races the meeting calendar lists when it opens, read from the race
// tables of the store (RACE and TOKU_RACE through their table files): the
// nominated races after the year's newest result day first, then the races
// up to that day, each newest day first; only races past the runner-list
// stage at the ten central racecourses. The web reader's race choice lists
// the coming days among them.

#include <QDate>
#include <QStringList>
#include <functional>

namespace db {
class Recordset;
}

namespace CalendarRaces {

// Calls `visit` for each listed race of `year`, in the calendar's order,
// with the row (positioned on the race; it holds `columns`, Year, MonthDay,
// JyoCD and DataKubun) and whether it is a nomination. The file of each pass
// is open on cnData while its rows are visited.
void forEachListedRace(const QString& year, const QStringList& columns,
                       const std::function<void(const db::Recordset& row, bool nominated)>& visit);

// The rows of one year of a table on cnData, newest day first.
db::Recordset yearRows(const QString& table, const QStringList& columns, const QString& year);

// The race day of a row with Year and MonthDay.
QDate dayOf(const db::Recordset& row);

}  // namespace CalendarRaces
