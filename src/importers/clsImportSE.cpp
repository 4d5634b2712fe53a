#include "importers/clsImportSE.h"

#include "store/Schema.h"

using namespace importers;

namespace {

// The columns of UMA_RACE_B that carry the key under their own names.
QString bColumn(const QString& column) {
  static const QStringList renamed{"Year", "MonthDay", "JyoCD", "RaceNum", "Umaban", "KettoNum"};
  return renamed.contains(column) ? QStringLiteral("B_") + column : column;
}

const QString kProvisional = QStringLiteral("00");

// Race key, Umaban (29-30) and KettoNum (31-40).
const std::vector<KeyPart>& runnerKeyCuts() {
  static const std::vector<KeyPart> cuts = [] {
    std::vector<KeyPart> c = raceKeyCuts();
    c.push_back({{29, 2}});
    c.push_back({{31, 10}});
    return c;
  }();
  return cuts;
}

}  // namespace

clsImportSE::clsImportSE()
    : ImportCycle(recordCheckOf<JVRecSE>(lastByteOf(runnerKeyCuts())),
                  {{QStringLiteral("UMA_RACE_A"), QStringLiteral("UMA_RACE_B")}}),
      umaRaceA_(connection(), QStringLiteral("UMA_RACE_A")),
      umaRaceB_(connection(), QStringLiteral("UMA_RACE_B")),
      mapA_(jvdata::layoutOf<JVRecSE>(), umaRaceA_.schema()),
      mapB_(jvdata::layoutOf<JVRecSE>(), umaRaceB_.schema(), &bColumn),
      rowA_(umaRaceA_.newRow()),
      rowB_(umaRaceB_.newRow()),
      umabanA_(static_cast<int>(umaRaceA_.schema().keyColumnNames().indexOf(QStringLiteral("Umaban")))),
      umabanB_(static_cast<int>(umaRaceB_.schema().keyColumnNames().indexOf(QStringLiteral("B_Umaban")))) {}

void clsImportSE::deleteRecord(QByteArrayView record) {
  const QStringList key = cutKey(record, runnerKeyCuts());
  umaRaceA_.removeKey(key);
  umaRaceB_.removeKey({key[0], key[1], key[2], key[5], key[6], key[7]});
}

void clsImportSE::storeRecord(QByteArrayView record) {
  rowA_.clear();
  rowB_.clear();
  fillRecord(record, rec_);
  upsertRecord();
}

std::optional<StoredRow> clsImportSE::findRunner(TableWriter& table, const Row& row, int umabanKeyIndex) {
  return table.findOr(table.keyOf(row), umabanKeyIndex, kProvisional);
}

void clsImportSE::upsertRecord() {
  const QStringList values = columnValuesOf(rec_);
  mapA_.put(values, rowA_);
  mapB_.put(values, rowB_);

  const std::optional<StoredRow> a = findRunner(umaRaceA_, rowA_, umabanA_);
  if (a && storedIsNewer(*a, rowA_.value(umaRaceA_.makeDateColumn()))) return;
  // A provisional row takes the horse number, a key column, with the rest.
  if (a)
    umaRaceA_.update(a->rowid, rowA_, true);
  else
    umaRaceA_.insert(rowA_);

  // No date of its own: the entry row has decided for both.
  const std::optional<StoredRow> b = findRunner(umaRaceB_, rowB_, umabanB_);
  if (b)
    umaRaceB_.update(b->rowid, rowB_, true);
  else
    umaRaceB_.insert(rowB_);
}
