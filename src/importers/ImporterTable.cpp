/*
 * Builds the table that maps record kinds to importer classes once, as a function-local static,
 * and answers lookups by kind with a linear scan in table order. Each row pairs the class name
 * (the macro turns the type name into text), the kinds the class stores, and a factory that
 * default-constructs it. newImporterFor goes through importerClassFor and then the factory, so a
 * new kind needs only a new row here.
 */
#include "importers/ImporterTable.h"

#include "importers/ChangeImporters.h"
#include "importers/MasterImporters.h"
#include "importers/OddsImporters.h"
#include "importers/PersonImporters.h"
#include "importers/ScheduleImporters.h"
#include "importers/clsImportBN.h"
#include "importers/clsImportHC.h"
#include "importers/clsImportHR.h"
#include "importers/clsImportODDS.h"
#include "importers/clsImportRA.h"
#include "importers/clsImportSE.h"
#include "importers/clsImportTK.h"
#include "importers/clsImportUM.h"

namespace importers {
namespace {

// One instantiation per class gives a factory that fits the plain function pointer
// ImporterClass::create, so every listed class needs a default constructor.
template <class T>
std::unique_ptr<clsIImport> make() {
  return std::make_unique<T>();
}

// A class of the table: its name, made from the type's own name.
#define VT_IMPORTER(Class, ...) \
  ImporterClass { QStringLiteral(#Class), {__VA_ARGS__}, make<Class> }

// Returns the first class, in table order, that lists the kind. The pointer is into the static
// table, so it stays valid for the rest of the run.
const ImporterClass* findClass(const std::vector<ImporterClass>& classes, QStringView kind) {
  for (const ImporterClass& c : classes)
    for (const QString& k : c.kinds)
      if (k == kind) return &c;
  return nullptr;
}

}  // namespace

const std::vector<ImporterClass>& importerClasses() {
  // The first call builds the table, and later calls return that same vector.
  static const std::vector<ImporterClass> all{
      VT_IMPORTER(clsImportAV, "AV"),
      VT_IMPORTER(clsImportBN, "BN"),
      VT_IMPORTER(clsImportBR, "BR"),
      VT_IMPORTER(clsImportCH, "CH"),
      VT_IMPORTER(clsImportDM, "DM"),
      VT_IMPORTER(clsImportHC, "HC"),
      VT_IMPORTER(clsImportHN, "HN"),
      VT_IMPORTER(clsImportHR, "HR"),
      VT_IMPORTER(clsImportJC, "JC"),
      VT_IMPORTER(clsImportKS, "KS"),
      VT_IMPORTER(clsImportO1, "O1"),
      VT_IMPORTER(clsImportO2, "O2"),
      VT_IMPORTER(clsImportO3, "O3"),
      VT_IMPORTER(clsImportO4, "O4"),
      VT_IMPORTER(clsImportO5, "O5"),
      VT_IMPORTER(clsImportRA, "RA"),
      VT_IMPORTER(clsImportRC, "RC"),
      VT_IMPORTER(clsImportSE, "SE"),
      VT_IMPORTER(clsImportSK, "SK"),
      VT_IMPORTER(clsImportTK, "TK"),
      VT_IMPORTER(clsImportUM, "UM"),
      VT_IMPORTER(clsImportWE, "WE"),
      VT_IMPORTER(clsImportWH, "WH"),
      VT_IMPORTER(clsImportYS, "YS"),
      VT_IMPORTER(clsImportODDS, "H1", "H6", "O6"),
      VT_IMPORTER(clsImportTC, "TC"),
      VT_IMPORTER(clsImportCC, "CC"),
  };
  return all;
}

#undef VT_IMPORTER

const ImporterClass* importerClassFor(QStringView kind) { return findClass(importerClasses(), kind); }

std::unique_ptr<clsIImport> newImporterFor(QStringView kind) {
  const ImporterClass* c = importerClassFor(kind);
  // An unknown kind, such as "ZZ", gives nullptr rather than an error.
  return c ? c->create() : nullptr;
}

}  // namespace importers
