/*
 * Checks the shared race model. redimRaceData gives each per-horse and per-run array inclusive
 * bounds from 0 to the counts and clears it. An index outside those bounds raises VbError 9.
 * iniRaceData clears only the race header, and a SavedRaceModel restores the whole model when its
 * scope ends, even by an exception. A load empties fields that nothing fills, and dayNumber counts
 * days so that the null date is 0.
 */
#include <gtest/gtest.h>

#include "RaceTestSupport.h"
#include "racemodel/ZA_public.h"

using namespace ZA_public;

namespace {

// Sets one nonzero value in each of many arrays, at indices valid after redimRaceData(2, 3). A
// later zero then proves that the array was cleared.
void fillSomething() {
  zenDate(1, 1) = QDate(2024, 1, 6);
  zenJyo(1, 1) = QStringLiteral("05");
  zenTime(2, 3) = 96.5f;
  zenCorner(2, 3, 4) = 7;
  zenSisuu(1, 0) = 70;
  umaBamei(2) = QStringLiteral("ウマ");
  umaSirusi(1) = QStringLiteral("◎");
  kyakusituVal(1, 1) = 3;
  yosouRank(2, 0) = 1;
  taisenWinLose(2, 1, 1) = 4;
  zenGraphX(1, 2) = 100;
  webYosou(1) = 5;
  kihonSisuu(2, 1) = 9;
}

TEST(RaceModel, RedimSizesEveryArrayAndClearsItEvenWithTheSameCounts) {
  redimRaceData(2, 3);
  fillSomething();
  // Same counts as before, yet every value must still be cleared.
  redimRaceData(2, 3);

  EXPECT_TRUE(zenDate(1, 1).isNull());
  EXPECT_TRUE(zenJyo(1, 1).isEmpty());
  EXPECT_EQ(zenTime(2, 3), 0.0f);
  EXPECT_EQ(zenCorner(2, 3, 4), 0);
  EXPECT_EQ(zenSisuu(1, 0), 0.0f);
  EXPECT_TRUE(umaBamei(2).isEmpty());
  EXPECT_TRUE(umaSirusi(1).isEmpty());
  EXPECT_EQ(kyakusituVal(1, 1), 0.0f);
  EXPECT_EQ(yosouRank(2, 0), 0);
  EXPECT_EQ(taisenWinLose(2, 1, 1), 0.0f);
  EXPECT_EQ(zenGraphX(1, 2), 0);
  EXPECT_EQ(webYosou(1), 0.0f);
  EXPECT_EQ(kihonSisuu(2, 1), 0.0f);

  // Bounds: horses 0..2, runs 0..3, corners 0..4, pairs 0..1.
  EXPECT_EQ(zenDate.ubound(1), 2);
  // Runs are counted 0 to 3 for a run count of 3.
  EXPECT_EQ(zenDate.ubound(2), 3);
  EXPECT_EQ(zenHoseiSisuu.ubound(2), 3);
  EXPECT_EQ(zenGraphOffset.ubound(2), 3);
  EXPECT_EQ(umaRunEnd.ubound(), 2);
  EXPECT_EQ(yosouRank.ubound(1), 2);
  EXPECT_EQ(yosouRank.ubound(2), 1);
  // The corner dimension goes to 4 whatever the counts given.
  EXPECT_EQ(zenCorner.ubound(3), 4);
  EXPECT_EQ(taisenWinLose.ubound(2), 2);
  EXPECT_EQ(taisenWinLose.ubound(3), 1);
}

TEST(RaceModel, AnIndexOutsideTheBoundsRaisesErrorNine) {
  redimRaceData(2, 3);
  // Each access goes one step past a bound, or below 0, in a different dimension. For example,
  // horse 3 is past ubound 2 and run 4 is past ubound 3.
  for (auto access : std::initializer_list<void (*)()>{[] { (void)zenTime(3, 0); }, [] { (void)zenTime(0, 4); },
                                                       [] { (void)umaBamei(3); }, [] { (void)zenCorner(1, 1, 5); },
                                                       [] { (void)taisenWinLose(1, 3, 0); },
                                                       [] { (void)yosouRank(1, 2); }, [] { (void)zenSisuu(-1, 0); }}) {
    try {
      access();
      // Reached only if the access returned without raising anything.
      ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), 9);
    }
  }
}

TEST(RaceModel, ZeroHorsesLeaveOnlyEntryZero) {
  // With zero horses, index 0 still exists and index 1 is already out of bounds.
  redimRaceData(0, 0);
  EXPECT_EQ(umaBamei.ubound(), 0);
  EXPECT_TRUE(umaBamei(0).isEmpty());
  EXPECT_THROW((void)umaBamei(1), VbError);
  EXPECT_THROW((void)zenDate(1, 0), VbError);
}

TEST(RaceModel, RedimKeepsTheRegistrationNumbersCourseNamesAndWholeRaceValues) {
  iniRaceData();
  // umaKettoNum is sized here on its own, and redimRaceData must leave its bounds of 0 to 3 and
  // its value.
  umaKettoNum.redim(0, 3);
  umaKettoNum(3) = QStringLiteral("2019101234");
  rentaiLine = 71.5f;
  graphBase = 30;
  webZyuni(5) = 2;
  redimRaceData(1, 1);
  EXPECT_EQ(umaKettoNum.ubound(), 3);
  EXPECT_EQ(umaKettoNum(3), QStringLiteral("2019101234"));
  EXPECT_EQ(jyoName[5], QStringLiteral("東京"));
  EXPECT_EQ(rentaiLine, 71.5f);
  EXPECT_EQ(graphBase, 30);
  EXPECT_EQ(webZyuni.ubound(), 5);
  EXPECT_EQ(webZyuni(5), 2.0f);
}

// Sets every header field, plus fields outside the header, to non-default values.
TEST(RaceModel, IniRaceDataClearsTheHeaderAndKeepsTheRest) {
  raceDate = QDate(2024, 6, 2);
  raceJyo = QStringLiteral("05");
  raceCode = QStringLiteral("x");
  raceName = raceJyoken = raceCourse = QStringLiteral("x");
  raceNum = 11;
  raceBabaCD = 1;
  raceKyori = 1600;
  raceSibaDirt = 1;
  umaCount = 16;
  umaIdx = 4;
  maxRunCount = 60;
  graphOffsetDays = 30;
  viewMode = QStringLiteral("drawGraph");
  webCancel = true;
  redimRaceData(2, 2);
  zenSisuu(1, 1) = 5;

  iniRaceData();

  EXPECT_TRUE(raceDate.isNull());
  for (const QString* text : {&raceJyo, &raceCode, &raceName, &raceJyoken, &raceCourse}) EXPECT_TRUE(text->isEmpty());
  for (Long value : {raceNum, raceBabaCD, raceKyori, raceSibaDirt, umaCount, umaIdx}) EXPECT_EQ(value, 0);
  EXPECT_FALSE(webCancel);
  // The racecourse names are filled again: entry 0 is empty, and entries 1 to 10 name the
  // racecourses.
  EXPECT_TRUE(jyoName[0].isEmpty());
  EXPECT_EQ(jyoName[1], QStringLiteral("札幌"));
  EXPECT_EQ(jyoName[5], QStringLiteral("東京"));
  EXPECT_EQ(jyoName[10], QStringLiteral("小倉"));
  EXPECT_EQ(maxRunCount, 60);
  EXPECT_EQ(graphOffsetDays, 30);
  EXPECT_EQ(viewMode, QStringLiteral("drawGraph"));
  EXPECT_EQ(zenSisuu(1, 1), 5.0f);
}

// A tool that reads other races through the model puts the shown race back
// when it ends, also when it ends in an error.
TEST(RaceModel, ASavedModelComesBackWholeHoweverTheWorkBetweenEnds) {
  iniRaceData();
  raceDate = QDate(2024, 6, 2);
  raceJyo = QStringLiteral("05");
  raceName = QStringLiteral("ダービー GI");
  raceNum = 11;
  umaCount = 2;
  maxRunCount = 3;
  umaIdx = 2;
  rentaiLine = 70;
  webZyuni(1) = 2;
  umaKettoNum.redim(0, 2);
  umaKettoNum(2) = QStringLiteral("2021100002");
  redimRaceData(2, 3);
  fillSomething();

  try {
    // Its destructor puts the model back, here while the exception below unwinds the scope.
    SavedRaceModel saved;
    // What the export does: one race after the other, run 0 only.
    iniRaceData();
    raceJyo = QStringLiteral("08");
    umaCount = 18;
    umaIdx = 18;
    // Even the racecourse name table is restored afterwards.
    jyoName[5] = QStringLiteral("x");
    redimRaceData(18, 1);
    zenTime(18, 0) = 99;
    umaKettoNum.redim(0, 0);
    webZyuni(1) = 7;
    rentaiLine = 0;
    // Leaves the try block by exception, so the restore is tested on the error path.
    throw VbError(5, QStringLiteral("a race that failed"));
  } catch (const VbError&) {
  }

  EXPECT_EQ(raceDate, QDate(2024, 6, 2));
  EXPECT_EQ(raceJyo, QStringLiteral("05"));
  EXPECT_EQ(raceName, QStringLiteral("ダービー GI"));
  EXPECT_EQ(raceNum, 11);
  EXPECT_EQ(umaCount, 2);
  EXPECT_EQ(maxRunCount, 3);
  EXPECT_EQ(umaIdx, 2);
  EXPECT_EQ(rentaiLine, 70.0f);
  EXPECT_EQ(webZyuni(1), 2.0f);
  EXPECT_EQ(jyoName[5], QStringLiteral("東京"));
  EXPECT_EQ(umaKettoNum(2), QStringLiteral("2021100002"));
  // Every array has its old bounds and values again.
  EXPECT_EQ(zenDate.ubound(1), 2);
  EXPECT_EQ(zenTime.ubound(2), 3);
  EXPECT_EQ(zenCorner.ubound(2), 3);
  EXPECT_EQ(taisenWinLose.ubound(2), 2);
  EXPECT_EQ(zenDate(1, 1), QDate(2024, 1, 6));
  EXPECT_EQ(zenJyo(1, 1), QStringLiteral("05"));
  EXPECT_EQ(zenTime(2, 3), 96.5f);
  EXPECT_EQ(zenCorner(2, 3, 4), 7);
  EXPECT_EQ(zenSisuu(1, 0), 70.0f);
  EXPECT_EQ(umaBamei(2), QStringLiteral("ウマ"));
  EXPECT_EQ(umaSirusi(1), QStringLiteral("◎"));
  EXPECT_EQ(kyakusituVal(1, 1), 3.0f);
  EXPECT_EQ(yosouRank(2, 0), 1);
  EXPECT_EQ(taisenWinLose(2, 1, 1), 4.0f);
  EXPECT_EQ(zenGraphX(1, 2), 100);
  EXPECT_EQ(webYosou(1), 5.0f);
  EXPECT_EQ(kihonSisuu(2, 1), 9.0f);
}

// Fields that no part of the program fills: whatever was left in them, a
// load leaves them empty.
class RaceModelLoad : public racetest::RaceTest {};

TEST_F(RaceModelLoad, FieldsNothingFillsReadEmptyAfterALoad) {
  // A race with two runners; the built race card gives the second horse the name ウマ02.
  const racetest::Race race = racetest::raceOf(QDate(2005, 5, 29), 2);
  {
    racetest::Batch b;
    racetest::Builder(b).raceCard(race, 2);
  }
  // Horses 1 to 2 and runs 0 to 1, the indices the loop below fills.
  redimRaceData(2, 1);
  for (int h = 1; h <= 2; ++h) {
    umaSyubetu1(h) = umaSyubetu2(h) = umaSyubetu3(h) = QStringLiteral("x");
    webSirusi(h) = QStringLiteral("◎");
    webYosou(h) = 5;
    for (int i = 0; i <= 1; ++i) umaLabelVal1(h, i) = umaLabelVal2(h, i) = kihonSisuu(h, i) = 7;
  }
  // Selects the race in the main window, so that readData loads that race.
  window.select(race.key);
  AA_readData::readData();
  // On failure, every message is printed, joined by |.
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(umaCount, 2);
  ASSERT_EQ(umaBamei(2), QStringLiteral("ウマ02"));
  for (int h = 1; h <= 2; ++h) {
    for (const QString* text : {&umaSyubetu1(h), &umaSyubetu2(h), &umaSyubetu3(h), &webSirusi(h)})
      EXPECT_TRUE(text->isEmpty()) << h;
    EXPECT_EQ(webYosou(h), 0.0f) << h;
    for (int i = 0; i <= 1; ++i)
      for (float value : {umaLabelVal1(h, i), umaLabelVal2(h, i), kihonSisuu(h, i)}) EXPECT_EQ(value, 0.0f) << h;
  }
}

// The null date is 0 and 31 Dec 1899 is 1. From 3 May to 2 June is 28 days to 31 May plus 2, which
// makes 30.
TEST(RaceModel, TheZeroDateIsDayZeroOfTheWindows) {
  EXPECT_EQ(dayNumber(QDate()), 0);
  EXPECT_EQ(dayNumber(QDate(1899, 12, 31)), 1);
  EXPECT_EQ(dayNumber(QDate(2024, 6, 2)) - dayNumber(QDate(2024, 5, 3)), 30);
}

}  // namespace
