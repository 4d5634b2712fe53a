/*
 * Builds the SQL texts the loaders run: plain selects and counts with "column = ?" conditions, and
 * race-key selects that walk the year's race days through a recursive query. It runs them on one
 * kept connection per table, which is created on first use and held in a static map. ReadLock
 * wraps a read in a transaction that ends when the lock is destroyed.
 */
#include "race/LoaderDb.h"

#include <map>

#include "app/ZB_function.h"
#include "platform/KeptConnection.h"
#include "race/AA_readData.h"

namespace LoaderDb {
namespace {

QString columnList(const QStringList& columns) {
  // With no columns given, every column is selected.
  if (columns.isEmpty()) return QStringLiteral("*");
  QStringList quoted;
  for (const QString& c : columns) quoted << db::quoteIdent(c);
  return quoted.join(QStringLiteral(", "));
}

QString whereClause(const QStringList& conditions) {
  if (conditions.isEmpty()) return QString();
  QStringList terms;
  // Parameters bind in the order of the conditions. For example, {Year, MonthDay} gives "WHERE
  // Year = ? AND MonthDay = ?" with both names quoted.
  for (const QString& c : conditions) terms << db::quoteIdent(c) + QStringLiteral(" = ?");
  return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QString selectFrom(const QString& verb, const QString& table, const QStringList& conditions, const QString& tail,
                   const QStringList& columns) {
  QString sql = verb + columnList(columns) + QStringLiteral(" FROM ") + db::quoteIdent(table) + whereClause(conditions);
  // The tail comes right after the WHERE clause, so it may go on with "AND …" before an ORDER BY,
  // as newestResultDay's "AND DataKubun <> ?" does.
  if (!tail.isEmpty()) sql += QLatin1Char(' ') + tail;
  return sql;
}

// ?1 the year, ?2.. the racecourse, meeting, day, race number and `more`.
QString raceDays(const QString& table, const QString& what, const QStringList& more, const QString& tail) {
  const QString t = db::quoteIdent(table);
  const QString year = db::quoteIdent(QStringLiteral("Year"));
  const QString monthDay = db::quoteIdent(QStringLiteral("MonthDay"));
  // raceDays starts at the year's smallest MonthDay and steps to the next larger one until none is
  // left (NULL ends the recursion). Each day is then joined with the table's rows of that day and
  // year.
  QString sql = QStringLiteral(
                    "WITH RECURSIVE raceDays(day) AS (SELECT MIN(%2) FROM %1 WHERE %3 = ?1 UNION ALL "
                    "SELECT (SELECT MIN(%2) FROM %1 WHERE %3 = ?1 AND %2 > day) FROM raceDays "
                    "WHERE day IS NOT NULL) SELECT %4 FROM raceDays CROSS JOIN %1 "
                    "WHERE %1.%3 = ?1 AND %1.%2 = raceDays.day")
                    .arg(t, monthDay, year, what);
  const QStringList rest = QStringList{QStringLiteral("JyoCD"), QStringLiteral("Kaiji"), QStringLiteral("Nichiji"),
                                       QStringLiteral("RaceNum")} +
                           more;
  for (int i = 0; i < rest.size(); ++i)
    sql += QStringLiteral(" AND %1.%2 = ?%3").arg(t, db::quoteIdent(rest[i])).arg(i + 2);
  if (!tail.isEmpty()) sql += QLatin1Char(' ') + tail;
  return sql;
}

// Pages a kept connection may cache, in KiB: the runs of a long field touch
// some thousands of pages of a table (18 runners of 37 to 156 runs: 7.5 MiB of
// the results). It is a bound, not an allocation: a connection holds only the
// pages loads have read.
constexpr int kKeptCacheKiB = 16384;

}  // namespace

db::Connection& keptConnection(const QString& table) {
  static std::map<QString, db::KeptConnection> kept;
  // try_emplace builds a table's KeptConnection with the cache bound only on the first call; later
  // calls reuse the same entry.
  db::KeptConnection& k = kept.try_emplace(table, kKeptCacheKiB).first->second;
  // The KeptConnection gets the table's file and the way to open it with openConn.
  return k.on(AA_readData::tableFile(table),
              [](db::Connection& conn, const QString& path) { return ZB_function::openConn(conn, path, QString()); });
}

ReadLock::~ReadLock() {
  if (!conn_) return;
  try {
    // Committing ends the read transaction that hold began.
    conn_->commitTrans();
  } catch (...) {
    // Ending a read changes nothing; a connection that failed keeps no lock.
  }
}

void ReadLock::hold(db::Connection& conn) {
  // A closed connection, or one already inside a transaction, gets no lock. conn_ then stays null
  // and the destructor does nothing. A second hold on the same connection therefore returns here.
  if (!conn.isOpen() || conn.transactionDepth() != 0) return;
  conn.beginTrans();
  conn_ = &conn;
}

QString select(const QString& table, const QStringList& conditions, const QString& tail, const QStringList& columns) {
  return selectFrom(QStringLiteral("SELECT "), table, conditions, tail, columns);
}

QString selectDistinct(const QString& table, const QStringList& conditions, const QString& tail,
                       const QStringList& columns) {
  return selectFrom(QStringLiteral("SELECT DISTINCT "), table, conditions, tail, columns);
}

QString count(const QString& table, const QStringList& conditions) {
  return QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteIdent(table) + whereClause(conditions);
}

// Used as a tail, and JyoCD DESC puts the higher racecourse code first within a day.
QString newestDayFirst() { return QStringLiteral("ORDER BY Year DESC, MonthDay DESC, JyoCD DESC"); }

QString selectRace(const QString& table, const QStringList& more, const QString& tail, const QStringList& columns) {
  // With no columns given, every column of the table is selected, but not the raceDays column.
  return raceDays(table, columns.isEmpty() ? db::quoteIdent(table) + QStringLiteral(".*") : columnList(columns), more,
                  tail);
}

// Binds only ?1 to ?5, with no extra conditions and no tail.
QString countRace(const QString& table) { return raceDays(table, QStringLiteral("COUNT(*)"), {}, QString()); }

QVariantList raceKeyValues() {
  using namespace AA_readData;
  // These values come in the order of ?1 to ?5 in raceDays: year, racecourse, meeting, day and
  // race number.
  return {keyYear, keyJyoCD, keyKaiji, keyNichiji, keyRaceNum};
}

db::Recordset queryTable(const QString& table, const QString& sql, const QVariantList& params) {
  return keptConnection(table).queryKept(sql, params);
}

int countTable(const QString& table, const QString& sql, const QVariantList& params) {
  return keptConnection(table).scalarKept(sql, params).toInt();
}

bool firstRow(db::Statement& statement, const QVariantList& params) {
  // A prepared statement is reset before it is bound again, so it can be reused. The result is
  // true when the first step yields a row.
  statement.reset();
  statement.bindAll(params);
  return statement.step();
}

}  // namespace LoaderDb
