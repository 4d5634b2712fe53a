#include "race/CalendarRaces.h"

#include <optional>

#include "app/ZB_function.h"
#include "platform/Db.h"
#include "platform/Vb.h"
#include "race/LoaderDb.h"
#include "race/RaceFields.h"

namespace CalendarRaces {

namespace {

using ZB_function::cnData;

QString raceTableFile(const QString& table) {
  return ZB_function::getAppPath() + QStringLiteral("dataDB/sub") + table + QStringLiteral(".mdb");
}

// The newest day of the year with results at one of the central ten
// racecourses: the first RACE row past the runner-list stage, newest first,
// whose racecourse is one of them. Rows of other racecourses are passed by.
std::optional<QDate> newestResultDay(const QString& year) {
  db::CloseOnExit closing(cnData);
  ZB_function::openDataConn(raceTableFile(QStringLiteral("RACE")));
  db::Statement rows(cnData,
                     LoaderDb::select(QStringLiteral("RACE"), {QStringLiteral("Year")},
                                      QStringLiteral("AND DataKubun <> ? ") + LoaderDb::newestDayFirst(),
                                      {QStringLiteral("Year"), QStringLiteral("MonthDay"), QStringLiteral("JyoCD")}));
  rows.bindAll({year, QStringLiteral("1")});
  while (rows.step()) {
    if (RaceFields::isCentral(rows.text(2))) return RaceFields::raceDay(rows.text(0), rows.text(1));
  }
  return std::nullopt;
}

// A race of the race tables is shown when its data are those of a race card
// or later, at one of the central ten racecourses.
bool shownKind(const db::Recordset& row) {
  const QString kubun = row.text(QStringLiteral("DataKubun"));
  return vb::IsNumeric(kubun) && vb::CDbl(kubun) >= 2 && RaceFields::isCentral(row.text(QStringLiteral("JyoCD")));
}

}  // namespace

db::Recordset yearRows(const QString& table, const QStringList& columns, const QString& year) {
  return cnData.query(LoaderDb::select(table, {QStringLiteral("Year")}, LoaderDb::newestDayFirst(), columns), {year});
}

QDate dayOf(const db::Recordset& row) {
  return RaceFields::raceDay(row.text(QStringLiteral("Year")), row.text(QStringLiteral("MonthDay")));
}

void forEachListedRace(const QString& year, const QStringList& columns,
                       const std::function<void(const db::Recordset& row, bool nominated)>& visit) {
  const std::optional<QDate> newest = newestResultDay(year);
  QStringList read = columns;
  for (const char* c : {"Year", "MonthDay", "JyoCD", "DataKubun"})
    if (!read.contains(QLatin1String(c))) read << QString::fromLatin1(c);
  for (const bool nominations : {true, false}) {
    const QString table = nominations ? QStringLiteral("TOKU_RACE") : QStringLiteral("RACE");
    db::CloseOnExit closing(cnData);
    ZB_function::openDataConn(raceTableFile(table));
    db::Recordset rows = yearRows(table, read, year);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
      if (!shownKind(rows)) continue;
      const QDate day = dayOf(rows);
      const bool shown = nominations ? !newest || *newest < day : newest && day <= *newest;
      if (shown) visit(rows, nominations);
    }
  }
}

}  // namespace CalendarRaces
