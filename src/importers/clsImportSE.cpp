#include "importers/clsImportSE.h"

#include "store/Schema.h"

using namespace importers;

namespace {

// The columns of UMA_RACE_B that carry the key under their own names.
QString bColumn(const QString& column) {
  static const QStringList renamed{"Year", "MonthDay", "JyoCD", "RaceNum", "Umaban", "KettoNum"};
  return renamed.contains(column) ? QStringLiteral("B_") + column : column;
}

// The horse number of a runner stored before the draw.
constexpr char kProvisionalBytes[] = "00";
const QString kProvisional = QString::fromLatin1(kProvisionalBytes);

// Race key, Umaban (29-30) and KettoNum (31-40).
const std::vector<KeyPart>& runnerKeyCuts() {
  static const std::vector<KeyPart> cuts = raceKeyAnd({{{29, 2}}, {{31, 10}}});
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
  mapA_.putBytes(record, rowA_);
  mapB_.putBytes(record, rowB_);
  upsertRecord(record);
}

void clsImportSE::upsertRecord(QByteArrayView record) {
  // The race key, bytes 12 to 27.
  const QByteArrayView race = record.sliced(11, 16);
  if (!writeTable(umaRaceA_, rowA_, umabanA_, true, race, provisionalsA_)) return;
  // No date of its own: the entry row has decided for both.
  writeTable(umaRaceB_, rowB_, umabanB_, false, race, provisionalsB_);
  if (record.sliced(28, 2) == QByteArrayView(kProvisionalBytes)) {
    provisionalsA_.none = false;
    provisionalsB_.none = false;
  }
}

bool clsImportSE::noProvisionals(TableWriter& table, const Row& row, int umabanKeyIndex, QByteArrayView race,
                                 Provisionals& known) {
  // Within a batch no other program writes the file, so one look-up serves
  // every runner of the race.
  const quint64 generation = connection().generation();
  if (known.generation != generation || known.race != race) {
    known.none = !table.holdsKeyPrefix(row, umabanKeyIndex, kProvisional);
    known.race = race.toByteArray();
    known.generation = generation;
  }
  return known.none;
}

bool clsImportSE::writeTable(TableWriter& table, const Row& row, int umabanKeyIndex, bool newerWins,
                             QByteArrayView race, Provisionals& known) {
  if (noProvisionals(table, row, umabanKeyIndex, race, known) && table.upsert(row, newerWins)) return true;
  return writeRunner(table, row, umabanKeyIndex, newerWins);
}

bool clsImportSE::writeRunner(TableWriter& table, const Row& row, int umabanKeyIndex, bool newerWins) {
  const std::optional<StoredRow> stored = table.findOr(table.keyOf(row), umabanKeyIndex, kProvisional);
  if (stored && newerWins && storedIsNewer(*stored, row.value(table.makeDateColumn()))) return false;
  // A provisional row takes the horse number, a key column, with the rest.
  if (stored)
    table.update(stored->rowid, row, true);
  else
    table.insert(row);
  return true;
}
