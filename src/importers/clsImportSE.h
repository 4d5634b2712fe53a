#pragma once
// Runners (SE): the entry part in UMA_RACE_A, the result part in UMA_RACE_B.
// A runner stored before the draw stands under the horse number "00"; its
// record with the horse number takes those provisional rows over. The
// MakeDate of UMA_RACE_A decides for both rows.

#include "importers/ImportCycle.h"

class clsImportSE : public importers::ImportCycle {
 public:
  clsImportSE();

 protected:
  void deleteRecord(QByteArrayView record) override;
  void storeRecord(QByteArrayView record) override;

 private:
  // What a look-up learnt of a table: that the race has no provisional
  // runner. It holds while the connection's generation stays and no runner
  // of the race comes under "00".
  struct Provisionals {
    QByteArray race;  // the race key bytes of the record it was learnt for
    quint64 generation = 0;
    bool none = false;
  };
  bool noProvisionals(importers::TableWriter& table, const importers::Row& row, int umabanKeyIndex, QByteArrayView race,
                      Provisionals& known);
  // Writes the rows cut from the record into both tables, the newer-wins
  // rule deciding for both by the entry row.
  void upsertRecord(QByteArrayView record);
  // The record's row into one table: one statement when its race has no
  // provisional runner, else writeRunner. False when a newer stored row stays.
  bool writeTable(importers::TableWriter& table, const importers::Row& row, int umabanKeyIndex, bool newerWins,
                  QByteArrayView race, Provisionals& known);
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
  Provisionals provisionalsA_;
  Provisionals provisionalsB_;
};
