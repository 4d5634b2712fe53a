// Archive layout: for each entry a level-2 header and the entry's data, then
// one zero byte.
#include "platform/Lzh.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>
#include <vector>

#include "platform/Cp932.h"

namespace lzh {
namespace {

constexpr char kPathSeparator = '\xFF';  // never part of a CP932 character
// Windows: names come back as written (readers lower-case all-capital names of
// MS-DOS archives).
constexpr char kOsWindows = 'w';
constexpr std::uint16_t kAttrArchive = 0x20;
constexpr std::uint16_t kAttrDirectory = 0x10;

struct Entry {
  QString sourceFile;  // empty for a folder
  QStringList path;    // components relative to the source folder
  std::uint32_t mtime = 0;
};

class Failure {
 public:
  explicit Failure(QString text) : text_(std::move(text)) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

std::uint32_t unixTime(const QFileInfo& info) {
  const qint64 t = info.lastModified().toSecsSinceEpoch();
  if (t < 0) return 0;
  return static_cast<std::uint32_t>(std::min<qint64>(t, std::numeric_limits<std::uint32_t>::max()));
}

QByteArray encodeName(const QString& name) {
  bool ok = true;
  QByteArray bytes = cp932::encode(name, &ok);
  if (!ok) throw Failure(QStringLiteral("CP932で表せないファイル名です: ") + name);
  return bytes;
}

void collect(const QDir& dir, const QStringList& prefix, const QString& skip, std::vector<Entry>& out) {
  const QFileInfoList items = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                QDir::Name | QDir::DirsLast);
  for (const QFileInfo& item : items) {
    if (item.absoluteFilePath() == skip) continue;
    const QStringList path = prefix + QStringList{item.fileName()};
    if (item.isDir()) {
      if (item.isSymLink()) continue;  // a link to a folder could lead in circles
      out.push_back({QString(), path, unixTime(item)});
      collect(QDir(item.absoluteFilePath()), path, skip, out);
    } else if (item.isFile()) {
      out.push_back({item.absoluteFilePath(), path, unixTime(item)});
    }
  }
}

std::vector<Entry> entriesOf(const QString& sourcePath, const QString& archivePath) {
  const QFileInfo source(sourcePath);
  if (!source.exists()) throw Failure(QStringLiteral("ファイルが見つかりません: ") + sourcePath);
  if (!source.isDir()) return {{source.absoluteFilePath(), {source.fileName()}, unixTime(source)}};
  std::vector<Entry> entries;
  // The archive may be written inside the folder it packs; it never packs itself.
  collect(QDir(source.absoluteFilePath()), {}, QFileInfo(archivePath).absoluteFilePath(), entries);
  return entries;
}

void putU16(QByteArray& b, std::uint32_t v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>((v >> 8) & 0xFF));
}

void putU32(QByteArray& b, std::uint32_t v) {
  putU16(b, v & 0xFFFF);
  putU16(b, v >> 16);
}

void setU16(QByteArray& b, qsizetype at, std::uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// One extended header: its type and data; the size of the next one follows.
void putExtended(QByteArray& header, char type, const QByteArray& data) {
  setU16(header, header.size() - 2, static_cast<std::uint32_t>(data.size() + 3));
  header.append(type);
  header.append(data);
  putU16(header, 0);
}

struct Packed {
  QByteArray method;
  QByteArray data;
  std::uint32_t originalSize = 0;
  std::uint16_t crc = 0;
};

Packed pack(const Entry& entry) {
  if (entry.sourceFile.isEmpty()) return {QByteArrayLiteral("-lhd-"), {}, 0, 0};
  QFile f(entry.sourceFile);
  if (!f.open(QIODevice::ReadOnly)) throw Failure(QStringLiteral("ファイルが読めません: ") + entry.sourceFile);
  const QByteArray content = f.readAll();
  if (f.error() != QFileDevice::NoError) throw Failure(QStringLiteral("ファイルが読めません: ") + entry.sourceFile);
  if (content.size() > std::numeric_limits<std::uint32_t>::max())
    throw Failure(QStringLiteral("ファイルが大きすぎます: ") + entry.sourceFile);
  Packed p{QByteArrayLiteral("-lh5-"), compressLh5(content), static_cast<std::uint32_t>(content.size()),
           crc16(content)};
  if (p.data.size() >= content.size()) {
    p.method = QByteArrayLiteral("-lh0-");
    p.data = content;
  }
  return p;
}

QByteArray header(const Entry& entry, const Packed& packed) {
  const bool folder = entry.sourceFile.isEmpty();
  QByteArray h;
  putU16(h, 0);  // total size, set below
  h.append(packed.method);
  putU32(h, static_cast<std::uint32_t>(packed.data.size()));
  putU32(h, packed.originalSize);
  putU32(h, entry.mtime);
  h.append('\x20');
  h.append('\x02');  // header level
  putU16(h, packed.crc);
  h.append(kOsWindows);
  putU16(h, 0);                                 // size of the first extended header
  putExtended(h, '\x00', QByteArray(2, '\0'));  // header CRC, set below
  const qsizetype crcAt = h.size() - 4;
  const QStringList& path = entry.path;
  if (!folder) putExtended(h, '\x01', encodeName(path.back()));
  QByteArray dir;
  for (qsizetype i = 0; i < path.size() - (folder ? 0 : 1); ++i) dir += encodeName(path[i]) + kPathSeparator;
  if (!dir.isEmpty()) putExtended(h, '\x02', dir);
  QByteArray attr;
  putU16(attr, folder ? kAttrDirectory : kAttrArchive);
  putExtended(h, '\x40', attr);
  // A first byte of zero would read as the end of the archive.
  if ((h.size() & 0xFF) == 0) h.append('\0');
  if (h.size() > 0xFFFF) throw Failure(QStringLiteral("パスが長すぎます: ") + path.join(QLatin1Char('/')));
  setU16(h, 0, static_cast<std::uint32_t>(h.size()));
  setU16(h, crcAt, crc16(h));
  return h;
}

}  // namespace

Result writeArchive(const QString& sourcePath, const QString& archivePath) {
  try {
    const std::vector<Entry> entries = entriesOf(sourcePath, archivePath);
    QSaveFile out(archivePath);
    if (!out.open(QIODevice::WriteOnly)) throw Failure(QStringLiteral("書庫を作れません: ") + archivePath);
    for (const Entry& entry : entries) {
      const Packed packed = pack(entry);
      out.write(header(entry, packed));
      out.write(packed.data);
    }
    out.write(QByteArray(1, '\0'));
    if (!out.commit()) throw Failure(QStringLiteral("書庫を書けません: ") + archivePath);
    return {true, QString()};
  } catch (const Failure& f) {
    return {false, f.text()};
  } catch (const std::bad_alloc&) {
    return {false, QStringLiteral("メモリが足りません")};
  }
}

}  // namespace lzh
