#pragma once
// Slope training (HC): one row of HANRO per training centre, date, time and
// horse. The kind has no record structure: its 14 fields stand one after the
// other from the first byte, exactly as the columns of HANRO, so the importer
// cuts them itself by the column widths.

#include "importers/ImportCycle.h"

class clsImportHC : public importers::ImportCycle {
 public:
  clsImportHC();

 protected:
  void deleteRecord(QByteArrayView record) override;
  void storeRecord(QByteArrayView record) override;

 private:
  importers::TableWriter hanro_;
  std::vector<importers::KeyPart> key_;
  importers::Row row_;
};
