/*
 * Builds the file name of each printed page and takes a final ".pdf" off the name the user chose.
 */
#include "app/PdfPages.h"

namespace PdfPages {

namespace {

const QString kSuffix = QStringLiteral(".pdf");

}  // namespace

QString fileName(const QString& stem, int page) { return stem + QString::number(page) + kSuffix; }

QString stemOf(const QString& chosen) {
  // "race.PDF" gives "race": chopped removes exactly as many characters as the suffix has.
  if (chosen.endsWith(kSuffix, Qt::CaseInsensitive)) return chosen.chopped(kSuffix.size());
  return chosen;
}

}  // namespace PdfPages
