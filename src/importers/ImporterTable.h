#pragma once
// Which importer stores a record kind: the first two characters of a record
// pick one of 27 importer classes ("H1", "H6" and "O6" share the odds file
// store). Both data update runs look kinds up here.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

#include "importers/clsIImport.h"

namespace importers {

// A new importer of the class that stores `kind` (exact, case-sensitive
// comparison of the whole two-character kind); nullptr for any other kind.
std::unique_ptr<clsIImport> newImporterFor(QStringView kind);

}  // namespace importers
