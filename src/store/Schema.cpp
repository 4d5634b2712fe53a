/*
 * Holds the fixed list of table definitions, case-insensitive look-ups on it, the SQL text made
 * from a definition, and the fluent builder the definitions use. Each builder call appends to t_
 * in call order, so the column order is the call order. Key columns go into a separate list, which
 * must name columns already added. A table is made by running createTableStatement first and then
 * each of createIndexStatements in turn.
 */
#include "store/Schema.h"

#include <algorithm>

#include "platform/Db.h"
#include "store/SchemaBuilder.h"

namespace store {

// --- TableSchema -------------------------------------------------------------

const Column* TableSchema::column(QStringView columnName) const {
  // Linear scan. The first case-insensitive match wins.
  for (const Column& c : columns) {
    if (c.name.compare(columnName, Qt::CaseInsensitive) == 0) return &c;
  }
  return nullptr;
}

QStringList TableSchema::columnNames() const {
  QStringList names;
  names.reserve(static_cast<qsizetype>(columns.size()));
  for (const Column& c : columns) names << c.name;
  return names;
}

QStringList TableSchema::keyColumnNames() const {
  QStringList names;
  for (const KeyColumn& k : primaryKey) names << k.name;
  return names;
}

// TEXT columns have width 0, so they add nothing to the sum.
int TableSchema::charWidthSum() const {
  int sum = 0;
  for (const Column& c : columns) sum += c.width;
  return sum;
}

int TableSchema::textColumnCount() const {
  return static_cast<int>(std::count_if(columns.begin(), columns.end(), [](const Column& c) { return c.isText(); }));
}

// --- The tables --------------------------------------------------------------

const std::vector<TableSchema>& tables() {
  using namespace tabledefs;
  // clang-format off
  static const std::vector<TableSchema> all = {
      TOKU_RACE(), TOKU(), RACE(), UMA_RACE_A(), UMA_RACE_B(),
      HARAI(), ODDS_TANPUKUWAKU(), ODDS_UMAREN(), ODDS_WIDE(), ODDS_UMATAN(), ODDS_SANREN(),
      UMA(), KISHU(), KISHU_SEISEKI(), CHOKYO(), CHOKYO_SEISEKI(), SEISAN(), BANUSI(), HANSYOKU(), SANKU(),
      RECORD(), HANRO(), BATAIJYU(), TENKO_BABA(), TORIKESI_JYOGAI(), KISHU_CHANGE(), MINING(), SCHEDULE(),
      RAKaiSel(), HASSOU_CHANGE(), COURSE_CHANGE()};
  // clang-format on
  return all;
}

// Linear scan over tables(). The first case-insensitive match wins, so "race" finds RACE.
const TableSchema* schema(QStringView table) {
  for (const TableSchema& t : tables()) {
    if (t.name.compare(table, Qt::CaseInsensitive) == 0) return &t;
  }
  return nullptr;
}

// --- Statements ----------------------------------------------------------------

namespace {

// The comparison ignores case, like every name look-up here.
bool isKeyColumn(const TableSchema& table, const QString& column) {
  return std::any_of(table.primaryKey.begin(), table.primaryKey.end(),
                     [&](const KeyColumn& k) { return k.name.compare(column, Qt::CaseInsensitive) == 0; });
}

QString columnDefinition(const TableSchema& table, const Column& c) {
  QString def = db::quoteIdent(c.name) + QLatin1Char(' ');
  // Width 0 gives TEXT; a width of 8 gives CHAR(8).
  def += c.isText() ? QStringLiteral("TEXT") : QStringLiteral("CHAR(%1)").arg(c.width);
  // The primary index makes its columns required; SQLite can only say so in
  // the table itself.
  if (isKeyColumn(table, c.name)) def += QStringLiteral(" NOT NULL");
  return def;
}

}  // namespace

QString createTableStatement(const TableSchema& table) {
  QStringList defs;
  for (const Column& c : table.columns) defs << columnDefinition(table, c);
  // No PRIMARY KEY clause is written; uniqueness comes only from the separate PrimaryKey index.
  return QStringLiteral("CREATE TABLE ") + db::quoteIdent(table.name) + QStringLiteral(" (") +
         defs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList createIndexStatements(const TableSchema& table) {
  QStringList keyParts;
  for (const KeyColumn& k : table.primaryKey) {
    // DESC is added only for columns marked descending; the rest stay ascending by default.
    keyParts << db::quoteIdent(k.name) + (k.descending ? QStringLiteral(" DESC") : QString());
  }
  QStringList statements;
  // This one comes first, so running the list in order makes the unique index before the secondary
  // ones.
  statements << QStringLiteral("CREATE UNIQUE INDEX ") + db::quoteIdent(QStringLiteral("PrimaryKey")) +
                    QStringLiteral(" ON ") + db::quoteIdent(table.name) + QStringLiteral(" (") +
                    keyParts.join(QStringLiteral(", ")) + QLatin1Char(')');
  for (const SecondaryIndex& ix : table.indexes) {
    statements << QStringLiteral("CREATE INDEX ") + db::quoteIdent(ix.name) + QStringLiteral(" ON ") +
                      db::quoteIdent(table.name) + QStringLiteral(" (") + db::quoteIdent(ix.column) + QLatin1Char(')');
  }
  return statements;
}

// --- Builder -------------------------------------------------------------------

namespace build {

namespace {

// Replaces %1 with n: the pattern "X%1" with 3 gives "X3".
QString fill(const char* pattern, int n) { return QString::fromLatin1(pattern).arg(n); }

// Appended ascending, after any key columns already present, in the order given.
void addKey(TableSchema& t, std::initializer_list<const char*> columns) {
  for (const char* c : columns) t.primaryKey.push_back({QString::fromLatin1(c), false});
}

}  // namespace

Table& Table::col(const char* name, int width) {
  t_.columns.push_back({QString::fromLatin1(name), width});
  return *this;
}

// Width 0 is what marks a column as TEXT.
Table& Table::text(const char* name) { return col(name, 0); }

// A run is a group holding a single field.
Table& Table::run(const char* pattern, int first, int last, int width) {
  return groups(first, last, {{pattern, width}});
}

Table& Table::groups(int first, int last, std::initializer_list<Field> fields) {
  // The number is the outer loop and the fields the inner one. groups(1, 2, {{"A%1",1},{"B%1",2}})
  // gives A1, B1, A2, B2.
  for (int n = first; n <= last; ++n) {
    for (const Field& f : fields) t_.columns.push_back({fill(f.pattern, n), f.width});
  }
  return *this;
}

Table& Table::grid(const char* pattern, int outerFirst, int outerLast, int innerFirst, int innerLast, int width) {
  for (int g = outerFirst; g <= outerLast; ++g) {
    for (int k = innerFirst; k <= innerLast; ++k) {
      // The first arg fills %1 and the second then fills %2: "X%1_%2" with g=1 and k=2 gives
      // "X1_2". The outer number varies slowest.
      t_.columns.push_back({QString::fromLatin1(pattern).arg(g).arg(k), width});
    }
  }
  return *this;
}

// Three columns, 11 characters in all, at the head of a record.
Table& Table::recordHead() { return col("RecordSpec", 2).col("DataKubun", 1).col("MakeDate", 8); }

Table& Table::dayKey() { return col("Year", 4).col("MonthDay", 4).col("JyoCD", 2).col("Kaiji", 2).col("Nichiji", 2); }

// The five day columns of dayKey, then RaceNum.
Table& Table::raceKey() { return dayKey().col("RaceNum", 2); }

Table& Table::key(std::initializer_list<const char*> columns) {
  addKey(t_, columns);
  return *this;
}

// Names the same five columns dayKey adds, but only as key parts; the columns themselves must come
// from dayKey or raceKey.
Table& Table::keyOnDay(std::initializer_list<const char*> more) {
  addKey(t_, {"Year", "MonthDay", "JyoCD", "Kaiji", "Nichiji"});
  addKey(t_, more);
  return *this;
}

Table& Table::keyOnRace(std::initializer_list<const char*> more) {
  addKey(t_, {"Year", "MonthDay", "JyoCD", "Kaiji", "Nichiji", "RaceNum"});
  addKey(t_, more);
  return *this;
}

// Appended after the existing key columns, so the call order sets its place in the key.
Table& Table::descendingKey(const char* column) {
  t_.primaryKey.push_back({QString::fromLatin1(column), true});
  return *this;
}

Table& Table::index(const char* name, const char* column) {
  t_.indexes.push_back({QString::fromLatin1(name), QString::fromLatin1(column)});
  return *this;
}

// Only recorded here; buildCreationList in Layout turns it into numbered entries.
Table& Table::split(int files) {
  t_.splitFiles = files;
  return *this;
}

}  // namespace build

}  // namespace store
