#pragma once
// Horses (UM): one row of UMA per horse, keyed by KettoNum.

#include "importers/ImportCycle.h"

class clsImportUM : public importers::RowImporter<JVRecUM> {
 public:
  clsImportUM();
};
