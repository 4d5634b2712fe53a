// A click on the label row of gridTekisei sorts its table by that column.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "UiFixtures.h"
#include "platform/Controls.h"
#include "platform/GridWidget.h"
#include "racemodel/ZA_public.h"

using namespace ZA_public;

namespace {

// Today 1600 m on turf; the runners' best times there, in order: 1:35:3,
// none, 1:34:5, 59:8 and 1:35:3 again, and their predicted indices.
void buildTimes() {
  anatest::RaceBuilder race(5, 1);
  const float times[] = {95.3f, 0, 94.5f, 59.8f, 95.3f};
  const float yosou[] = {60, 72, 0, 65, 58};
  for (int h = 1; h <= 5; ++h) {
    race.run(h, 0).date(uitest::kRaceDay).waku(h);
    yosouSisuu(h) = yosou[h - 1];
    if (times[h - 1] > 0) race.run(h, 1).daysAgo(30).at(QStringLiteral("05"), 1600, 1).time(times[h - 1]).sisuu(60);
  }
}

// Four runners' aptitudes: the total +5.2%, none, -3.1% and +100.0%.
void buildAptitudes() {
  anatest::RaceBuilder race(4, 1);
  const float sougou[] = {0.052f, 0, -0.031f, 1};
  for (int h = 1; h <= 4; ++h) {
    race.run(h, 0).date(uitest::kRaceDay).waku(h);
    tekiseiSougou(h) = sougou[h - 1];
  }
}

// Runner 1 won one of its three runs, runner 2 its only run, runner 3 one of
// two, runner 4 never ran.
void buildWins() {
  anatest::RaceBuilder race(4, 3);
  const int places[3][3] = {{1, 4, 5}, {1, 0, 0}, {2, 1, 0}};
  for (int h = 1; h <= 3; ++h)
    for (int r = 1; r <= 3; ++r)
      if (places[h - 1][r - 1] != 0)
        race.run(h, r).daysAgo(30 * r).at(QStringLiteral("05"), 1600, 1).sisuu(60).jyuni(places[h - 1][r - 1]);
}

class TableSorting : public uitest::WindowTest {
 protected:
  // A click of the mouse on a cell of the table, as the user makes it.
  void click(AA_main& w, int row, int col) {
    const controls::GridModel& g = table(w);
    const QPointF at(controls::toPixels(g.colLeft(col) + g.ColWidth(col) / 2),
                     controls::toPixels(g.rowTop(row) + g.RowHeight(row) / 2));
    int r = -1, c = -1;
    ASSERT_TRUE(w.gridTekisei->cellAt(at.toPoint(), r, c));
    ASSERT_EQ(std::make_pair(r, c), std::make_pair(row, col));
    QWidget* view = w.gridTekisei->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
  }
  // The runner numbers of the data rows, top to bottom.
  QStringList order(AA_main& w) {
    QStringList numbers;
    for (int r = 2; r < table(w).Rows(); ++r) numbers << table(w).TextMatrix(r, 1);
    return numbers;
  }
  QStringList column(AA_main& w, int col) {
    QStringList texts;
    for (int r = 1; r < table(w).Rows(); ++r) texts << table(w).TextMatrix(r, col);
    return texts;
  }
};

}  // namespace

TEST_F(TableSorting, ABestTimeLabelPutsTheFastestFirstAndTheRunnersWithoutATimeLast) {
  AA_main& w = raceInTab(buildTimes, QStringLiteral("持ち時計"));
  ASSERT_EQ(column(w, 9), QStringList({"1600m", "1:35:3", "", "1:34:5", "59:8", "1:35:3"}));
  click(w, 1, 9);
  EXPECT_EQ(order(w), QStringList({"4", "3", "1", "5", "2"}));
  EXPECT_EQ(column(w, 9), QStringList({"1600m", "59:8", "1:34:5", "1:35:3", "1:35:3", ""}));
  EXPECT_TRUE(table(w).Redraw());
  // Twice the same order: equal times keep theirs.
  click(w, 1, 9);
  EXPECT_EQ(order(w), QStringList({"4", "3", "1", "5", "2"}));
  // The predicted index sorts as it stands, largest first.
  click(w, 1, 4);
  EXPECT_EQ(order(w), QStringList({"2", "4", "1", "5", "3"}));
  EXPECT_EQ(column(w, 4), QStringList({"予想", "72", "65", "60", "58", ""}));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(TableSorting, OnlyTheLabelRowFromTheFirstColumnOfFiguresSorts) {
  AA_main& w = raceInTab(buildTimes, QStringLiteral("持ち時計"));
  const QStringList before = order(w);
  for (const auto& [row, col] : {std::pair{0, 9}, {3, 9}, {1, 3}, {1, 0}, {2, 4}}) {
    click(w, row, col);
    EXPECT_EQ(order(w), before) << row << "," << col;
  }
  EXPECT_EQ(column(w, 9), QStringList({"1600m", "1:35:3", "", "1:34:5", "59:8", "1:35:3"}));
  EXPECT_EQ(column(w, 3).first(), QString());
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(TableSorting, AptitudesSortByTheirPercentages) {
  AA_main& w = raceInTab(buildAptitudes, QStringLiteral("予想・適性"));
  ASSERT_EQ(column(w, 6), QStringList({"総合適性", "+5.2%", "", "-3.1%", "+100.0%"}));
  click(w, 1, 6);
  EXPECT_EQ(column(w, 6), QStringList({"総合適性", "+100.0%", "+5.2%", "-3.1%", ""}));
  EXPECT_EQ(order(w), QStringList({"4", "1", "3", "2"}));
  // The red of a negative aptitude moves with it.
  EXPECT_EQ(table(w).cell(4, 6).fore, QColor(255, 0, 0));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(TableSorting, TheAptitudeAnalysisSortsItsRatesAndCounts) {
  AA_main& w = raceInTab(buildWins, QStringLiteral("適性分析"));
  ASSERT_EQ(column(w, 12), QStringList({"勝率", "33.3%", "100.0%", "50.0%", ""}));
  click(w, 1, 12);
  EXPECT_EQ(order(w), QStringList({"2", "3", "1", "4"}));
  click(w, 1, 8);
  EXPECT_EQ(column(w, 8), QStringList({"対象", "3", "2", "1", ""}));
  w.selectTab(QStringLiteral("適性分析（馬別）"));
  click(w, 1, 14);
  EXPECT_EQ(table(w).TextMatrix(1, 14), QStringLiteral("対象"));
  EXPECT_EQ(table(w).TextMatrix(2, 14), QStringLiteral("3"));  // 全場 first: it has every run
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(TableSorting, ATimeThatCannotBeReadStillSortsAndConvertsBack) {
  AA_main& w = raceInTab(buildTimes, QStringLiteral("持ち時計"));
  controls::GridModel& grid = w.gridTekisei->model();
  grid.setTextMatrix(6, 9, QStringLiteral("+"));  // no time of either form
  click(w, 1, 9);
  // The conversion ends at the cell it cannot read, the sort goes on, and
  // the conversion back ends there again.
  EXPECT_EQ(host->prompts(), QStringList({"Error-frmMain-18-1", "Error-frmMain-18-2"}));
  EXPECT_EQ(column(w, 9), QStringList({"1600m", "59:8", "1:34:5", "1:35:3", "", "+"}));
  EXPECT_TRUE(grid.Redraw());

  // A column the table does not have: the sort itself fails.
  w.selectTab(QStringLiteral("予想・適性"));
  grid.Row = 1;
  grid.Col = 13;
  w.gridTekisei_Click();
  EXPECT_EQ(host->prompts().last(), QStringLiteral("Error-frmMain-18"));
}
