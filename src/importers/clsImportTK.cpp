#include "importers/clsImportTK.h"

using namespace importers;

namespace {

const QStringList& raceKeyColumns() {
  static const QStringList columns{"Year", "MonthDay", "JyoCD", "Kaiji", "Nichiji", "RaceNum"};
  return columns;
}

// A slot holds a horse unless its Num is exactly three blanks.
bool inUse(const JVTokuUma& slot) { return slot.Num != QLatin1String("   "); }

}  // namespace

clsImportTK::clsImportTK()
    : RowImporter(std::vector<QStringList>{{QStringLiteral("TOKU_RACE"), QStringLiteral("TOKU")}}, raceKeyCuts()),
      toku_(connection(), QStringLiteral("TOKU")),
      raceKeyMap_(jvdata::layoutOf<JVRecTK>(), toku_.schema()),
      slotMap_(jvdata::layoutOf<JVTokuUma>(), toku_.schema()),
      raceRow_(toku_.newRow()),
      horse_(toku_.newRow()) {
  keepRecordStructure();
}

void clsImportTK::deleteRecord(QByteArrayView record) {
  toku_.remove(raceKeyColumns(), cutKey(record, raceKeyCuts()));
  RowImporter::deleteRecord(record);
}

void clsImportTK::storeRecord(QByteArrayView record) {
  if (!writeRow(record)) return;  // the stored race is newer: its horses stay too
  writeHorses();
}

void clsImportTK::writeHorses() {
  raceRow_.clear();
  raceKeyMap_.put(rec(), raceRow_);
  // Also on a first insert: horse rows of the race left without their race
  // row (a table file made anew) would otherwise refuse the record for good.
  toku_.remove(raceKeyColumns(), toku_.keyOf(raceRow_).first(raceKeyColumns().size()));
  for (const JVTokuUma& slot : rec().TokuUma) {
    if (!inUse(slot)) continue;
    horse_ = raceRow_;
    slotMap_.put(slot, horse_);
    toku_.insert(horse_);
  }
}
