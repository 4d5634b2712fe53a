#include "importers/clsImportUM.h"

// A failed update of a horse is not logged; Add says it with False.
clsImportUM::clsImportUM() : RowImporter(QStringList{QStringLiteral("UMA")}, {{{12, 10}}}) {
  failureLog.update = false;
}
