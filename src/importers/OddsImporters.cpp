/*
 * Sets up the O1 to O5 importers. Each names its table, or ten split tables, keys its rows by the
 * race key, and keeps the record structure so that completeRow can pack each odds group into its
 * column through putList. O4 and O5 send each record to one of the ten files by its JyoCD; only O5
 * opens with SkipFailedFiles.
 */
#include "importers/OddsImporters.h"

using namespace importers;

namespace {

// The ten files of a split table, numbered like the racecourse codes less one.
std::vector<QStringList> tenFiles(const QString& table) {
  std::vector<QStringList> files;
  // For example, "ODDS_UMATAN" gives the ten one-entry lists ODDS_UMATAN0 to ODDS_UMATAN9, in that
  // order.
  for (int n = 0; n < 10; ++n) files.push_back({table + QString::number(n)});
  return files;
}

}  // namespace

// O1 looks up its three column indexes once, here, rather than for every record.
clsImportO1::clsImportO1()
    : RowImporter(QStringList{QStringLiteral("ODDS_TANPUKUWAKU")}, raceKeyCuts()),
      tanData_(table().column(u"TanData")),
      fukuData_(table().column(u"FukuData")),
      wakuData_(table().column(u"WakuData")) {
  // completeRow reads the flags and odds arrays of the structure, not the raw bytes.
  keepRecordStructure();
}

void clsImportO1::completeRow(const JVRecO1& rec, Row& row) {
  putList(row, tanData_, rec.TansyoFlag, rec.OddsTansyo);
  putList(row, fukuData_, rec.FukusyoFlag, rec.OddsFukusyo);
  putList(row, wakuData_, rec.WakurenFlag, rec.OddsWakuren);
}

clsImportO2::clsImportO2() : RowImporter(QStringList{QStringLiteral("ODDS_UMAREN")}, raceKeyCuts()) {
  keepRecordStructure();
}

void clsImportO2::completeRow(const JVRecO2& rec, Row& row) {
  // O2 to O5 look the column up by name on every record.
  putList(row, table().column(u"Data"), rec.UmarenFlag, rec.OddsUmaren);
}

clsImportO3::clsImportO3() : RowImporter(QStringList{QStringLiteral("ODDS_WIDE")}, raceKeyCuts()) {
  keepRecordStructure();
}

void clsImportO3::completeRow(const JVRecO3& rec, Row& row) {
  putList(row, table().column(u"Data"), rec.WideFlag, rec.OddsWide);
}

clsImportO4::clsImportO4() : RowImporter(tenFiles(QStringLiteral("ODDS_UMATAN")), raceKeyCuts()) {
  keepRecordStructure();
}

// The record's JyoCD picks which of the ten files stores it.
int clsImportO4::connectionFor(QByteArrayView record) const { return oddsFileOf(record); }

void clsImportO4::completeRow(const JVRecO4& rec, Row& row) {
  putList(row, table().column(u"Data"), rec.UmatanFlag, rec.OddsUmatan);
}

clsImportO5::clsImportO5()
    : RowImporter(tenFiles(QStringLiteral("ODDS_SANREN")), raceKeyCuts(), OpenPolicy::SkipFailedFiles) {
  keepRecordStructure();
}

int clsImportO5::connectionFor(QByteArrayView record) const { return oddsFileOf(record); }

void clsImportO5::completeRow(const JVRecO5& rec, Row& row) {
  putList(row, table().column(u"Data"), rec.SanrenFlag, rec.OddsSanren);
}
