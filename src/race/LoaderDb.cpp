#include "race/LoaderDb.h"

#include "race/AA_readData.h"

namespace LoaderDb {
namespace {

QString columnList(const QStringList& columns) {
  if (columns.isEmpty()) return QStringLiteral("*");
  QStringList quoted;
  for (const QString& c : columns) quoted << db::quoteIdent(c);
  return quoted.join(QStringLiteral(", "));
}

QString whereClause(const QStringList& conditions) {
  if (conditions.isEmpty()) return QString();
  QStringList terms;
  for (const QString& c : conditions) terms << db::quoteIdent(c) + QStringLiteral(" = ?");
  return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QString selectFrom(const QString& verb, const QString& table, const QStringList& conditions, const QString& tail,
                   const QStringList& columns) {
  QString sql = verb + columnList(columns) + QStringLiteral(" FROM ") + db::quoteIdent(table) + whereClause(conditions);
  if (!tail.isEmpty()) sql += QLatin1Char(' ') + tail;
  return sql;
}

}  // namespace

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

QString newestDayFirst() { return QStringLiteral("ORDER BY Year DESC, MonthDay DESC, JyoCD DESC"); }

const QStringList& raceKeyColumns() {
  static const QStringList columns = {QStringLiteral("Year"), QStringLiteral("JyoCD"), QStringLiteral("Kaiji"),
                                      QStringLiteral("Nichiji"), QStringLiteral("RaceNum")};
  return columns;
}

QVariantList raceKeyValues() {
  using namespace AA_readData;
  return {keyYear, keyJyoCD, keyKaiji, keyNichiji, keyRaceNum};
}

void holdReadLock(db::Connection& conn) {
  if (conn.isOpen() && conn.transactionDepth() == 0) conn.beginTrans();
}

db::Recordset queryOnSlot1(const QString& file, const QString& sql, const QVariantList& params) {
  return onSlot(1, file, [&](db::Connection& conn) { return conn.query(sql, params); });
}

int countOnSlot1(const QString& file, const QString& sql, const QVariantList& params) {
  return onSlot(1, file, [&](db::Connection& conn) { return conn.scalar(sql, params).toInt(); });
}

}  // namespace LoaderDb
