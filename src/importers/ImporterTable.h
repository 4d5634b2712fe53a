#pragma once
// Which importer stores a record kind: the first two characters of a record
// pick one of 27 importer classes ("H1", "H6" and "O6" share the odds file
// store). Both data update runs look kinds up here: the download run makes
// one object of every class when it loads and keeps it for its whole run, the
// quick-data run makes a new object at every change of kind. The vote-count
// importer clsImportH1 is in no row: H1 records go to the odds file store.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

#include "importers/clsIImport.h"

namespace importers {

// One importer class of the table.
struct ImporterClass {
  QString name;       // "clsImportUM"
  QStringList kinds;  // the record kinds it stores: {"UM"}; the odds file store three
  std::unique_ptr<clsIImport> (*create)();
};

// The 27 classes in the order the download run makes its objects:
// clsImportAV, BN, BR, CH, DM, HC, HN, HR, JC, KS, O1 to O5, RA, RC, SE, SK,
// TK, UM, WE, WH, YS, ODDS, TC, CC.
const std::vector<ImporterClass>& importerClasses();

// The class that stores `kind` (an exact, case-sensitive comparison of the
// whole two-character kind); nullptr for any other kind.
const ImporterClass* importerClassFor(QStringView kind);

// A new importer of the class that stores `kind`; nullptr for any other kind.
// The caller owns it.
std::unique_ptr<clsIImport> newImporterFor(QStringView kind);

}  // namespace importers
