// jvdump FILE...: prints every record of data-service files as
// "Kind.Field=value" lines (UTF-8), a blank line between records. Kinds
// without a layout are shown by kind and length only.
#include <QFile>
#include <QString>
#include <QTextStream>

#include "jvdata/JVRecordDump.h"

namespace {

// Kinds the data service delivers that the record layer does not cut: HC is
// cut by its importer, H6 and O6 are stored whole.
bool knownWithoutLayout(const QString& kind) { return kind == "HC" || kind == "H6" || kind == "O6"; }

void dumpFile(QByteArrayView bytes, QTextStream& out) {
  for (QByteArrayView record : jvdata::splitRecords(bytes)) {
    if (const auto lines = jvdata::dumpRecord(record)) {
      for (const QString& line : *lines) out << line << '\n';
    } else {
      const QString kind = jvdata::recordKindOf(record);
      out << kind << " length=" << record.size() << (knownWithoutLayout(kind) ? " (no layout)" : " (unknown kind)")
          << '\n';
    }
    out << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (argc < 2) {
    err << "usage: jvdump FILE...\n";
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const QString path = QString::fromLocal8Bit(argv[i]);
    const jvdata::MappedFile file(path);
    if (!file.isOpen()) {
      err << "jvdump: cannot read " << path << ": " << file.errorString() << '\n';
      status = 1;
      continue;
    }
    dumpFile(file.bytes(), out);
  }
  return status;
}
