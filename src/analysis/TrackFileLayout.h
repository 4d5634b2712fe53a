#pragma once
// The track information file Moskel.dat: its five tables as data, the lookups
// the analysis makes on it, and a writer that builds a file of this layout.
// Everything that reads or writes the file (the analysis, the installer, the
// maker's edition build, the demo data) goes through this one description.
//
// Dates are stored as "yyyy-MM-dd" texts, so a day compares as a calendar day
// whatever the writer's clock said.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

#include "platform/Db.h"

namespace TrackFile {

enum class ColumnType { Date, Text, Integer, Long, Double };

struct Column {
  QString name;
  ColumnType type;
  int width = 0;         // text columns only
  QString defaultSql{};  // a DEFAULT of the program's own ("0"), none when empty
};

struct Index {
  QString name;
  bool unique = false;  // a unique index also makes its columns NOT NULL
  QStringList columns;
};

struct Table {
  QString name;
  std::vector<Column> columns;
  std::vector<Index> indexes;
};

// The five tables in file order: version, T_sisuu, T_avetime, T_waku, T_kisyu.
const std::vector<Table>& layout();
// The table of that name (case-insensitive); VbError 5 when unknown.
const Table& table(const QString& name);

// "Moskel.dat" in the application folder.
QString fileName();
QString defaultPath();

// How a date goes into and comes out of the file. The zero date is null.
QVariant dateValue(const QDate& day);
QDate dateFrom(const QVariant& value);

// --- Lookups ------------------------------------------------------------------

// A lookup: the result column of the first row whose key columns equal the
// bound key values, in the order given.
struct LookupSpec {
  QString table;
  QStringList keys;
  QString result;
};

extern const LookupSpec kVariant;   // S_date, S_zyo, S_siba -> S_sisuu
extern const LookupSpec kBaseTime;  // A_class, A_kyori, A_zyo, A_siba -> A_time
extern const LookupSpec kDraw;      // W_zyo, W_kyori, W_waku, W_sibaD -> W_kakeritu
extern const LookupSpec kJockey;    // name -> point
inline const QString kBaseTimeClass = QStringLiteral("ave");

// One lookup prepared on an open connection, run as often as needed. The
// statement is prepared on the first run, so a closed connection or a file
// without the table fails there, as a DbError.
class Lookup {
 public:
  // With Remember::Results each set of keys is looked up once and its result
  // kept: for a connection that holds the file's read lock (holdReadLock) as
  // long as the lookup lives, on which the rows cannot change. The analysis
  // asks for the same base times, daily variants and jockeys again and again.
  enum class Remember { Nothing, Results };
  Lookup(db::Connection& conn, LookupSpec spec, Remember remember = Remember::Nothing);
  // The result of the first matching row (which may be null); nullopt when
  // no row matches.
  std::optional<db::Value> first(const QVariantList& keys);

 private:
  std::optional<db::Value> query(const QVariantList& keys);

  db::Connection& conn_;
  LookupSpec spec_;
  db::Statement stmt_;
  Remember remember_;
  QHash<QString, std::optional<db::Value>> results_;
};

// Holds the file's read lock from here until the connection closes, so that
// a run of lookups does not take and drop the lock (and revalidate the
// cache) at every row. Does nothing on a closed connection: a failed open
// still shows at the first lookup.
void holdReadLock(db::Connection& conn);

// The edition date: `date` of the first row of `version`; the zero date when
// the table has no row.
QDate readEditionDate(db::Connection& conn);

// A DbError unless the file holds every table of the layout with every one of
// its columns: a file that lacks one cannot serve the analysis.
void requireLayout(db::Connection& conn);

// --- Writing --------------------------------------------------------------------

struct SisuuRow {
  QDate date;
  QString zyo;
  int siba = 0;
  int baba = 0;
  double sisuu = 0;
  int taisyo = 0;
};

struct AvetimeRow {
  QString zyo;
  QString cls;
  int kyori = 0;
  int siba = 0;
  double time = 0;
};

struct WakuRow {
  QString zyo;
  int kyori = 0;
  int waku = 0;
  int sibaD = 0;
  double kakeritu = 1;
};

struct KisyuRow {
  QString name;
  double point = 0;
};

// The tables and indexes of the layout on an empty connection.
void createSchema(db::Connection& conn);
// One table of this kind, with its indexes, on a connection that lacks it
// (other files describe their tables the same way).
void createTable(db::Connection& conn, const Table& table);
// A new file at `path` with every table, empty. Fails when the file exists.
void createFile(const QString& path, const QString& password);

// Adds rows through statements prepared once. Wrap many rows in the
// connection's batch for speed.
class Writer {
 public:
  explicit Writer(db::Connection& conn);
  void add(const SisuuRow& row);
  void add(const AvetimeRow& row);
  void add(const WakuRow& row);
  void add(const KisyuRow& row);
  // Empties T_sisuu, as an edition build does before it refills it.
  void clearSisuu();
  // Sets `date` in the row of `version`, adding the row when there is none.
  void setEditionDate(const QDate& day);

 private:
  void insert(const QString& table, const QVariantList& values);
  db::Connection& conn_;
  std::vector<std::pair<QString, db::Statement>> inserts_;
};

}  // namespace TrackFile
