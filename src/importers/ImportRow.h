#pragma once
// The values of one row as an importer writes it, and where the fields of a
// record stand among the columns of a table: cut straight from the record
// bytes, or put there from the record structure where an importer needs the
// structure as well.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <vector>

#include "importers/RecordCuts.h"
#include "jvdata/JVLayout.h"
#include "platform/Db.h"
#include "store/Schema.h"

namespace importers {

// One flag a column (set, written): bytes rather than bits, so that masks
// compare and copy as blocks.
using ColumnMask = std::vector<unsigned char>;

// The values of one row, in the column order of its table. A column that was
// not set is NULL in an inserted row and keeps its stored value on update.
// A value is held as it was given: text, or bytes already in UTF-8 (cut
// straight from a record), which go to the database as they stand.
class Row {
 public:
  Row() = default;
  explicit Row(int columns)
      : values_(static_cast<std::size_t>(columns)),
        utf8_(static_cast<std::size_t>(columns)),
        utf8Size_(static_cast<std::size_t>(columns)),
        set_(static_cast<std::size_t>(columns)),
        inUtf8_(static_cast<std::size_t>(columns)) {}

  // Unsets every column and lets go of the texts, so that the structure they
  // came from can be refilled in place; the UTF-8 buffers stay for the next
  // record.
  void clear() {
    std::fill(set_.begin(), set_.end(), 0);
    std::fill(inUtf8_.begin(), inUtf8_.end(), 0);
    for (QString& v : values_) v = QString();
  }
  void set(int column, const QString& value) {
    const auto c = static_cast<std::size_t>(column);
    values_[c] = value;
    set_[c] = 1;
    inUtf8_[c] = 0;
  }
  // The bytes are copied.
  void setUtf8(int column, QByteArrayView utf8);
  // The text is held in UTF-8 at once.
  void setEncoded(int column, QStringView text);
  // Adds to a column set before (a column made of several fields).
  void append(int column, const QString& value);
  void appendUtf8(int column, QByteArrayView utf8);
  bool isSet(int column) const { return set_[static_cast<std::size_t>(column)] != 0; }
  QString value(int column) const;
  int size() const { return static_cast<int>(values_.size()); }
  const ColumnMask& setMask() const { return set_; }
  // Binds the column's value, set or not, to a parameter. UTF-8 bytes are
  // bound where they stand: the statement runs before the row changes, and
  // every run binds its parameters again.
  void bind(db::Statement& stmt, int index, int column) const;

 private:
  // Room for `size` bytes after the first `keep` of the column's buffer.
  char* utf8Room(std::size_t column, qsizetype keep, qsizetype size);
  void encode(std::size_t column, qsizetype keep, QStringView text);
  QByteArrayView utf8(std::size_t column) const { return {utf8_[column].constData(), utf8Size_[column]}; }

  std::vector<QString> values_;
  // A buffer keeps the size of the longest value it held; utf8Size_ says how
  // much of it is the value.
  std::vector<QByteArray> utf8_;
  std::vector<qsizetype> utf8Size_;
  ColumnMask set_;
  ColumnMask inUtf8_;  // the value is in utf8_
};

// Where the columns of a record structure (or of a group item) stand in a
// table, by name without regard to case, worked out once. Columns of the
// structure that the table lacks are left out (a record split over two
// tables); `rename` gives a column another name in this table first.
class ColumnMap {
 public:
  using Rename = QString (*)(const QString& column);
  ColumnMap(const jvdata::Layout& layout, const store::TableSchema& table, Rename rename = nullptr);

  // Puts the structure's column values into their columns of the row. The
  // fields go straight into the row, field by field: no list of the values
  // is made for each record.
  template <class Rec>
  void put(const Rec& rec, Row& row) const {
    std::size_t i = 0;
    jvdata::forEachEntryValue(rec, [&](const QString& value) {
      const EntryTarget& target = entryTargets_[i++];
      if (target.column < 0) return;
      if (target.joined)
        row.append(target.column, value);
      else
        row.set(target.column, value);
    });
  }
  // The same straight from the bytes of a record of the layout, without a
  // structure in between: each piece is cut and decoded as the cutter does
  // it, and a column of plain ASCII goes over as its bytes, which CP932 and
  // UTF-8 write alike.
  void putBytes(QByteArrayView record, Row& row) const;

 private:
  // Where a field of the structure goes: a table column (-1 none), and
  // whether it follows another field of the same column.
  struct EntryTarget {
    int column = -1;
    bool joined = false;
  };
  // A table column and its pieces of the record, pieces_[first, first + count).
  struct PieceTarget {
    int column = -1;
    int first = 0;
    int count = 0;
  };
  std::vector<EntryTarget> entryTargets_;  // per field of the layout
  std::vector<PieceTarget> pieceTargets_;  // per structure column that the table has
  std::vector<Cut> pieces_;
};

}  // namespace importers
