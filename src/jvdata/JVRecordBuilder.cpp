/*
 * Builds one fixed-width record of a known kind from path and value pairs. buildRecord starts from
 * a blank buffer of the layout's length with CR LF in place, writes the kind into RecordSpec, then
 * writes each given value in list order through writeField. writeField copies printable ASCII
 * straight in; it encodes anything else to CP932, pads it and reads it back through the layout's
 * leaves. The first field that fails ends the build, and its reason goes to `error`.
 */
#include "jvdata/JVRecordBuilder.h"

#include <algorithm>

#include "jvdata/JVRecordKinds.h"
#include "platform/Cp932.h"

namespace jvdata {
namespace {

std::optional<QByteArray> refuse(QString* error, const QString& why) {
  if (error) *error = why;
  return std::nullopt;
}

// The field's text as the cutter will read it back from `record`. Leaves
// stand in entry order, so an entry's leaves are found by search: records
// with thousands of fields (odds, vote counts) are built in linear time.
QString readBack(const Layout& layout, int entry, const QByteArray& record) {
  QString text;
  // lower_bound lands on the entry's first leaf, and the loop stops at the next entry's. Each leaf
  // is decoded alone, so a double-byte character split across two leaves cannot read back as
  // written.
  auto leaf = std::lower_bound(layout.leaves.begin(), layout.leaves.end(), entry,
                               [](const Leaf& l, int e) { return l.entry < e; });
  for (; leaf != layout.leaves.end() && leaf->entry == entry; ++leaf)
    text += cp932::decode(record.constData() + leaf->pos - 1, leaf->width);
  return text;
}

// Printable ASCII is its own CP932 and reads back as written: copied
// straight in, which is most fields (codes, digits, blanks).
bool writeAscii(const Entry& e, const QString& value, QByteArray& record) {
  // For ASCII the UTF-16 length equals the byte length; a longer value returns false, so the CP932
  // path reports the width error.
  if (value.size() > e.width) return false;
  char* out = record.data() + e.pos - 1;
  for (const QChar c : value) {
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    *out++ = static_cast<char>(c.unicode());
  }
  // Blanks the rest of the field: "5" in a width of 3 becomes "5  ".
  std::fill(out, record.data() + e.pos - 1 + e.width, ' ');
  return true;
}

bool writeField(const Layout& layout, const QString& path, const QString& value, QByteArray& record, QString* error) {
  const int index = layout.entryIndex(path);
  if (index < 0 || layout.entries[static_cast<std::size_t>(index)].lineEnd) {
    if (error) *error = QStringLiteral("%1 has no field %2").arg(layout.kind, path);
    return false;
  }
  const Entry& e = layout.entries[static_cast<std::size_t>(index)];
  if (writeAscii(e, value, record)) return true;
  bool ok = true;
  const QByteArray bytes = cp932::encode(value, &ok);
  if (!ok) {
    if (error) *error = QStringLiteral("%1.%2: \"%3\" cannot be written in CP932").arg(layout.kind, path, value);
    return false;
  }
  if (bytes.size() > e.width) {
    if (error)
      *error = QStringLiteral("%1.%2: \"%3\" takes %4 bytes, the field has %5")
                   .arg(layout.kind, path, value)
                   .arg(bytes.size())
                   .arg(e.width);
    return false;
  }
  record.replace(e.pos - 1, e.width, bytes + QByteArray(e.width - bytes.size(), ' '));
  const QString padded = value + QString(e.width - bytes.size(), u' ');
  // The expected text is the value plus one blank per unused byte: "東京" is 4 bytes, so a width of
  // 6 expects "東京  ".
  if (readBack(layout, index, record) != padded) {
    if (error) *error = QStringLiteral("%1.%2: \"%3\" would not read back as given").arg(layout.kind, path, value);
    return false;
  }
  return true;
}

}  // namespace

std::optional<QByteArray> buildRecord(const QString& kind, const FieldValues& values, QString* error) {
  const KindInfo* info = kindInfo(kind);
  if (!info) return refuse(error, QStringLiteral("no layout for record kind %1").arg(kind));
  const Layout& layout = info->layout();

  QByteArray record(layout.length, ' ');
  bool hasLineEnd = false;
  for (const Entry& e : layout.entries) {
    if (!e.lineEnd) continue;
    record.replace(e.pos - 1, 2, "\r\n");
    hasLineEnd = true;
  }
  // A layout without a line-end entry gets CR LF after its last field, making the record two bytes
  // longer than the layout.
  if (!hasLineEnd) record += "\r\n";

  QString why;
  // RecordSpec goes in before the given values, so a RecordSpec among them overwrites it; a path
  // given twice keeps its last value.
  if (!writeField(layout, QStringLiteral("RecordSpec"), layout.kind, record, &why)) return refuse(error, why);
  for (const auto& [path, value] : values)
    if (!writeField(layout, path, value, record, &why)) return refuse(error, why);
  return record;
}

}  // namespace jvdata
