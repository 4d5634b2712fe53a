#include "importers/ImportRow.h"

#include <QStringEncoder>
#include <algorithm>
#include <cstring>

#include "platform/Cp932.h"

namespace importers {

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

char* Row::utf8Room(std::size_t column, qsizetype size) {
  QByteArray& buffer = utf8_[column];
  const QByteArrayView value = utf8Value_[column];
  const qsizetype keep = value.size();
  const bool own = keep == 0 || value.data() == buffer.constData();
  if (buffer.size() < keep + size) buffer.resize(keep + size);  // keeps what the buffer holds
  char* begin = buffer.data();
  if (!own) std::memcpy(begin, value.data(), static_cast<std::size_t>(keep));
  utf8Value_[column] = QByteArrayView(begin, keep);
  return begin + keep;
}

void Row::setCp932(int column, QByteArrayView cp932) {
  const auto c = static_cast<std::size_t>(column);
  utf8Value_[c] = QByteArrayView();
  set_[c] = 1;
  inUtf8_[c] = 1;
  appendCp932(column, cp932);
}

void Row::append(int column, const QString& value) {
  const auto c = static_cast<std::size_t>(column);
  if (!inUtf8_[c]) {
    values_[c] += value;
    return;
  }
  QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  char* begin = utf8Room(c, encoder.requiredSpace(value.size()));
  grown(c, encoder.appendToBuffer(begin, value) - begin);
}

void Row::appendCp932(int column, QByteArrayView cp932) {
  const auto c = static_cast<std::size_t>(column);
  if (!inUtf8_[c]) {
    values_[c] += cp932::decode(cp932);
    return;
  }
  char* begin = utf8Room(c, cp932::utf8Room(cp932.size()));
  grown(c, cp932::decodeToUtf8(cp932.data(), cp932.size(), begin));
}

QString Row::value(int column) const {
  const auto c = static_cast<std::size_t>(column);
  return inUtf8_[c] ? QString::fromUtf8(utf8Value_[c]) : values_[c];
}

void Row::bind(db::Statement& stmt, int index, int column) const {
  const auto c = static_cast<std::size_t>(column);
  if (!set_[c])
    stmt.bindNull(index);
  else if (inUtf8_[c])
    stmt.bindUtf8Unowned(index, utf8Value_[c]);  // every statement runs at once, bound again for the next row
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
    if (target.count == 1) {  // most columns are one field
      const QByteArrayView bytes = pieceOf(record, *first);
      if (isAscii(bytes))
        row.referUtf8(target.column, bytes);
      else
        row.setCp932(target.column, bytes);
      continue;
    }
    // Each piece on its own, as the cutter decodes the fields of a column.
    row.setCp932(target.column, {});
    for (const Cut* cut = first; cut != first + target.count; ++cut)
      row.appendCp932(target.column, pieceOf(record, *cut));
  }
}

}  // namespace importers
