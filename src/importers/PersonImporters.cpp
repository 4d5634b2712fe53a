/*
 * Binds the shared person importer to each kind's main table, its yearly results table and its
 * code column.
 */
#include "importers/PersonImporters.h"

clsImportKS::clsImportKS()
    : PersonImporter(QStringLiteral("KISHU"), QStringLiteral("KISHU_SEISEKI"), QStringLiteral("KisyuCode")) {}

clsImportCH::clsImportCH()
    : PersonImporter(QStringLiteral("CHOKYO"), QStringLiteral("CHOKYO_SEISEKI"), QStringLiteral("ChokyosiCode")) {}
