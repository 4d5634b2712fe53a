/*
 * Splits a data file at CR LF into record views and maps a file into memory so that those views
 * copy nothing. dumpRecord takes a record's kind from its first two bytes and cuts the record with
 * that kind's filler. It then pairs each entry except the line end with its value.
 */
#include "jvdata/JVRecordDump.h"

#include <cstring>

#include "jvdata/JVRecordKinds.h"
#include "platform/Cp932.h"

namespace jvdata {

std::vector<QByteArrayView> splitRecords(QByteArrayView file) {
  std::vector<QByteArrayView> records;
  const char* const begin = file.data();
  const char* const end = begin + file.size();
  const char* start = begin;
  const char* from = begin;
  // No byte of a CP932 character is a CR, so every CR LF ends a record.
  while (start < end) {
    const auto* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<size_t>(end - from)));
    if (!cr) break;
    from = cr + 1;
    // A CR with no LF after it, or at the very end, stays part of the record, and the search goes
    // on past it.
    if (from == end || *from != '\n') continue;
    from = cr + 2;
    records.emplace_back(start, from - start);
    start = from;
  }
  if (start < end) records.emplace_back(start, end - start);
  return records;
}

MappedFile::MappedFile(const QString& path) : file_(path) {
  if (!file_.open(QIODevice::ReadOnly)) return;
  // An empty file counts as open with no bytes, without being mapped.
  if (file_.size() == 0) {
    open_ = true;
    return;
  }
  const uchar* data = file_.map(0, file_.size());
  if (!data) return;
  bytes_ = QByteArrayView(reinterpret_cast<const char*>(data), file_.size());
  open_ = true;
}

QString recordKindOf(QByteArrayView record) {
  return cp932::decode(record.first(std::min<qsizetype>(2, record.size())));
}

std::optional<QStringList> dumpRecord(QByteArrayView record) {
  const KindInfo* info = kindInfo(recordKindOf(record));
  if (!info) return std::nullopt;
  const Layout& layout = info->layout();
  // The cut values stand in entry order, so values[i] belongs to entries[i].
  const std::vector<QString> values = info->cut(record);
  QStringList lines;
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    const Entry& e = layout.entries[i];
    if (e.lineEnd) continue;
    lines << layout.kind + u'.' + e.path + u'=' + values[i];
  }
  return lines;
}

}  // namespace jvdata
