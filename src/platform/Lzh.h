#pragma once
// LZH archives (level-2 headers, CRC-16, CP932 names). Files are compressed
// with -lh5- (LZ77 over an 8 KiB window, static Huffman blocks); a file that
// does not shrink is stored as -lh0-, a folder as a -lhd- entry.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace lzh {

struct Result {
  bool ok = false;
  QString error;  // what went wrong, empty on success
};

// Writes a new archive at `archivePath` (replacing an existing one only when
// the new one is complete). `sourcePath` is a file, stored under its name, or
// a folder, whose content goes in whole with paths relative to it.
Result writeArchive(const QString& sourcePath, const QString& archivePath);

// The -lh5- bit stream of `data`.
QByteArray compressLh5(QByteArrayView data);

// CRC-16 as LZH uses it (polynomial 0xA001, reflected, starting at `crc`).
std::uint16_t crc16(QByteArrayView data, std::uint16_t crc = 0);

}  // namespace lzh
