#pragma once
// A readable form of records: one "Kind.Field=value" line per field, groups
// as "Group<n>.Field" numbered from 1, dates and times as one value, without
// the line-end field.

#include <QByteArrayView>
#include <QFile>
#include <QStringList>
#include <optional>
#include <vector>

namespace jvdata {

// The records of a data file: split after every CR LF, each record keeping
// its CR LF; a last piece without CR LF is a record too.
std::vector<QByteArrayView> splitRecords(QByteArrayView file);

// A data file's bytes mapped into memory rather than read: the records split
// from them are views into the file, and no byte is copied.
class MappedFile {
 public:
  explicit MappedFile(const QString& path);
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  // False when the file cannot be read; errorString() says why.
  bool isOpen() const { return open_; }
  QString errorString() const { return file_.errorString(); }
  // Valid while the object lives.
  QByteArrayView bytes() const { return bytes_; }

 private:
  QFile file_;
  QByteArrayView bytes_;
  bool open_ = false;
};

// The first two bytes of a record as its kind.
QString recordKindOf(QByteArrayView record);

// The lines of one record; nothing when its kind has no layout.
std::optional<QStringList> dumpRecord(QByteArrayView record);

}  // namespace jvdata
