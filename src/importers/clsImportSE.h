#pragma once
// Runners (SE): the entry part in UMA_RACE_A, the result part in UMA_RACE_B.
// A runner stored before the draw stands under the horse number "00"; its
// record with the horse number takes those provisional rows over. The
// MakeDate of UMA_RACE_A decides for both rows.

#include "importers/ImportFrame.h"

class clsImportSE : public importers::ImportCycle {
 public:
  clsImportSE();

 protected:
  void deleteRecord(QByteArrayView record) override;
  void storeRecord(QByteArrayView record) override;

 private:
  // The runner's own row, else its provisional row, takes the record (the
  // provisional row its horse number as well); a new row when neither is
  // stored. With `newerWins` a newer stored row stays: false.
  static bool writeRunner(importers::TableWriter& table, const importers::Row& row, int umabanKeyIndex, bool newerWins);

  importers::TableWriter umaRaceA_;
  importers::TableWriter umaRaceB_;
  importers::ColumnMap mapA_;
  importers::ColumnMap mapB_;
  importers::Row rowA_;
  importers::Row rowB_;
  int umabanA_;  // Umaban's place in the key of each table
  int umabanB_;
};
