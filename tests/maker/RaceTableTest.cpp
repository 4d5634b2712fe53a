// Steps 1 and 2 of the edition build: the year's races into the working
// race table, and each race's mean time.
#include "MakerFixtures.h"

using namespace makertest;

namespace {

// Runs steps 1 and 2 one at a time, each with a fresh Bar whose progress nothing checks, and reads
// T_Rdata back through the fixture's working connection.
class RaceTable : public MakerTest {
 protected:
  void copyYear(const QString& year = QStringLiteral("2006")) {
    DB_calSisuu::Bar rows;
    DB_calSisuu::makeRdata(year, rows);
  }
  void timeRaces() {
    DB_calSisuu::Bar rows;
    DB_calSisuu::calRaceTime(rows);
  }
  QStringList codes() {
    QStringList out;
    const db::Recordset rows = query(QStringLiteral("SELECT R_code FROM T_Rdata ORDER BY R_code"));
    for (const QVariantList& row : rows.rows()) out << row[0].toString();
    return out;
  }
  // Returns an empty list when no row has the code, so a size check tells a missing race from a
  // wrong value.
  QVariantList rdata(const QString& code, const QString& columns) {
    const db::Recordset rs = query(QStringLiteral("SELECT %1 FROM T_Rdata WHERE R_code = ?").arg(columns), {code});
    return rs.rows().empty() ? QVariantList() : rs.rows().front();
  }
  // A race of `starters` with these results, copied and timed.
  QVariantList timed(const std::vector<Result>& results, int starters = 16) {
    // A default RaceRow, so the code is 200606050801; starters are written in two digits, 16 as
    // "16".
    RaceRow r;
    r.syussoTosu = two(starters);
    addRace(r);
    addResults(r, results);
    copyYear();
    timeRaces();
    return rdata(r.code(), QStringLiteral("R_time, R_timeTousuu"));
  }
};

// Sixteen runners placed in horse-number order, 95.0 s and up by tenths.
std::vector<Result> field16() {
  std::vector<Result> out;
  // Times run "1350" to "1365": one minute, then seconds and tenths, so place 1 is 95.0 s and
  // place 16 is 96.5 s.
  for (int p = 1; p <= 16; ++p) out.push_back({p, QStringLiteral("1%1").arg(350 + p - 1)});
  return out;
}

}  // namespace

TEST_F(RaceTable, OnlyRunCentralRacesOfTheYearAreCopiedOnce) {
  struct Case {
    const char* jyo;
    const char* nyusen;
    const char* kubun;
    const char* year;
    bool copied;
  };
  // Of the tracks tried only 01 and 10 are copied; no finishers ("00"), data kind 1 or another
  // year keeps a race out, while kind 2 with finishers counts.
  const Case cases[] = {
      {"01", "16", "7", "2006", true},  {"10", "12", "2", "2006", true},  {"11", "16", "7", "2006", false},
      {"30", "16", "7", "2006", false}, {"A6", "16", "7", "2006", false}, {"05", "00", "7", "2006", false},
      {"05", "16", "1", "2006", false}, {"05", "16", "7", "2005", false},
  };
  QStringList expected;
  int n = 0;
  for (const Case& c : cases) {
    RaceRow r;
    r.jyo = QString::fromLatin1(c.jyo);
    r.nyusenTosu = QString::fromLatin1(c.nyusen);
    r.dataKubun = QString::fromLatin1(c.kubun);
    r.year = QString::fromLatin1(c.year);
    r.raceNum = two(++n);
    addRace(r);
    if (c.copied) expected << r.code();
  }
  copyYear();
  // A second copy of the same year must add no duplicate code.
  copyYear();
  EXPECT_EQ(codes(), expected);
}

TEST_F(RaceTable, ARaceIsCopiedOnceItsResultsHaveArrived) {
  RaceRow r;
  r.dataKubun = QStringLiteral("2");
  r.nyusenTosu = QStringLiteral("00");
  addRace(r);
  copyYear();
  EXPECT_TRUE(codes().isEmpty());
  db::Connection race;
  race.open(store::tableFilePath(QStringLiteral("RACE")));
  // Once the race row shows finishers and data kind 7, the next copy takes it up.
  race.execute(QStringLiteral("UPDATE RACE SET DataKubun = '7', NyusenTosu = '16'"));
  copyYear();
  EXPECT_EQ(codes(), QStringList{r.code()});
}

TEST_F(RaceTable, ANewRaceCarriesItsKeyDayClassSurfaceAndGoing) {
  struct Case {
    const char* grade;
    const char* jyoken;
    const char* syubetu;
    const char* kigo;
    const char* track;
    const char* cls;
    QVariant siba;
    QVariant baba;
  };
  // RaceRow's turf going is "1" and dirt going "3", so R_baba of 1 or 3 shows which of the two the
  // copy read.
  const Case cases[] = {
      {" ", "008", "13", "A00", "17", "800万下", 1, 1},      // turf: the turf going
      {"A", "999", "14", "A00", "24", "GI", 0, 3},           // dirt: the dirt going
      {" ", "703", "11", "020", "27", "未勝利2歳牝", 0, 3},  // sand counts as dirt
      {"C", "999", "12", "A23", "11", "GIII3歳牝", 1, 1},
      {" ", "701", "21", "000", "10", "新馬2歳", 1, 1},
      {" ", "016", "13", "000", "51", "1600万下", 2, QVariant()},  // jump: no going
      {" ", "999", "13", "000", "00", "オープン", 9, QVariant()},  // no kind known: never rated
  };
  int n = 0;
  for (const Case& c : cases) {
    RaceRow r;
    r.raceNum = two(++n);
    r.gradeCD = QString::fromLatin1(c.grade);
    r.jyokenCD5 = QString::fromLatin1(c.jyoken);
    r.syubetuCD = QString::fromLatin1(c.syubetu);
    r.kigoCD = QString::fromLatin1(c.kigo);
    r.trackCD = QString::fromLatin1(c.track);
    addRace(r);
  }
  copyYear();
  for (int i = 0; i < n; ++i) {
    const Case& c = cases[i];
    // The prefix is RaceRow's default year, track, kaiji and nichiji, as code() builds it.
    const QVariantList row =
        rdata(QStringLiteral("2006060508") + two(i + 1), QStringLiteral("R_class, R_siba, R_baba"));
    ASSERT_EQ(row.size(), 3) << i;
    EXPECT_EQ(row[0].toString(), QString::fromUtf8(c.cls)) << i;
    EXPECT_EQ(row[1], c.siba) << i;
    EXPECT_EQ(row[2], c.baba) << i;
  }
  RaceRow first;
  first.raceNum = QStringLiteral("01");
  // Before timing, R_time is 0.0 and R_sisuu null; the date comes back as the text "2006-12-24".
  EXPECT_EQ(
      rdata(first.code(), QStringLiteral("R_date, R_no, R_class01, R_class02, R_class03, R_name, R_kyori, "
                                         "R_syurui, R_tousuu, R_zyo, R_zyo02, R_time, R_sisuu")),
      (QVariantList{"2006-12-24", 1, "800万下", "", "", "テスト特別", 1600, 2, 16, "06", "JRA", 0.0, QVariant()}));
  const QString filly = QStringLiteral("2006060508") + QStringLiteral("03");
  // The class is also kept split into its three parts.
  EXPECT_EQ(rdata(filly, QStringLiteral("R_class01, R_class02, R_class03")), (QVariantList{"未勝利", "2歳", "牝"}));
}

TEST_F(RaceTable, AYearWithoutRacesAddsNothingAndTheBuildGoesOn) {
  // A race of 2005, copied by an earlier build, is timed by a build of 2007.
  RaceRow r;
  r.year = QStringLiteral("2005");
  addRace(r);
  copyYear(QStringLiteral("2005"));
  addResults(r, field16());
  DB_calSisuu::Bar step, rows;
  // A build of 2007 finds no race of that year to copy; the VbError it may throw is swallowed so
  // the checks below still run.
  DB_calSisuu::Panel panel{QStringLiteral("2007"), step, rows, {}};
  try {
    DB_calSisuu::makeBabaFile(panel);
  } catch (const VbError&) {
    // Nothing is rated here, so there is no edition to write.
  }
  EXPECT_EQ(codes(), QStringList{r.code()});
  // The 2005 race, whose results arrived after it was copied, is still timed by this build.
  EXPECT_GT(rdata(r.code(), QStringLiteral("R_time")).value(0).toDouble(), 0);
}

TEST_F(RaceTable, ATimeIsMinutesSecondsAndTenths) {
  // "1345" is 1 min 34.5 s = 94.5 s, from the one runner counted.
  EXPECT_EQ(timed({{1, QStringLiteral("1345")}}, 1), (QVariantList{94.5, 1}));
}

TEST_F(RaceTable, TheMeanTakesTheTimesWithinTwoSecondsOfTheMiddleRunner) {
  // Sixteen starters: the reference is placed 8th or 9th, the last of them
  // by horse number (here horse 9, placed 8th, at 95.5 s).
  std::vector<Result> results = field16();
  results[8] = {8, QStringLiteral("1355")};
  results[7] = {9, QStringLiteral("1340")};
  results[0] = {1, QStringLiteral("1335")};    // 93.5: out
  results[1] = {2, QStringLiteral("1336")};    // 93.6: in
  results[15] = {16, QStringLiteral("1375")};  // 97.5: out
  results[14] = {15, QStringLiteral("1374")};  // 97.4: in
  float sum = 0;
  int count = 0;
  for (const Result& r : results) {
    // The same reading of "MSSs": "1374" is 60 + 37 + 0.4 = 97.4 s.
    const float t = float(r.time.left(1).toInt() * 60 + r.time.mid(1, 2).toInt() + r.time.mid(3).toInt() / 10.0);
    // Times strictly within 2 s of 95.5 count, so 93.5 and 97.5 are out; the bounds sit halfway
    // between tenths so float rounding cannot carry a time across them. The 1e-6 tolerance leaves
    // the float sum no room for other rounding.
    if (t > 93.55f && t < 97.45f) {
      sum += t;
      ++count;
    }
  }
  const QVariantList row = timed(results);
  EXPECT_EQ(row.value(1).toInt(), count);
  EXPECT_NEAR(row.value(0).toDouble(), double(sum) / count, 1e-6);
}

TEST_F(RaceTable, ARaceWithRunnersMissingIsTriedAgainNextTime) {
  RaceRow r;
  addRace(r);
  std::vector<Result> results = field16();
  // Only 15 of the 16 starters have results, so the race gets no time: R_time stays 0.0 and
  // R_timeTousuu null.
  addResults(r, std::vector<Result>(results.begin(), results.begin() + 15));
  copyYear();
  timeRaces();
  EXPECT_EQ(rdata(r.code(), QStringLiteral("R_time, R_timeTousuu")), (QVariantList{0.0, QVariant()}));
  // The sixteenth runner arrives.
  db::Connection results16;
  results16.open(store::tableFilePath(QStringLiteral("UMA_RACE_B")));
  racetest::TableWriter(results16, QStringLiteral("UMA_RACE_B"))
      .add({{"B_Year", r.year},
            {"B_MonthDay", r.monthDay},
            {"B_JyoCD", r.jyo},
            {"B_RaceNum", r.raceNum},
            {"B_Umaban", QStringLiteral("16")},
            {"B_KettoNum", kettoNum(16)},
            {"NyusenJyuni", QStringLiteral("16")},
            {"Time", QStringLiteral("1365")}});
  // Timing runs again on the race still at 0 and now finds all sixteen runners.
  timeRaces();
  EXPECT_GT(rdata(r.code(), QStringLiteral("R_time")).value(0).toDouble(), 95);
}

TEST_F(RaceTable, WithNobodyPlacedInTheMiddleOnlyZeroTimesCountAndTheRaceStaysOpen) {
  // Ten starters, none placed 5th or 6th: the reference is 0.
  std::vector<Result> results;
  // Eight runners at 95.0 s, none placed 5th or 6th, and two with place and time 0.
  for (int p : {1, 2, 3, 4, 7, 8, 9, 10}) results.push_back({p, QStringLiteral("1350")});
  results.push_back({0, QStringLiteral("0000")});
  results.push_back({0, QStringLiteral("0000")});
  // The reference is 0, so only the two zero times lie within 2 s: the count is 2 and the mean
  // 0.0.
  EXPECT_EQ(timed(results, 10), (QVariantList{0.0, 2}));
  // R_time stays 0, the state that the previous test shows is timed again on a later run.
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_Rdata WHERE R_time = 0")).toInt(), 1);
}
