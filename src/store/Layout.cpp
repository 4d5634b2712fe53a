/*
 * Turns the schema's table list into store entries, and builds every store path from the
 * application folder. creationList is computed once on first use and cached. Its entries feed
 * tableOfEntry, tableFileName and linkTarget. The odds helpers map a racecourse code to one of the
 * ten split entries.
 */
#include "store/Layout.h"

#include <QRegularExpression>

#include "app/ZB_function.h"
#include "store/Schema.h"

namespace store {

namespace {

QStringList buildCreationList() {
  QStringList entries;
  for (const TableSchema& t : tables()) {
    // A table with splitFiles 0 adds its own name. One with 10 adds the name with each digit:
    // ODDS_UMATAN gives ODDS_UMATAN0 through ODDS_UMATAN9.
    if (t.splitFiles == 0) {
      entries << t.name;
      continue;
    }
    for (int n = 0; n < t.splitFiles; ++n) entries << t.name + QString::number(n);
  }
  return entries;
}

}  // namespace

const QStringList& creationList() {
  static const QStringList entries = buildCreationList();
  return entries;
}

QString tableOfEntry(const QString& entry) {
  // Only one trailing ASCII digit is dropped: "ODDS_SANREN4" gives "ODDS_SANREN", while "RACE" and
  // an empty entry come back unchanged.
  if (!entry.isEmpty() && entry.back().isDigit() && entry.back().unicode() < 128) return entry.chopped(1);
  return entry;
}

QString linkDatabasePath() { return ZB_function::getAppPath() + QStringLiteral("data.mdb"); }

QString dataDBFolder() { return ZB_function::getAppPath() + QStringLiteral("dataDB/"); }

QString tableFileName(const QString& entry) { return QStringLiteral("sub") + entry + QStringLiteral(".mdb"); }

QString tableFilePath(const QString& entry) { return dataDBFolder() + tableFileName(entry); }

QString linkTarget(const QString& entry) { return QStringLiteral("dataDB/") + tableFileName(entry); }

QString workPath(const QString& path) { return path + QStringLiteral(".new"); }

QString journalPath(const QString& path) { return path + QStringLiteral("-journal"); }

QString compactionWorkPath(const QString& tag, const QString& file) {
  return dataDBFolder() + QStringLiteral("Optimizing") + tag + file;
}

bool isCompactionWorkFile(const QString& fileName) {
  // The download's copies, and the database menu's "<table>_bak.mdb" with
  // their journals.
  static const QRegularExpression menuCopy(QStringLiteral("^[A-Z_0-9]+_bak\\.mdb(-journal)?$"));
  // Any tag matches, since only the "Optimizing" prefix is tested.
  return fileName.startsWith(QStringLiteral("Optimizing")) || menuCopy.match(fileName).hasMatch();
}

bool isMaintenanceWorkFolder(const QString& folderName) {
  // Exactly "UK" followed by twelve digits, anchored at both ends.
  static const QRegularExpression work(QStringLiteral("^UK[0-9]{12}$"));
  return work.match(folderName).hasMatch();
}

int oddsFileNumber(const QString& jyoCD) {
  // Only the ten central racecourses have a file of their own. A text
  // comparison ("01" <= code <= "10") would also let "0A" or "1" through.
  static const QStringList courses = {
      QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"),
      QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("10")};
  const qsizetype i = courses.indexOf(jyoCD);
  // The list position equals the code less one, so "05" gives 4. Any unlisted code, such as "5" or
  // "", gives 0 and shares file 0 with "01".
  return i < 0 ? 0 : static_cast<int>(i);
}

QString oddsEntry(const QString& table, const QString& jyoCD) { return table + QString::number(oddsFileNumber(jyoCD)); }

}  // namespace store
