#include "importers/clsImportHR.h"

clsImportHR::clsImportHR() : RowImporter({QStringLiteral("HARAI")}, importers::raceKeyCuts()) {}
