// What is announced on and before a race day: body weights (WH record),
// weather and going (WE), scratches (AV), jockey changes (JC), start-time
// changes (TC) and course changes (CC). Every one carries the announcement
// time HappyoTime (mmddhhmm) behind its key.
#include "store/SchemaBuilder.h"

namespace store::tabledefs {

using build::Table;

TableSchema BATAIJYU() {
  return Table("BATAIJYU")
      .recordHead()
      .raceKey()
      .col("HappyoTime", 8)
      .groups(1, 18, {{"Umaban%1", 2}, {"Bamei%1", 36}, {"BaTaijyu%1", 3}, {"ZogenFugo%1", 1}, {"ZogenSa%1", 3}})
      .keyOnRace()
      .done();
}

// One row per announced change of a meeting day: no race number.
TableSchema TENKO_BABA() {
  return Table("TENKO_BABA")
      .recordHead()
      .dayKey()
      .col("HappyoTime", 8)
      .col("HenkoID", 1)
      .col("AtoTenkoCD", 1)
      .col("AtoSibaBabaCD", 1)
      .col("AtoDirtBabaCD", 1)
      .col("MaeTenkoCD", 1)
      .col("MaeSibaBabaCD", 1)
      .col("MaeDirtBabaCD", 1)
      .keyOnDay({"HappyoTime", "HenkoID"})
      .done();
}

// A horse has one scratch row per race: the announcement time is no key.
TableSchema TORIKESI_JYOGAI() {
  return Table("TORIKESI_JYOGAI")
      .recordHead()
      .raceKey()
      .col("HappyoTime", 8)
      .col("Umaban", 2)
      .col("Bamei", 36)
      .col("JiyuKubun", 3)
      .keyOnRace({"Umaban"})
      .done();
}

TableSchema KISHU_CHANGE() {
  return Table("KISHU_CHANGE")
      .recordHead()
      .raceKey()
      .col("HappyoTime", 8)
      .col("Umaban", 2)
      .col("Bamei", 36)
      .col("AtoFutan", 3)
      .col("AtoKisyuCode", 5)
      .col("AtoKisyuName", 34)
      .col("AtoMinaraiCD", 1)
      .col("MaeFutan", 3)
      .col("MaeKisyuCode", 5)
      .col("MaeKisyuName", 34)
      .col("MaeMinaraiCD", 1)
      .keyOnRace({"HappyoTime", "Umaban"})
      .done();
}

TableSchema HASSOU_CHANGE() {
  return Table("HASSOU_CHANGE")
      .recordHead()
      .raceKey()
      .col("HappyoTime", 8)
      .col("AtoHassoTime", 4)
      .col("MaeHassoTime", 4)
      .keyOnRace()
      .done();
}

TableSchema COURSE_CHANGE() {
  return Table("COURSE_CHANGE")
      .recordHead()
      .raceKey()
      .col("HappyoTime", 8)
      .col("AtoKyori", 4)
      .col("AtoTrackCD", 2)
      .col("MaeKyori", 4)
      .col("MaeTrackCD", 2)
      .col("JiyuKubun", 1)
      .keyOnRace()
      .done();
}

}  // namespace store::tabledefs
