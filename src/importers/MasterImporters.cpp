/*
 * Each master importer names its one table and one key part of a single cut at byte 12, 10, 8 or 6
 * bytes wide.
 */
#include "importers/MasterImporters.h"

clsImportSK::clsImportSK() : RowImporter(QStringList{QStringLiteral("SANKU")}, {{{12, 10}}}) {}

clsImportHN::clsImportHN() : RowImporter(QStringList{QStringLiteral("HANSYOKU")}, {{{12, 8}}}) {}

clsImportBR::clsImportBR() : RowImporter(QStringList{QStringLiteral("SEISAN")}, {{{12, 6}}}) {}
