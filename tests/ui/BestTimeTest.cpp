// The best-time table in gridTekisei: the best times of seven distances
// around today's, from the runs that meet the selectors' conditions.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "UiFixtures.h"
#include "platform/GridWidget.h"
#include "racemodel/ZA_public.h"
#include "ui/AnaMain.h"
#include "ui/AnaTime.h"

using namespace ZA_public;
using uitest::rowTexts;

namespace {

// A run on turf at 東京 in good going from bracket 1, `days` back.
anatest::Run run(int h, int r, int days, int metres, float time, float sisuu) {
  anatest::Run run(h, r);
  run.daysAgo(days).at(QStringLiteral("05"), metres, 1).baba(1).waku(1).time(time).sisuu(sisuu);
  return run;
}

// Today 1600 m on turf. Runner 1 has times at 1300, 1600 and 1900 m that
// count, and 1600 m runs that do not; runner 2 one of 58.2 s; runner 3 no
// run at all.
void buildTimes() {
  anatest::RaceBuilder race(3, 8);
  for (int h = 1; h <= 3; ++h) race.run(h, 0).date(uitest::kRaceDay).waku(h);
  umaSirusi(1) = QStringLiteral("◎");
  yosouSisuu(1) = 62.4f;
  kisoSisuu(1) = 60;
  run(1, 1, 30, 1600, 95.3f, 70);
  run(1, 2, 60, 1600, 94.8f, 0);  // no index
  run(1, 3, 90, 1600, 0, 60);     // no time
  run(1, 4, 120, 1650, 90, 60);   // no column's distance
  run(1, 5, 150, 1300, 78, 55);
  run(1, 6, 180, 1900, 115.2f, 65);
  run(1, 7, 210, 1600, 94, 65).siba(0);  // on dirt: today is turf
  run(1, 8, 240, 1900, 116, 66);
  run(2, 1, 30, 1300, 58.2f, 50);
}

// Six runners, each with a slower run that meets every condition and a
// faster one; runner k's faster run fails condition k - 1 (runner 1's none).
void buildConditions() {
  anatest::RaceBuilder race(6, 2);
  for (int h = 1; h <= 6; ++h) {
    race.run(h, 0).date(uitest::kRaceDay).waku(1);
    run(h, 1, 30, 1600, 96, 60);
    run(h, 2, 60, 1600, 94, 70);
  }
  anatest::Run(2, 2).daysAgo(200);               // period
  anatest::Run(3, 2).siba(0);                    // surface
  anatest::Run(4, 2).baba(3);                    // going
  anatest::Run(5, 2).waku(8);                    // draw
  anatest::Run(6, 2).jyo(QStringLiteral("06"));  // course
}

class BestTime : public uitest::WindowTest {
 protected:
  AA_main& shown(void (*build)()) { return raceInTab(build, QStringLiteral("持ち時計")); }
};

}  // namespace

TEST_F(BestTime, TheBestTimesOfTheSevenDistances) {
  AA_main& w = shown(buildTimes);
  const controls::GridModel& grid = table(w);
  EXPECT_EQ(rowTexts(grid, 2, 0, 12),
            QStringList({"1", "1", "◎", "ウマ1", "62", "60", "1:18:0", "", "", "1:35:3", "", "", "1:55:2"}));
  EXPECT_EQ(rowTexts(grid, 3, 3, 12), QStringList({"ウマ2", "", "", "58:2", "", "", "", "", "", ""}));
  EXPECT_EQ(rowTexts(grid, 4, 3, 12), QStringList({"ウマ3", "", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(AnaTime::mochiTimeVal(1, 3), 95.3f);
  EXPECT_EQ(AnaTime::mochiTimeVal(3, 3), AnaTime::kNoTime);
  EXPECT_EQ(umaIdx, 1);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(BestTime, TheTableLayout) {
  AA_main& w = shown(buildTimes);
  const controls::GridModel& grid = table(w);
  EXPECT_EQ(grid.Cols(), 13);
  EXPECT_EQ(grid.Rows(), 5);
  EXPECT_EQ(grid.FixedRows, 1);
  EXPECT_EQ(grid.FixedCols, 4);
  EXPECT_EQ(rowTexts(grid, 0, 3, 12), QStringList({"馬名", "基本指数", "基本指数", "持時計", "持時計", "持時計",
                                                   "持時計", "持時計", "持時計", "持時計"}));
  EXPECT_EQ(grid.mergedRange(0, 8), (controls::CellRange{0, 6, 0, 12}));
  EXPECT_EQ(grid.mergedRange(0, 4), (controls::CellRange{0, 4, 0, 5}));
  EXPECT_EQ(rowTexts(grid, 1, 4, 12),
            QStringList({"予想", "基礎", "1300m", "1400m", "1500m", "1600m", "1700m", "1800m", "1900m"}));
  for (int c = 3; c <= 12; ++c) EXPECT_TRUE(grid.cell(1, c).underline) << c;
  QList<float> widths;
  for (int c = 0; c < 13; ++c) widths << grid.ColWidth(c);
  EXPECT_EQ(widths, (QList<float>{200, 250, 290, 1700, 850, 850, 850, 850, 850, 850, 850, 850, 850}));
  EXPECT_EQ(w.places().gridTekisei.width, 10290);
  EXPECT_EQ(w.places().gridTekisei.height, 305 * 6);
  EXPECT_EQ(grid.cell(3, 0).fore, QColor(255, 255, 255));  // bracket 2
}

TEST_F(BestTime, EveryConditionOfTheSelectorsButTheDistanceChoosesTheRuns) {
  AA_main& w = shown(buildConditions);
  const QString conditions[6] = {"6ヶ月以内", "東京", "芝", "1000m", "良", "内枠"};
  for (int k = 0; k < 6; ++k) w.cmbAna[size_t(k)]->setEditText(conditions[k]);
  w.cmdAnaStart_Click();
  QStringList best;
  for (int h = 1; h <= 6; ++h) best << table(w).TextMatrix(h + 1, 9);
  EXPECT_EQ(best, QStringList({"1:34:0", "1:36:0", "1:36:0", "1:36:0", "1:36:0", "1:36:0"}));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(BestTime, TheSelectorsOfTheView) {
  struct Case {
    int surface;
    const char* shown;
  } const cases[] = {{0, "D"}, {1, "芝"}, {2, "芝+D"}};
  AA_main& w = programWindow();
  for (const Case& c : cases) {
    anatest::RaceBuilder race(2, 1, QStringLiteral("05"), 1600, c.surface);
    uitest::finishLoad();
    w.selectTab(QStringLiteral("持ち時計"));
    EXPECT_EQ(w.cmbAna[2]->currentText(), QString::fromUtf8(c.shown)) << c.surface;
    EXPECT_FALSE(w.cmbAna[3]->isVisible());
    EXPECT_FALSE(w.txtAnaLabel[3]->isVisible());
    for (size_t i : {0, 1, 2, 4, 5}) EXPECT_TRUE(w.cmbAna[i]->isVisible()) << i;
    EXPECT_FALSE(w.cmdAnaStart->isVisible());
    EXPECT_TRUE(w.gridTekisei->isVisible());
  }
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(BestTime, EachStepReportsItsOwnFailure) {
  AA_main& w = shown(buildTimes);
  AnaMain::Surfaces& s = AnaMain::surfaces();

  // A run slot beyond the model: every distance fails on its own; runner 1's
  // times found before the failure stay, the table is written.
  maxRunCount = 9;
  w.cmdAnaStart_Click();
  EXPECT_EQ(host->prompts(), QStringList(7, QStringLiteral("Error-anaTime-02")));
  EXPECT_EQ(table(w).TextMatrix(2, 9), QStringLiteral("1:35:3"));
  EXPECT_EQ(table(w).TextMatrix(3, 6), QString());
  maxRunCount = 8;

  QWidget* caption = s.txtAnaLabel[3];
  s.txtAnaLabel[3] = nullptr;
  w.selectTab(QStringLiteral("持ち時計"));
  EXPECT_EQ(host->prompts().last(), QStringLiteral("Error-anaTime-04"));
  EXPECT_EQ(host->prompts().size(), 8);
  EXPECT_EQ(table(w).TextMatrix(2, 9), QStringLiteral("1:35:3"));  // the view is built all the same
  s.txtAnaLabel[3] = caption;

  controls::GridModel* grid = s.gridTekisei;
  s.gridTekisei = nullptr;
  w.cmdAnaStart_Click();
  EXPECT_EQ(host->prompts().last(), QStringLiteral("Error-anaTime-03"));
  EXPECT_EQ(host->prompts().size(), 9);
  s.gridTekisei = grid;

  // A selector gone: every distance fails, then the colouring of the
  // selectors, which the view does itself.
  QComboBox* going = s.cmbAna[4];
  s.cmbAna[4] = nullptr;
  w.cmdAnaStart_Click();
  EXPECT_EQ(host->prompts().mid(9), QStringList(7, QStringLiteral("Error-anaTime-02")) << "Error-anaTime-01");
  s.cmbAna[4] = going;
}
