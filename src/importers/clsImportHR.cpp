/*
 * Sets up the payout importer on HARAI, keyed by race-key cuts.
 */
#include "importers/clsImportHR.h"

clsImportHR::clsImportHR() : RowImporter(QStringList{QStringLiteral("HARAI")}, importers::raceKeyCuts()) {}
