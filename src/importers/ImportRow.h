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
// A value is held as it was given: text, or bytes in UTF-8 (cut straight from
// a record), which go to the database as they stand.
class Row {
 public:
  Row() = default;
  explicit Row(int columns)
      : values_(static_cast<std::size_t>(columns)),
        utf8_(static_cast<std::size_t>(columns)),
        utf8Value_(static_cast<std::size_t>(columns)),
        set_(static_cast<std::size_t>(columns)),
        inUtf8_(static_cast<std::size_t>(columns)) {}

  // Unsets every column and lets go of the texts, so that the structure they
  // came from can be refilled in place; the UTF-8 buffers stay for the next
  // record.
  void clear() {
    std::fill(set_.begin(), set_.end(), 0);
    std::fill(inUtf8_.begin(), inUtf8_.end(), 0);
    if (!holdsText_) return;
    for (QString& v : values_) v = QString();
    holdsText_ = false;
  }
  void set(int column, const QString& value) {
    const auto c = static_cast<std::size_t>(column);
    values_[c] = value;
    set_[c] = 1;
    inUtf8_[c] = 0;
    holdsText_ = true;
  }
  // Bytes already in UTF-8, not copied: they stay as they are while the row
  // is used (the record a row is cut from outlives the statements that write
  // the row).
  void referUtf8(int column, QByteArrayView utf8) {
    const auto c = static_cast<std::size_t>(column);
    utf8Value_[c] = utf8;
    set_[c] = 1;
    inUtf8_[c] = 1;
  }
  // CP932 bytes, held in UTF-8 at once.
  void setCp932(int column, QByteArrayView cp932);
  // Adds to a column set before (a column made of several fields).
  void append(int column, const QString& value);
  void appendCp932(int column, QByteArrayView cp932);
  bool isSet(int column) const { return set_[static_cast<std::size_t>(column)] != 0; }
  QString value(int column) const;
  int size() const { return static_cast<int>(values_.size()); }
  const ColumnMask& setMask() const { return set_; }
  // Binds the column's value, set or not, to a parameter. UTF-8 bytes are
  // bound where they stand: the statement runs before the row changes, and
  // every run binds its parameters again.
  void bind(db::Statement& stmt, int index, int column) const;

 private:
  // Room for `size` more bytes at the end of the column's UTF-8 value, which
  // moves into the column's own buffer first when it refers to other bytes;
  // `grown` then says how many were written.
  char* utf8Room(std::size_t column, qsizetype size);
  void grown(std::size_t column, qsizetype written) {
    utf8Value_[column] = QByteArrayView(utf8_[column].constData(), utf8Value_[column].size() + written);
  }

  std::vector<QString> values_;
  // A buffer keeps the size of the longest value it held.
  std::vector<QByteArray> utf8_;
  // The UTF-8 value: in the column's buffer, or bytes it refers to.
  std::vector<QByteArrayView> utf8Value_;
  ColumnMask set_;
  ColumnMask inUtf8_;       // the value is utf8Value_
  bool holdsText_ = false;  // a value of values_ may be other than empty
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
