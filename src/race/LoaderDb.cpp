#include "race/LoaderDb.h"

#include <sys/stat.h>

#include <QFile>
#include <map>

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

// ?1 the year, ?2.. the racecourse, meeting, day, race number and `more`.
QString raceDays(const QString& table, const QString& what, const QStringList& more, const QString& tail) {
  const QString t = db::quoteIdent(table);
  const QString year = db::quoteIdent(QStringLiteral("Year"));
  const QString monthDay = db::quoteIdent(QStringLiteral("MonthDay"));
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

// What tells one file from another under the same name, and a file from
// itself after a write.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  static FileStamp of(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  }
  bool valid() const { return inode != 0; }
  bool operator==(const FileStamp& o) const {
    return valid() && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

struct Kept {
  db::Connection conn;
  // Between two loads nothing reads through it: whatever replaces or removes
  // its file closes it, and the next load opens it again.
  db::IdleRegistration idle{conn};
  QString path;
  FileStamp stamp;
};

// Pages a kept connection may cache, in KiB: the runs of a long field touch
// some thousands of pages of a table (18 runners of 37 to 156 runs: 7.5 MiB of
// the results). It is a bound, not an allocation: a connection holds only the
// pages loads have read.
constexpr int kKeptCacheKiB = 16384;

}  // namespace

db::Connection& keptConnection(int slot, const QString& table) {
  static std::map<QString, Kept> kept;
  Kept& k = kept[table];
  const QString path = AA_readData::tableFile(table);
  if (k.conn.isOpen() && k.path == path && k.stamp == FileStamp::of(path)) return k.conn;
  k.conn.close();
  const FileStamp before = FileStamp::of(path);
  try {
    k.conn.commandTimeout = 10;
    k.conn.open(path);
    k.conn.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(kKeptCacheKiB));
  } catch (...) {
    k.conn.close();
    // Reported, or thrown in maker mode, as every other open of a table file.
    ZB_function::openSubConn(slot, path, QString());
    return ZB_function::cnSub[size_t(slot)];
  }
  k.path = path;
  // A file replaced while it opened leaves no stamp: the next load opens anew.
  const FileStamp after = FileStamp::of(path);
  k.stamp = before == after ? after : FileStamp{};
  return k.conn;
}

ReadLock::~ReadLock() {
  if (!conn_) return;
  try {
    conn_->commitTrans();
  } catch (...) {
    // Ending a read changes nothing; a connection that failed keeps no lock.
  }
}

void ReadLock::hold(db::Connection& conn) {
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

QString newestDayFirst() { return QStringLiteral("ORDER BY Year DESC, MonthDay DESC, JyoCD DESC"); }

QString selectRace(const QString& table, const QStringList& more, const QString& tail, const QStringList& columns) {
  return raceDays(table, columns.isEmpty() ? db::quoteIdent(table) + QStringLiteral(".*") : columnList(columns), more,
                  tail);
}

QString countRace(const QString& table) { return raceDays(table, QStringLiteral("COUNT(*)"), {}, QString()); }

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

bool firstRow(db::Statement& statement, const QVariantList& params) {
  statement.reset();
  statement.bindAll(params);
  return statement.step();
}

}  // namespace LoaderDb
