#pragma once
// Payouts (HR): one row of HARAI per race.

#include "importers/ImportCycle.h"

class clsImportHR : public importers::RowImporter<JVRecHR> {
 public:
  clsImportHR();
};
