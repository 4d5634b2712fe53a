#include "race/AI_KaisaiDB.h"

#include <QDate>
#include <optional>

#include "app/ZB_function.h"
#include "platform/Db.h"
#include "platform/DiskFull.h"
#include "platform/ErrorTrap.h"
#include "platform/Progress.h"
#include "race/LoaderDb.h"
#include "race/RaceFields.h"
#include "racemodel/ZA_public.h"
#include "store/KaisaiTable.h"
#include "store/Layout.h"

namespace AI_KaisaiDB {

namespace {

using ZB_function::cnData;
using ZB_function::cnKaisai;

// RACE rows of this kind hold only the runners' names, no race yet.
const QString kEntriesOnly = QStringLiteral("1");
const QString kNominated = QStringLiteral("1");
const QString kComplete = QStringLiteral("0");

enum class Pass { Nominations, Races };

// The columns a row takes over from its source row, in the table's order.
const QStringList& copiedColumns() {
  static const QStringList columns = [] {
    QStringList c = store::kaisaiTable().columnNames();
    c.removeLast();  // Kaisai, the mark
    return c;
  }();
  return columns;
}

// The source rows of a pass, newest day and highest racecourse code first:
// TOKU_RACE of the year (whatever their DataKubun), or RACE of the year
// without the runner-list rows.
QString sourceQuery(Pass pass) {
  const QStringList columns = copiedColumns() + QStringList{QStringLiteral("TorokuTosu")};
  if (pass == Pass::Nominations)
    return LoaderDb::select(QStringLiteral("TOKU_RACE"), {QStringLiteral("Year")}, LoaderDb::newestDayFirst(), columns);
  return LoaderDb::select(QStringLiteral("RACE"), {QStringLiteral("Year")},
                          QStringLiteral("AND DataKubun <> ? ") + LoaderDb::newestDayFirst(), columns);
}

QVariantList sourceParams(Pass pass, const QString& year) {
  if (pass == Pass::Races) return {year, kEntriesOnly};
  return {year};
}

QVariantList raceKeyOf(const db::Recordset& row) {
  QVariantList key;
  for (const QString& c : store::kaisaiIndexColumns()) key << row.text(c);
  return key;
}

QDate dayOf(const db::Recordset& row) {
  return RaceFields::raceDay(row.text(QStringLiteral("Year")), row.text(QStringLiteral("MonthDay")));
}

// The day of the year's newest results: that of the first RACE row past the
// runner-list stage, newest first. Unset when there is none, or when that
// row is of a racecourse other than the central ten: the nominations then
// all count as coming.
std::optional<QDate> newestResultDay(const QString& year) {
  db::CloseOnExit closing(cnData);
  ZB_function::openDataConn(store::linkDatabasePath());
  const db::Recordset first =
      cnData.query(sourceQuery(Pass::Races) + QStringLiteral(" LIMIT 1"), sourceParams(Pass::Races, year));
  if (first.eof() || !RaceFields::isCentral(first.text(QStringLiteral("JyoCD")))) return std::nullopt;
  return dayOf(first);
}

// The statements of one pass, prepared once for all its rows.
class PassWriter {
 public:
  PassWriter()
      : lookup_(cnKaisai, LoaderDb::select(kaisai(), store::kaisaiIndexColumns(), QStringLiteral("LIMIT 1"),
                                           {QStringLiteral("Year")})),
        insert_(cnKaisai, insertStatement()),
        runners_(cnData, LoaderDb::count(QStringLiteral("UMA_RACE_A"), store::kaisaiIndexColumns())) {}

  bool listed(const db::Recordset& row) { return first(lookup_, raceKeyOf(row)).isValid(); }

  int storedRunners(const db::Recordset& row) { return first(runners_, raceKeyOf(row)).toInt(); }

  void add(const db::Recordset& row, const QString& mark) {
    QVariantList values;
    for (const QString& c : copiedColumns()) values << row.text(c);
    values << mark;
    insert_.execute(values);
  }

 private:
  static const QString& kaisai() { return store::kaisaiTable().name; }

  static QString insertStatement() {
    QStringList columns, marks;
    for (const QString& c : store::kaisaiTable().columnNames()) {
      columns << db::quoteIdent(c);
      marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO ") + db::quoteIdent(kaisai()) + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
           QLatin1Char(')');
  }

  // The first column of the first row, or an invalid value for no row.
  static QVariant first(db::Statement& statement, const QVariantList& params) {
    statement.reset();
    statement.bindAll(params);
    QVariant value;
    if (statement.step()) value = statement.value(0);
    statement.reset();
    return value;
  }

  db::Statement lookup_;
  db::Statement insert_;
  db::Statement runners_;
};

// The bar's maximum for a pass. A value left above it by earlier work would
// pin the bar full: it starts again from nothing.
void setBarMax(progress::Sink& bar, int rows) {
  bar.setMax(rows + 1);
  if (bar.value() > bar.max()) bar.setValue(0);
}

void step(progress::Sink& bar) {
  bar.doEvents();
  if (bar.value() < bar.max()) bar.setValue(bar.value() + 1);
}

bool wanted(Pass pass, const db::Recordset& row, const std::optional<QDate>& newest, PassWriter& writer) {
  if (!RaceFields::isCentral(row.text(QStringLiteral("JyoCD")))) return false;
  const QDate day = dayOf(row);
  // A nomination of a day whose results are in is no longer coming.
  if (pass == Pass::Nominations && newest && !(*newest < day)) return false;
  if (writer.listed(row)) return false;
  if (pass == Pass::Nominations) return true;
  // A race enters only once all its runners have: a later rebuild takes it.
  return writer.storedRunners(row) >= RaceFields::number(row.text(QStringLiteral("TorokuTosu")));
}

void runPass(Pass pass, const QString& year, const std::optional<QDate>& newest) {
  progress::Sink& bar = progress::sink();
  db::CloseOnExit closing(cnData);
  ZB_function::openDataConn(store::linkDatabasePath());
  db::Recordset rows = cnData.query(sourceQuery(pass), sourceParams(pass, year));
  setBarMax(bar, rows.recordCount());
  PassWriter writer;
  const QString mark = pass == Pass::Nominations ? kNominated : kComplete;
  for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
    step(bar);
    if (wanted(pass, rows, newest, writer)) writer.add(rows, mark);
  }
}

QString kaisaiPath() { return ZB_function::getAppPath() + QStringLiteral("Kaisai.mdb"); }

void rebuild(const QString& year) {
  progress::Sink& bar = progress::sink();
  const std::optional<QDate> newest = newestResultDay(year);
  db::CloseOnExit closing(cnKaisai);
  ZB_function::openKaisaiConn(kaisaiPath());
  // One transaction: a rebuild that fails half-way must not leave a purged,
  // half-filled year that the calendar would take for a built one. Closing
  // the connection on an error rolls it back.
  cnKaisai.beginTrans();
  store::addKaisaiIndex(cnKaisai);
  // Only this year's nominations go: the calendar never rebuilds a year that
  // has rows, so another year's would be lost for good.
  cnKaisai.execute(QStringLiteral("DELETE FROM \"KAISAI\" WHERE \"Kaisai\" = ? AND \"Year\" = ?"), {kNominated, year});
  runPass(Pass::Nominations, year, newest);
  bar.setCaption(QStringLiteral("開催データ取得中"));
  bar.startTimer(500);
  bar.doEvents();
  runPass(Pass::Races, year, newest);
  cnKaisai.commitTrans();
}

// The progress window goes when the rebuild ends, however it ends, before
// an error's message shows.
class HideProgress {
 public:
  HideProgress() = default;
  ~HideProgress() { progress::sink().hide(); }
  HideProgress(const HideProgress&) = delete;
  HideProgress& operator=(const HideProgress&) = delete;
};

}  // namespace

void makeKaisaiDB(const QString& year) {
  errtrap::run(!ZA_public::kanriMode, QStringLiteral("Error-modAI-1"), [&] {
    HideProgress hiding;
    try {
      rebuild(year);
    } catch (...) {
      // In maker mode the caller shows the error's own words.
      diskfull::rethrowInWords(kaisaiPath(), QStringLiteral("開催データの取得"));
    }
  });
}

}  // namespace AI_KaisaiDB
