#pragma once
// Vote counts (H1): one row of HYOSU per race, and one row per bet type on
// sale in that type's table, the votes of all its combinations packed into
// text. The exacta and trio tables are split over ten files each by
// racecourse, like the odds.
//
// No data run hands H1 records to this importer (they go to the odds file
// store), and nothing in the program creates its 25 files: whoever uses it
// makes them first, from tables().
//
// All seven tables are on one connection: the five single files and the
// exacta and trio file of the record's racecourse are attached, and that pair
// is swapped for another racecourse's between two records, after the open
// batch is committed. So every record is stored or deleted whole.

#include <memory>

#include "importers/ImportCycle.h"

class clsImportH1 : public importers::ImportCycle {
 public:
  clsImportH1();
  ~clsImportH1() override;

  bool Add(QByteArrayView record) override;
  // Opens the files, and tries every exacta and trio file once, so that a
  // missing one fails here as any other missing file does.
  void OpenDB() override;

  // The seven tables: HYOSU, HYOSU_TANPUKU, HYOSU_WAKU, HYOSU_UMAREN,
  // HYOSU_WIDE, HYOSU_UMATAN, HYOSU_SANREN; each keyed on the race.
  static const std::vector<store::TableSchema>& tables();
  // The 25 entries of their files (dataDB/sub<entry>.mdb), in opening order:
  // the five single tables, then exacta i and trio i for i = 0 to 9.
  static QStringList entries();

 protected:
  void deleteRecord(QByteArrayView record) override;
  void storeRecord(QByteArrayView record) override;

 private:
  struct BetTable;
  void useFilesOf(QByteArrayView record);
  void useFiles(int fileNumber);
  void writeBetRow(BetTable& bet, const QStringList& raceKey, const QStringList& lists);

  importers::TableWriter hyosu_;
  std::vector<std::unique_ptr<BetTable>> bets_;
  importers::ColumnMap map_;
  std::unique_ptr<JVRecH1> rec_;
  importers::Row row_;
};
