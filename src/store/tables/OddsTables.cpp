// Payouts (HR record) and the odds of one announcement per race (O1 to O5).
// The odds tables keep the record's odds slots as one text per bet type,
// behind the other columns.
#include "store/SchemaBuilder.h"

namespace store::tabledefs {

using build::Table;

namespace {

// One payout group: per slot the horse number or combination, the payout and
// the popularity, slot after slot (PayTansyoUmaban1, PayTansyoPay1,
// PayTansyoNinki1, PayTansyoUmaban2 ...).
Table& payouts(Table& t, const char* kind, const char* first, int slotCount, int firstWidth, int ninkiWidth) {
  const QByteArray pay = QByteArray("Pay") + kind;
  const QByteArray a = pay + first + "%1";
  const QByteArray b = pay + "Pay%1";
  const QByteArray c = pay + "Ninki%1";
  return t.groups(1, slotCount, {{a.constData(), firstWidth}, {b.constData(), 9}, {c.constData(), ninkiWidth}});
}

Table& oddsHead(Table& t) {
  return t.recordHead().raceKey().col("HappyoTime", 8).col("TorokuTosu", 2).col("SyussoTosu", 2);
}

// The quinella, wide, exacta and trio odds: alike but for the bet type's name.
TableSchema pairOdds(const char* table, const char* kind, int splitFiles) {
  const QByteArray flag = QByteArray(kind) + "Flag";
  const QByteArray total = QByteArray("TotalHyosu") + kind;
  Table t(table);
  oddsHead(t).col(flag.constData(), 1).col(total.constData(), 11).text("Data");
  return t.keyOnRace().split(splitFiles).done();
}

}  // namespace

TableSchema HARAI() {
  Table t("HARAI");
  t.recordHead()
      .raceKey()
      .col("TorokuTosu", 2)
      .col("SyussoTosu", 2)
      .run("FuseirituFlag%1", 1, 9, 1)
      .run("TokubaraiFlag%1", 1, 9, 1)
      .run("HenkanFlag%1", 1, 9, 1)
      .run("HenkanUma%1", 1, 28, 1)
      .run("HenkanWaku%1", 1, 8, 1)
      .run("HenkanDoWaku%1", 1, 8, 1);
  payouts(t, "Tansyo", "Umaban", 3, 2, 2);
  payouts(t, "Fukusyo", "Umaban", 5, 2, 2);
  payouts(t, "Wakuren", "Kumiban", 3, 2, 2);
  payouts(t, "Umaren", "Kumiban", 3, 4, 3);
  payouts(t, "Wide", "Kumiban", 7, 4, 3);
  payouts(t, "Reserved1", "Kumiban", 3, 4, 3);
  payouts(t, "Umatan", "Kumiban", 6, 4, 3);
  payouts(t, "Sanrenpuku", "Kumiban", 3, 6, 3);
  payouts(t, "Sanrentan", "Kumiban", 6, 6, 4);
  return t.keyOnRace().done();
}

// O1: the three vote totals stand before the three odds lists here, unlike
// in the record.
TableSchema ODDS_TANPUKUWAKU() {
  Table t("ODDS_TANPUKUWAKU");
  oddsHead(t)
      .col("TansyoFlag", 1)
      .col("FukusyoFlag", 1)
      .col("WakurenFlag", 1)
      .col("FukuChakuBaraiKey", 1)
      .col("TotalHyosuTansyo", 11)
      .col("TotalHyosuFukusyo", 11)
      .col("TotalHyosuWakuren", 11)
      .text("TanData")
      .text("FukuData")
      .text("WakuData");
  return t.keyOnRace().done();
}

TableSchema ODDS_UMAREN() { return pairOdds("ODDS_UMAREN", "Umaren", 0); }
TableSchema ODDS_WIDE() { return pairOdds("ODDS_WIDE", "Wide", 0); }
TableSchema ODDS_UMATAN() { return pairOdds("ODDS_UMATAN", "Umatan", 10); }
TableSchema ODDS_SANREN() { return pairOdds("ODDS_SANREN", "Sanren", 10); }

}  // namespace store::tabledefs
