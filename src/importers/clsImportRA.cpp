#include "importers/clsImportRA.h"

using namespace importers;

clsImportRA::clsImportRA()
    : RowImporter(std::vector<QStringList>{{QStringLiteral("RACE"), QStringLiteral("UMA_RACE_A"),
                                            QStringLiteral("UMA_RACE_B")}},
                  raceKeyCuts()),
      umaRaceA_(connection(), QStringLiteral("UMA_RACE_A")),
      umaRaceB_(connection(), QStringLiteral("UMA_RACE_B")) {}

void clsImportRA::storeRecord(QByteArrayView record) {
  // The provisional rows go whatever becomes of the race row, also when a
  // stored race row is newer and stays.
  const char kind = record[2];
  if (kind >= '2' && kind <= '7') deleteProvisionalEntries(record);
  writeRow(record);
}

void clsImportRA::deleteProvisionalEntries(QByteArrayView record) {
  const QStringList key = cutKey(record, raceKeyCuts());
  const QString provisional = QStringLiteral("1");
  umaRaceA_.remove({"Year", "MonthDay", "JyoCD", "Kaiji", "Nichiji", "RaceNum", "DataKubun"},
                   key + QStringList{provisional});
  // UMA_RACE_B has no meeting and day number.
  umaRaceB_.remove({"B_Year", "B_MonthDay", "B_JyoCD", "B_RaceNum", "DataKubun"},
                   {key[0], key[1], key[2], key[5], provisional});
}
