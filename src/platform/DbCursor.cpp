// The table-direct cursor of the importers and loaders.
//
// The cursor keeps its current row (values and rowid) and reads it again when
// the connection has written or rolled back since. Its position in index order
// is the row's key columns plus its rowid (the last column of every SQLite
// index), so moveNext is "the first row after this one" and needs no statement
// left running between calls: a running statement would hold a lock on the
// file across the import loop. Every statement is prepared once per cursor.
#include <sqlite3.h>

#include <map>
#include <string>

#include "platform/Db.h"

namespace db {
namespace {

const QString kNoCurrentRow = QStringLiteral(
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
    "record.");

[[noreturn]] void noCurrentRow() { throw DbError(kErrNoCurrentRow, kNoCurrentRow); }

}  // namespace

struct TableCursor::Impl {
  enum class Pos { None, Row, Deleted };
  enum class Edit { None, Adding, Editing };

  Connection* conn = nullptr;
  QString table;
  QString from;  // the table name as SQL text
  QStringList columns;
  QHash<QString, int> exact;
  QHash<QString, int> lower;
  std::vector<bool> notNull;
  IndexInfo index;
  std::vector<int> keyCols;  // column of each index column
  QString selectList;
  QString orderBy;

  std::vector<Statement> seekBy;  // by length of the key prefix
  Statement afterRow;             // rows after (key, rowid)
  Statement afterKey;             // rows after key, for rows without a rowid (a view)
  Statement byRowid;
  Statement keyExists;
  Statement remove;
  std::map<std::string, Statement> inserts;  // by the columns set
  std::map<std::string, Statement> updates;

  Pos pos = Pos::None;
  QVariantList row;
  Value rowid;
  quint64 stamp = 0;

  Edit edit = Edit::None;
  QVariantList pending;
  std::string mask;  // 1 for each column set since addNew / the first setField

  int column(const QString& name) const {
    if (const auto it = exact.constFind(name); it != exact.cend()) return it.value();
    if (const auto it = lower.constFind(name.toLower()); it != lower.cend()) return it.value();
    throw DbError(kErrProvider,
                  QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                 "ordinal: %1")
                      .arg(name));
  }

  // The SQL text is built only the first time: the cursor sits in loops of
  // hundreds of thousands of records.
  template <class MakeSql>
  Statement& cached(Statement& stmt, MakeSql makeSql) {
    if (!stmt.valid()) stmt = Statement(*conn, makeSql());
    return stmt;
  }

  QString keyName(int k) const { return quoteIdent(columns.at(keyCols[k])); }

  QString keyEquals(int count) const {
    QStringList terms;
    for (int k = 0; k < count; ++k) terms << QStringLiteral("%1 = ?%2").arg(keyName(k)).arg(k + 1);
    return terms.join(QStringLiteral(" AND "));
  }

  // Rows after the position (key values ?1..?n, then the rowid) in index
  // order. An all-ascending index takes a row value, which SQLite answers
  // from the index; descending columns need the spelled-out comparison.
  QString afterCondition(bool withRowid) const {
    QStringList names;
    std::vector<bool> desc;
    for (size_t k = 0; k < keyCols.size(); ++k) {
      names << keyName(static_cast<int>(k));
      desc.push_back(k < index.descending.size() && index.descending[k]);
    }
    if (withRowid) {
      names << QStringLiteral("rowid");
      desc.push_back(false);
    }
    const bool anyDesc = std::find(desc.begin(), desc.end(), true) != desc.end();
    if (!anyDesc) {
      QStringList params;
      for (int i = 0; i < names.size(); ++i) params << QStringLiteral("?%1").arg(i + 1);
      return QStringLiteral("(%1) > (%2)").arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    }
    QStringList alternatives;
    for (int j = 0; j < names.size(); ++j) {
      QStringList terms;
      for (int i = 0; i < j; ++i) terms << QStringLiteral("%1 = ?%2").arg(names[i]).arg(i + 1);
      terms
          << QStringLiteral("%1 %2 ?%3").arg(names[j], desc[j] ? QStringLiteral("<") : QStringLiteral(">")).arg(j + 1);
      alternatives << QLatin1Char('(') + terms.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    return alternatives.join(QStringLiteral(" OR "));
  }

  QString selectSql(const QString& where, bool first) const {
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList, from);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (first) sql += QStringLiteral(" ORDER BY %1 LIMIT 1").arg(orderBy);
    return sql;
  }

  // Rows with NULL in an index column stand outside the walk: a walk that
  // started on one could not go on, since NULL compares with nothing.
  // Columns declared NOT NULL need no test.
  QString reachable(const QString& condition) const {
    QStringList terms;
    if (!condition.isEmpty()) terms << QLatin1Char('(') + condition + QLatin1Char(')');
    for (size_t k = 0; k < keyCols.size(); ++k) {
      if (!notNull[static_cast<size_t>(keyCols[k])])
        terms << keyName(static_cast<int>(k)) + QStringLiteral(" IS NOT NULL");
    }
    return terms.join(QStringLiteral(" AND "));
  }

  QString walkSql(const QString& condition) const { return selectSql(reachable(condition), true); }

  Statement& seekStatement(int count) {
    return cached(seekBy[static_cast<size_t>(count)], [&] { return walkSql(keyEquals(count)); });
  }

  // Steps once and takes the row found as the current row (or none).
  bool fetch(Statement& stmt) {
    const bool found = stmt.step();
    if (found) {
      rowid = stmt.value(0);
      for (int i = 0; i < columns.size(); ++i) row[i] = stmt.value(i + 1);
      stamp = conn->changeStamp();
    }
    stmt.reset();
    pos = found ? Pos::Row : Pos::None;
    return found;
  }

  // The current row, read again when the connection has changed data since.
  void requireRow() {
    if (pos != Pos::Row) noCurrentRow();
    if (stamp == conn->changeStamp() || rowid.isNull()) return;
    Statement& stmt = cached(byRowid, [&] { return selectSql(QStringLiteral("rowid = ?1"), false); });
    stmt.bind(1, rowid);
    if (!fetch(stmt)) {
      pos = Pos::Deleted;
      noCurrentRow();
    }
  }

  void startEdit(Edit kind) {
    edit = kind;
    pending = QVariantList(columns.size());
    mask.assign(static_cast<size_t>(columns.size()), '\0');
  }

  void dropEdit() {
    edit = Edit::None;
    pending.clear();
    mask.clear();
  }

  QVariantList setValues() const {
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i)
      if (mask[static_cast<size_t>(i)]) values << pending.at(i);
    return values;
  }

  QStringList setNames() const {
    QStringList names;
    for (int i = 0; i < columns.size(); ++i)
      if (mask[static_cast<size_t>(i)]) names << quoteIdent(columns.at(i));
    return names;
  }

  void insertPending() {
    const QVariantList values = setValues();
    Statement& stmt = inserts[mask];
    if (!stmt.valid()) {
      const QStringList names = setNames();
      QStringList params;
      for (int i = 0; i < names.size(); ++i) params << QStringLiteral("?");
      const QString sql = names.isEmpty()
                              ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(from)
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(from, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
      stmt = Statement(*conn, sql);
    }
    stmt.execute(values);
    // The new row becomes current; its values are read back at the next read,
    // as the stamp has moved on.
    rowid = Value(static_cast<qlonglong>(sqlite3_last_insert_rowid(conn->handle())));
    row = pending;
    pos = Pos::Row;
    dropEdit();
  }

  void updatePending() {
    QVariantList values = setValues();
    if (values.isEmpty()) {
      dropEdit();
      return;
    }
    Statement& stmt = updates[mask];
    if (!stmt.valid()) {
      QStringList sets;
      for (const QString& name : setNames()) sets << name + QStringLiteral(" = ?");
      stmt = Statement(*conn,
                       QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(from, sets.join(QStringLiteral(", "))));
    }
    values << rowid;
    if (stmt.execute(values) == 0) {
      pos = Pos::Deleted;
      noCurrentRow();
    }
    dropEdit();
  }

  static Impl& live(const std::unique_ptr<Impl>& d) {
    if (!d) raiseObjectClosed();
    return *d;
  }

  void save() {
    if (edit == Edit::Adding) insertPending();
    if (edit == Edit::Editing) updatePending();
  }
};

TableCursor::TableCursor(Connection& conn, const QString& table, const QString& index) { open(conn, table, index); }

TableCursor::TableCursor() = default;
TableCursor::~TableCursor() = default;
TableCursor::TableCursor(TableCursor&&) noexcept = default;
TableCursor& TableCursor::operator=(TableCursor&&) noexcept = default;

void TableCursor::open(Connection& conn, const QString& table, const QString& index) {
  close();
  auto d = std::make_unique<Impl>();
  d->conn = &conn;
  d->table = table;
  d->from = quoteIdent(table);
  const QList<ColumnInfo> cols = conn.columns(table);
  if (cols.isEmpty()) throw DbError(kErrProvider, QStringLiteral("no such table: %1").arg(table));
  if (!conn.indexInfo(table, index, d->index))
    throw DbError(kErrProvider, QStringLiteral("no such index: %1 on %2").arg(index, table));
  QStringList select{QStringLiteral("rowid")};
  for (const ColumnInfo& c : cols) {
    const int i = d->columns.size();
    d->columns << c.name;
    d->exact.insert(c.name, i);
    d->lower.insert(c.name.toLower(), i);
    d->notNull.push_back(c.notNull);
    select << quoteIdent(c.name);
  }
  QStringList order;
  for (int k = 0; k < d->index.columns.size(); ++k) {
    d->keyCols.push_back(d->column(d->index.columns.at(k)));
    const bool desc = static_cast<size_t>(k) < d->index.descending.size() && d->index.descending[k];
    order << quoteIdent(d->index.columns.at(k)) + (desc ? QStringLiteral(" DESC") : QString());
  }
  order << QStringLiteral("rowid");
  d->selectList = select.join(QStringLiteral(", "));
  d->orderBy = order.join(QStringLiteral(", "));
  d->seekBy.resize(d->keyCols.size() + 1);
  d->row = QVariantList(d->columns.size());
  d_ = std::move(d);
  moveFirst();  // like the old record sets: on the first row unless empty
}

void TableCursor::close() { d_.reset(); }

bool TableCursor::isOpen() const { return d_ != nullptr; }

const QStringList& TableCursor::keyColumns() const {
  static const QStringList kNone;
  return d_ ? d_->index.columns : kNone;
}

const QStringList& TableCursor::columnNames() const {
  static const QStringList kNone;
  return d_ ? d_->columns : kNone;
}

bool TableCursor::seek(const QVariantList& key) {
  Impl& d = Impl::live(d_);
  if (static_cast<size_t>(key.size()) > d.keyCols.size())
    throw DbError(kErrProvider,
                  QStringLiteral("too many key values for the index %1 of %2").arg(d.index.name, d.table));
  d.save();
  Statement& stmt = d.seekStatement(static_cast<int>(key.size()));
  for (int k = 0; k < key.size(); ++k) stmt.bind(k + 1, key.at(k));
  return d.fetch(stmt);
}

bool TableCursor::moveFirst() {
  Impl& d = Impl::live(d_);
  d.save();
  return d.fetch(d.seekStatement(0));
}

void TableCursor::moveNext() {
  Impl& d = Impl::live(d_);
  d.save();
  if (d.pos == Impl::Pos::None) noCurrentRow();
  const bool withRowid = !d.rowid.isNull();
  Statement& stmt = withRowid ? d.cached(d.afterRow, [&] { return d.walkSql(d.afterCondition(true)); })
                              : d.cached(d.afterKey, [&] { return d.walkSql(d.afterCondition(false)); });
  const int keys = static_cast<int>(d.keyCols.size());
  for (int k = 0; k < keys; ++k) stmt.bind(k + 1, d.row.at(d.keyCols[k]));
  if (withRowid) stmt.bind(keys + 1, d.rowid);
  d.fetch(stmt);
}

bool TableCursor::eof() const { return !d_ || d_->pos == Impl::Pos::None; }

Value TableCursor::field(const QString& name) const {
  Impl& d = Impl::live(d_);
  const int col = d.column(name);
  if (d.edit != Impl::Edit::None && d.mask[static_cast<size_t>(col)]) return d.pending.at(col);
  if (d.edit == Impl::Edit::Adding) return Value();
  d.requireRow();
  return d.row.at(col);
}

QString TableCursor::text(const QString& name) const {
  const Value value = field(name);
  return value.isNull() ? QStringLiteral("") : value.toString();
}

void TableCursor::addNew(const QStringList& keyColumns, const QVariantList& keyValues) {
  Impl& d = Impl::live(d_);
  if (keyColumns.size() != keyValues.size())
    throw DbError(kErrProvider,
                  QStringLiteral("addNew: %1 key columns but %2 values").arg(keyColumns.size()).arg(keyValues.size()));
  d.save();
  QVariantList values(d.columns.size());
  std::string mask(static_cast<size_t>(d.columns.size()), '\0');
  for (int i = 0; i < keyColumns.size(); ++i) {
    const int col = d.column(keyColumns.at(i));
    if (keyValues.at(i).isNull() && d.notNull[static_cast<size_t>(col)])
      throw DbError(kErrProvider, QStringLiteral("NOT NULL constraint failed: %1.%2").arg(d.table, d.columns.at(col)),
                    SQLITE_CONSTRAINT_NOTNULL);
    values[col] = keyValues.at(i);
    mask[static_cast<size_t>(col)] = 1;
  }
  // The old engine wrote the key at once and failed there on a stored key;
  // the importers rely on that error to switch to updating.
  bool wholeKey = d.index.unique && !d.keyCols.empty();
  for (int col : d.keyCols) wholeKey = wholeKey && mask[static_cast<size_t>(col)];
  if (wholeKey) {
    Statement& stmt = d.cached(d.keyExists, [&] {
      return QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
          .arg(d.from, d.keyEquals(static_cast<int>(d.keyCols.size())));
    });
    for (size_t k = 0; k < d.keyCols.size(); ++k) stmt.bind(static_cast<int>(k) + 1, values.at(d.keyCols[k]));
    const bool stored = stmt.step();
    stmt.reset();
    if (stored) {
      QStringList names;
      for (int col : d.keyCols) names << d.table + QLatin1Char('.') + d.columns.at(col);
      throw DbError(kErrDuplicateKey,
                    QStringLiteral("UNIQUE constraint failed: %1").arg(names.join(QStringLiteral(", "))),
                    SQLITE_CONSTRAINT_UNIQUE);
    }
  }
  d.startEdit(Impl::Edit::Adding);
  d.pending = values;
  d.mask = mask;
}

void TableCursor::setField(const QString& name, const Value& value) {
  Impl& d = Impl::live(d_);
  const int col = d.column(name);
  if (d.edit == Impl::Edit::None) {
    d.requireRow();
    d.startEdit(Impl::Edit::Editing);
  }
  d.pending[col] = value;
  d.mask[static_cast<size_t>(col)] = 1;
}

void TableCursor::update() { Impl::live(d_).save(); }

void TableCursor::cancelUpdate() {
  if (d_) d_->dropEdit();
}

void TableCursor::deleteCurrent() {
  Impl& d = Impl::live(d_);
  d.dropEdit();
  d.requireRow();
  Statement& stmt = d.cached(d.remove, [&] { return QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(d.from); });
  stmt.execute({d.rowid});
  d.pos = Impl::Pos::Deleted;
}

bool TableCursor::editPending() const { return d_ && d_->edit != Impl::Edit::None; }

}  // namespace db
