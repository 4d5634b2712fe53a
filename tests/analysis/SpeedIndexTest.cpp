/*
 * Checks that the speed-index step fills, for the horse in umaIdx only, each past run's speed
 * index, last-3-furlong index and track variant from the base times and daily variants in the
 * track file. Each test writes that file through the fixtures, builds runs with RaceBuilder, then
 * calls calUmaSisuu for one horse or anaSisuuAll for all of them. It checks the zen* arrays, the
 * messages the scripted host recorded and that cnBaba is closed afterwards. The figures are
 * compared as exact floats, so each expected value is the float the step stores.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "AnalysisFixtures.h"
#include "analysis/AC_anaSisuu.h"
#include "platform/MsgBox.h"

using namespace ZA_public;
using anatest::kRaceDay;

namespace {

// The day every standard variant row is keyed to; a run dated a day earlier finds no variant row.
const QDate kDay(2024, 5, 26);

// Each test gets a fresh app folder, so a track file exists only if the test writes one.
class SpeedIndex : public ::testing::Test {
 protected:
  void SetUp() override { anatest::defaultSettings(); }

  // Base time 96.5 s and variant 0.3 s for 1600 m turf on kDay, at a central
  // and at a local course; plus rows that must never be used.
  anatest::TrackRows standardRows() {
    // Rows for both courses come first; the rows added after the loop match no run that is
    // expected to get an index.
    anatest::TrackRows rows;
    for (const QString& course : {QStringLiteral("05"), QStringLiteral("大井")}) {
      rows.avetime.push_back({course, QStringLiteral("ave"), 1600, 1, 96.5});
      rows.sisuu.push_back({kDay, course, 1, 1, 0.3, 12});
    }
    // Only class "ave" counts: run 2 at 1800 m finds just this "1勝" row and gets no index.
    rows.avetime.push_back({QStringLiteral("05"), QStringLiteral("1勝"), 1800, 1, 108.0});
    // Surface 2 at 3000 m has both a base time and a variant here, yet run 4 on it still gets
    // nothing.
    rows.avetime.push_back({QStringLiteral("05"), QStringLiteral("ave"), 3000, 2, 200.0});
    rows.sisuu.push_back({kDay, QStringLiteral("05"), 2, 1, 0.5, 3});
    return rows;
  }

  // calUmaSisuu takes its horse from umaIdx, so umaIdx must be set first.
  void computeHorse1() {
    umaIdx = 1;
    AC_anaSisuu::calUmaSisuu();
  }

  anatest::AppFolder folder;
  // Records the messages instead of showing them; shown stays empty when nothing went wrong.
  msgbox::ScopedScriptedHost host;
};

// The same time and last 3 furlongs give 78 at "05" and 37.6875 at 大井, so the two kinds of course
// use different formulas.
TEST_F(SpeedIndex, CentralAndLocalFormulasGiveTheStoredSingles) {
  anatest::writeTrackFile(folder.trackFile(), standardRows());
  anatest::RaceBuilder race(1, 2);
  race.run(1, 1).date(kDay).at(QStringLiteral("05"), 1600, 1).time(96.0f).l3(35.0f);
  race.run(1, 2).date(kDay).at(QStringLiteral("大井"), 1600, 1).time(96.0f).l3(35.0f);
  computeHorse1();

  EXPECT_EQ(zenSisuu(1, 1), 78.0f);
  EXPECT_EQ(zenAgariSisuu(1, 1), 82.33280944824219f);
  EXPECT_EQ(zenSisuu(1, 2), 37.6875f);
  EXPECT_EQ(zenAgariSisuu(1, 2), 52.33281326293945f);
  // The day's variant is stored with each run as read from the file.
  EXPECT_EQ(zenBabaSisuu(1, 1), 0.3f);
  EXPECT_EQ(zenBabaSisuu(1, 2), 0.3f);
  EXPECT_TRUE(host->shown.empty());
  // The file is closed again after the horse.
  EXPECT_FALSE(ZB_function::cnBaba.isOpen());
}

TEST_F(SpeedIndex, MissingRowsAndSkippedRuns) {
  anatest::writeTrackFile(folder.trackFile(), standardRows());
  // The builder makes slots up to 7; runs 0 and 7 get no data and stay at zero.
  anatest::RaceBuilder race(1, 7);
  // No variant row on the day before: computed with S = 0.
  race.run(1, 1).date(kDay.addDays(-1)).at(QStringLiteral("05"), 1600, 1).time(96.0f).l3(35.0f);
  // Only a "1勝" base time for 1800 m: no index, but the day's variant stays.
  race.run(1, 2).date(kDay).at(QStringLiteral("05"), 1800, 1).time(108.0f).l3(35.0f);
  // No time, and a jump run with rows for it: nothing.
  race.run(1, 3).date(kDay).at(QStringLiteral("05"), 1600, 1).time(0).l3(35.0f);
  race.run(1, 4).date(kDay).at(QStringLiteral("05"), 3000, 2).time(199.0f).l3(40.0f);
  // No last-3-furlong time: speed index only.
  race.run(1, 5).date(kDay).at(QStringLiteral("05"), 1600, 1).time(96.0f);
  // A local course stored by its name, on a day it has no variant.
  race.run(1, 6).date(kDay.addDays(-1)).at(QStringLiteral("大井"), 1600, 1).time(96.0f);
  computeHorse1();

  // With no variant the index is 75, 3 lower than the 78 from the same time with the 0.3 variant.
  EXPECT_EQ(zenSisuu(1, 1), 75.0f);
  EXPECT_EQ(zenAgariSisuu(1, 1), 81.1328125f);
  EXPECT_EQ(zenBabaSisuu(1, 1), 0.0f);

  EXPECT_EQ(zenSisuu(1, 2), 0.0f);
  EXPECT_EQ(zenAgariSisuu(1, 2), 0.0f);
  EXPECT_EQ(zenBabaSisuu(1, 2), 0.3f);

  for (int r : {0, 3, 4, 7}) {
    EXPECT_EQ(zenSisuu(1, r), 0.0f) << r;
    EXPECT_EQ(zenAgariSisuu(1, r), 0.0f) << r;
    EXPECT_EQ(zenBabaSisuu(1, r), 0.0f) << r;
  }
  EXPECT_EQ(zenSisuu(1, 5), 78.0f);
  EXPECT_EQ(zenAgariSisuu(1, 5), 0.0f);
  // The same 3-point drop as at "05": 37.6875 with the variant, 34.6875 without it.
  EXPECT_EQ(zenSisuu(1, 6), 34.6875f);
  EXPECT_EQ(umaRunEnd(1), 7);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(SpeedIndex, OnlyTheHorseInUmaIdxIsComputedAndARerunGivesTheSame) {
  anatest::writeTrackFile(folder.trackFile(), standardRows());
  anatest::RaceBuilder race(2, 1);
  race.run(1, 1).date(kDay).at(QStringLiteral("05"), 1600, 1).time(96.0f).l3(35.0f);
  race.run(2, 1).date(kDay).at(QStringLiteral("05"), 1600, 1).time(96.0f).l3(35.0f);
  // The loaded race already run, with its time: run 0 gets its index too.
  race.run(1, 0).date(kDay).at(QStringLiteral("05"), 1600, 1).time(97.0f);
  computeHorse1();
  // A second pass must overwrite rather than add to the first, so the values are those of one
  // pass.
  computeHorse1();
  // 97 s gives 68, 10 below the 78 for 96 s on the same rows.
  EXPECT_EQ(zenSisuu(1, 0), 68.0f);
  EXPECT_EQ(zenSisuu(1, 1), 78.0f);
  EXPECT_EQ(zenAgariSisuu(1, 1), 82.33280944824219f);
  // Horse 2's run stays zero because umaIdx named horse 1.
  EXPECT_EQ(zenSisuu(2, 1), 0.0f);
  EXPECT_EQ(umaRunEnd(1), 2);
}

TEST_F(SpeedIndex, AnEmptyBaseTimeEndsTheHorseWithItsMessage) {
  anatest::TrackRows rows = standardRows();
  anatest::writeTrackFile(folder.trackFile(), rows);
  {
    db::Connection conn;
    conn.open(folder.trackFile());
    // The connection is closed when the block ends, before the step opens the file.
    conn.execute(QStringLiteral("UPDATE T_avetime SET A_time = NULL WHERE A_zyo = '大井'"));
  }
  anatest::RaceBuilder race(1, 3);
  race.run(1, 1).date(kDay).at(QStringLiteral("05"), 1600, 1).time(96.0f);
  race.run(1, 2).date(kDay).at(QStringLiteral("大井"), 1600, 1).time(96.0f);
  race.run(1, 3).date(kDay).at(QStringLiteral("05"), 1600, 1).time(96.0f);
  computeHorse1();
  EXPECT_EQ(zenSisuu(1, 1), 78.0f);
  // The NULL base time at 大井 ends the horse: run 2 and every later run, such as run 3, keep zero.
  EXPECT_EQ(zenSisuu(1, 2), 0.0f);
  EXPECT_EQ(zenSisuu(1, 3), 0.0f);
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("U_sisuu算出エラー(err-AC01)")});
  EXPECT_FALSE(ZB_function::cnBaba.isOpen());
}

// No track file is written here, so every runner's open fails.
TEST_F(SpeedIndex, AMissingTrackFileIsReportedAndNotCreated) {
  anatest::RaceBuilder race(2, 1);
  race.run(1, 1).date(kDay).at(QStringLiteral("05"), 1600, 1).time(96.0f);
  race.run(2, 1).date(kDay).at(QStringLiteral("05"), 1600, 1).time(96.0f);
  AC_anaSisuu::anaSisuuAll();
  // Each runner's step: the failed open, then the step's own message.
  const QString open = QStringLiteral("dataファイルが開けません");
  const QString ac01 = QStringLiteral("U_sisuu算出エラー(err-AC01)");
  // anaSisuuAll keeps going after a runner fails, so the pair of messages repeats per runner.
  EXPECT_EQ(host->prompts(), (QStringList{open, ac01, open, ac01}));
  EXPECT_FALSE(QFile::exists(folder.trackFile()));
  EXPECT_EQ(zenSisuu(1, 1), 0.0f);
}

TEST_F(SpeedIndex, AFileThatIsNoDatabaseGivesTheSameMessages) {
  {
    QFile f(folder.trackFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that exists but cannot be opened as a database.
    f.write(QByteArray(4096, 'x'));
  }
  anatest::RaceBuilder race(1, 1);
  race.run(1, 1).date(kDay).at(QStringLiteral("05"), 1600, 1).time(96.0f);
  computeHorse1();
  EXPECT_EQ(host->prompts(),
            (QStringList{QStringLiteral("dataファイルが開けません"), QStringLiteral("U_sisuu算出エラー(err-AC01)")}));
  EXPECT_EQ(zenSisuu(1, 1), 0.0f);
}

TEST_F(SpeedIndex, InMakerModeTheErrorReachesTheCaller) {
  // In this mode the error is thrown to the caller instead of shown, and cnBaba is still closed
  // afterwards.
  kanriMode = true;
  anatest::RaceBuilder race(1, 1);
  race.run(1, 1).date(kDay).at(QStringLiteral("05"), 1600, 1).time(96.0f);
  EXPECT_THROW(AC_anaSisuu::anaSisuuAll(), VbError);
  EXPECT_TRUE(host->shown.empty());
  EXPECT_FALSE(ZB_function::cnBaba.isOpen());
}

}  // namespace
