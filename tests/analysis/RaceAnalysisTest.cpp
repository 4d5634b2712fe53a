#include <gtest/gtest.h>

#include "AnalysisFixtures.h"
#include "analysis/AC_anaSisuu.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"

using namespace ZA_public;
using AC_anaSisuu::calKakerituLine;

namespace {

class RecordingSink : public progress::Sink {
 public:
  void setLabel(const QString& text) override {
    Sink::setLabel(text);
    labels << text;
  }
  void refresh() override { ++refreshes; }
  QStringList labels;
  int refreshes = 0;
};

class RaceAnalysis : public ::testing::Test {
 protected:
  void SetUp() override {
    anatest::defaultSettings();
    progress::setSink(&sink);
  }
  void TearDown() override { progress::setSink(nullptr); }

  anatest::AppFolder folder;
  msgbox::ScopedScriptedHost host;
  RecordingSink sink;
};

TEST_F(RaceAnalysis, ProgressLabelPerHorseAndStepsWithinTheMaximum) {
  anatest::writeTrackFile(folder.trackFile(), {});
  anatest::RaceBuilder race(3, 1);
  umaBamei(3) = QStringLiteral("サンプル");
  sink.setMax(9 * 3 + 3);
  sink.setValue(0);
  AC_anaSisuu::anaSisuuAll();
  ASSERT_EQ(sink.labels.size(), 3);
  EXPECT_EQ(sink.labels[0], QStringLiteral("01/03.ウマ1指数算出中･･･(3/3)\""));
  EXPECT_EQ(sink.labels[2], QStringLiteral("03/03.サンプル指数算出中･･･(3/3)\""));
  EXPECT_EQ(sink.refreshes, 3);
  EXPECT_EQ(sink.value(), 9.0);
  EXPECT_EQ(umaIdx, 4);
  EXPECT_TRUE(host->shown.empty());

  // Near the end of the bar only the steps that still fit are made:
  // 28.5 -> (2 no) 29 -> 29.5 -> (2 no) 30 -> (0.5 no) ...
  sink.setValue(28.5);
  AC_anaSisuu::anaSisuuAll();
  EXPECT_EQ(sink.value(), 30.0);
}

TEST_F(RaceAnalysis, HeadToHeadInSharedRecentRaces) {
  anatest::RaceBuilder race(3, 4);
  const auto shared = [&](int h, int r, int daysAgo, int raceNo, int jyuni, float sisuu) {
    race.run(h, r).daysAgo(daysAgo).jyo(QStringLiteral("05")).raceNum(raceNo).jyuni(jyuni).sisuu(sisuu);
  };
  // Horses 1 and 2 met twice in the window: 1 ahead, then behind.
  shared(1, 1, 30, 11, 2, 70);
  shared(2, 1, 30, 11, 5, 0);  // no index for horse 2: counts for horse 1 only
  shared(1, 2, 60, 10, 6, 70);
  shared(2, 2, 60, 10, 1, 65);
  // Same day and course, other race number: no meeting.
  shared(1, 3, 90, 9, 1, 70);
  shared(3, 1, 90, 8, 5, 70);
  // Too old for the window (420 days); equal positions count for neither.
  shared(1, 4, 420, 5, 3, 70);
  shared(3, 2, 420, 5, 4, 70);
  shared(2, 3, 100, 7, 4, 70);
  shared(3, 3, 100, 7, 4, 70);
  // A position of 0 counts ahead of every placed one.
  shared(2, 4, 200, 3, 0, 70);
  shared(3, 4, 200, 3, 1, 70);

  for (umaIdx = 1; umaIdx <= 3; ++umaIdx) AC_anaSisuu::calTaisenSeiseki();

  EXPECT_EQ(taisenWinLose(1, 2, 0), 1.0f);
  EXPECT_EQ(taisenWinLose(1, 2, 1), 1.0f);
  EXPECT_EQ(taisenWinLose(1, 3, 0) + taisenWinLose(1, 3, 1), 0.0f);
  EXPECT_EQ(taisenWinLose(2, 1, 0), 1.0f);  // only the race with horse 2's index
  EXPECT_EQ(taisenWinLose(2, 1, 1), 0.0f);
  EXPECT_EQ(taisenWinLose(2, 3, 0), 1.0f);
  EXPECT_EQ(taisenWinLose(2, 3, 1), 0.0f);
  EXPECT_EQ(taisenWinLose(3, 2, 1), 1.0f);
  EXPECT_EQ(taisenWinLose(1, 0, 0), 1.0f);
  EXPECT_EQ(taisenWinLose(1, 0, 1), 1.0f);
  EXPECT_EQ(taisenWinLose(2, 0, 0), 2.0f);
  EXPECT_EQ(taisenWinLose(3, 0, 1), 1.0f);

  // A second pass gives the same record, not twice the counts.
  umaIdx = 1;
  AC_anaSisuu::calTaisenSeiseki();
  EXPECT_EQ(taisenWinLose(1, 0, 0), 1.0f);
  EXPECT_TRUE(host->shown.empty());
}

// Among an opponent's runs of the same day only one is the shared race, and
// of two runs stored for that race only the first counts.
TEST_F(RaceAnalysis, HeadToHeadFindsTheOpponentsFirstRunInTheSameRace) {
  anatest::RaceBuilder race(2, 5);
  const auto run = [&](int h, int r, int daysAgo, const char* jyo, int raceNo, int jyuni) {
    race.run(h, r).daysAgo(daysAgo).jyo(QString::fromLatin1(jyo)).raceNum(raceNo).jyuni(jyuni).sisuu(70);
  };
  run(1, 1, 30, "05", 11, 3);
  run(1, 2, 60, "06", 9, 3);
  run(2, 1, 30, "05", 10, 9);  // same day, another race
  run(2, 2, 30, "06", 11, 9);  // same day and race number, another course
  run(2, 3, 30, "05", 11, 5);  // the shared race: horse 1 ahead
  run(2, 4, 30, "05", 11, 1);  // the same race stored again: not counted
  run(2, 5, 60, "06", 9, 1);   // the older shared race: horse 1 behind
  for (umaIdx = 1; umaIdx <= 2; ++umaIdx) AC_anaSisuu::calTaisenSeiseki();
  EXPECT_EQ(taisenWinLose(1, 2, 0), 1.0f);
  EXPECT_EQ(taisenWinLose(1, 2, 1), 1.0f);
  // Horse 2's runs 3 and 4 both find horse 1's run 1.
  EXPECT_EQ(taisenWinLose(2, 1, 0), 2.0f);
  EXPECT_EQ(taisenWinLose(2, 1, 1), 1.0f);
}

TEST_F(RaceAnalysis, RunningStyleFromTheFirstRecordedCorner) {
  anatest::RaceBuilder race(2, 4);
  umaCount = 2;
  race.run(1, 0).daysAgo(0).sisuu(60).corner(2, 3).corner(3, 1);  // run 0 counts: 3
  race.run(1, 1).daysAgo(419).sisuu(60).corner(1, 2);             // 2
  race.run(1, 2).daysAgo(420).sisuu(60).corner(1, 9);             // too old
  race.run(1, 3).daysAgo(30).sisuu(0).corner(1, 9);               // no index
  race.run(1, 4).daysAgo(40).sisuu(60);                           // no corner
  race.run(2, 1).daysAgo(10).sisuu(60);
  for (umaIdx = 1; umaIdx <= 2; ++umaIdx) AC_anaSisuu::calKyakusitu();
  // (3 * 8 / 2 + 2 * 8 / 2) / 2
  EXPECT_EQ(kyakusituVal(1, 0), 10.0f);
  EXPECT_EQ(kyakusituVal(1, 1), 2.0f);
  EXPECT_EQ(kyakusituVal(2, 0), 0.0f);
  EXPECT_EQ(kyakusituVal(2, 1), 0.0f);
}

TEST_F(RaceAnalysis, ReferenceLineAtTheShareOfTheSortedIndices) {
  // Ten recent indices 10, 20, ..., 100 spread over two horses and runs 0..5.
  const auto tenIndices = [] {
    anatest::RaceBuilder race(2, 5);
    for (int i = 0; i < 10; ++i) race.run(1 + i % 2, i / 2).daysAgo(10).sisuu(float(10 * (i + 1)));
  };
  struct Share {
    float kakeritu;
    float line;
  };
  // Sorted: 100 90 80 70 60 50 40 30 20 10 0.
  // The product is taken in double from the Single: 0.05 is a little above
  // 0.05 as a Single, so 0.5 rounds up; 0.25 and 0.75 give exact halves.
  const Share shares[] = {{0.35f, 70}, {0.3f, 70},  {0.25f, 80}, {0.75f, 20},
                          {1.0f, 0},   {0.0f, 100}, {0.05f, 90}, {0.15f, 80}};
  for (const Share& s : shares) {
    tenIndices();
    AE_iniPara::kakeritu = s.kakeritu;
    rentaiLine = -1;
    calKakerituLine();
    EXPECT_EQ(rentaiLine, s.line) << s.kakeritu;
  }
  EXPECT_TRUE(host->shown.empty());

  // Past the end of the list, or before it: the message, and the old line stays.
  for (float bad : {1.1f, -0.1f}) {
    tenIndices();
    AE_iniPara::kakeritu = bad;
    rentaiLine = 55;
    host->shown.clear();
    calKakerituLine();
    EXPECT_EQ(rentaiLine, 55.0f) << bad;
    EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("平均指数の分析エラー(err-AC16)")});
  }

  // No recent index at all: the line is the extra 0, whatever the share.
  anatest::RaceBuilder race(2, 5);
  race.run(1, 1).daysAgo(420).sisuu(80);
  AE_iniPara::kakeritu = 0.3f;
  rentaiLine = 55;
  calKakerituLine();
  EXPECT_EQ(rentaiLine, 0.0f);
}

TEST_F(RaceAnalysis, GraphOffsetCountsThePastRunsOnly) {
  struct Field {
    int above;
    int below;
    int aboveInRunZero;
    Long base;
  };
  const Field fields[] = {{6, 0, 0, 30}, {6, 6, 0, -30}, {5, 0, 0, 0}, {5, 0, 1, 0}, {0, 6, 0, -30}, {0, 0, 0, 0}};
  for (const Field& f : fields) {
    anatest::RaceBuilder race(2, 12);
    int slot = 1;
    for (int i = 0; i < f.above; ++i) race.run(1, slot++).daysAgo(10).sisuu(101);
    slot = 1;
    for (int i = 0; i < f.below; ++i) race.run(2, slot++).daysAgo(10).sisuu(-1);
    for (int i = 0; i < f.aboveInRunZero; ++i) race.run(2, 0).daysAgo(0).sisuu(150);
    race.run(1, 12).daysAgo(10).sisuu(100);  // exactly 100 is not above
    graphBase = 99;
    AC_anaSisuu::calGraphBase();
    EXPECT_EQ(graphBase, f.base) << f.above << " " << f.below;
  }
}

TEST_F(RaceAnalysis, EachStepReportsItsOwnFailureAndTheRunGoesOn) {
  anatest::writeTrackFile(folder.trackFile(), {});
  anatest::RaceBuilder race(2, 2);
  rentaiLine = 42;
  graphBase = 30;
  maxRunCount = 3;  // one slot past the arrays
  AC_anaSisuu::anaSisuuAll();
  const QString ac01 = QStringLiteral("U_sisuu算出エラー(err-AC01)");
  const QString ac13 = QStringLiteral("指数の分析エラー(err-AC13)");
  const QString ac14 = QStringLiteral("指数の分析エラー(err-AC14)");
  EXPECT_EQ(host->prompts(),
            (QStringList{ac01, ac13, ac14, ac01, ac13, ac14, QStringLiteral("平均指数の分析エラー(err-AC16)"),
                         QStringLiteral("Error-modAC-2")}));
  EXPECT_EQ(rentaiLine, 42.0f);
  EXPECT_EQ(graphBase, 0);
  EXPECT_FALSE(ZB_function::cnBaba.isOpen());
}

TEST_F(RaceAnalysis, AFailingHorseLoopEndsTheWholeRun) {
  anatest::writeTrackFile(folder.trackFile(), {});
  anatest::RaceBuilder race(2, 1);
  race.run(1, 1).daysAgo(10).at(QStringLiteral("05"), 1600, 1).time(96);
  umaBamei.redim(0, 1);  // horse 2 has no name entry
  rentaiLine = 42;
  graphBase = 30;
  AC_anaSisuu::anaSisuuAll();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-modAC-1")});
  EXPECT_EQ(sink.labels.size(), 1);
  EXPECT_EQ(rentaiLine, 42.0f);
  EXPECT_EQ(graphBase, 30);

  kanriMode = true;
  host->shown.clear();
  EXPECT_THROW(AC_anaSisuu::anaSisuuAll(), VbError);
  EXPECT_TRUE(host->shown.empty());
}

}  // namespace
