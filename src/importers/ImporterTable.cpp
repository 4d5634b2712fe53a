#include "importers/ImporterTable.h"

namespace importers {

std::unique_ptr<clsIImport> newImporterFor(QStringView) { return nullptr; }

}  // namespace importers
