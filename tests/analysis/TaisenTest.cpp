// The head-to-head table: the races runners shared, and the grid model it
// fills for the main window's gridTaisen.
#include <gtest/gtest.h>

#include "AnalysisFixtures.h"
#include "analysis/Taisen.h"
#include "platform/GridModel.h"
#include "platform/MsgBox.h"

using namespace ZA_public;
using Taisen::taisenRaces;

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);

// A past run of runner h in slot r: a race at a course on a day.
anatest::Run ran(int h, int r, const QString& jyo, const QDate& day, int raceNum, int metres, int surface) {
  anatest::Run run(h, r);
  run.jyo(jyo).date(day).raceNum(raceNum).kyori(metres).siba(surface);
  return run;
}

const QDate kMay26(2024, 5, 26);
const QDate kApr28(2024, 4, 28);
const QDate kMar10(2024, 3, 10);
const QDate kDec01(2023, 12, 1);

// Four runners in brackets 1, 2, 2 and 4. They shared five races:
//  A 東京 race 11 on 5/26, 1600 m turf: runners 1, 2 and 3 (3 without an index);
//  B 東京 race 10 the same day, 1600 m turf: runners 3 and 4;
//  C 京都 on 4/28, 1600 m turf: runners 1 and 4;
//  D 中山 on 3/10, a jump of 3000 m: runners 2 and 3;
//  E 大井 on 12/1 of the year before, 1200 m dirt: runners 1 and 2.
// Runner 4's race 6 at 大井 that day was its own.
void buildSharedRaces() {
  anatest::RaceBuilder race(4, 3);
  const int brackets[] = {1, 2, 2, 4};
  for (int h = 1; h <= 4; ++h) race.run(h, 0).date(anatest::kRaceDay).waku(brackets[h - 1]);
  const QString tokyo = QStringLiteral("05"), kyoto = QStringLiteral("08"), nakayama = QStringLiteral("06");
  const QString ooi = QStringLiteral("大井");
  ran(1, 1, tokyo, kMay26, 11, 1600, 1).jyuni(3).sisuu(72.4f);
  ran(2, 1, tokyo, kMay26, 11, 1600, 1).jyuni(1).sisuu(80);
  ran(3, 2, tokyo, kMay26, 11, 1600, 1).jyuni(9);
  ran(3, 1, tokyo, kMay26, 10, 1600, 1).jyuni(2).sisuu(66);
  ran(4, 1, tokyo, kMay26, 10, 1600, 1).jyuni(5).sisuu(61);
  ran(1, 2, kyoto, kApr28, 11, 1600, 1).jyuni(1).sisuu(75);
  ran(4, 2, kyoto, kApr28, 11, 1600, 1).jyuni(4).sisuu(68);
  ran(2, 2, nakayama, kMar10, 8, 3000, 2).jyuni(2);
  ran(3, 3, nakayama, kMar10, 8, 3000, 2).jyuni(1);
  ran(1, 3, ooi, kDec01, 5, 1200, 0).jyuni(6).sisuu(50);
  ran(2, 3, ooi, kDec01, 5, 1200, 0).jyuni(7).sisuu(49);
  ran(4, 3, ooi, kDec01, 6, 1200, 0).jyuni(1).sisuu(55);
  umaSirusi(1) = QStringLiteral("◎");
  yosouSisuu(1) = 62.4f;
  kisoSisuu(1) = 60;
  taisenWinLose(1, 0, 0) = 2;
  taisenWinLose(1, 0, 1) = 1;
  taisenWinLose(3, 0, 0) = 1;
}

QStringList rowTexts(const controls::GridModel& g, int row, int from, int to) {
  QStringList texts;
  for (int c = from; c <= to; ++c) texts << g.TextMatrix(row, c);
  return texts;
}

class HeadToHead : public ::testing::Test {
 protected:
  HeadToHead() {
    anatest::defaultSettings();
    Taisen::surfaces().gridTaisen = &grid;
    Taisen::surfaces().setHeight = [this](float h) { heights.push_back(h); };
  }
  ~HeadToHead() override { Taisen::surfaces() = Taisen::Surfaces{}; }

  anatest::AppFolder folder;
  msgbox::ScopedScriptedHost host;
  controls::GridModel grid;
  std::vector<float> heights;
};

}  // namespace

TEST_F(HeadToHead, SharedRacesNewestFirstAndOfOneDateInTheOrderOfTheirLowestRunner) {
  buildSharedRaces();
  Taisen::drawTaisen();
  const std::vector<Taisen::Entry> expected = {{"05", kMay26, 11},
                                               {"05", kMay26, 10},
                                               {"08", kApr28, 11},
                                               {"06", kMar10, 8},
                                               {QStringLiteral("大井"), kDec01, 5}};
  EXPECT_EQ(taisenRaces, expected);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(HeadToHead, OnePairOfColumnsPerRaceAfterTheRunnerBlockAndTheRecords) {
  buildSharedRaces();
  Taisen::drawTaisen();
  EXPECT_EQ(grid.Cols(), 98 + 2 * 5);
  EXPECT_EQ(grid.Rows(), 4 + 3);
  EXPECT_EQ(grid.FixedRows, 3);
  EXPECT_EQ(grid.FixedCols, 4);
  EXPECT_TRUE(grid.Redraw());
  EXPECT_EQ(rowTexts(grid, 0, 3, 18),
            QStringList({"馬名", "基本指数", "基本指数", "他馬との勝敗", "他馬との勝敗", "他馬との勝敗", "24/05/26東京",
                         "24/05/26東京", "24/05/26東京", "24/05/26東京", "24/04/28京都", "24/04/28京都", "24/03/10中山",
                         "24/03/10中山", "23/12/01大井", "23/12/01大井"}));
  // Equal distances side by side alternate plain and padded; a jump has no
  // surface letter.
  EXPECT_EQ(rowTexts(grid, 1, 4, 18),
            QStringList({"予想", "基礎", "勝数", "負数", "勝率", "1600芝", "1600芝", " 1600芝 ", " 1600芝 ", "1600芝",
                         "1600芝", "3000", "3000", "1200D", "1200D"}));
  EXPECT_EQ(rowTexts(grid, 2, 9, 12), QStringList({"着順", "指数", "着順", "指数"}));
  // Runner rows: the record, then position and index under each race run.
  EXPECT_EQ(rowTexts(grid, 3, 0, 18), QStringList({"1", "1", "◎", "ウマ1", "62", "60", "2", "1", "66.7%", "3", "72", "",
                                                   "", "1", "75", "", "", "6", "50"}));
  EXPECT_EQ(rowTexts(grid, 4, 4, 18),
            QStringList({"", "", "0", "0", "", "1", "80", "", "", "", "", "2", "", "7", "49"}));
  // Runner 3 ran race A without an index, and race B.
  EXPECT_EQ(rowTexts(grid, 5, 0, 12),
            QStringList({"", "3", "", "ウマ3", "", "", "1", "0", "100.0%", "9", "", "2", "66"}));
  EXPECT_EQ(rowTexts(grid, 6, 9, 14), QStringList({"", "", "5", "61", "4", "68"}));
  // The columns after the last race stay empty.
  for (int c = 19; c < grid.Cols(); ++c)
    for (int r = 0; r < grid.Rows(); ++r) EXPECT_TRUE(grid.TextMatrix(r, c).isEmpty()) << r << "," << c;
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(HeadToHead, HeadingsMergeOverTheRacesOfOneDayAndCourseAndTheRaceColumnsTakeTheirStyle) {
  buildSharedRaces();
  Taisen::drawTaisen();
  EXPECT_EQ(grid.mergedRange(0, 10), (controls::CellRange{0, 9, 0, 12}));
  EXPECT_EQ(grid.mergedRange(0, 5), (controls::CellRange{0, 4, 0, 5}));
  EXPECT_EQ(grid.mergedRange(0, 7), (controls::CellRange{0, 6, 0, 8}));
  EXPECT_EQ(grid.mergedRange(1, 9), (controls::CellRange{1, 9, 1, 10}));
  EXPECT_EQ(grid.mergedRange(1, 11), (controls::CellRange{1, 11, 1, 12}));
  EXPECT_EQ(grid.mergedRange(3, 9), (controls::CellRange{3, 9, 3, 9}));  // data rows never merge
  const float widths[] = {200, 250, 290, 1700, 550, 550, 550, 550, 550};
  for (int c = 0; c < 9; ++c) EXPECT_EQ(grid.ColWidth(c), widths[c]) << c;
  for (int c = 9; c < grid.Cols(); ++c) EXPECT_EQ(grid.ColWidth(c), 600) << c;
  const controls::GridCell& label = grid.cell(2, 9);
  EXPECT_TRUE(label.underline);
  EXPECT_EQ(label.fore, kBlue);
  const controls::GridCell& distance = grid.cell(1, 9);
  EXPECT_FALSE(distance.underline);
  EXPECT_EQ(distance.fore, QColor(0, 0, 0));
  EXPECT_EQ(distance.alignment, controls::flexAlignCenterCenter);
  const controls::GridCell& heading = grid.cell(1, 6);
  EXPECT_TRUE(heading.underline);
  EXPECT_EQ(heading.fore, kBlue);
  // Brackets: the number at a bracket's first runner only, white on 2 and 4.
  EXPECT_EQ(grid.cell(4, 0).fore, kWhite);
  EXPECT_TRUE(grid.TextMatrix(5, 0).isEmpty());
  EXPECT_EQ(grid.cell(5, 0).back, QColor(1, 1, 1));  // bracket 2's colour all the same
  EXPECT_EQ(grid.cell(6, 0).fore, kWhite);
  EXPECT_EQ(grid.TextMatrix(6, 0), QStringLiteral("4"));
  // Its height: (row 0's 300 twips + 5) × (rows + 1), for the window to cut.
  EXPECT_EQ(heights, std::vector<float>{305.0f * 8});
}

TEST_F(HeadToHead, WithoutASharedRaceTheTableIsItsRunnersAndEightyNineEmptyColumns) {
  anatest::RaceBuilder race(3, 2);
  for (int h = 1; h <= 3; ++h) {
    race.run(h, 0).date(anatest::kRaceDay).waku(h);
    ran(h, 1, QStringLiteral("05"), kMay26, h, 1600, 1).jyuni(1).sisuu(70);  // three different races
  }
  Taisen::drawTaisen();
  EXPECT_TRUE(taisenRaces.empty());
  EXPECT_EQ(grid.Cols(), 98);
  EXPECT_EQ(grid.Rows(), 6);
  EXPECT_EQ(rowTexts(grid, 3, 1, 8), QStringList({"1", "", "ウマ1", "", "", "0", "0", ""}));
  for (int c = 9; c < 98; ++c) {
    for (int r = 0; r < 6; ++r) EXPECT_TRUE(grid.TextMatrix(r, c).isEmpty()) << r << "," << c;
    EXPECT_EQ(grid.ColWidth(c), 550);
  }
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(HeadToHead, ARaceOfAnotherCenturyIsAnotherRace) {
  anatest::RaceBuilder race(4, 1);
  ran(1, 1, QStringLiteral("05"), QDate(1924, 5, 26), 11, 1600, 1);
  ran(2, 1, QStringLiteral("05"), QDate(1924, 5, 26), 11, 1600, 1);
  ran(3, 1, QStringLiteral("05"), kMay26, 11, 1600, 1);
  ran(4, 1, QStringLiteral("05"), kMay26, 11, 1600, 1);
  Taisen::drawTaisen();
  const std::vector<Taisen::Entry> expected = {{"05", kMay26, 11}, {"05", QDate(1924, 5, 26), 11}};
  EXPECT_EQ(taisenRaces, expected);
  EXPECT_EQ(grid.TextMatrix(3, 9), QString());
  EXPECT_EQ(grid.TextMatrix(5, 9), QStringLiteral("0"));
  EXPECT_EQ(grid.TextMatrix(3, 11), QStringLiteral("0"));
}

TEST_F(HeadToHead, FailuresShowTheirMessagesAndLeaveWhatStood) {
  buildSharedRaces();
  Taisen::drawTaisen();
  const QString before = rowTexts(grid, 3, 0, 18).join(QLatin1Char('|'));

  // A run slot the model does not have: the search fails, the table stays.
  maxRunCount = 4;
  Taisen::drawTaisen();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-Taisen-01")});
  EXPECT_EQ(rowTexts(grid, 3, 0, 18).join(QLatin1Char('|')), before);
  maxRunCount = 3;

  // Records only for runners 0 and 1: runner 2's row fails half written.
  taisenWinLose.redim(1, 0, 1);
  Taisen::drawTaisen();
  EXPECT_EQ(host->prompts().last(), QStringLiteral("Error-Taisen-02"));
  EXPECT_EQ(grid.TextMatrix(3, 8), QStringLiteral(""));
  EXPECT_EQ(grid.TextMatrix(4, 3), QStringLiteral("ウマ2"));
  EXPECT_TRUE(grid.TextMatrix(5, 3).isEmpty());
  EXPECT_TRUE(grid.Redraw());

  Taisen::surfaces().gridTaisen = nullptr;
  Taisen::drawTaisen();
  EXPECT_EQ(host->prompts().size(), 3);
  EXPECT_EQ(host->prompts().last(), QStringLiteral("Error-Taisen-02"));
}
