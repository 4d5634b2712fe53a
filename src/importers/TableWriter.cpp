/*
 * Writes one table of an importer's attached file through SQL statements built from the table
 * schema. prepare builds the insert, the key look-up, the update of every non-key column and the
 * delete by key; other update, delete, upsert, fallback look-up and prefix statements are built on
 * first use and cached by column set or key part. A writer adds itself to its ImportConnection's
 * writer list when built and removes itself when destroyed. release drops every statement, and
 * each public operation first requires prepare to have run. A look-up stores the found rowid and
 * indexed values, which a following update of that rowid reads; other writes clear them.
 */
#include "importers/TableWriter.h"

#include <algorithm>

#include "importers/ImportConnection.h"
#include "platform/VbError.h"
#include "store/Layout.h"

namespace importers {
namespace {

// Gives n question marks joined by commas: n = 3 gives ?,?,? and n = 0 gives an empty string.
QString placeholders(qsizetype n) {
  QStringList marks;
  for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
  return marks.join(QLatin1Char(','));
}

// Builds one equality term per column, joined by AND, so values must be bound in the list's order.
QString whereEqual(const QStringList& columns) {
  QStringList terms;
  for (const QString& c : columns) terms << db::quoteIdent(c) + QStringLiteral(" = ?");
  return terms.join(QStringLiteral(" AND "));
}

// An entry whose table has no schema raises kInvalidCall, so the delegating constructor never
// dereferences null.
const store::TableSchema& schemaOfEntry(const QString& entry) {
  const store::TableSchema* schema = store::schema(store::tableOfEntry(entry));
  if (!schema) vberr::raise(vberr::kInvalidCall, QStringLiteral("unknown table of entry %1").arg(entry));
  return *schema;
}

}  // namespace

TableWriter::TableWriter(ImportConnection& connection, const QString& entry)
    : TableWriter(connection, entry, schemaOfEntry(entry)) {}

TableWriter::TableWriter(ImportConnection& connection, const QString& entry, const store::TableSchema& schema)
    : connection_(connection), schema_(&schema), entry_(entry) {
  // key_ holds table column positions in PrimaryKey order, which keyOf and holdsKeyPrefix read in
  // that order.
  for (const store::KeyColumn& k : schema_->primaryKey) key_.push_back(column(k.name));
  // Stays -1 when the table has no MakeDate column; makeDateExpression then selects NULL in its
  // place.
  makeDate_ = column(u"MakeDate");
  for (const store::SecondaryIndex& index : schema_->indexes) {
    const int c = column(index.column);
    // A column used by several indexes is listed once, and an index column not in the table is
    // skipped.
    if (c >= 0 && std::find(indexed_.begin(), indexed_.end(), c) == indexed_.end()) indexed_.push_back(c);
  }
  // One slot per indexed column, written by fetch in the same order.
  foundIndexed_.resize(indexed_.size());
  // The destructor removes this pointer again, so the connection's list never keeps a destroyed
  // writer.
  connection_.writers_.push_back(this);
}

TableWriter::~TableWriter() {
  auto& writers = connection_.writers_;
  writers.erase(std::remove(writers.begin(), writers.end(), this), writers.end());
}

int TableWriter::column(QStringView name) const {
  const store::Column* c = schema_->column(name);
  // The position is the distance from the first column, so it indexes both schema columns and Row
  // values.
  return c ? static_cast<int>(c - schema_->columns.data()) : -1;
}

void TableWriter::prepare(db::Connection& conn, const QString& schemaName) {
  // Statements of an earlier connection are dropped before new ones are built on this one.
  release();
  conn_ = &conn;
  // The attached schema name qualifies the table, so the same table name in different attached
  // files stays apart.
  qualified_ = db::quoteIdent(schemaName) + QLatin1Char('.') + db::quoteIdent(schema_->name);
  QStringList names;
  for (const store::Column& c : schema_->columns) names << db::quoteIdent(c.name);
  // Columns are listed in schema order, the order bindRow binds them from ?1.
  insert_ = conn.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(qualified_, names.join(QLatin1Char(',')), placeholders(names.size())));
  // Selects rowid, MakeDate or NULL, then the indexed columns, matching the positions 0, 1 and 2
  // onward that fetch reads.
  find_ = conn.prepare(
      QStringLiteral("SELECT rowid, %1%2 FROM %3 WHERE %4 LIMIT 1")
          .arg(makeDateExpression(), indexedExpressions(), qualified_, whereEqual(schema_->keyColumnNames())));
  // The update of every non-key column and the delete by key; statements of
  // other column sets are prepared when first used and kept as well.
  ColumnMask nonKey(schema_->columns.size(), 1);
  // Example: five columns with key columns 0 and 1 give the mask 0,0,1,1,1.
  for (int c : key_) nonKey[static_cast<std::size_t>(c)] = 0;
  updateStatement(nonKey);
  deleteStatement(schema_->keyColumnNames());
}

QString TableWriter::indexedExpressions() const {
  QString out;
  for (int c : indexed_) out += QLatin1Char(',') + db::quoteIdent(schema_->columns[static_cast<std::size_t>(c)].name);
  return out;
}

void TableWriter::keepUnchangedIndexes(qint64 rowid, const Row& row) {
  // The stored values belong to the last look-up, so they apply only to that same rowid.
  if (rowid != foundRowid_) return;
  for (std::size_t i = 0; i < indexed_.size(); ++i) {
    const int c = indexed_[i];
    // Every column holds text (CHAR or TEXT): a stored text equal to the
    // value is what writing the value would store.
    if (mask_[static_cast<std::size_t>(c)] && foundIndexed_[i] && row.value(c) == *foundIndexed_[i])
      mask_[static_cast<std::size_t>(c)] = 0;
  }
}

QString TableWriter::makeDateExpression() const {
  return makeDate_ >= 0 ? db::quoteIdent(schema_->columns[static_cast<std::size_t>(makeDate_)].name)
                        : QStringLiteral("NULL");
}

void TableWriter::release() {
  insert_ = db::Statement();
  find_ = db::Statement();
  findOr_.clear();
  updates_.clear();
  deletes_.clear();
  upserts_.clear();
  prefixProbes_.clear();
  conn_ = nullptr;
}

// conn_ is set only by prepare, so a call after release or before prepare raises the closed-object
// error.
void TableWriter::requirePrepared() const {
  if (!conn_) db::raiseObjectClosed();
}

void TableWriter::bindRow(db::Statement& stmt, const Row& row) {
  // Parameters count from 1 and columns from 0, so column c binds to ?c+1.
  for (int c = 0; c < row.size(); ++c) row.bind(stmt, c + 1, c);
}

// index is left past the last bound parameter, so update can bind the rowid right after the SET
// values.
void TableWriter::bindSet(db::Statement& stmt, int& index, const Row& row, const ColumnMask& columns) {
  for (int c = 0; c < row.size(); ++c)
    if (columns[static_cast<std::size_t>(c)]) row.bind(stmt, index++, c);
}

// Steps until no row is left, then resets so the statement can be bound again for the next record.
void TableWriter::run(db::Statement& stmt) {
  while (stmt.step()) {
  }
  stmt.reset();
}

void TableWriter::insert(const Row& row) {
  requirePrepared();
  // An insert makes the last look-up stale.
  foundRowid_ = -1;
  insert_.reset();
  bindRow(insert_, row);
  run(insert_);
}

std::optional<StoredRow> TableWriter::find(const QStringList& key) {
  requirePrepared();
  find_.reset();
  for (int i = 0; i < key.size(); ++i) find_.bindText(i + 1, key.at(i));
  return fetch(find_);
}

std::optional<StoredRow> TableWriter::findOr(const QStringList& key, int part, const QString& fallback) {
  requirePrepared();
  // One statement is cached per key part used as fallback.
  auto it = findOr_.find(part);
  if (it == findOr_.end()) {
    // Two probes of PrimaryKey; the first that finds a row ends the look-up.
    QStringList first;
    QStringList second;
    const QStringList names = schema_->keyColumnNames();
    for (int i = 0; i < names.size(); ++i) {
      first << db::quoteIdent(names[i]) + QStringLiteral(" = ?%1").arg(i + 1);
      // Example: three key columns and part 1 give ?1, ?2, ?3 for the first probe and ?1, ?4, ?3
      // for the second, so only the fallback differs.
      second << db::quoteIdent(names[i]) + QStringLiteral(" = ?%1").arg(i == part ? names.size() + 1 : i + 1);
    }
    const QString select =
        QStringLiteral("SELECT rowid, %1%2 FROM %3 WHERE ").arg(makeDateExpression(), indexedExpressions(), qualified_);
    it =
        findOr_
            .emplace(part, conn_->prepare(select + first.join(QStringLiteral(" AND ")) + QStringLiteral(" UNION ALL ") +
                                          select + second.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1")))
            .first;
  }
  db::Statement& stmt = it->second;
  stmt.reset();
  for (int i = 0; i < key.size(); ++i) stmt.bindText(i + 1, key.at(i));
  // The fallback goes to ?n+1, the number the second probe gives to the part column.
  stmt.bindText(static_cast<int>(key.size()) + 1, fallback);
  return fetch(stmt);
}

std::optional<StoredRow> TableWriter::fetch(db::Statement& stmt) {
  // Cleared first, so a miss leaves no row from an earlier look-up.
  foundRowid_ = -1;
  if (!stmt.step()) {
    stmt.reset();
    return std::nullopt;
  }
  StoredRow stored;
  stored.rowid = stmt.value(0).toLongLong();
  // A NULL MakeDate is told apart from empty text through makeDateNull, which storedIsNewer reads.
  stored.makeDateNull = stmt.isNull(1);
  stored.makeDate = stmt.text(1);
  for (std::size_t i = 0; i < indexed_.size(); ++i) {
    const int at = 2 + static_cast<int>(i);
    foundIndexed_[i] = stmt.isNull(at) ? std::nullopt : std::optional<QString>(stmt.text(at));
  }
  // Set only on a hit; keepUnchangedIndexes compares against it.
  foundRowid_ = stored.rowid;
  stmt.reset();
  return stored;
}

std::optional<StoredRow> TableWriter::find(const Row& row) { return find(keyOf(row)); }

QStringList TableWriter::keyOf(const Row& row) const {
  QStringList key;
  key.reserve(static_cast<qsizetype>(key_.size()));
  for (int c : key_) key << row.value(c);
  return key;
}

db::Statement& TableWriter::updateStatement(const ColumnMask& columns) {
  // Cached per column mask: a mask not seen before prepares one new statement.
  auto it = updates_.find(columns);
  if (it != updates_.end()) return it->second;
  QStringList terms;
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (columns[c]) terms << db::quoteIdent(schema_->columns[c].name) + QStringLiteral(" = ?");
  db::Statement stmt =
      conn_->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(qualified_, terms.join(QLatin1Char(','))));
  return updates_.emplace(columns, std::move(stmt)).first->second;
}

void TableWriter::update(qint64 rowid, const Row& row, bool withKey) {
  requirePrepared();
  // Only the columns the record sets are written; a list left unset keeps
  // what it holds.
  mask_ = row.setMask();
  if (!withKey)
    for (int c : key_) mask_[static_cast<std::size_t>(c)] = 0;
  // Must run before foundRowid_ is cleared, since it reads the look-up's values.
  keepUnchangedIndexes(rowid, row);
  foundRowid_ = -1;
  // When nothing is left to write, no statement runs at all.
  if (std::none_of(mask_.begin(), mask_.end(), [](unsigned char b) { return b != 0; })) return;
  db::Statement& stmt = updateStatement(mask_);
  stmt.reset();
  int index = 1;
  bindSet(stmt, index, row, mask_);
  stmt.bind(index, rowid);
  run(stmt);
}

db::Statement& TableWriter::upsertStatement(const ColumnMask& columns, bool newerWins) {
  // A record kind sets the same columns every time: the last statement used
  // comes first.
  for (Upsert& u : upserts_) {
    if (u.newerWins != newerWins || u.columns != columns) continue;
    // Moving the match to the front lets the next record of the same kind find it on the first
    // comparison.
    if (&u != &upserts_.front()) std::swap(u, upserts_.front());
    return upserts_.front().stmt;
  }
  QStringList names;
  for (const store::Column& c : schema_->columns) names << db::quoteIdent(c.name);
  QStringList keyNames;
  for (int c : key_) keyNames << names[c];
  QStringList assignments;
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (columns[c]) assignments << names[c] + QStringLiteral(" = excluded.") + names[c];
  // With no non-key column set, a taken key leaves the stored row as it is.
  QString onConflict = QStringLiteral("DO NOTHING");
  // Example: stored MakeDate "2" and record "1" skip the update; a record NULL compares as empty
  // text and a stored NULL never blocks it.
  if (!assignments.isEmpty()) {
    onConflict = QStringLiteral("DO UPDATE SET ") + assignments.join(QLatin1Char(','));
    // storedIsNewer, in SQL.
    if (newerWins && makeDate_ >= 0)
      onConflict += QStringLiteral(" WHERE NOT (stored.%1 IS NOT NULL AND stored.%1 > coalesce(excluded.%1, ''))")
                        .arg(names[makeDate_]);
  }
  // stored names the existing row in the WHERE, and excluded holds the values the insert proposed.
  db::Statement stmt = conn_->prepare(QStringLiteral("INSERT INTO %1 AS stored (%2) VALUES (%3) ON CONFLICT (%4) %5")
                                          .arg(qualified_, names.join(QLatin1Char(',')), placeholders(names.size()),
                                               keyNames.join(QLatin1Char(',')), onConflict));
  upserts_.push_back(Upsert{columns, newerWins, std::move(stmt)});
  // The new statement goes to the front; the former front moves to the back.
  if (upserts_.size() > 1) std::swap(upserts_.back(), upserts_.front());
  return upserts_.front().stmt;
}

bool TableWriter::upsert(const Row& row, bool newerWins) {
  requirePrepared();
  foundRowid_ = -1;
  mask_ = row.setMask();
  // Key columns are never assigned on conflict, since the stored key already holds the same
  // values.
  for (int c : key_) mask_[static_cast<std::size_t>(c)] = 0;
  db::Statement& stmt = upsertStatement(mask_, newerWins);
  stmt.reset();
  bindRow(stmt, row);
  // A row inserted or updated is a change; a row left as it was is none.
  const quint64 before = conn_->changeStamp();
  run(stmt);
  return conn_->changeStamp() != before;
}

bool TableWriter::holdsKeyPrefix(const Row& row, int part, const QString& value) {
  requirePrepared();
  auto it = prefixProbes_.find(part);
  if (it == prefixProbes_.end()) {
    const QStringList names = schema_->keyColumnNames();
    const QString sql =
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(qualified_, whereEqual(names.first(part + 1)));
    it = prefixProbes_.emplace(part, conn_->prepare(sql)).first;
  }
  db::Statement& stmt = it->second;
  stmt.reset();
  // Parameters 1 to part take the row's leading key values, and part+1 takes value.
  for (int j = 0; j < part; ++j) row.bind(stmt, j + 1, key_[static_cast<std::size_t>(j)]);
  stmt.bindText(part + 1, value);
  const bool found = stmt.step();
  stmt.reset();
  return found;
}

db::Statement& TableWriter::deleteStatement(const QStringList& columns) {
  // Cached by column-name list, so equal lists share one statement.
  auto it = deletes_.find(columns);
  if (it != deletes_.end()) return it->second;
  db::Statement stmt = conn_->prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(qualified_, whereEqual(columns)));
  return deletes_.emplace(columns, std::move(stmt)).first->second;
}

qint64 TableWriter::remove(const QStringList& columns, const QStringList& values) {
  requirePrepared();
  foundRowid_ = -1;
  QVariantList params;
  for (const QString& v : values) params << v;
  // Values bind to the columns in list order; the result is the number of rows deleted.
  return deleteStatement(columns).execute(params);
}

}  // namespace importers
