// Jockeys (KS record) and trainers (CH record), each a master row and three
// yearly-result rows; breeders (BR) and owners (BN), which keep their two
// result blocks in the row itself.
#include "store/SchemaBuilder.h"

namespace store::tabledefs {

using build::Table;

namespace {

// The three most recent graded races of a jockey or trainer.
Table& recentGradedRaces(Table& t) {
  // Interleaves the nine columns race by race, all of race 1 before race 2, adding 27 columns to
  // t, which is returned for chaining.
  return t.groups(1, 3,
                  {{"SaikinJyusyo%1SaikinJyusyoid", 16},
                   {"SaikinJyusyo%1Hondai", 60},
                   {"SaikinJyusyo%1Ryakusyo10", 20},
                   {"SaikinJyusyo%1Ryakusyo6", 12},
                   {"SaikinJyusyo%1Ryakusyo3", 6},
                   {"SaikinJyusyo%1GradeCD", 1},
                   {"SaikinJyusyo%1SyussoTosu", 2},
                   {"SaikinJyusyo%1KettoNum", 10},
                   {"SaikinJyusyo%1Bamei", 36}});
}

// One yearly-result block under the person's code and the block number
// "0".."2"; no record head.
TableSchema yearlyResults(const char* table, const char* codeColumn) {
  // The key is the code column plus Num, one row per block number; the grids give 20 by 6 course
  // columns and 6 by 6 distance columns, six characters each.
  return Table(table)
      .col(codeColumn, 5)
      .col("Num", 1)
      .col("SetYear", 4)
      .col("HonSyokinHeichi", 10)
      .col("HonSyokinSyogai", 10)
      .col("FukaSyokinHeichi", 10)
      .col("FukaSyokinSyogai", 10)
      .run("HeichiChakukaisu%1", 1, 6, 6)
      .run("SyogaiChakukaisu%1", 1, 6, 6)
      .grid("Jyo%1Chakukaisu%2", 1, 20, 1, 6, 6)
      .grid("Kyori%1Chakukaisu%2", 1, 6, 1, 6, 6)
      .key({codeColumn, "Num"})
      .done();
}

// A result block of a breeder or owner, prefix "H_" or "R_".
Table& resultBlock(Table& t, const char* prefix) {
  // These arrays stay alive through the chain below, which receives only their constData pointers.
  const QByteArray p(prefix);
  const QByteArray setYear = p + "SetYear";
  const QByteArray total = p + "HonSyokinTotal";
  const QByteArray fuka = p + "FukaSyokin";
  const QByteArray chaku = p + "ChakuKaisu%1";
  // Prefix "H_" gives H_SetYear, H_HonSyokinTotal, H_FukaSyokin and H_ChakuKaisu1 to
  // H_ChakuKaisu6.
  return t.col(setYear.constData(), 4)
      .col(total.constData(), 10)
      .col(fuka.constData(), 10)
      .run(chaku.constData(), 1, 6, 6);
}

}  // namespace

// Kept in a variable so recentGradedRaces can append to the same table between the columns and the
// key.
TableSchema KISHU() {
  Table t("KISHU");
  t.recordHead()
      .col("KisyuCode", 5)
      .col("DelKubun", 1)
      .col("IssueDate", 8)
      .col("DelDate", 8)
      .col("BirthDate", 8)
      .col("KisyuName", 34)
      .col("reserved", 34)
      .col("KisyuNameKana", 30)
      .col("KisyuRyakusyo", 8)
      .col("KisyuNameEng", 80)
      .col("SexCD", 1)
      .col("SikakuCD", 1)
      .col("MinaraiCD", 1)
      .col("TozaiCD", 1)
      .col("Syotai", 20)
      .col("ChokyosiCode", 5)
      .col("ChokyosiRyakusyo", 8)
      // First rides and first wins: the race id part is all lower case.
      .groups(1, 2,
              {{"HatuKiJyo%1Hatukijyoid", 16},
               {"HatuKiJyo%1SyussoTosu", 2},
               {"HatuKiJyo%1KettoNum", 10},
               {"HatuKiJyo%1Bamei", 36},
               {"HatuKiJyo%1KakuteiJyuni", 2},
               {"HatuKiJyo%1IJyoCD", 1}})
      .groups(1, 2,
              {{"HatuSyori%1Hatusyoriid", 16},
               {"HatuSyori%1SyussoTosu", 2},
               {"HatuSyori%1KettoNum", 10},
               {"HatuSyori%1Bamei", 36}});
  // Appended after the first-win groups, so the recent graded races follow them in column order.
  recentGradedRaces(t);
  // Index names equal their column names here, unlike CHOKYO's, which end in Key.
  return t.key({"KisyuCode"})
      .index("KisyuName", "KisyuName")
      .index("KisyuNameKana", "KisyuNameKana")
      .index("KisyuRyakusyo", "KisyuRyakusyo")
      .index("KisyuNameEng", "KisyuNameEng")
      .done();
}

// Shares the yearly block with CHOKYO_SEISEKI; only the table name and the code column differ.
TableSchema KISHU_SEISEKI() { return yearlyResults("KISHU_SEISEKI", "KisyuCode"); }

// Laid out like KISHU without reserved, SikakuCD, MinaraiCD, the trainer columns or the first-ride
// and first-win groups, so the recent graded races follow Syotai directly.
TableSchema CHOKYO() {
  Table t("CHOKYO");
  t.recordHead()
      .col("ChokyosiCode", 5)
      .col("DelKubun", 1)
      .col("IssueDate", 8)
      .col("DelDate", 8)
      .col("BirthDate", 8)
      .col("ChokyosiName", 34)
      .col("ChokyosiNameKana", 30)
      .col("ChokyosiRyakusyo", 8)
      .col("ChokyosiNameEng", 80)
      .col("SexCD", 1)
      .col("TozaiCD", 1)
      .col("Syotai", 20);
  recentGradedRaces(t);
  return t.key({"ChokyosiCode"})
      .index("ChokyosiNameKey", "ChokyosiName")
      .index("ChokyosiNameKanaKey", "ChokyosiNameKana")
      .index("ChokyosiRyakusyoKey", "ChokyosiRyakusyo")
      .index("ChokyosiNameEngKey", "ChokyosiNameEng")
      .done();
}

TableSchema CHOKYO_SEISEKI() { return yearlyResults("CHOKYO_SEISEKI", "ChokyosiCode"); }

// The two result blocks follow Address, H_ before R_; the order of the two calls fixes their
// column order.
TableSchema SEISAN() {
  Table t("SEISAN");
  t.recordHead()
      .col("BreederCode", 6)
      .col("BreederName_Co", 70)
      .col("BreederName", 70)
      .col("BreederNameKana", 70)
      .col("BreederNameEng", 168)
      .col("Address", 20);
  resultBlock(t, "H_");
  resultBlock(t, "R_");
  return t.key({"BreederCode"})
      .index("BreederName_CoKey", "BreederName_Co")
      .index("BreederNameKey", "BreederName")
      .index("BreederNameKanaKey", "BreederNameKana")
      .index("BreederNameEngKey", "BreederNameEng")
      .done();
}

// Built like SEISAN with owner columns: Fukusyoku stands where Address does, and the name widths
// differ.
TableSchema BANUSI() {
  Table t("BANUSI");
  t.recordHead()
      .col("BanusiCode", 6)
      .col("BanusiName_Co", 64)
      .col("BanusiName", 64)
      .col("BanusiNameKana", 50)
      .col("BanusiNameEng", 100)
      .col("Fukusyoku", 60);
  resultBlock(t, "H_");
  resultBlock(t, "R_");
  return t.key({"BanusiCode"})
      .index("BanusiName_CoKey", "BanusiName_Co")
      .index("BanusiNameKey", "BanusiName")
      .index("BanusiNameKanaKey", "BanusiNameKana")
      .index("BanusiNameEngKey", "BanusiNameEng")
      .done();
}

}  // namespace store::tabledefs
