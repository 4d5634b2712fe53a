// The races and their runners: the nominations (TK record: head and 300
// slots), the race (RA record) and the runner record SE, cut in two.
#include "store/SchemaBuilder.h"

namespace store::tabledefs {

using build::Table;

namespace {

// The race name block shared by the nomination head and the race record.
Table& raceNames(Table& t) {
  return t.col("YoubiCD", 1)
      .col("TokuNum", 4)
      .col("Hondai", 60)
      .col("Fukudai", 60)
      .col("Kakko", 60)
      .col("HondaiEng", 120)
      .col("FukudaiEng", 120)
      .col("KakkoEng", 120)
      .col("Ryakusyo10", 20)
      .col("Ryakusyo6", 12)
      .col("Ryakusyo3", 6)
      .col("Kubun", 1)
      .col("Nkai", 3);
}

}  // namespace

// Head of the TK record.
TableSchema TOKU_RACE() {
  Table t("TOKU_RACE");
  t.recordHead().raceKey();
  raceNames(t)
      .col("GradeCD", 1)
      .col("SyubetuCD", 2)
      .col("KigoCD", 3)
      .col("JyuryoCD", 1)
      .run("JyokenCD%1", 1, 5, 3)
      .col("Kyori", 4)
      .col("TrackCD", 2)
      .col("CourseKubunCD", 2)
      .col("HandiDate", 8)
      .col("TorokuTosu", 3);  // three characters here, two in RACE
  return t.keyOnRace().done();
}

// One nomination slot of the TK record under the race key.
TableSchema TOKU() {
  return Table("TOKU")
      .raceKey()
      .col("Num", 3)
      .col("KettoNum", 10)
      .col("Bamei", 36)
      .col("UmaKigoCD", 2)
      .col("SexCD", 1)
      .col("TozaiCD", 1)
      .col("ChokyosiCode", 5)
      .col("ChokyosiRyakusyo", 8)
      .col("Futan", 3)
      .col("Koryu", 1)
      .keyOnRace({"Num"})
      .done();
}

// The RA record.
TableSchema RACE() {
  Table t("RACE");
  t.recordHead().raceKey();
  raceNames(t)
      .col("GradeCD", 1)
      .col("GradeCDBefore", 1)
      .col("SyubetuCD", 2)
      .col("KigoCD", 3)
      .col("JyuryoCD", 1)
      .run("JyokenCD%1", 1, 5, 3)
      .col("JyokenName", 60)
      .col("Kyori", 4)
      .col("KyoriBefore", 4)
      .col("TrackCD", 2)
      .col("TrackCDBefore", 2)
      .col("CourseKubunCD", 2)
      .col("CourseKubunCDBefore", 2)
      .run("Honsyokin%1", 1, 7, 8)
      .run("HonsyokinBefore%1", 1, 5, 8)
      .run("Fukasyokin%1", 1, 5, 8)
      .run("FukasyokinBefore%1", 1, 3, 8)
      .col("HassoTime", 4)
      .col("HassoTimeBefore", 4)
      .col("TorokuTosu", 2)
      .col("SyussoTosu", 2)
      .col("NyusenTosu", 2)
      .col("TenkoCD", 1)
      .col("SibaBabaCD", 1)
      .col("DirtBabaCD", 1)
      .run("LapTime%1", 1, 25, 3)
      .col("SyogaiMileTime", 4)
      .col("HaronTimeS3", 3)
      .col("HaronTimeS4", 3)
      .col("HaronTimeL3", 3)
      .col("HaronTimeL4", 3)
      .groups(1, 4, {{"Corner%1", 1}, {"Syukaisu%1", 1}, {"Jyuni%1", 70}})
      .col("RecordUpKubun", 1);
  return t.keyOnRace().index("Kyori", "Kyori").done();
}

// The SE record up to the spare field behind the racing colours.
TableSchema UMA_RACE_A() {
  return Table("UMA_RACE_A")
      .recordHead()
      .raceKey()
      .col("Wakuban", 1)
      .col("Umaban", 2)
      .col("KettoNum", 10)
      .col("Bamei", 36)
      .col("UmaKigoCD", 2)
      .col("SexCD", 1)
      .col("HinsyuCD", 1)
      .col("KeiroCD", 2)
      .col("Barei", 2)
      .col("TozaiCD", 1)
      .col("ChokyosiCode", 5)
      .col("ChokyosiRyakusyo", 8)
      .col("BanusiCode", 6)
      .col("BanusiName", 64)
      .col("Fukusyoku", 60)
      .col("reserved1", 60)
      .keyOnRace({"Umaban", "KettoNum"})
      .index("KettoNum", "KettoNum")
      .done();
}

// The rest of the SE record from Futan on, under its own copy of the key
// (without meeting and day numbers).
TableSchema UMA_RACE_B() {
  return Table("UMA_RACE_B")
      .col("DataKubun", 1)
      .col("B_Year", 4)
      .col("B_MonthDay", 4)
      .col("B_JyoCD", 2)
      .col("B_RaceNum", 2)
      .col("B_Umaban", 2)
      .col("B_KettoNum", 10)
      .col("Futan", 3)
      .col("FutanBefore", 3)
      .col("Blinker", 1)
      .col("reserved2", 1)
      .col("KisyuCode", 5)
      .col("KisyuCodeBefore", 5)
      .col("KisyuRyakusyo", 8)
      .col("KisyuRyakusyoBefore", 8)
      .col("MinaraiCD", 1)
      .col("MinaraiCDBefore", 1)
      .col("BaTaijyu", 3)
      .col("ZogenFugo", 1)
      .col("ZogenSa", 3)
      .col("IJyoCD", 1)
      .col("NyusenJyuni", 2)
      .col("KakuteiJyuni", 2)
      .col("DochakuKubun", 1)
      .col("DochakuTosu", 1)
      .col("Time", 4)
      .col("ChakusaCD", 3)
      .col("ChakusaCDP", 3)
      .col("ChakusaCDPP", 3)
      .run("Jyuni%1c", 1, 4, 2)
      .col("Odds", 4)
      .col("Ninki", 2)
      .col("Honsyokin", 8)
      .col("Fukasyokin", 8)
      .col("reserved3", 3)
      .col("reserved4", 3)
      .col("HaronTimeL4", 3)
      .col("HaronTimeL3", 3)
      .groups(1, 3, {{"KettoNum%1", 10}, {"Bamei%1", 36}})
      .col("TimeDiff", 4)
      .col("RecordUpKubun", 1)
      .col("DMKubun", 1)
      .col("DMTime", 5)
      .col("DMGosaP", 4)
      .col("DMGosaM", 4)
      .col("DMJyuni", 2)
      .col("KyakusituKubun", 1)
      .key({"B_Year", "B_MonthDay", "B_JyoCD", "B_RaceNum", "B_Umaban", "B_KettoNum"})
      .index("Time", "Time")
      .done();
}

}  // namespace store::tabledefs
