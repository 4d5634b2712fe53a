// The race header from the race row.
#include "RaceTestSupport.h"

using namespace ZA_public;
using namespace racetest;

namespace {

// read stores a race, points the loader's keys at it, clears the header with iniRaceData and reads
// it again. A value left from an earlier read in the same test therefore cannot pass a check.
class RaceInfo : public RaceTest {
 protected:
  // Stores the race in `table` and reads its header as a load would.
  void read(const Race& race, const QString& table = QStringLiteral("RACE")) {
    {
      Batch b;
      // Only "RACE" goes to the race table; any other name writes the registrations' TOKU_RACE
      // row.
      if (table == u"RACE")
        b.race(race);
      else
        b.tokuRace(race);
    }
    AA_readData::raceTable = table;
    AA_readData::keyYear = race.key.year;
    AA_readData::keyJyoCD = race.key.jyo;
    AA_readData::keyKaiji = race.key.kaiji;
    AA_readData::keyNichiji = race.key.nichiji;
    AA_readData::keyRaceNum = race.key.raceNum;
    iniRaceData();
    AA_readData::readRaceInfo();
  }
};

TEST_F(RaceInfo, TheCourseLineCarriesSurfaceDistanceDayAndForARaceCardTheStartTime) {
  Race turf;  // 芝2000m on Sunday 29 May 2005, start 15:40, turf going 1
  read(turf);
  // The surface (芝 for track 11), the distance, the date with its weekday, and start 1540 shown as
  // 15:40.
  EXPECT_EQ(raceCourse, QStringLiteral("芝2000m 05/29（日） 15:40発走予定"));
  EXPECT_EQ(raceDate, QDate(2005, 5, 29));
  EXPECT_EQ(raceJyo, QStringLiteral("05"));
  EXPECT_EQ(raceNum, 11);
  EXPECT_EQ(raceKyori, 2000);
  EXPECT_EQ(raceSibaDirt, 1);
  EXPECT_EQ(raceBabaCD, 1);

  // Known only from the registrations: no start time and no going.
  read(turf, QStringLiteral("TOKU_RACE"));
  // The date part keeps its trailing space when there is no start time.
  EXPECT_EQ(raceCourse, QStringLiteral("芝2000m 05/29（日） "));
  EXPECT_EQ(raceBabaCD, 0);

  Race dirt = turf;
  dirt.key.raceNum = QStringLiteral("01");
  // Track 24 gives the D prefix and surface 0; the going comes from dirtBabaCD, not sibaBabaCD.
  dirt.trackCD = QStringLiteral("24");
  dirt.kyori = QStringLiteral("1200");
  dirt.dirtBabaCD = QStringLiteral("3");
  dirt.hassoTime = QStringLiteral("1005");
  read(dirt);
  EXPECT_EQ(raceCourse, QStringLiteral("D1200m 05/29（日） 10:05発走予定"));
  EXPECT_EQ(raceSibaDirt, 0);
  EXPECT_EQ(raceBabaCD, 3);

  Race jump = turf;
  jump.key.raceNum = QStringLiteral("04");
  // Track 54 gives surface 2 and no surface prefix, and the going is 0 even though turf going 1 is
  // set.
  jump.trackCD = QStringLiteral("54");
  jump.kyori = QStringLiteral("3000");
  read(jump);
  EXPECT_EQ(raceCourse, QStringLiteral("3000m 05/29（日） 15:40発走予定"));
  EXPECT_EQ(raceSibaDirt, 2);
  EXPECT_EQ(raceBabaCD, 0);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RaceInfo, NameConditionsAndRacecourse) {
  struct Case {
    const char16_t* ryakusyo10;
    const char* gradeCD;
    const char* jyoken;
    const char16_t* raceName;
  };
  // The short name is cut to 10 characters, and grade B, A, C become GII, GI, GIII. Full- and
  // half-width spaces are removed, condition 016 becomes １６００万円以下, and a blank grade with 703
  // gives only 未勝利.
  const Case names[] = {
      {u"アイウエオカキクケコサシ", "B", "999", u"アイウエオカキクケコ GII"},
      {u"ダービー", "A", "999", u"ダービー GI"},
      {u"", "C", "999", u" GIII"},
      {u"テスト　特別 ", "E", "016", u"テスト特別 １６００万円以下"},
      {u"", " ", "703", u"未勝利"},
  };
  Race race;
  int n = 0;
  for (const Case& c : names) {
    // Each case is stored under its own race number, so the rows never share a key.
    race.key.raceNum = two(++n);
    race.ryakusyo10 = QString::fromUtf16(c.ryakusyo10);
    race.gradeCD = QString::fromLatin1(c.gradeCD);
    race.jyokenCD5 = QString::fromLatin1(c.jyoken);
    read(race);
    EXPECT_EQ(raceName, QString::fromUtf16(c.raceName)) << n;
  }

  // Kind 13 and weight rule 3, the Race defaults left by the loop.
  EXPECT_EQ(raceJyoken, QStringLiteral(" サラ系３歳上  馬齢"));
  race.key.raceNum = two(++n);
  race.syubetuCD = QStringLiteral("00");
  race.kigoCD = QStringLiteral("000");
  race.jyuryoCD = QStringLiteral("0");
  read(race);
  // Codes with no name give three blanks.
  EXPECT_EQ(raceJyoken, QStringLiteral("   "));

  race.key.jyo = QStringLiteral("30");
  read(race);
  // Racecourse 30 is named from the code table as well.
  EXPECT_EQ(raceJyo, QStringLiteral("門別"));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RaceInfo, AnUnreadableRowShowsItsMessageKeepsWhatWasReadAndFreesTheSlot) {
  Race race;
  // The distance cannot be read as a number. Fields read before it (date, surface) stay, the
  // distance is 0, the course line is empty, and the connection slot cnSub[1] is closed.
  race.kyori = QStringLiteral("20m0");
  read(race);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("readData算出エラー(err-AA02)")});
  EXPECT_EQ(raceDate, QDate(2005, 5, 29));
  EXPECT_EQ(raceSibaDirt, 1);
  EXPECT_EQ(raceKyori, 0);
  EXPECT_TRUE(raceCourse.isEmpty());
  EXPECT_FALSE(ZB_function::cnSub[1].isOpen());

  // A row that is not there.
  host->shown.clear();
  // No race 12 is stored, so the lookup finds no row and gives the same message.
  AA_readData::keyRaceNum = QStringLiteral("12");
  AA_readData::readRaceInfo();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("readData算出エラー(err-AA02)")});
  EXPECT_FALSE(ZB_function::cnSub[1].isOpen());
}

}  // namespace
