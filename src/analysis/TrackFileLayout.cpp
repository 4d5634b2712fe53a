/*
 * Turns the five-table layout, held as data, into SQL: table, index and insert statements for
 * building a file, and SELECT statements for keyed lookups. layout() builds the description once,
 * and every later step reads that single copy. createFile, createSchema and createTable issue the
 * CREATE statements, requireLayout checks an existing file against the layout, and Writer prepares
 * one INSERT per table at its first row and reuses it. Lookup prepares its SELECT at its first run
 * and, when asked to remember, answers repeated keys from a hash instead of the file. Dates pass
 * through dateValue and dateFrom as yyyy-MM-dd text both ways.
 */
#include "analysis/TrackFileLayout.h"

#include "app/ZB_function.h"
#include "platform/VbError.h"

namespace TrackFile {

namespace {

using T = ColumnType;

// Each table is a name, columns and indexes; a Text column carries its width as a third field, and
// each index is a name, a unique flag and columns. Only an index that is both unique and named
// PrimaryKey becomes the table's PRIMARY KEY, and version has no index at all.
std::vector<Table> buildLayout() {
  return {
      {QStringLiteral("version"), {{QStringLiteral("date"), T::Date}}, {}},
      {QStringLiteral("T_sisuu"),
       {{QStringLiteral("S_date"), T::Date},
        {QStringLiteral("S_zyo"), T::Text, 10},
        {QStringLiteral("S_siba"), T::Integer},
        {QStringLiteral("S_baba"), T::Integer},
        {QStringLiteral("S_sisuu"), T::Double},
        {QStringLiteral("S_taisyo"), T::Long}},
       {{QStringLiteral("PrimaryKey"), true, {"S_date", "S_zyo", "S_siba"}}}},
      {QStringLiteral("T_avetime"),
       {{QStringLiteral("A_zyo"), T::Text, 10},
        {QStringLiteral("A_class"), T::Text, 10},
        {QStringLiteral("A_kyori"), T::Integer},
        {QStringLiteral("A_siba"), T::Integer},
        {QStringLiteral("A_time"), T::Double}},
       {{QStringLiteral("PrimaryKey"), true, {"A_class", "A_kyori", "A_zyo", "A_siba"}}}},
      {QStringLiteral("T_waku"),
       {{QStringLiteral("W_zyo"), T::Text, 10},
        {QStringLiteral("W_kyori"), T::Integer},
        {QStringLiteral("W_waku"), T::Integer},
        {QStringLiteral("W_sibaD"), T::Integer},
        {QStringLiteral("W_kakeritu"), T::Double}},
       {{QStringLiteral("W_key"), false, {"W_zyo", "W_kyori", "W_waku", "W_sibaD"}}}},
      {QStringLiteral("T_kisyu"),
       {{QStringLiteral("name"), T::Text, 10}, {QStringLiteral("point"), T::Double}},
       {{QStringLiteral("K_name"), false, {"name"}}}},
  };
}

// A Text column's width goes into VARCHAR, so T_sisuu.S_zyo becomes VARCHAR(10); the empty return
// after the switch is reached only by a value outside the enum.
QString sqlType(const Column& c) {
  switch (c.type) {
    case T::Date: return QStringLiteral("DATETIME");
    case T::Text: return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case T::Integer: return QStringLiteral("SMALLINT");
    case T::Long: return QStringLiteral("INTEGER");
    case T::Double: return QStringLiteral("DOUBLE");
  }
  return QString();
}

// Any unique index naming the column, compared without case, makes it a key column; the non-unique
// W_key and K_name leave their columns nullable.
bool isKeyColumn(const Table& t, const QString& column) {
  for (const Index& ix : t.indexes)
    if (ix.unique && ix.columns.contains(column, Qt::CaseInsensitive)) return true;
  return false;
}

// Both conditions must hold: a non-unique index named PrimaryKey would be created as an ordinary
// index.
bool isPrimaryKey(const Index& ix) { return ix.unique && ix.name == u"PrimaryKey"; }

// The key index is the table's primary key, which the table cursors find
// under the name PrimaryKey; the other index names are global in a file, so
// the table name keeps them apart.
QString indexName(const Table& t, const Index& ix) { return t.name + QLatin1Char('_') + ix.name; }

QString columnList(const QStringList& columns) {
  QStringList quoted;
  for (const QString& c : columns) quoted << db::quoteIdent(c);
  return quoted.join(QStringLiteral(", "));
}

// Columns come first in layout order, each with its type, NOT NULL when it is a unique-key column,
// and any DEFAULT text as given; then the PRIMARY KEY clause, which is why createTable skips that
// index when it creates the others. For T_sisuu the key covers S_date, S_zyo and S_siba.
QString createTableSql(const Table& t) {
  QStringList defs;
  for (const Column& c : t.columns) {
    QString def = db::quoteIdent(c.name) + QLatin1Char(' ') + sqlType(c);
    if (isKeyColumn(t, c.name)) def += QStringLiteral(" NOT NULL");
    if (!c.defaultSql.isEmpty()) def += QStringLiteral(" DEFAULT ") + c.defaultSql;
    defs << def;
  }
  for (const Index& ix : t.indexes)
    if (isPrimaryKey(ix)) defs << QStringLiteral("PRIMARY KEY (%1)").arg(columnList(ix.columns));
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(db::quoteIdent(t.name), defs.join(QStringLiteral(", ")));
}

// For T_waku's W_key this gives CREATE INDEX named T_waku_W_key, without UNIQUE because that index
// is not unique.
QString createIndexSql(const Table& t, const Index& ix) {
  return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
      .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), db::quoteIdent(indexName(t, ix)), db::quoteIdent(t.name),
           columnList(ix.columns));
}

// There is one positional marker per column in layout order, so the values handed to insert must
// follow that order and count: T_sisuu takes six.
QString insertSql(const Table& t) {
  QStringList cols, marks;
  for (const Column& c : t.columns) {
    cols << db::quoteIdent(c.name);
    marks << QStringLiteral("?");
  }
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
      .arg(db::quoteIdent(t.name), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// Column references go with their table: SQLite reads a lone quoted name
// that is no column as a text literal, and an older file without the column
// must fail, not compare against its name.
QString qualified(const QString& table, const QString& column) {
  return db::quoteIdent(table) + QLatin1Char('.') + db::quoteIdent(column);
}

// Each key becomes a condition against a marker, joined with AND in the order of spec.keys, which
// is the order first() binds its values; kJockey gives the single condition on name.
QString lookupSql(const LookupSpec& spec) {
  QStringList where;
  for (const QString& k : spec.keys) where << qualified(spec.table, k) + QStringLiteral(" = ?");
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3")
      .arg(qualified(spec.table, spec.result), db::quoteIdent(spec.table), where.join(QStringLiteral(" AND ")));
}

}  // namespace

// Built on the first call and kept for the program's life; table() and the builders return
// references into this vector.
const std::vector<Table>& layout() {
  static const std::vector<Table> tables = buildLayout();
  return tables;
}

// A linear search without case; an unknown name raises kInvalidCall instead of returning.
const Table& table(const QString& name) {
  for (const Table& t : layout())
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t;
  vberr::raise(vberr::kInvalidCall);
}

QString fileName() { return QStringLiteral("Moskel.dat"); }

QString defaultPath() { return ZB_function::getAppPath() + fileName(); }

// A null date gives a null value. Years 1 to 9999 are written digit by digit with zero padding, so
// year 987, month 3, day 5 gives 0987-03-05. Years outside that range use QDate's own formatting.
QVariant dateValue(const QDate& day) {
  if (day.isNull()) return QVariant();
  int y = 0, m = 0, d = 0;
  day.getDate(&y, &m, &d);
  if (y < 1 || y > 9999) return day.toString(QStringLiteral("yyyy-MM-dd"));
  // Written out by hand: the speed index looks up a date for every run, and
  // the locale's date formatting costs more than the lookup.
  const char16_t text[10] = {char16_t(u'0' + y / 1000),
                             char16_t(u'0' + y / 100 % 10),
                             char16_t(u'0' + y / 10 % 10),
                             char16_t(u'0' + y % 10),
                             u'-',
                             char16_t(u'0' + m / 10),
                             char16_t(u'0' + m % 10),
                             u'-',
                             char16_t(u'0' + d / 10),
                             char16_t(u'0' + d % 10)};
  return QString(reinterpret_cast<const QChar*>(text), 10);
}

// A QDate comes back as it is and a date-time gives its date part. Any other value is read as text
// whose first ten characters are parsed as yyyy-MM-dd; text in another form gives an invalid date.
QDate dateFrom(const QVariant& value) {
  if (value.isNull()) return QDate();
  if (value.typeId() == QMetaType::QDate) return value.toDate();
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
  return QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// Each spec lists its keys in the same order as the columns of its table's PrimaryKey or index.
const LookupSpec kVariant{QStringLiteral("T_sisuu"), {"S_date", "S_zyo", "S_siba"}, QStringLiteral("S_sisuu")};
const LookupSpec kBaseTime{
    QStringLiteral("T_avetime"), {"A_class", "A_kyori", "A_zyo", "A_siba"}, QStringLiteral("A_time")};
const LookupSpec kDraw{
    QStringLiteral("T_waku"), {"W_zyo", "W_kyori", "W_waku", "W_sibaD"}, QStringLiteral("W_kakeritu")};
const LookupSpec kJockey{QStringLiteral("T_kisyu"), {"name"}, QStringLiteral("point")};

Lookup::Lookup(db::Connection& conn, LookupSpec spec, Remember remember)
    : conn_(conn), spec_(std::move(spec)), remember_(remember) {}

// Each key adds its type id, then its length as low and high 16 bits, then its text. So the number
// 1 and the text "1" differ by type, and the keys ab,c and a,bc differ by length.
std::optional<db::Value> Lookup::first(const QVariantList& keys) {
  if (remember_ == Remember::Nothing) return query(keys);
  // The keys as they are bound: each one's type and length, then its text,
  // so that no two sets of keys give one text.
  QString key;
  key.reserve(64);
  for (const QVariant& k : keys) {
    const QString text = k.toString();
    key += QChar(char16_t(k.typeId()));
    key += QChar(char16_t(text.size()));
    key += QChar(char16_t(text.size() >> 16));
    key += text;
  }
  // Absent results are kept as well as found ones: nullopt is stored, so a key with no row is not
  // queried again.
  if (const auto kept = results_.constFind(key); kept != results_.cend()) return *kept;
  std::optional<db::Value> result = query(keys);
  results_.insert(key, result);
  return result;
}

std::optional<db::Value> Lookup::query(const QVariantList& keys) {
  if (!stmt_.valid()) {
    // A connection that failed to open stays closed; the lookup is where the
    // caller learns about it.
    if (!conn_.isOpen()) throw db::DbError(db::kErrProvider, QStringLiteral("接続が開いていません。"));
    stmt_ = conn_.prepare(lookupSql(spec_));
  }
  // Resetting before binding covers a previous call that returned without a row; only the first
  // row is read, any further rows are left unread.
  stmt_.reset();
  for (int i = 0; i < keys.size(); ++i) {
    // Texts (courses, dates, names) go into the buffers of the last run.
    const QVariant& key = keys.at(i);
    if (key.typeId() == QMetaType::QString)
      stmt_.bindText(i + 1, *static_cast<const QString*>(key.constData()));
    else
      stmt_.bind(i + 1, key);
  }
  // A failed step means no row, which first() reports as nullopt; a row whose result is NULL still
  // returns a value.
  if (!stmt_.step()) return std::nullopt;
  db::Value v = stmt_.value(0);
  stmt_.reset();
  return v;
}

// Only a connection with no transaction open gets one, so a repeated call leaves the existing
// transaction as it is.
void holdReadLock(db::Connection& conn) {
  if (conn.isOpen() && conn.transactionDepth() == 0) conn.beginTrans();
}

// The column is table-qualified, so a file whose version table lacks date fails here instead of
// reading the name as text.
QDate readEditionDate(db::Connection& conn) {
  const db::Value v = conn.scalar(QStringLiteral("SELECT %1 FROM %2 LIMIT 1")
                                      .arg(qualified(QStringLiteral("version"), QStringLiteral("date")),
                                           db::quoteIdent(QStringLiteral("version"))));
  return dateFrom(v);
}

// The primary key comes inside CREATE TABLE, so only the other indexes get a statement of their
// own.
void createTable(db::Connection& conn, const Table& t) {
  conn.execute(createTableSql(t));
  for (const Index& ix : t.indexes)
    if (!isPrimaryKey(ix)) conn.execute(createIndexSql(t, ix));
}

// Tables are checked in layout order, stopping at the first missing table or column; column names
// compare without case, and extra columns in the file are allowed.
void requireLayout(db::Connection& conn) {
  for (const Table& t : layout()) {
    if (!conn.tableExists(t.name))
      throw db::DbError(db::kErrProvider, QStringLiteral("テーブル %1 がありません。").arg(t.name));
    QStringList present;
    for (const db::ColumnInfo& c : conn.columns(t.name)) present << c.name;
    for (const Column& c : t.columns)
      if (!present.contains(c.name, Qt::CaseInsensitive))
        throw db::DbError(db::kErrProvider, QStringLiteral("テーブル %1 に列 %2 がありません。").arg(t.name, c.name));
  }
}

void createSchema(db::Connection& conn) {
  for (const Table& t : layout()) createTable(conn, t);
}

// The whole schema is created in one transaction that is committed before the close.
void createFile(const QString& path, const QString& password) {
  db::Connection conn;
  conn.open(path, password, db::OpenMode::CreateNew);
  conn.beginTrans();
  createSchema(conn);
  conn.commitTrans();
  conn.close();
}

Writer::Writer(db::Connection& conn) : conn_(conn) {}

// Statements are kept per table name, compared exactly, so the first row for a table prepares its
// INSERT and later rows reuse it; a name differing only in case prepares a second statement.
void Writer::insert(const QString& tableName, const QVariantList& values) {
  for (auto& [name, stmt] : inserts_) {
    if (name != tableName) continue;
    stmt.execute(values);
    return;
  }
  inserts_.emplace_back(tableName, conn_.prepare(insertSql(table(tableName))));
  inserts_.back().second.execute(values);
}

// The date goes through dateValue, so it is stored as text like every other date in the file.
void Writer::add(const SisuuRow& r) {
  insert(QStringLiteral("T_sisuu"), {dateValue(r.date), r.zyo, r.siba, r.baba, r.sisuu, r.taisyo});
}

void Writer::add(const AvetimeRow& r) { insert(QStringLiteral("T_avetime"), {r.zyo, r.cls, r.kyori, r.siba, r.time}); }

void Writer::add(const WakuRow& r) { insert(QStringLiteral("T_waku"), {r.zyo, r.kyori, r.waku, r.sibaD, r.kakeritu}); }

void Writer::add(const KisyuRow& r) { insert(QStringLiteral("T_kisyu"), {r.name, r.point}); }

void Writer::clearSisuu() { conn_.execute(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent("T_sisuu"))); }

// The UPDATE touches every row of version; only when it changes none is one row inserted, so
// repeated calls never add a second row.
void Writer::setEditionDate(const QDate& day) {
  const QString tableSql = db::quoteIdent(QStringLiteral("version"));
  const QString column = db::quoteIdent(QStringLiteral("date"));
  if (conn_.execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(tableSql, column), {dateValue(day)}) > 0) return;
  insert(QStringLiteral("version"), {dateValue(day)});
}

}  // namespace TrackFile
