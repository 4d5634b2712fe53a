#pragma once
// Owners (BN): one row of BANUSI per owner, keyed by BanusiCode.

#include "importers/ImportCycle.h"

class clsImportBN : public importers::RowImporter<JVRecBN> {
 public:
  clsImportBN();

 protected:
  // A second way of storing a record, which the data runs do not use: the
  // owner is looked up first and then added, or overwritten unless the
  // stored MakeDate is greater, in one pass and one transaction. True when
  // stored or left for a newer row; False, logged, when it failed or the
  // record is not a whole BN record.
  bool upsertRecord(QByteArrayView record);
};
