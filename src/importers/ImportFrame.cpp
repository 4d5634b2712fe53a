#include "importers/ImportFrame.h"

#include <QFileInfo>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/Cp932.h"
#include "platform/DiskFull.h"
#include "platform/FileReplace.h"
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
  const QLatin1StringView kindText(kind.data(), kind.size());  // no text made for every record
  if (std::none_of(check.kinds.begin(), check.kinds.end(), [&](const QString& k) { return k == kindText; }))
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

std::vector<KeyPart> raceKeyAnd(std::initializer_list<KeyPart> more) {
  std::vector<KeyPart> cuts = raceKeyCuts();
  cuts.insert(cuts.end(), more);
  return cuts;
}

int oddsFileOf(QByteArrayView record) { return store::oddsFileNumber(cutKeyPart(record, {{20, 2}})); }

// --- Rows ------------------------------------------------------------------------

namespace {

// The bytes of a piece as the cutter takes them: bytes outside the record are
// not taken.
QByteArrayView pieceOf(QByteArrayView record, const Cut& cut) {
  const qint64 first = std::max<qint64>(cut.pos, 1);
  const qint64 last = std::min<qint64>(static_cast<qint64>(cut.pos) + cut.width - 1, record.size());
  if (last < first) return record.first(0);
  return record.sliced(static_cast<qsizetype>(first - 1), static_cast<qsizetype>(last - first + 1));
}

bool isAscii(QByteArrayView bytes) {
  const char* p = bytes.data();
  qsizetype n = bytes.size();
  quint64 seen = 0;
  for (; n >= 8; p += 8, n -= 8) {
    quint64 word;
    std::memcpy(&word, p, 8);
    seen |= word;
  }
  for (; n > 0; ++p, --n) seen |= static_cast<unsigned char>(*p);
  return (seen & 0x8080808080808080ULL) == 0;
}

}  // namespace

char* Row::utf8Room(std::size_t column, qsizetype keep, qsizetype size) {
  QByteArray& buffer = utf8_[column];
  if (buffer.size() < keep + size) buffer.resize(keep + size);
  return buffer.data() + keep;
}

void Row::encode(std::size_t column, qsizetype keep, QStringView text) {
  QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  char* begin = utf8Room(column, keep, encoder.requiredSpace(text.size()));
  utf8Size_[column] = keep + (encoder.appendToBuffer(begin, text) - begin);
}

void Row::setUtf8(int column, QByteArrayView utf8) {
  const auto c = static_cast<std::size_t>(column);
  if (!utf8.isEmpty()) std::memcpy(utf8Room(c, 0, utf8.size()), utf8.data(), static_cast<std::size_t>(utf8.size()));
  utf8Size_[c] = utf8.size();
  set_[c] = 1;
  inUtf8_[c] = 1;
}

void Row::setEncoded(int column, QStringView text) {
  const auto c = static_cast<std::size_t>(column);
  encode(c, 0, text);
  set_[c] = 1;
  inUtf8_[c] = 1;
}

void Row::append(int column, const QString& value) {
  const auto c = static_cast<std::size_t>(column);
  if (inUtf8_[c])
    encode(c, utf8Size_[c], value);
  else
    values_[c] += value;
}

void Row::appendUtf8(int column, QByteArrayView utf8) {
  const auto c = static_cast<std::size_t>(column);
  if (!inUtf8_[c]) {
    values_[c] += QString::fromUtf8(utf8);
    return;
  }
  const qsizetype keep = utf8Size_[c];
  if (!utf8.isEmpty()) std::memcpy(utf8Room(c, keep, utf8.size()), utf8.data(), static_cast<std::size_t>(utf8.size()));
  utf8Size_[c] = keep + utf8.size();
}

QString Row::value(int column) const {
  const auto c = static_cast<std::size_t>(column);
  return inUtf8_[c] ? QString::fromUtf8(utf8(c)) : values_[c];
}

void Row::bind(db::Statement& stmt, int index, int column) const {
  const auto c = static_cast<std::size_t>(column);
  if (!set_[c])
    stmt.bindNull(index);
  else if (inUtf8_[c])
    stmt.bindUtf8Unowned(index, utf8(c));  // every statement runs at once, bound again for the next row
  else
    stmt.bindText(index, values_[c]);
}

ColumnMap::ColumnMap(const jvdata::Layout& layout, const store::TableSchema& table, Rename rename) {
  // Per structure column: the table column, -1 none.
  std::vector<int> targets;
  targets.reserve(layout.columns.size());
  entryTargets_.resize(layout.entries.size());
  for (const jvdata::Column& c : layout.columns) {
    const store::Column* column = table.column(rename ? rename(c.name) : c.name);
    const int target = column ? static_cast<int>(column - table.columns.data()) : -1;
    targets.push_back(target);
    // The fields of a column follow each other in the layout.
    for (std::size_t i = 0; i < c.entries.size(); ++i)
      entryTargets_[static_cast<std::size_t>(c.entries[i])] = EntryTarget{target, i > 0};
  }
  // The pieces of every field, in the order of the fields: the leaves of a
  // joined part follow each other as well.
  std::vector<std::vector<Cut>> cutsOfEntry(layout.entries.size());
  for (const jvdata::Leaf& leaf : layout.leaves)
    if (entryTargets_[static_cast<std::size_t>(leaf.entry)].column >= 0)
      cutsOfEntry[static_cast<std::size_t>(leaf.entry)].push_back(Cut{leaf.pos, leaf.width});
  for (std::size_t i = 0; i < layout.columns.size(); ++i) {
    if (targets[i] < 0) continue;
    PieceTarget piece{targets[i], static_cast<int>(pieces_.size()), 0};
    for (int e : layout.columns[i].entries) {
      const std::vector<Cut>& cuts = cutsOfEntry[static_cast<std::size_t>(e)];
      pieces_.insert(pieces_.end(), cuts.begin(), cuts.end());
    }
    piece.count = static_cast<int>(pieces_.size()) - piece.first;
    pieceTargets_.push_back(piece);
  }
}

void ColumnMap::putBytes(QByteArrayView record, Row& row) const {
  for (const PieceTarget& target : pieceTargets_) {
    const Cut* first = pieces_.data() + target.first;
    const Cut* end = first + target.count;
    if (target.count == 1) {  // most columns are one field
      const QByteArrayView bytes = pieceOf(record, *first);
      if (isAscii(bytes)) {
        row.setUtf8(target.column, bytes);
        continue;
      }
    } else if (std::all_of(first, end, [&](const Cut& cut) { return isAscii(pieceOf(record, cut)); })) {
      row.setUtf8(target.column, {});
      for (const Cut* cut = first; cut != end; ++cut) row.appendUtf8(target.column, pieceOf(record, *cut));
      continue;
    }
    // Each piece on its own, as the cutter decodes the fields of a column.
    QString text;
    for (const Cut* cut = first; cut != end; ++cut) text += cp932::decode(pieceOf(record, *cut));
    row.setEncoded(target.column, text);
  }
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
  for (const store::SecondaryIndex& index : schema_->indexes) {
    const int c = column(index.column);
    if (c >= 0 && std::find(indexed_.begin(), indexed_.end(), c) == indexed_.end()) indexed_.push_back(c);
  }
  foundIndexed_.resize(indexed_.size());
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
  find_ = conn.prepare(
      QStringLiteral("SELECT rowid, %1%2 FROM %3 WHERE %4 LIMIT 1")
          .arg(makeDateExpression(), indexedExpressions(), qualified_, whereEqual(schema_->keyColumnNames())));
  // The update of every non-key column and the delete by key; statements of
  // other column sets are prepared when first used and kept as well.
  ColumnMask nonKey(schema_->columns.size(), 1);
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

void TableWriter::requirePrepared() const {
  if (!conn_) db::raiseObjectClosed();
}

void TableWriter::bindRow(db::Statement& stmt, const Row& row) {
  for (int c = 0; c < row.size(); ++c) row.bind(stmt, c + 1, c);
}

void TableWriter::bindSet(db::Statement& stmt, int& index, const Row& row, const ColumnMask& columns) {
  for (int c = 0; c < row.size(); ++c)
    if (columns[static_cast<std::size_t>(c)]) row.bind(stmt, index++, c);
}

void TableWriter::run(db::Statement& stmt) {
  while (stmt.step()) {
  }
  stmt.reset();
}

void TableWriter::insert(const Row& row) {
  requirePrepared();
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
  stmt.bindText(static_cast<int>(key.size()) + 1, fallback);
  return fetch(stmt);
}

std::optional<StoredRow> TableWriter::fetch(db::Statement& stmt) {
  foundRowid_ = -1;
  if (!stmt.step()) {
    stmt.reset();
    return std::nullopt;
  }
  StoredRow stored;
  stored.rowid = stmt.value(0).toLongLong();
  stored.makeDateNull = stmt.isNull(1);
  stored.makeDate = stmt.text(1);
  for (std::size_t i = 0; i < indexed_.size(); ++i) {
    const int at = 2 + static_cast<int>(i);
    foundIndexed_[i] = stmt.isNull(at) ? std::nullopt : std::optional<QString>(stmt.text(at));
  }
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
  keepUnchangedIndexes(rowid, row);
  foundRowid_ = -1;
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
  QString onConflict = QStringLiteral("DO NOTHING");
  if (!assignments.isEmpty()) {
    onConflict = QStringLiteral("DO UPDATE SET ") + assignments.join(QLatin1Char(','));
    // storedIsNewer, in SQL.
    if (newerWins && makeDate_ >= 0)
      onConflict += QStringLiteral(" WHERE NOT (stored.%1 IS NOT NULL AND stored.%1 > coalesce(excluded.%1, ''))")
                        .arg(names[makeDate_]);
  }
  db::Statement stmt = conn_->prepare(QStringLiteral("INSERT INTO %1 AS stored (%2) VALUES (%3) ON CONFLICT (%4) %5")
                                          .arg(qualified_, names.join(QLatin1Char(',')), placeholders(names.size()),
                                               keyNames.join(QLatin1Char(',')), onConflict));
  upserts_.push_back(Upsert{columns, newerWins, std::move(stmt)});
  if (upserts_.size() > 1) std::swap(upserts_.back(), upserts_.front());
  return upserts_.front().stmt;
}

bool TableWriter::upsert(const Row& row, bool newerWins) {
  requirePrepared();
  foundRowid_ = -1;
  mask_ = row.setMask();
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
  for (int j = 0; j < part; ++j) row.bind(stmt, j + 1, key_[static_cast<std::size_t>(j)]);
  stmt.bindText(part + 1, value);
  const bool found = stmt.step();
  stmt.reset();
  return found;
}

db::Statement& TableWriter::deleteStatement(const QStringList& columns) {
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
  return deleteStatement(columns).execute(params);
}

// --- Connections -----------------------------------------------------------------

namespace {

quint64 batchesCommitted = 0;
quint64 lastGeneration = 0;

// Generations are drawn from one counter, so that a connection that changes
// its files never meets a number it knew.
quint64 nextGeneration() { return ++lastGeneration; }

// The page cache of each file of a batch connection: what one batch changes
// in a runner table with its indexes (about 4 MB for 8,000 runners), with
// room to spare. A larger one bought nothing, and costs the memory it fills.
constexpr int kBatchCacheKiB = 16384;

}  // namespace

quint64 committedBatches() { return batchesCommitted; }

// One database connection on table files and the batch it holds: the first
// file is the connection's own, the others are attached. Its users are the
// import connections whose writers stand on it.
class BatchConnection {
 public:
  BatchConnection(QStringList files, RunBatch* run) : files_(std::move(files)), run_(run) {}
  BatchConnection(const BatchConnection&) = delete;
  BatchConnection& operator=(const BatchConnection&) = delete;

  const QStringList& files() const { return files_; }
  RunBatch* run() const { return run_; }
  db::Connection& db() { return conn_; }
  quint64 generation() const { return generation_; }
  void touch() { generation_ = nextGeneration(); }
  bool holds(const QStringList& entries) const {
    return std::all_of(entries.begin(), entries.end(), [&](const QString& e) { return files_.contains(e); });
  }
  QString schemaOf(const QString& entry) const { return entry == files_.front() ? QStringLiteral("main") : entry; }
  bool batchRolledBack() const { return conn_.batchRolledBack(); }
  int lostAtClose() const { return lostAtClose_; }

  void open() {
    try {
      conn_.open(store::tableFilePath(files_.front()));
      // A record's savepoint keeps the first state of every page it changes
      // that the batch changed before. The default temporary store holds that
      // in memory in one block (as large as db::Connection sets it);
      // temp_store=MEMORY would hold it in blocks of 1 KiB, four allocations
      // for every page of every record, a tenth of the runner import.
      // The pages a batch changes stay in memory until its commit: a cache
      // too small for them writes them out early, with a sync of the journal
      // each time. Attached files take the same cache.
      conn_.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(kBatchCacheKiB));
      for (qsizetype i = 1; i < files_.size(); ++i)
        conn_.attach(store::tableFilePath(files_.at(i)), schemaOf(files_.at(i)));
    } catch (...) {
      conn_.close();
      throw;
    }
    recordsInBatch_ = 0;
    touch();
  }

  // Commits the open batch and closes, also when the commit fails; the
  // failure is thrown after everything is closed. Its users lose it first.
  void close() {
    lostAtClose_ = 0;
    releaseUsers(nullptr);
    if (!conn_.isOpen()) return;
    std::exception_ptr failure;
    try {
      if (conn_.inBatch()) commitOpenBatch();
    } catch (...) {
      failure = std::current_exception();
      lostAtClose_ = recordsInBatch_;
    }
    conn_.close();  // rolls back what a failed commit left open
    recordsInBatch_ = 0;
    touch();
    if (failure) std::rethrow_exception(failure);
  }

  void beginRecord(const ImportConnection* user) {
    if (lastUser_ != user) {
      // Another importer's records went in since this one's last: what it
      // learnt of the rows may be out of date.
      lastUser_ = user;
      touch();
    }
    if (!conn_.inBatch()) {
      conn_.beginBatch();
      recordsInBatch_ = 0;
    }
    conn_.beginTrans();
  }
  void commitRecord() {
    conn_.commitTrans();
    if (++recordsInBatch_ >= kRecordsPerBatch) commitBatch();
  }
  void rollbackRecord() {
    touch();
    conn_.rollbackTrans();
  }
  void commitBatch() {
    if (!conn_.isOpen() || !conn_.inBatch()) return;
    touch();
    commitOpenBatch();
  }

  // The two halves of putting one attached file in place of another: the
  // batch committed and `to` attached (a failure changes nothing), then
  // `from` detached once no statement stands on it; every user but `keeper`
  // loses the connection, whose files it no longer knows.
  void attachFile(const QString& to) {
    commitBatch();
    touch();
    conn_.attach(store::tableFilePath(to), schemaOf(to));
  }
  void detachFile(const QString& from, const QString& to, const ImportConnection* keeper) {
    releaseUsers(keeper);
    const QString schema = schemaOf(from);
    files_[files_.indexOf(from)] = to;
    conn_.detach(schema);
  }

  void addUser(ImportConnection* user) { users_.push_back(user); }
  void removeUser(const ImportConnection* user) {
    users_.erase(std::remove(users_.begin(), users_.end(), user), users_.end());
    if (lastUser_ == user) lastUser_ = nullptr;
  }

 private:
  void commitOpenBatch() {
    conn_.commitBatch();
    recordsInBatch_ = 0;
    ++batchesCommitted;
  }
  void releaseUsers(const ImportConnection* keeper) {
    const std::vector<ImportConnection*> users = users_;
    for (ImportConnection* u : users)
      if (u != keeper) u->lose();
  }

  QStringList files_;
  RunBatch* run_;  // the run's batch that keeps it, or nullptr
  db::Connection conn_;
  std::vector<ImportConnection*> users_;
  const ImportConnection* lastUser_ = nullptr;
  int recordsInBatch_ = 0;
  int lostAtClose_ = 0;
  quint64 generation_ = 0;
};

ImportConnection::ImportConnection(QStringList entries) : entries_(std::move(entries)) {}

ImportConnection::~ImportConnection() {
  try {
    close();
  } catch (...) {
    // The importer logged what it could; nothing is left to undo here.
  }
  lose();
}

QString ImportConnection::schemaOf(const QString& entry) const {
  if (files_) return files_->schemaOf(entry);
  return entry == entries_.front() ? QStringLiteral("main") : entry;
}

db::Connection& ImportConnection::db() { return files_ ? files_->db() : closed_; }

quint64 ImportConnection::generation() const { return files_ ? files_->generation() : generation_; }

void ImportConnection::use(const std::shared_ptr<BatchConnection>& files) {
  if (files_ != files) {
    lose();
    files_ = files;
    files_->addUser(this);
  }
  if (prepared_) return;
  for (TableWriter* w : writers_) w->prepare(files_->db(), files_->schemaOf(w->entry_));
  prepared_ = true;
}

void ImportConnection::lose() {
  for (TableWriter* w : writers_) w->release();
  prepared_ = false;
  open_ = false;
  if (!files_) return;
  const std::shared_ptr<BatchConnection> files = std::move(files_);
  files->removeUser(this);
  generation_ = nextGeneration();
}

void ImportConnection::open() {
  if (open_) throw db::DbError(db::kErrProvider, QStringLiteral("Operation is not allowed when the object is open."));
  RunBatch* run = RunBatch::current();
  std::shared_ptr<BatchConnection> files;
  if (run) {
    files = run->connectionFor(entries_);
  } else {
    files = std::make_shared<BatchConnection>(entries_, nullptr);
    files->open();
  }
  try {
    use(files);
  } catch (...) {
    lose();
    // Files of its own go with it; shared ones stay for their other users.
    if (!run) files->close();
    throw;
  }
  open_ = true;
  files->touch();
}

void ImportConnection::close() {
  lostAtClose_ = 0;
  if (!open_) return;
  open_ = false;
  const std::shared_ptr<BatchConnection> files = files_;
  files->touch();
  RunBatch* run = files->run();
  // In a run's batch what was stored waits for the run's commit, unless the
  // database has dropped it already: that is said now, as a commit at the
  // close would have said it.
  if (run && !files->batchRolledBack()) return;
  if (run) run->forget(files.get());
  try {
    files->close();
  } catch (...) {
    lostAtClose_ = files->lostAtClose();
    throw;
  }
}

void ImportConnection::switchFile(const QString& from, const QString& to) {
  requireOpen();
  const std::shared_ptr<BatchConnection> files = files_;
  const qsizetype at = entries_.indexOf(from);
  if (at <= 0 || files->files().indexOf(from) <= 0)
    vberr::raise(vberr::kInvalidCall, QStringLiteral("%1 is not an attached file").arg(from));
  if (from == to) return;
  if (RunBatch* run = files->run()) run->closeHolders(to, files.get());
  files->attachFile(to);
  try {
    for (TableWriter* w : writers_) {
      if (w->entry_ != from) continue;
      w->release();
      w->entry_ = to;
    }
    entries_[at] = to;
    files->detachFile(from, to, this);
    for (TableWriter* w : writers_)
      if (w->entry_ == to) w->prepare(files->db(), files->schemaOf(to));
  } catch (...) {
    if (RunBatch* run = files->run()) run->forget(files.get());
    files->close();
    throw;
  }
}

void ImportConnection::requireOpen() const {
  if (!open_ || !files_) db::raiseObjectClosed();
}

void ImportConnection::beginRecord() {
  requireOpen();
  files_->beginRecord(this);
}

void ImportConnection::commitRecord() {
  requireOpen();
  files_->commitRecord();
}

void ImportConnection::rollbackRecord() {
  requireOpen();
  files_->rollbackRecord();
}

void ImportConnection::commitBatch() {
  if (files_) files_->commitBatch();
}

// --- The run's batch -------------------------------------------------------------

namespace {

RunBatch* currentRunBatch = nullptr;

}  // namespace

RunBatch::RunBatch() : outer_(currentRunBatch) { currentRunBatch = this; }

RunBatch::~RunBatch() {
  commitAll();
  currentRunBatch = outer_;
}

RunBatch* RunBatch::current() { return currentRunBatch; }

std::shared_ptr<BatchConnection> RunBatch::connectionFor(const QStringList& entries) {
  for (const auto& files : open_)
    if (files->holds(entries)) return files;
  for (const QString& entry : entries) closeHolders(entry, nullptr);
  auto files = std::make_shared<BatchConnection>(entries, this);
  files->open();
  open_.push_back(files);
  return files;
}

void RunBatch::noteFailure(int lost) {
  theApp().errLog();
  if (!pending_.failed) pending_.cause = failureCauseOf(std::current_exception());
  pending_.failed = true;
  pending_.lost += lost;
}

void RunBatch::close(std::shared_ptr<BatchConnection> files) {
  forget(files.get());
  try {
    files->close();
  } catch (...) {
    noteFailure(files->lostAtClose());
  }
}

void RunBatch::syncAtCommit(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  ++unsynced_[folder];
  if (++unsyncedFiles_ >= kRecordsPerBatch) syncFiles();
}

void RunBatch::syncFiles() {
  // One sync of the disk for all of them, data and names: a sync per file
  // cost as much as the rest of the import.
  for (auto it = unsynced_.cbegin(); it != unsynced_.cend(); ++it) {
    if (fileio::syncFileSystem(it.key())) continue;
    try {
      vberr::raise(vberr::kPathFileAccess, it.key() + QStringLiteral(" のファイルをディスクに書き込めません。"));
    } catch (...) {
      noteFailure(it.value());
    }
  }
  unsynced_.clear();
  unsyncedFiles_ = 0;
}

void RunBatch::closeHolders(const QString& entry, const BatchConnection* keep) {
  std::vector<std::shared_ptr<BatchConnection>> holders;
  for (const auto& files : open_)
    if (files.get() != keep && files->files().contains(entry)) holders.push_back(files);
  for (auto& files : holders) close(std::move(files));
}

void RunBatch::forget(const BatchConnection* files) {
  open_.erase(std::remove_if(open_.begin(), open_.end(), [&](const auto& f) { return f.get() == files; }), open_.end());
}

void RunBatch::commitAll() {
  while (!open_.empty()) close(open_.back());
  syncFiles();
  reported_ = std::move(pending_);
  pending_ = Failures{};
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

void failedInsert(const FailureLog& log) {
  const std::exception_ptr insert = std::current_exception();
  if (log.insert) theApp().errLog();
  // The update seeks the record's key, where the insert put no row.
  try {
    db::raiseNoCurrentRow();
  } catch (...) {
    if (log.update) theApp().errLog();
  }
  throw ReportedFailure{insert};
}

void failedUpdate(const FailureLog& log) {
  if (log.update) theApp().errLog();
  throw ReportedFailure{std::current_exception()};
}

bool insertOrUpdate(TableWriter& table, const Row& row, const FailureLog& log) {
  std::optional<StoredRow> stored = table.find(row);
  if (!stored) {
    try {
      table.insert(row);
      return true;
    } catch (const db::DbError& e) {
      if (!e.isDuplicateKey()) failedInsert(log);
    } catch (...) {
      failedInsert(log);
    }
    stored = table.find(row);  // stored meanwhile: the update takes over
    if (!stored) {
      try {
        db::raiseNoCurrentRow();
      } catch (...) {
        failedUpdate(log);
      }
    }
  }
  const int makeDate = table.makeDateColumn();
  if (makeDate >= 0 && storedIsNewer(*stored, row.value(makeDate))) return false;
  try {
    table.update(stored->rowid, row);
  } catch (...) {
    failedUpdate(log);
  }
  return true;
}

QString failureCauseOf(const std::exception_ptr& failure, const QString& folder) {
  if (!diskfull::isFull(failure)) return QString();
  return diskfull::text(folder, QStringLiteral("データの更新"));
}

QString failureCauseOf(const std::exception_ptr& failure) { return failureCauseOf(failure, store::dataDBFolder()); }

// --- The cycle -------------------------------------------------------------------

ImportCycle::ImportCycle(RecordCheck check, const std::vector<QStringList>& connections, OpenPolicy policy)
    : check_(std::move(check)), policy_(policy) {
  for (const QStringList& entries : connections) connections_.push_back(std::make_unique<ImportConnection>(entries));
}

ImportCycle::~ImportCycle() { closeAll(); }

bool ImportCycle::Add(QByteArrayView record) {
  failureCause_.clear();
  try {
    checkRecord(record, check_);
    RecordTransaction tx(connection(connectionFor(record)));
    if (isDelete(record))
      deleteRecord(record);
    else
      storeRecord(record);
    tx.commit();
    return true;
  } catch (const ReportedFailure& failure) {
    failureCause_ = failureCauseOf(failure.first);
    return false;
  } catch (...) {
    theApp().errLog();
    failureCause_ = failureCauseOf(std::current_exception());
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
      if (policy_ == OpenPolicy::SkipFailedFiles) {
        // The table of the file cannot be opened either: its own line.
        try {
          db::raiseObjectClosed();
        } catch (...) {
          theApp().errLog();
        }
        continue;
      }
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
  lostRecords_ = 0;
  failureCause_.clear();
  for (auto& c : connections_) {
    try {
      c->close();
    } catch (...) {
      theApp().errLog();
      if (failureCause_.isEmpty()) failureCause_ = failureCauseOf(std::current_exception());
      lostRecords_ += c->lostAtClose();
      ok = false;
    }
  }
  return ok;
}

}  // namespace importers
