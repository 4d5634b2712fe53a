#pragma once
// Reads an LZH archive back with liblhasa, an implementation independent of
// the program's own writer: what a user's archiver would see.

#include <lhasa.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lhatest {

struct ArchivedEntry {
  std::string method;
  QByteArray rawPath;  // CP932 bytes of folder path and file name, "/" between folders
  QByteArray content;
  std::uint16_t crc = 0;
  int level = -1;
};

// Every entry of an archive as liblhasa sees it; empty on a read error.
inline std::vector<ArchivedEntry> readArchive(const QString& path) {
  QByteArray name = QFile::encodeName(path);
  std::unique_ptr<LHAInputStream, void (*)(LHAInputStream*)> stream(lha_input_stream_from(name.data()),
                                                                    lha_input_stream_free);
  if (!stream) return {};
  std::unique_ptr<LHAReader, void (*)(LHAReader*)> reader(lha_reader_new(stream.get()), lha_reader_free);
  std::vector<ArchivedEntry> entries;
  while (LHAFileHeader* h = lha_reader_next_file(reader.get())) {
    ArchivedEntry e;
    e.method = h->compress_method;
    if (h->path) e.rawPath = QByteArray(h->path);
    if (h->filename) e.rawPath += QByteArray(h->filename);
    e.crc = h->crc;
    e.level = h->header_level;
    char buf[4096];
    for (size_t n; (n = lha_reader_read(reader.get(), buf, sizeof buf)) > 0;)
      e.content.append(buf, static_cast<qsizetype>(n));
    entries.push_back(e);
  }
  return entries;
}

}  // namespace lhatest
