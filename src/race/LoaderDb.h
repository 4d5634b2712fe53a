#pragma once
// How the race loader, its readers and the race picker reach the store. The
// load reads every table through a connection of its own, kept from one load
// to the next; the picker opens one table file on one numbered connection
// slot for the work and closes it after it on every path, so the next step
// finds the slot free. Every value of a condition is a bound text parameter;
// only table and column names of the schema reach the statement text.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>

#include "app/ZB_function.h"
#include "platform/Db.h"

namespace LoaderDb {

// "SELECT <columns> FROM <table> WHERE <c1> = ? AND <c2> = ? ..." with
// `tail` behind it (an ORDER BY, a LIMIT). No columns select all of them.
QString select(const QString& table, const QStringList& conditions, const QString& tail = QString(),
               const QStringList& columns = {});
// The same without repeated rows.
QString selectDistinct(const QString& table, const QStringList& conditions, const QString& tail,
                       const QStringList& columns);
QString count(const QString& table, const QStringList& conditions);
// "ORDER BY Year DESC, MonthDay DESC, JyoCD DESC": the races of a year
// newest day first, and of one day the higher racecourse code first.
QString newestDayFirst();

// The loader's race key texts: year, racecourse, meeting, day and race
// number, the parameters of the two statements below in this order.
QVariantList raceKeyValues();

// The rows of `table` under the race key, and `more` columns equal to the
// parameters after the key's, as select() gives them. The key names no date,
// and a race put off to a later day is stored under both dates; the index of
// every race table begins with Year, MonthDay, so the statement walks the
// year's dates in that index and seeks the key under each, instead of reading
// the whole year. The rows come in the order of their dates.
QString selectRace(const QString& table, const QStringList& more = {}, const QString& tail = QString(),
                   const QStringList& columns = {});
// The number of those rows.
QString countRace(const QString& table);

// Opens slot `slot` on `file`, runs body(connection) and closes the slot
// however the body ends. A slot that cannot be opened shows its message and
// stays closed, so the body's first statement fails.
template <class F>
auto onSlot(int slot, const QString& file, F&& body) {
  db::Connection& conn = ZB_function::cnSub[static_cast<size_t>(slot)];
  db::CloseOnExit closing(conn);
  ZB_function::openSubConn(slot, file, QString());
  return std::forward<F>(body)(conn);
}

// The connection that reads `table` for a load, kept open from one load to
// the next: a load then finds the pages the one before read in the
// connection's cache instead of asking the system for each again, and opens
// no file at all. It is reopened whenever the file under the table's name is
// not the very file it holds, unchanged since it was opened (replaced by a
// rebuild, put aside as damaged, written by an import, a new store folder),
// so it never reads a file the table's name has left. Hold a ReadLock on it
// for a run of statements and none between loads: the connection then keeps
// no lock that would stop a writer, and whatever rebuilds, replaces or
// removes the file closes it meanwhile (db::IdleRegistration). A file that
// cannot be opened is reported as a slot that cannot be opened
// (ZB_function::openConn) and leaves the connection closed, so the load's
// first statement on it fails.
db::Connection& keptConnection(const QString& table);

// Holds the file's read lock of a connection until it ends, then lets it
// go: a run of statements then neither takes and drops the lock nor reads
// the file's pages again at every statement. A connection that did not open,
// or that holds the lock already, is left alone.
class ReadLock {
 public:
  ReadLock() = default;
  ~ReadLock();
  ReadLock(const ReadLock&) = delete;
  ReadLock& operator=(const ReadLock&) = delete;
  void hold(db::Connection& conn);

 private:
  db::Connection* conn_ = nullptr;
};

// Runs a prepared query afresh with `params`; true when it has a row, the
// statement then standing on it.
bool firstRow(db::Statement& statement, const QVariantList& params);

// The whole result of one query on the kept connection of `table`.
db::Recordset queryTable(const QString& table, const QString& sql, const QVariantList& params);
// The number of rows a COUNT query on the kept connection of `table` gives.
int countTable(const QString& table, const QString& sql, const QVariantList& params);

}  // namespace LoaderDb
