#pragma once
// Races (RA): one row of RACE per race. A race record that has moved past
// the entries (data kind "2" to "7") first removes the race's provisional
// runner rows, those of data kind "1", from both runner tables.

#include "importers/ImportCycle.h"

class clsImportRA : public importers::RowImporter<JVRecRA> {
 public:
  clsImportRA();

 protected:
  void storeRecord(QByteArrayView record) override;

 private:
  void deleteProvisionalEntries(QByteArrayView record);

  importers::TableWriter umaRaceA_;
  importers::TableWriter umaRaceB_;
};
