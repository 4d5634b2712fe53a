// Course records (RC record), slope-training times (HC), data-mining time
// forecasts (DM), the meeting schedule (YS) and the meeting list RAKaiSel,
// which no record fills.
#include "store/SchemaBuilder.h"

namespace store::tabledefs {

using build::Table;

// The record's race-type code is joined behind the special-race number into
// TokuNum_SyubetuCD.
TableSchema RECORD() {
  return Table("RECORD")
      .recordHead()
      .col("RecInfoKubun", 1)
      .raceKey()
      .col("TokuNum_SyubetuCD", 6)
      .col("Hondai", 60)
      .col("GradeCD", 1)
      .col("Kyori", 4)
      .col("TrackCD", 2)
      .col("RecKubun", 1)
      .col("RecTime", 4)
      .col("TenkoCD", 1)
      .col("SibaBabaCD", 1)
      .col("DirtBabaCD", 1)
      .groups(1, 3,
              {{"RecUmaKettoNum%1", 10},
               {"RecUmaBamei%1", 36},
               {"RecUmaUmaKigoCD%1", 2},
               {"RecUmaSexCD%1", 1},
               {"RecUmaChokyosiCode%1", 5},
               {"RecUmaChokyosiName%1", 34},
               {"RecUmaFutan%1", 3},
               {"RecUmaKisyuCode%1", 5},
               {"RecUmaKisyuName%1", 34}})
      .key({"RecInfoKubun", "Year", "MonthDay", "JyoCD", "Kaiji", "Nichiji", "RaceNum", "TokuNum_SyubetuCD", "Kyori",
            "TrackCD"})
      .done();
}

TableSchema HANRO() {
  return Table("HANRO")
      .recordHead()
      .col("TresenKubun", 1)
      .col("ChokyoDate", 8)
      .col("ChokyoTime", 4)
      .col("KettoNum", 10)
      .col("HaronTime4", 4)
      .col("LapTime4", 3)
      .col("HaronTime3", 4)
      .col("LapTime3", 3)
      .col("HaronTime2", 4)
      .col("LapTime2", 3)
      .col("LapTime1", 3)
      .key({"TresenKubun", "ChokyoDate", "ChokyoTime", "KettoNum"})
      .index("KettoNumKey", "KettoNum")
      .done();
}

TableSchema MINING() {
  return Table("MINING")
      .recordHead()
      .raceKey()
      .col("MakeHM", 4)
      .groups(1, 18, {{"Umaban%1", 2}, {"DMTime%1", 5}, {"DMGosaP%1", 4}, {"DMGosaM%1", 4}})
      .keyOnRace()
      .done();
}

// The graded races of a meeting day; the number stands inside the name.
TableSchema SCHEDULE() {
  return Table("SCHEDULE")
      .recordHead()
      .dayKey()
      .col("YoubiCD", 1)
      .groups(1, 3,
              {{"Jyusyo%1TokuNum", 4},
               {"Jyusyo%1Hondai", 60},
               {"Jyusyo%1Ryakusyo10", 20},
               {"Jyusyo%1Ryakusyo6", 12},
               {"Jyusyo%1Ryakusyo3", 6},
               {"Jyusyo%1Nkai", 3},
               {"Jyusyo%1GradeCD", 1},
               {"Jyusyo%1SyubetuCD", 2},
               {"Jyusyo%1KigoCD", 3},
               {"Jyusyo%1JyuryoCD", 1},
               {"Jyusyo%1Kyori", 4},
               {"Jyusyo%1TrackCD", 2}})
      .keyOnDay()
      .done();
}

// Numbered from 0, in four runs of three; the newest meeting day first.
TableSchema RAKaiSel() {
  return Table("RAKaiSel")
      .col("Year", 4)
      .col("MonthDay", 4)
      .col("JyoCD", 2)
      .col("YoubiCD", 1)
      .col("CanLink", 1)
      .run("JyoCD%1", 0, 2, 2)
      .run("Dai%1", 0, 2, 12)
      .run("DaiToolTip%1", 0, 2, 60)
      .run("GradeCD%1", 0, 2, 1)
      .descendingKey("Year")
      .descendingKey("MonthDay")
      .key({"JyoCD"})
      .done();
}

}  // namespace store::tabledefs
