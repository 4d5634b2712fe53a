#include "jvdata/JVRecordDump.h"

#include "jvdata/JVRecordKinds.h"
#include "platform/Cp932.h"

namespace jvdata {

std::vector<QByteArrayView> splitRecords(QByteArrayView file) {
  std::vector<QByteArrayView> records;
  qsizetype start = 0;
  while (start < file.size()) {
    const qsizetype crlf = file.indexOf(QByteArrayView("\r\n"), start);
    const qsizetype end = crlf < 0 ? file.size() : crlf + 2;
    records.push_back(file.sliced(start, end - start));
    start = end;
  }
  return records;
}

QString recordKindOf(QByteArrayView record) {
  return cp932::decode(record.first(std::min<qsizetype>(2, record.size())));
}

std::optional<QStringList> dumpRecord(QByteArrayView record) {
  const KindInfo* info = kindInfo(recordKindOf(record));
  if (!info) return std::nullopt;
  const Layout& layout = info->layout();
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
