// Horses (UM record), breeding horses (HN) and produced horses (SK).
#include "store/SchemaBuilder.h"

namespace store::tabledefs {

using build::Table;

// One row per KettoNum, with six secondary indexes named after their columns. groups interleaves
// its columns slot by slot (Ketto3InfoHansyokuNum1, Ketto3InfoBamei1, Ketto3InfoHansyokuNum2 ...)
// through slot 14; run adds one column per number from first to last at the given width, so
// SogoChakukaisu1 to SogoChakukaisu6 are three characters each, and grid does the same over two
// numbers.
TableSchema UMA() {
  return Table("UMA")
      .recordHead()
      .col("KettoNum", 10)
      .col("DelKubun", 1)
      .col("RegDate", 8)
      .col("DelDate", 8)
      .col("BirthDate", 8)
      .col("Bamei", 36)
      .col("BameiKana", 36)
      .col("BameiEng", 80)
      .col("UmaKigoCD", 2)
      .col("SexCD", 1)
      .col("HinsyuCD", 1)
      .col("KeiroCD", 2)
      // Ancestors 1 sire, 2 dam, 3..6 grandparents, 7..14 great-grandparents.
      .groups(1, 14, {{"Ketto3InfoHansyokuNum%1", 8}, {"Ketto3InfoBamei%1", 36}})
      .col("TozaiCD", 1)
      .col("ChokyosiCode", 5)
      .col("ChokyosiRyakusyo", 8)
      .col("Syotai", 20)
      .col("BreederCode", 6)
      .col("BreederName", 70)
      .col("SanchiName", 20)
      .col("BanusiCode", 6)
      .col("BanusiName", 64)
      .col("RuikeiHonsyoHeiti", 9)  // Heiti here, Heichi in the five columns after it
      .col("RuikeiHonsyoSyogai", 9)
      .col("RuikeiFukaHeichi", 9)
      .col("RuikeiFukaSyogai", 9)
      .col("RuikeiSyutokuHeichi", 9)
      .col("RuikeiSyutokuSyogai", 9)
      .run("SogoChakukaisu%1", 1, 6, 3)
      .run("ChuoChakukaisu%1", 1, 6, 3)
      .grid("Ba%1Chakukaisu%2", 1, 7, 1, 6, 3)
      .grid("Jyotai%1Chakukaisu%2", 1, 12, 1, 6, 3)
      .grid("Kyori%1Chakukaisu%2", 1, 6, 1, 6, 3)
      .run("Kyakusitu%1", 1, 4, 3)
      .col("RaceCount", 3)
      .key({"KettoNum"})
      .index("Bamei", "Bamei")
      .index("BameiKana", "BameiKana")
      .index("BameiEng", "BameiEng")
      .index("ChokyosiCode", "ChokyosiCode")
      .index("BreederCode", "BreederCode")
      .index("BanusiCode", "BanusiCode")
      .done();
}

// Keyed by HansyokuNum, not KettoNum; its index names end in Key unlike UMA's, and BameiKana is 40
// wide against UMA's 36. HansyokuFNum and HansyokuMNum are the sire's and dam's breeding numbers,
// per SANKU's F and M.
TableSchema HANSYOKU() {
  return Table("HANSYOKU")
      .recordHead()
      .col("HansyokuNum", 8)
      .col("reserved", 8)
      .col("KettoNum", 10)
      .col("DelKubun", 1)
      .col("Bamei", 36)
      .col("BameiKana", 40)
      .col("BameiEng", 80)
      .col("BirthYear", 4)
      .col("SexCD", 1)
      .col("HinsyuCD", 1)
      .col("KeiroCD", 2)
      .col("HansyokuMochiKubun", 1)
      .col("ImportYear", 4)
      .col("SanchiName", 20)
      .col("HansyokuFNum", 8)
      .col("HansyokuMNum", 8)
      .key({"HansyokuNum"})
      .index("BameiKey", "Bamei")
      .index("BameiKanaKey", "BameiKana")
      .index("BameiEngKey", "BameiEng")
      .done();
}

// Three generations of ancestors as breeding numbers: two parents, four grandparents and eight
// great-grandparents, fourteen columns in all, each name read from the horse outwards. Besides the
// KettoNum key, rows can be looked up by breeder, by sire and by dam.
TableSchema SANKU() {
  return Table("SANKU")
      .recordHead()
      .col("KettoNum", 10)
      .col("BirthDate", 8)
      .col("SexCD", 1)
      .col("HinsyuCD", 1)
      .col("KeiroCD", 2)
      .col("SankuMochiKubun", 1)
      .col("ImportYear", 4)
      .col("BreederCode", 6)
      .col("SanchiName", 20)
      // F sire, M dam, read from the horse outwards (FMNum: the sire's dam).
      .col("FNum", 8)
      .col("MNum", 8)
      .col("FFNum", 8)
      .col("FMNum", 8)
      .col("MFNum", 8)
      .col("MMNum", 8)
      .col("FFFNum", 8)
      .col("FFMNum", 8)
      .col("FMFNum", 8)
      .col("FMMNum", 8)
      .col("MFFNum", 8)
      .col("MFMNum", 8)
      .col("MMFNum", 8)
      .col("MMMNum", 8)
      .key({"KettoNum"})
      .index("BreederCodeKey", "BreederCode")
      .index("FNumKey", "FNum")
      .index("MNumKey", "MNum")
      .done();
}

}  // namespace store::tabledefs
