#pragma once
// The master tables that keep one row per record under a key of one column:
// produced horses (SK), breeding horses (HN) and breeders (BR). The owners
// (BN) have a file of their own for their second way of storing a record.

#include "importers/ImportCycle.h"

// Produced horses: one row of SANKU per horse, keyed by KettoNum.
class clsImportSK : public importers::RowImporter<JVRecSK> {
 public:
  clsImportSK();
};

// Breeding horses: one row of HANSYOKU per horse, keyed by the whole
// eight-character HansyokuNum.
class clsImportHN : public importers::RowImporter<JVRecHN> {
 public:
  clsImportHN();
};

// Breeders: one row of SEISAN per breeder, keyed by BreederCode.
class clsImportBR : public importers::RowImporter<JVRecBR> {
 public:
  clsImportBR();
};
