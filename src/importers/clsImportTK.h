#pragma once
// Special registrations (TK): one row of TOKU_RACE per race and one row of
// TOKU per nominated horse. The horse rows are never updated one by one:
// whenever the race row is written anew they are deleted and written again,
// and they go with it.

#include "importers/ImportCycle.h"

class clsImportTK : public importers::RowImporter<JVRecTK> {
 public:
  clsImportTK();

 protected:
  void deleteRecord(QByteArrayView record) override;
  void storeRecord(QByteArrayView record) override;

 private:
  void writeHorses();

  importers::TableWriter toku_;
  importers::ColumnMap raceKeyMap_;  // the record's race key into TOKU
  importers::ColumnMap slotMap_;     // one slot into TOKU
  importers::Row raceRow_;           // a horse row with only the race key set
  importers::Row horse_;
};
