#include "importers/clsImportUM.h"

clsImportUM::clsImportUM() : RowImporter(QStringList{QStringLiteral("UMA")}, {{{12, 10}}}) {}
