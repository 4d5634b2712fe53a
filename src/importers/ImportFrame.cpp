#include "importers/ImportFrame.h"

#include <algorithm>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "store/Layout.h"

namespace importers {
namespace {

// A record kind as the trace log can show it: the two characters when they
// are printable ASCII, else the bytes in hex.
QString shownKind(QByteArrayView kind) {
  const bool printable = std::all_of(kind.begin(), kind.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
  return printable ? QString::fromLatin1(kind) : QStringLiteral("0x") + QString::fromLatin1(kind.toByteArray().toHex());
}

QString placeholders(qsizetype n) {
  QStringList marks;
  for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
  return marks.join(QLatin1Char(','));
}

QString whereEqual(const QStringList& columns) {
  QStringList terms;
  for (const QString& c : columns) terms << db::quoteIdent(c) + QStringLiteral(" = ?");
  return terms.join(QStringLiteral(" AND "));
}

}  // namespace

// --- Records -------------------------------------------------------------------

void checkRecord(QByteArrayView record, const RecordCheck& check) {
  // The data kind is the third byte: a record without one fails reading it.
  if (record.size() < 3) vberr::raise(vberr::kSubscript);
  const QByteArrayView kind = record.first(2);
  if (!check.kinds.contains(QString::fromLatin1(kind)))
    vberr::raise(vberr::kInvalidCall, QStringLiteral("レコード種別が違います: %1 (取込み対象: %2)")
                                          .arg(shownKind(kind), check.kinds.join(QLatin1Char(','))));
  const int need = isDelete(record) ? check.deleteLength : check.storeLength;
  if (record.size() < need)
    vberr::raise(vberr::kInvalidCall, QStringLiteral("レコードが短すぎます: %1 %2 バイト (%3 バイト必要)")
                                          .arg(QString::fromLatin1(kind))
                                          .arg(record.size())
                                          .arg(need));
}

QString cutKeyPart(QByteArrayView record, const KeyPart& part) {
  QString value;
  for (const Cut& cut : part) {
    int pos = cut.pos;
    value += basSetDataFromByte::cutField(record, pos, cut.width);
  }
  return value;
}

QStringList cutKey(QByteArrayView record, const std::vector<KeyPart>& parts) {
  QStringList key;
  key.reserve(static_cast<qsizetype>(parts.size()));
  for (const KeyPart& part : parts) key << cutKeyPart(record, part);
  return key;
}

int lastByteOf(const std::vector<KeyPart>& parts) {
  int last = 0;
  for (const KeyPart& part : parts)
    for (const Cut& cut : part) last = std::max(last, cut.pos + cut.width - 1);
  return last;
}

const std::vector<KeyPart>& raceKeyCuts() {
  static const std::vector<KeyPart> cuts{{{12, 4}}, {{16, 4}}, {{20, 2}}, {{22, 2}}, {{24, 2}}, {{26, 2}}};
  return cuts;
}

// --- Rows ------------------------------------------------------------------------

ColumnMap::ColumnMap(const jvdata::Layout& layout, const store::TableSchema& table, Rename rename) {
  targets_.reserve(layout.columns.size());
  entryTargets_.resize(layout.entries.size());
  for (const jvdata::Column& c : layout.columns) {
    const store::Column* column = table.column(rename ? rename(c.name) : c.name);
    const int target = column ? static_cast<int>(column - table.columns.data()) : -1;
    targets_.push_back(target);
    // The fields of a column follow each other in the layout.
    for (std::size_t i = 0; i < c.entries.size(); ++i)
      entryTargets_[static_cast<std::size_t>(c.entries[i])] = EntryTarget{target, i > 0};
  }
}

QStringList ColumnMap::unreached(const store::TableSchema& table) const {
  QStringList names;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (std::find(targets_.begin(), targets_.end(), static_cast<int>(i)) == targets_.end())
      names << table.columns[i].name;
  }
  return names;
}

// --- Tables ----------------------------------------------------------------------

namespace {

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
  for (const store::KeyColumn& k : schema_->primaryKey) key_.push_back(column(k.name));
  makeDate_ = column(u"MakeDate");
  connection_.writers_.push_back(this);
}

TableWriter::~TableWriter() {
  auto& writers = connection_.writers_;
  writers.erase(std::remove(writers.begin(), writers.end(), this), writers.end());
}

int TableWriter::column(QStringView name) const {
  const store::Column* c = schema_->column(name);
  return c ? static_cast<int>(c - schema_->columns.data()) : -1;
}

void TableWriter::prepare(db::Connection& conn, const QString& schemaName) {
  release();
  conn_ = &conn;
  qualified_ = db::quoteIdent(schemaName) + QLatin1Char('.') + db::quoteIdent(schema_->name);
  QStringList names;
  for (const store::Column& c : schema_->columns) names << db::quoteIdent(c.name);
  insert_ = conn.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(qualified_, names.join(QLatin1Char(',')), placeholders(names.size())));
  find_ = conn.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 LIMIT 1")
                           .arg(makeDateExpression(), qualified_, whereEqual(schema_->keyColumnNames())));
  // The update of every non-key column and the delete by key; statements of
  // other column sets are prepared when first used and kept as well.
  std::vector<bool> nonKey(schema_->columns.size(), true);
  for (int c : key_) nonKey[static_cast<std::size_t>(c)] = false;
  updateStatement(nonKey);
  deleteStatement(schema_->keyColumnNames());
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
  conn_ = nullptr;
}

void TableWriter::requirePrepared() const {
  if (!conn_)
    throw db::DbError(db::kErrProvider, QStringLiteral("Operation is not allowed when the object is closed."));
}

void TableWriter::bindSet(db::Statement& stmt, int& index, const Row& row, const std::vector<bool>& columns) {
  for (int c = 0; c < row.size(); ++c) {
    if (!columns[static_cast<std::size_t>(c)]) continue;
    if (row.isSet(c))
      stmt.bindText(index++, row.value(c));
    else
      stmt.bindNull(index++);
  }
}

void TableWriter::run(db::Statement& stmt) {
  while (stmt.step()) {
  }
  stmt.reset();
}

void TableWriter::insert(const Row& row) {
  requirePrepared();
  insert_.reset();
  int index = 1;
  all_.assign(static_cast<std::size_t>(row.size()), true);
  bindSet(insert_, index, row, all_);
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
  auto it = findOr_.find(part);
  if (it == findOr_.end()) {
    // Two probes of PrimaryKey; the first that finds a row ends the look-up.
    QStringList first;
    QStringList second;
    const QStringList names = schema_->keyColumnNames();
    for (int i = 0; i < names.size(); ++i) {
      first << db::quoteIdent(names[i]) + QStringLiteral(" = ?%1").arg(i + 1);
      second << db::quoteIdent(names[i]) + QStringLiteral(" = ?%1").arg(i == part ? names.size() + 1 : i + 1);
    }
    const QString select = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE ").arg(makeDateExpression(), qualified_);
    it =
        findOr_
            .emplace(part, conn_->prepare(select + first.join(QStringLiteral(" AND ")) + QStringLiteral(" UNION ALL ") +
                                          select + second.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1")))
            .first;
  }
  db::Statement& stmt = it->second;
  stmt.reset();
  for (int i = 0; i < key.size(); ++i) stmt.bindText(i + 1, key.at(i));
  stmt.bindText(static_cast<int>(key.size()) + 1, fallback);
  return fetch(stmt);
}

std::optional<StoredRow> TableWriter::fetch(db::Statement& stmt) {
  if (!stmt.step()) {
    stmt.reset();
    return std::nullopt;
  }
  StoredRow stored;
  stored.rowid = stmt.value(0).toLongLong();
  stored.makeDateNull = stmt.isNull(1);
  stored.makeDate = stmt.text(1);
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

db::Statement& TableWriter::updateStatement(const std::vector<bool>& columns) {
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
    for (int c : key_) mask_[static_cast<std::size_t>(c)] = false;
  if (std::none_of(mask_.begin(), mask_.end(), [](bool b) { return b; })) return;
  db::Statement& stmt = updateStatement(mask_);
  stmt.reset();
  int index = 1;
  bindSet(stmt, index, row, mask_);
  stmt.bind(index, rowid);
  run(stmt);
}

db::Statement& TableWriter::deleteStatement(const QStringList& columns) {
  auto it = deletes_.find(columns);
  if (it != deletes_.end()) return it->second;
  db::Statement stmt = conn_->prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(qualified_, whereEqual(columns)));
  return deletes_.emplace(columns, std::move(stmt)).first->second;
}

qint64 TableWriter::remove(const QStringList& columns, const QStringList& values) {
  requirePrepared();
  QVariantList params;
  for (const QString& v : values) params << v;
  return deleteStatement(columns).execute(params);
}

// --- Connections -----------------------------------------------------------------

ImportConnection::ImportConnection(QStringList entries) : entries_(std::move(entries)) {}

ImportConnection::~ImportConnection() {
  try {
    close();
  } catch (...) {
    // The importer logged what it could; nothing is left to undo here.
  }
}

QString ImportConnection::schemaOf(const QString& entry) const {
  return entry == entries_.front() ? QStringLiteral("main") : entry;
}

void ImportConnection::open() {
  if (conn_.isOpen())
    throw db::DbError(db::kErrProvider, QStringLiteral("Operation is not allowed when the object is open."));
  try {
    conn_.open(store::tableFilePath(entries_.front()));
    // A record's savepoint keeps the first state of every page it changes
    // that the batch changed before: in memory, not in a temporary file.
    conn_.execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
    for (qsizetype i = 1; i < entries_.size(); ++i)
      conn_.attach(store::tableFilePath(entries_.at(i)), schemaOf(entries_.at(i)));
    for (TableWriter* w : writers_) w->prepare(conn_, schemaOf(w->entry_));
  } catch (...) {
    for (TableWriter* w : writers_) w->release();
    conn_.close();
    throw;
  }
  recordsInBatch_ = 0;
}

void ImportConnection::close() {
  if (!conn_.isOpen()) return;
  std::exception_ptr failure;
  try {
    if (conn_.inBatch()) conn_.commitBatch();
  } catch (...) {
    failure = std::current_exception();
  }
  for (TableWriter* w : writers_) w->release();
  conn_.close();  // rolls back what a failed commit left open
  recordsInBatch_ = 0;
  if (failure) std::rethrow_exception(failure);
}

void ImportConnection::switchFile(const QString& from, const QString& to) {
  requireOpen();
  const qsizetype at = entries_.indexOf(from);
  if (at <= 0) vberr::raise(vberr::kInvalidCall, QStringLiteral("%1 is not an attached file").arg(from));
  if (from == to) return;
  commitBatch();
  conn_.attach(store::tableFilePath(to), schemaOf(to));
  try {
    for (TableWriter* w : writers_) {
      if (w->entry_ != from) continue;
      w->release();
      w->entry_ = to;
    }
    entries_[at] = to;
    conn_.detach(schemaOf(from));
    for (TableWriter* w : writers_)
      if (w->entry_ == to) w->prepare(conn_, schemaOf(to));
  } catch (...) {
    for (TableWriter* w : writers_) w->release();
    conn_.close();
    throw;
  }
}

void ImportConnection::requireOpen() const {
  if (!conn_.isOpen())
    throw db::DbError(db::kErrProvider, QStringLiteral("Operation is not allowed when the object is closed."));
}

void ImportConnection::beginRecord() {
  requireOpen();
  if (!conn_.inBatch()) {
    conn_.beginBatch();
    recordsInBatch_ = 0;
  }
  conn_.beginTrans();
}

void ImportConnection::commitRecord() {
  conn_.commitTrans();
  if (++recordsInBatch_ >= kRecordsPerBatch) commitBatch();
}

void ImportConnection::rollbackRecord() { conn_.rollbackTrans(); }

void ImportConnection::commitBatch() {
  if (!conn_.isOpen() || !conn_.inBatch()) return;
  conn_.commitBatch();
  recordsInBatch_ = 0;
}

RecordTransaction::~RecordTransaction() {
  if (!open_) return;
  try {
    conn_.rollbackRecord();
  } catch (...) {
    // The batch is gone with it; the next record reports that.
  }
}

void RecordTransaction::commit() {
  open_ = false;
  conn_.commitRecord();
}

bool insertOrUpdate(TableWriter& table, const Row& row) {
  const std::optional<StoredRow> stored = table.find(row);
  if (!stored) {
    table.insert(row);
    return true;
  }
  const int makeDate = table.makeDateColumn();
  if (makeDate >= 0 && storedIsNewer(*stored, row.value(makeDate))) return false;
  table.update(stored->rowid, row);
  return true;
}

// --- The cycle -------------------------------------------------------------------

ImportCycle::ImportCycle(RecordCheck check, const std::vector<QStringList>& connections, OpenPolicy policy)
    : check_(std::move(check)), policy_(policy) {
  for (const QStringList& entries : connections) connections_.push_back(std::make_unique<ImportConnection>(entries));
}

ImportCycle::~ImportCycle() { closeAll(); }

bool ImportCycle::Add(QByteArrayView record) {
  try {
    checkRecord(record, check_);
    RecordTransaction tx(connection(connectionFor(record)));
    if (isDelete(record))
      deleteRecord(record);
    else
      storeRecord(record);
    tx.commit();
    return true;
  } catch (...) {
    theApp().errLog();
    return false;
  }
}

void ImportCycle::OpenDB() {
  std::vector<ImportConnection*> opened;
  for (auto& c : connections_) {
    try {
      c->open();
      opened.push_back(c.get());
    } catch (...) {
      theApp().errLog();
      if (policy_ == OpenPolicy::SkipFailedFiles) continue;
      // What follows stays closed, and what this call opened is closed again:
      // no record is stored through half of the files.
      for (ImportConnection* o : opened) {
        try {
          o->close();
        } catch (...) {
          theApp().errLog();
        }
      }
      return;
    }
  }
}

void ImportCycle::CloseDB() { closeFailed_ = !closeAll(); }

bool ImportCycle::closeAll() {
  bool ok = true;
  for (auto& c : connections_) {
    try {
      c->close();
    } catch (...) {
      theApp().errLog();
      ok = false;
    }
  }
  return ok;
}

}  // namespace importers
