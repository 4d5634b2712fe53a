/*
 * Tests the per-horse prediction steps of P one at a time: the adjusted index and its period mean,
 * the base index, condition means, course, surface, distance and rest aptitudes, jockey and draw
 * influences read from the track file, and the predicted index with its ranking and marks. Each
 * test builds a race with RaceBuilder, sets the shared globals that startHorse prepares, calls one
 * step, and checks the global arrays that step fills. The two calYosou tests run the whole chain
 * and check which messages the scripted host recorded and whether the sub connection is closed.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "AnalysisFixtures.h"
#include "analysis/AC_anaSisuu02.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"

using namespace ZA_public;
namespace P = AC_anaSisuu02;

namespace {

class Prediction : public ::testing::Test {
 protected:
  // Resets the shared settings before every test, because the steps read globals such as the
  // period and weight parameters.
  void SetUp() override { anatest::defaultSettings(); }

  // Prepares the per-horse steps for horse 1 as the prediction run does.
  static void startHorse(int h = 1) {
    // Resizes the adjusted-run counts to one slot per horse, from 0 to umaCount.
    P::hoseiCount.redim(0, umaCount);
    // Uses the default prediction period; the tests below treat 544 days as inside it and 545 days
    // as outside it.
    P::yosouKikan = P::kYosouKikan;
    // Selects the horse that every P step works on.
    P::yosouUmaIdx = h;
  }
  // A past run with an index whose adjusted index is already known.
  static anatest::Run indexed(int h, int r, int daysAgo, float value) {
    anatest::Run run(h, r);
    // Sets both the raw and the adjusted index to value, so steps that read the adjusted index see
    // it without calHoseiSisuu running first.
    run.daysAgo(daysAgo).at(QStringLiteral("05"), 1600, 1).sisuu(value).hosei(value);
    return run;
  }

  // Gives the test its own folder, whose trackFile() path the jockey and draw steps open.
  anatest::AppFolder folder;
  // Records every message box instead of showing it; tests read host->shown and host->prompts().
  msgbox::ScopedScriptedHost host;
};

TEST_F(Prediction, AdjustedIndexOfEveryRunAndThePeriodMean) {
  struct Row {
    float sisuu, agari;
    int daysAgo;
    float adjusted;
  };
  // Agari 70 lifts 60 to 63, while 55, 60 and 0 leave it unchanged; a zero index stays 0.
  const Row rows[] = {
      {60, 70, 10, 63}, {60, 55, 20, 60},  {60, 60, 30, 60},
      {60, 0, 40, 60},  {60, 70, 545, 63},  // outside the period, adjusted all the same
      {0, 70, 50, 0},                       // no index
      {50, 0, 544, 50},                     // the oldest day inside the period
  };
  anatest::RaceBuilder race(1, 7);
  for (int i = 0; i < 7; ++i) {
    const Row& r = rows[i];
    race.run(1, i + 1).daysAgo(r.daysAgo).sisuu(r.sisuu).agari(r.agari);
  }
  startHorse();
  P::calHoseiSisuu();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(zenHoseiSisuu(1, i + 1), rows[i].adjusted) << i;
  // Five runs count: the run at 545 days is outside the period and the run with index 0 has no
  // index.
  EXPECT_EQ(P::hoseiCount(1), 5);
  // 63 + 60 + 60 + 60 + 50 = 293, and 293 divided by the 5 runs gives 58.6, held as a Single.
  EXPECT_EQ(hoseiAve(1), 58.599998474121094f);  // 293 / 5
}

TEST_F(Prediction, BaseIndexFloorFromThePeriodMean) {
  struct Floor {
    float mean, floor;
  };
  // Pairs of period mean and the floor that calKisoSisuu derives from it.
  const Floor floors[] = {{40, 20}, {50, 30}, {90, 60}, {100, 67.5f}, {130, 90}};
  for (const Floor& f : floors) {
    anatest::RaceBuilder race(1, 3);
    // Older than 180 days, so both weigh 1 and the mean of what counts shows.
    indexed(1, 1, 200, f.floor);
    // Sits 0.1 below the floor, so only the run exactly at the floor counts and the base index
    // equals the floor.
    indexed(1, 2, 210, f.floor - 0.1f);
    // Has a far higher value, so the result would move if the period were ignored.
    indexed(1, 3, 545, f.floor + 50);  // outside the period
    startHorse();
    hoseiAve(1) = f.mean;
    P::calKisoSisuu();
    EXPECT_EQ(kisoSisuu(1), f.floor) << f.mean;
  }
}

TEST_F(Prediction, OlderRunsWeighMoreAndANonPositiveSumGivesNoBaseIndex) {
  anatest::RaceBuilder race(1, 2);
  indexed(1, 1, 180, 60);  // weight 0.8
  indexed(1, 2, 181, 80);  // weight 1.0
  startHorse();
  hoseiAve(1) = 0;  // floor -20: both count
  P::calKisoSisuu();
  // (60 × 0.8 + 80 × 1.0) / 1.8 = 128 / 1.8.
  EXPECT_EQ(kisoSisuu(1), 71.11111450195312f);  // 128 / 1.8 with the sums kept as Singles

  // Overwrites the same two runs with recent negative indices, so the weighted sum is below 0.
  indexed(1, 1, 10, -5);
  indexed(1, 2, 20, -6);
  hoseiAve(1) = -10;
  P::calKisoSisuu();
  // A sum of 0 or below leaves the base index at 0 rather than dividing.
  EXPECT_EQ(kisoSisuu(1), 0.0f);
}

TEST_F(Prediction, ConditionMeanTestsOnlyTheGivenConditions) {
  anatest::RaceBuilder race(1, 4);
  indexed(1, 1, 10, 70).baba(1);
  indexed(1, 2, 1000, 50).baba(3);  // outside every period
  indexed(1, 3, 20, 60).siba(0).baba(1);
  race.run(1, 4).daysAgo(30).hosei(99);  // no index: never counted
  startHorse();
  // Cleared before each call so that every check sees only that call's mean and count.
  P::clearJokenAve();
  P::calJokenAve({}, {}, {}, {}, {}, {}, {});
  // With every condition empty, no period applies either: (70 + 50 + 60) / 3 = 60 over the three
  // indexed runs.
  EXPECT_EQ(P::jokenAve[0], 60.0f);
  EXPECT_EQ(P::jokenAve[1], 3.0f);
  P::clearJokenAve();
  // Run 2 fails the period and run 3 is not turf, so only run 1 remains, giving 70 over 1.
  P::calJokenAve(QStringLiteral("1年以内"), QStringLiteral("東京"), QStringLiteral("芝"), QStringLiteral("1600m"),
                 QStringLiteral("良"), QStringLiteral("全枠"), {});
  EXPECT_EQ(P::jokenAve[0], 70.0f);
  EXPECT_EQ(P::jokenAve[1], 1.0f);
  P::clearJokenAve();
  P::calJokenAve({}, {}, {}, {}, QStringLiteral("不良"), {}, {});
  // No run matches, and the mean is left at 0 with a count of 0.
  EXPECT_EQ(P::jokenAve[0], 0.0f);
  EXPECT_EQ(P::jokenAve[1], 0.0f);
}

// Ten turf runs in the period: `n` at `course` with adjusted index 80, the
// rest at `other` with 60.
void tenRuns(int n, const QString& course, const QString& other, int surface = 1) {
  // Each run is 10 days older than the one before it, so all ten fall inside the period.
  for (int r = 1; r <= 10; ++r) {
    anatest::Run run(1, r);
    run.daysAgo(10 * r).kyori(1600).siba(surface);
    if (r <= n)
      run.jyo(course).sisuu(80).hosei(80);
    else
      run.jyo(other).sisuu(60).hosei(60);
  }
}

TEST_F(Prediction, CourseAptitudeTakesTheFirstCandidateWithMoreThanAFifthOfTheRuns) {
  struct Course {
    const char16_t* today;
    const char16_t* runs;  // three runs at this course ...
    const char16_t* base;  // ... and seven here, in neither class nor direction
    int n;
    float expected;
  };
  // The mean of all ten runs is (3 × 80 + 7 × 60) / 10 = 66, and each aptitude here is the
  // candidate mean divided by it, minus 1.
  const float plus = 0.21212121844291687f;  // 80 / 66 - 1
  const Course courses[] = {
      {u"05", u"05", u"06", 3, plus},                                        // same course
      {u"05", u"05", u"06", 2, 0},                                           // exactly a fifth is not enough
      {u"05", u"04", u"06", 3, plus},                                        // 左大回り
      {u"09", u"08", u"07", 3, plus},                                        // 右大回り
      {u"07", u"川崎", u"08", 3, plus}, {u"浦和", u"船橋", u"08", 3, plus},  // 左小回り
      {u"03", u"06", u"04", 3, plus},                                        // 右小回り
      {u"05", u"07", u"06", 3, plus},                                        // only the direction 左回り
      {u"05", u"06", u"06", 3, 0},                                           // nothing in common with today
  };
  for (const Course& c : courses) {
    anatest::RaceBuilder race(1, 10, QString::fromUtf16(c.today));
    tenRuns(c.n, QString::fromUtf16(c.runs), QString::fromUtf16(c.base));
    startHorse();
    // Preset to a nonzero value so that an expected 0 shows the step overwrote it.
    tekiseiZyo(1) = 5;
    P::calTekiseiZyo();
    EXPECT_EQ(tekiseiZyo(1), c.expected) << QString::fromUtf16(c.today).toStdString() << " "
                                         << QString::fromUtf16(c.runs).toStdString() << " " << c.n;
  }

  // The same course wins even when its class has more runs.
  anatest::RaceBuilder race(1, 10);
  tenRuns(3, QStringLiteral("05"), QStringLiteral("06"));
  // Runs 4 to 6 move to course 04 with index 70, giving this candidate six runs against three at
  // the same course.
  for (int r = 4; r <= 6; ++r) anatest::Run(1, r).jyo(QStringLiteral("04")).sisuu(70).hosei(70);
  startHorse();
  P::calTekiseiZyo();
  // Total mean (240 + 210 + 240) / 10 = 69, and the same-course mean is 80.
  EXPECT_EQ(tekiseiZyo(1), 0.15942029654979706f);  // 80 / 69 - 1
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(Prediction, SurfaceDistanceAndRestAptitudes) {
  const float plus = 0.21212121844291687f;  // 80 / 66 - 1
  {                                         // Surface: three turf runs among ten; a jump race has no surface aptitude.
    anatest::RaceBuilder race(1, 10);
    tenRuns(3, QStringLiteral("05"), QStringLiteral("05"));
    // Leaves runs 1 to 3 as the only turf runs, each at 80.
    for (int r = 4; r <= 10; ++r) anatest::Run(1, r).siba(0);
    startHorse();
    P::calTekiseiSiba();
    EXPECT_EQ(tekiseiSiba(1), plus);
    // Marks today's race as a jump race.
    raceSibaDirt = 2;
    P::calTekiseiSiba();
    EXPECT_EQ(tekiseiSiba(1), 0.0f);
  }
  for (int metres : {1600, 1700, 1800, 1900}) {  // exact, ±100, ±200, none
    anatest::RaceBuilder race(1, 10);
    tenRuns(3, QStringLiteral("05"), QStringLiteral("05"));
    // Only runs 1 to 3 keep the tested distance; the others move to 2400, far from the race
    // distance.
    for (int r = 1; r <= 10; ++r) anatest::Run(1, r).kyori(r <= 3 ? metres : 2400);
    startHorse();
    P::calTekiseiKyori();
    EXPECT_EQ(tekiseiKyori(1), metres == 1900 ? 0.0f : plus) << metres;
  }
  {  // Rest: last run 30 days ago, one earlier run after a rest of that class.
    anatest::RaceBuilder race(1, 10);
    // Rests before each run: 20 days for run 1, 60 for the others.
    for (int r = 1; r <= 10; ++r) indexed(1, r, r == 1 ? 30 : 50 + 60 * (r - 2), r == 1 ? 80 : 60);
    startHorse();
    P::calTekiseiKankaku();
    EXPECT_EQ(tekiseiKankaku(1), 0.29032257199287415f);  // 80 / 62 - 1
  }
  {  // A base mean of 0 or below gives no aptitude.
    anatest::RaceBuilder race(1, 10);
    // Total mean (3 × 5 + 7 × −10) / 10 = −5.5, so every aptitude is 0 even though the course runs
    // are positive.
    for (int r = 1; r <= 10; ++r) indexed(1, r, 10 * r, r <= 3 ? 5 : -10);
    startHorse();
    P::calTekiseiZyo();
    P::calTekiseiSiba();
    P::calTekiseiKyori();
    P::calTekiseiKankaku();
    EXPECT_EQ(tekiseiZyo(1) + tekiseiSiba(1) + tekiseiKyori(1) + tekiseiKankaku(1), 0.0f);
  }
}

TEST_F(Prediction, TheAptitudesLookOnlyAtThePeriodSetting) {
  struct Period {
    const char* text;
    float expected;
  };
  // The three runs at today's course are 200 days old, the others recent.
  const Period periods[] = {{"1.5年以内", 0.21212121844291687f}, {"全期間", 0.21212121844291687f}, {"6ヶ月以内", 0}};
  for (const Period& p : periods) {
    anatest::RaceBuilder race(1, 10);
    tenRuns(3, QStringLiteral("05"), QStringLiteral("06"));
    // Pushes the three course runs past six months, so only the 6ヶ月以内 setting excludes them.
    for (int r = 1; r <= 3; ++r) anatest::Run(1, r).daysAgo(200 + r);
    // Sets the aptitude period that the test name says is the only one consulted.
    AE_iniPara::paraTekiseiKikan = QString::fromUtf8(p.text);
    startHorse();
    P::calTekiseiZyo();
    EXPECT_EQ(tekiseiZyo(1), p.expected) << p.text;
  }
}

TEST_F(Prediction, JumpRacesPutNoSurfaceConditionOnCourseAndDistance) {
  // Surface 2 makes today a jump race at course 05, 1600 m.
  anatest::RaceBuilder race(1, 10, QStringLiteral("05"), 1600, 2);
  // All runs are on dirt, yet the course aptitude still counts them.
  tenRuns(3, QStringLiteral("05"), QStringLiteral("06"), 0);  // dirt runs
  startHorse();
  P::calTekiseiZyo();
  EXPECT_EQ(tekiseiZyo(1), 0.21212121844291687f);
  // Mixes turf and dirt across the runs; the distance aptitude ignores surface for a jump race.
  for (int r = 1; r <= 10; ++r) anatest::Run(1, r).kyori(r <= 3 ? 1600 : 2400).siba(r % 2);
  P::calTekiseiKyori();
  EXPECT_EQ(tekiseiKyori(1), 0.21212121844291687f);
}

TEST_F(Prediction, RestClassOfToday) {
  // Boundaries: up to 8 days, 9 to 31, 32 to 92, 93 to 182, and 183 or more.
  const std::pair<qint64, const char*> classes[] = {
      {0, "連闘"},       {8, "連闘"},       {9, "1ヶ月以内"},   {31, "1ヶ月以内"},  {32, "3ヶ月以内"},
      {92, "3ヶ月以内"}, {93, "6ヶ月以内"}, {182, "6ヶ月以内"}, {183, "6ヶ月以上"}, {45000, "6ヶ月以上"}};
  for (const auto& [days, text] : classes) EXPECT_EQ(P::restClass(days), QString::fromUtf8(text)) << days;
}

anatest::TrackRows jockeysAndDraws() {
  anatest::TrackRows rows;
  // Jockey names with their points as written into the track file.
  rows.kisyu = {{QStringLiteral("騎手A"), 10}, {QStringLiteral("騎手B"), 20}, {QStringLiteral("騎手C"), 15}};
  rows.waku = {{QStringLiteral("05"), 1600, 0, 1, 1.1},
               {QStringLiteral("05"), 1600, 1, 1, 0.9},
               {QStringLiteral("05"), 1600, 2, 1, 1.0},
               {QStringLiteral("05"), 1600, 0, 0, 2.0}};
  return rows;
}

TEST_F(Prediction, JockeyInfluenceFromThePointsOfTheFirstThreeCharacters) {
  anatest::writeTrackFile(folder.trackFile(), jockeysAndDraws());
  struct Jockeys {
    const char16_t* today;
    bool recent;
    float expected;
  };
  // P is the mean points of recent jockeys, matched by their first three characters: 騎手A gives 10
  // and 騎手Bさん gives 20, so P = 15.
  const Jockeys cases[] = {
      {u"騎手C太郎", true, 0},     // (15 - 15) / 30
      {u"新人", true, -0.5f},      // missing today: -P / 30
      {u"騎手C", false, 0.5f},     // no recent jockey found: 15 / 30
      {u"騎手B", true, 1 / 6.0f},  // (20 - 15) / 30
  };
  for (const Jockeys& c : cases) {
    anatest::RaceBuilder race(1, 5);
    race.run(1, 0).kisyu(QString::fromUtf16(c.today));
    indexed(1, 1, 10, 60).kisyu(c.recent ? QStringLiteral("騎手A") : QStringLiteral("誰か"));
    indexed(1, 2, 544, 60).kisyu(c.recent ? QStringLiteral("騎手Bさん") : QStringLiteral("誰か"));
    indexed(1, 3, 545, 60).kisyu(QStringLiteral("騎手B"));      // outside the 545 days
    race.run(1, 4).daysAgo(20).kisyu(QStringLiteral("騎手B"));  // no index
    indexed(1, 5, 30, 60).kisyu(QString());                     // no name: no row
    startHorse();
    P::calTekiseiKisyu();
    EXPECT_EQ(tekiseiKisyu(1), c.expected) << QString::fromUtf16(c.today).toStdString();
  }
  EXPECT_TRUE(host->shown.empty());
  // The step closes its track-file connection before returning.
  EXPECT_FALSE(ZB_function::cnSub[1].isOpen());
}

TEST_F(Prediction, DrawInfluenceOfTodaysDrawGroup) {
  anatest::writeTrackFile(folder.trackFile(), jockeysAndDraws());
  struct Draw {
    int bracket;
    int kyori;
    float expected;
  };
  // 1.1 read as a double gives (1.1 - 1) * 3 = 0.3 exactly as a Single.
  const Draw draws[] = {{0, 1600, 0.3f}, {3, 1600, 0.3f}, {4, 1600, -0.3f}, {6, 1600, -0.3f},
                        {7, 1600, 0.0f}, {9, 1600, 0.3f}, {1, 1700, 0.0f}};
  for (const Draw& d : draws) {
    anatest::RaceBuilder race(1, 1, QStringLiteral("05"), d.kyori, 1);
    race.run(1, 0).waku(d.bracket);
    startHorse();
    // Preset so that an expected 0 shows the step overwrote it.
    tekiseiWaku(1) = 9;
    P::calTekiseiWaku();
    EXPECT_EQ(tekiseiWaku(1), d.expected) << d.bracket << " " << d.kyori;
  }
  EXPECT_TRUE(host->shown.empty());
  EXPECT_FALSE(ZB_function::cnSub[1].isOpen());
}

TEST_F(Prediction, AnOlderTrackFileShowsTheMessagePerHorseAndStepAndTheRestIsComputed) {
  // Creates a current track file and then drops both tables to give the older layout.
  TrackFile::createFile(folder.trackFile(), QString());
  {
    db::Connection conn;
    conn.open(folder.trackFile());
    conn.execute(QStringLiteral("DROP TABLE T_kisyu"));
    conn.execute(QStringLiteral("DROP TABLE T_waku"));
  }
  anatest::RaceBuilder race(2, 1);
  indexed(1, 1, 200, 70).kisyu(QStringLiteral("騎手A"));
  indexed(2, 1, 200, 60);
  P::calYosou();
  const QString outdated = QStringLiteral("最新の馬場情報ファイルをお使い下さい");
  // Two horses × the jockey and draw steps gives four messages, and every other step still runs.
  EXPECT_EQ(host->prompts(), (QStringList{outdated, outdated, outdated, outdated}));
  EXPECT_EQ(host->shown.front().style, msgbox::vbOKOnly);
  EXPECT_EQ(tekiseiKisyu(1), 0.0f);
  EXPECT_EQ(tekiseiWaku(2), 0.0f);
  EXPECT_EQ(kisoSisuu(1), 70.0f);
  // 70 × 0.8, because the rest factor for 200 days is 0.8.
  EXPECT_EQ(yosouSisuu(1), 56.0f);  // rest of 200 days: 0.8
  EXPECT_EQ(umaSirusi(1), QStringLiteral("◎"));
  EXPECT_FALSE(ZB_function::cnSub[1].isOpen());
}

TEST_F(Prediction, AMissingColumnShowsTheSameMessage) {
  TrackFile::createFile(folder.trackFile(), QString());
  {
    db::Connection conn;
    conn.open(folder.trackFile());
    conn.execute(QStringLiteral("DROP TABLE T_kisyu"));
    // Recreates the table with only a name column, so the points column is missing.
    conn.execute(QStringLiteral("CREATE TABLE T_kisyu (name VARCHAR(10))"));
  }
  anatest::RaceBuilder race(1, 1);
  race.run(1, 0).kisyu(QStringLiteral("騎手A"));
  startHorse();
  tekiseiKisyu(1) = 9;
  P::calTekiseiKisyu();
  EXPECT_EQ(tekiseiKisyu(1), 0.0f);
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("最新の馬場情報ファイルをお使い下さい")});
  EXPECT_FALSE(ZB_function::cnSub[1].isOpen());
}

TEST_F(Prediction, AMissingTrackFileIsReportedFirstAndNotCreated) {
  anatest::RaceBuilder race(1, 1);
  indexed(1, 1, 20, 70);
  P::calYosou();
  // Jockey and draw: each the failed open, then the step's own message.
  const QString open = QStringLiteral("dataファイルが開けません");
  const QString outdated = QStringLiteral("最新の馬場情報ファイルをお使い下さい");
  // The open failure does not create the file, and the run continues to the predicted index.
  EXPECT_EQ(host->prompts(), (QStringList{open, outdated, open, outdated}));
  EXPECT_FALSE(QFile::exists(folder.trackFile()));
  // A rest of 20 days keeps a factor of 1, so the predicted index equals the base index of 70.
  EXPECT_EQ(yosouSisuu(1), 70.0f);
}

TEST_F(Prediction, PredictedIndexFromTheWeightedAptitudesAndTheRest) {
  struct Case {
    const char* name;
    std::array<float, 7> weights;
    float t1;
    int lastRunDaysAgo;
    float sougou, yosou;
  };
  const std::array<float, 7> ones = {1, 1, 1, 1, 1, 1, 1};
  // 0.1 / 3 gives the overall aptitude, and 60 × (1 + 0.0333) = 62; the first weight gates its use
  // in the predicted index.
  const Case cases[] = {
      {"T1 0.1", ones, 0.1f, 30, 0.03333333507180214f, 62.0f},
      {"overall weight 0", {0, 1, 1, 1, 1, 1, 1}, 0.1f, 30, 0.03333333507180214f, 60.0f},
      {"all six weights 0", {1, 0, 0, 0, 0, 0, 0}, 0.1f, 30, 0.0f, 60.0f},
      {"no aptitude, rest 92", ones, 0, 92, 0, 60.0f},
      {"rest 93", ones, 0, 93, 0, 54.0f},
      {"rest 182", ones, 0, 182, 0, 54.0f},
      {"rest 183", ones, 0, 183, 0, 48.0f},
  };
  for (const Case& c : cases) {
    anatest::RaceBuilder race(1, 1);
    // Sets how long ago the last run was, which picks the rest factor: 1 up to 92 days, 0.9 up to
    // 182, and 0.8 beyond.
    race.run(1, 1).daysAgo(c.lastRunDaysAgo);
    AE_iniPara::paraTekisei = c.weights;
    kisoSisuu(1) = 60;
    tekiseiZyo(1) = c.t1;
    startHorse();
    P::calYosouSisuu();
    EXPECT_EQ(tekiseiSougou(1), c.sougou) << c.name;
    EXPECT_EQ(yosouSisuu(1), c.yosou) << c.name;
  }
  // A horse without a past run: 0.8 on a predicted index of 0.
  anatest::RaceBuilder race(1, 1);
  startHorse();
  P::calYosouSisuu();
  // With no base index the product is 0.
  EXPECT_EQ(yosouSisuu(1), 0.0f);
}

TEST_F(Prediction, RankingAgainstTheStoredWholeNumbersAndTheMarks) {
  struct Field {
    const char* name;
    std::vector<float> yosou;  // horses 1..n
    std::vector<Long> order;   // horses by position
    std::vector<const char*> marks;
  };
  // Each horse is compared with the whole numbers stored for the horses already placed: 70.2 is
  // above the stored 70 from 70.4, but 70.9 is not above the stored 71 from 70.6.
  const Field fields[] = {
      {"later horse above the stored 70", {0, 0, 70.4f, 0, 0, 0, 70.2f}, {7, 3}, {"", "", "○", "", "", "", "◎"}},
      {"70.9 is not above the stored 71", {0, 0, 70.6f, 0, 0, 0, 70.9f}, {3, 7}, {"", "", "◎", "", "", "", "○"}},
      {"equal 70.4: the later goes ahead", {70.4f, 70.4f}, {2, 1}, {"○", "◎"}},
      {"equal 70.0 keep their order", {70.0f, 70.0f}, {1, 2}, {"◎", "○"}},
      {"equal 70.6 keep their order", {70.6f, 70.6f}, {1, 2}, {"◎", "○"}},
      {"0 or less gets nothing", {50, 0, -3, 60, 55}, {4, 5, 1}, {"▲", "", "", "◎", "○"}},
      {"four runners, no second △", {10, 40, 30, 20}, {2, 3, 4, 1}, {"△", "◎", "○", "▲"}},
      {"six runners", {60, 61, 62, 63, 64, 65}, {6, 5, 4, 3, 2, 1}, {"", "△", "△", "▲", "○", "◎"}},
  };
  for (const Field& f : fields) {
    const int n = int(f.yosou.size());
    anatest::RaceBuilder race(n, 1);
    for (int h = 1; h <= n; ++h) {
      yosouSisuu(h) = f.yosou[size_t(h - 1)];
      // Filled first so that an empty expected mark shows the step cleared the old one.
      umaSirusi(h) = QStringLiteral("old");
    }
    P::setYosouMark();
    for (int p = 1; p <= n; ++p) {
      // Positions past the ranked horses hold horse 0.
      const Long expected = p <= int(f.order.size()) ? f.order[size_t(p - 1)] : 0;
      EXPECT_EQ(yosouRank(p, 0), expected) << f.name << " position " << p;
      // The stored value is the placed horse's predicted index rounded by CLng.
      const Long stored = expected ? vb::CLng(yosouSisuu(expected)) : 0;
      EXPECT_EQ(yosouRank(p, 1), stored) << f.name << " position " << p;
    }
    for (int h = 1; h <= n; ++h)
      EXPECT_EQ(umaSirusi(h), QString::fromUtf8(f.marks[size_t(h - 1)])) << f.name << " horse " << h;
  }
}

}  // namespace
