// codetable SOURCE OUTPUT        writes CodeTable.csv from its source
// codetable --check SOURCE FILE  exits 1 when FILE is not what SOURCE gives
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <cstdio>

#include "jvdata/codetable/CodeTableGen.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: codetable [--check] SOURCE CSV\n");
  return 2;
}

// Generates the table in memory with the current year, then either compares it with the file or
// writes it. Exit 1 on a mismatch or an unreadable or short-written file.
int run(bool check, const QString& source, const QString& csv) {
  const QByteArray bytes = codetable::generateFromFile(source, QDate::currentDate().year());
  QFile f(csv);
  if (check) {
    // A file that cannot be opened counts as differing.
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != bytes) {
      std::fprintf(stderr, "%s is not what %s gives\n", qPrintable(csv), qPrintable(source));
      return 1;
    }
    return 0;
  }
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(csv));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Both forms end with SOURCE CSV, so argv[argc-2] and argv[argc-1] fit either. Any other count
  // or flag exits 2.
  const bool check = argc == 4 && QByteArray(argv[1]) == "--check";
  if (argc != 3 && !check) return usage();
  try {
    return run(check, QString::fromLocal8Bit(argv[argc - 2]), QString::fromLocal8Bit(argv[argc - 1]));
  } catch (const std::exception& e) {
    // Generation errors surface as exceptions and give exit 1.
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
