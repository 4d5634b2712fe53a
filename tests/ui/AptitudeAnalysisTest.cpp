// The aptitude analysis of all runners: its figures, its table in
// gridTekisei and its bar graph in picTekisei.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "UiFixtures.h"
#include "platform/GridWidget.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AnaMain.h"
#include "ui/Paint.h"
#include "ui/Picture.h"
#include "ui/PictureWidget.h"

using namespace ZA_public;
using ui::DrawItem;
using Kind = ui::DrawItem::Kind;

namespace {

// One run of the small races: on turf at 東京 over 1600 m, `days` back.
void run(int h, int r, int days, float sisuu, float agari, int jyuni) {
  anatest::Run(h, r).daysAgo(days).at(QStringLiteral("05"), 1600, 1).sisuu(sisuu).agari(agari).jyuni(jyuni);
}

// Runners 1 to 3 in bracket 1, runner 4 in bracket 2. Runner 1 counts three
// runs (a win, a second, a fifth), runner 2 none, runner 3 two without a
// last-3F index, runner 4 one with a negative last-3F index and one with none.
void buildFigureRace() {
  anatest::RaceBuilder race(4, 5);
  for (int h = 1; h <= 4; ++h) race.run(h, 0).date(uitest::kRaceDay).waku(h < 4 ? 1 : 2);
  umaSirusi(1) = QStringLiteral("◎");
  yosouSisuu(1) = 82.4f;
  kisoSisuu(1) = 0;
  run(1, 1, 30, 70, 40, 1);
  run(1, 2, 60, 80, 0, 2);
  run(1, 3, 90, 60, 50, 5);
  run(1, 4, 120, 0, 45, 1);   // no index: never counted
  run(1, 5, 600, 99, 60, 1);  // older than the period
  run(2, 1, 700, 75, 40, 1);
  run(3, 1, 30, 55, 0, 3);
  run(3, 2, 60, 65, 0, 0);
  run(4, 1, 30, 50, -5, 4);
  run(4, 2, 60, 40, 0, 2);
}

// Runner 1 a mean of 20 and a highest 30, runner 2 nothing, runner 3 25 and
// 28: the scale's top is 30 × 1.15 = 34.5, an even 34.
void buildGraphRace() {
  anatest::RaceBuilder race(3, 2);
  umaBamei(1) = QStringLiteral("アオノキセキ");
  run(1, 1, 30, 10, 0, 0);
  run(1, 2, 60, 30, 0, 0);
  run(3, 1, 30, 22, 0, 0);
  run(3, 2, 60, 28, 0, 0);
}

using uitest::rowTexts;

QString colorName(const QColor& c) { return c.isValid() ? c.name() : QStringLiteral("none"); }

QString describe(const DrawItem& i) {
  auto n = [](double v) { return QString::number(v, 'f', 1); };
  switch (i.kind) {
    case Kind::Text: return QStringLiteral("Text %1 %2 %3 %4").arg(i.text, n(i.x1), n(i.y1)).arg(i.fontSize);
    case Kind::Line:
      return QStringLiteral("Line %1 %2 %3 %4 %5 w%6")
          .arg(n(i.x1), n(i.y1), n(i.x2), n(i.y2), i.color.name())
          .arg(i.width);
    case Kind::Box:
      return QStringLiteral("Box %1 %2 %3 %4 %5 %6 w%7")
          .arg(n(i.x1), n(i.y1), n(i.x2), n(i.y2), i.color.name(), colorName(i.fill))
          .arg(i.width);
    case Kind::Circle: break;
  }
  return QStringLiteral("Circle");
}

QStringList describeAll(const ui::Picture& picture) {
  QStringList all;
  for (const DrawItem& i : picture.items()) all << describe(i);
  return all;
}

class AptitudeAnalysis : public uitest::WindowTest {
 protected:
  // The window with a race built by `build`, the tab "適性分析" chosen.
  AA_main& analysed(void (*build)()) { return raceInTab(build, QStringLiteral("適性分析")); }
};

}  // namespace

TEST_F(AptitudeAnalysis, FiguresOfTheCountedRuns) {
  AA_main& w = analysed(buildFigureRace);
  const controls::GridModel& grid = table(w);
  const QStringList expected[] = {
      {"82", "", "70", "80", "3", "45", "50", "2", "33.3%", "66.7%", "3"},
      {"", "", "", "", "", "", "", "", "", "", ""},
      {"", "", "60", "65", "2", "", "", "", "0.0%", "50.0%", "2"},
      // The highest last-3F index takes the run without one: 0, shown empty.
      {"", "", "45", "50", "2", "-5", "", "1", "0.0%", "50.0%", "2"},
  };
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(rowTexts(grid, i + 1, 4, 14), expected[i - 1]) << "runner " << i;
  // The selected horse is the one it was.
  EXPECT_EQ(umaIdx, 1);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(AptitudeAnalysis, TheConditionsOfTheSelectorsChooseTheRuns) {
  AA_main& w = analysed(buildFigureRace);
  // All periods: runner 1's old win counts too, runner 2's only run as well.
  w.cmbAna[0]->setCurrentIndex(0);
  emit w.cmbAna[0]->activated(0);
  EXPECT_EQ(rowTexts(table(w), 2, 6, 14), QStringList({"77", "99", "4", "50", "60", "3", "50.0%", "75.0%", "4"}));
  EXPECT_EQ(rowTexts(table(w), 3, 6, 8), QStringList({"75", "75", "1"}));
  // Dirt only: no run of the race is on dirt.
  w.cmbAna[2]->setCurrentIndex(2);
  emit w.cmbAna[2]->activated(2);
  EXPECT_EQ(rowTexts(table(w), 2, 6, 14), QStringList(9, QString()));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(AptitudeAnalysis, ATypedDistanceThatCannotBeReadIsReportedOnceAndCountsNothing) {
  AA_main& w = analysed(buildFigureRace);
  w.cmbAna[3]->setEditText(QStringLiteral("abcm"));
  w.cmdAnaStart_Click();
  EXPECT_EQ(host->prompts(), QStringList{"Error-anaFunction-04"});
  EXPECT_EQ(table(w).Rows(), 6);
  EXPECT_EQ(table(w).TextMatrix(2, 3), QStringLiteral("ウマ1"));
  EXPECT_EQ(rowTexts(table(w), 2, 6, 14), QStringList(9, QString()));
  // The next analysis reports it again, once.
  w.cmdAnaStart_Click();
  EXPECT_EQ(host->prompts().size(), 2);
}

TEST_F(AptitudeAnalysis, TheTableLayout) {
  AA_main& w = analysed(buildFigureRace);
  const controls::GridModel& grid = table(w);
  EXPECT_EQ(grid.Cols(), 15);
  EXPECT_EQ(grid.Rows(), 6);
  EXPECT_EQ(grid.FixedRows, 1);
  EXPECT_EQ(grid.FixedCols, 4);
  EXPECT_TRUE(grid.MergeRow(0));
  EXPECT_FALSE(grid.MergeRow(2));
  EXPECT_EQ(grid.FontName, QStringLiteral("ＭＳゴシック"));
  EXPECT_EQ(grid.FontSize, 9);
  EXPECT_EQ(grid.ForeColor, QColor(1, 1, 1));
  QList<float> widths;
  for (int c = 0; c < 15; ++c) widths << grid.ColWidth(c);
  EXPECT_EQ(widths, (QList<float>{200, 250, 290, 1700, 550, 550, 550, 550, 550, 550, 550, 550, 550, 550, 550}));
  EXPECT_EQ(rowTexts(grid, 0, 3, 14),
            QStringList({"馬名", "基本指数", "基本指数", "指数分析", "指数分析", "指数分析", "上がり指数分析",
                         "上がり指数分析", "上がり指数分析", "勝率・連対率", "勝率・連対率", "勝率・連対率"}));
  EXPECT_EQ(grid.mergedRange(0, 10), (controls::CellRange{0, 9, 0, 11}));
  EXPECT_EQ(rowTexts(grid, 1, 4, 14),
            QStringList({"予想", "基礎", "平均", "最高", "対象", "平均", "最高", "対象", "勝率", "連対率", "対象"}));
  for (int c = 3; c <= 14; ++c) {
    const controls::GridCell& heading = grid.cell(1, c);
    EXPECT_EQ(heading.alignment, controls::flexAlignCenterCenter) << c;
    EXPECT_TRUE(heading.underline) << c;
    EXPECT_EQ(heading.fore, QColor(0, 0, 255)) << c;
    EXPECT_EQ(heading.back, grid.BackColorFixed) << c;
  }
  EXPECT_FALSE(grid.cell(1, 2).underline);

  // The runner block: the bracket number at each bracket's first runner.
  EXPECT_EQ(rowTexts(grid, 2, 0, 3), QStringList({"1", "1", "◎", "ウマ1"}));
  EXPECT_EQ(rowTexts(grid, 3, 0, 0), QStringList{""});
  EXPECT_EQ(rowTexts(grid, 4, 0, 0), QStringList{""});
  EXPECT_EQ(rowTexts(grid, 5, 0, 1), QStringList({"2", "4"}));
  EXPECT_EQ(grid.cell(5, 0).fore, QColor(255, 255, 255));
  EXPECT_EQ(grid.cell(5, 0).back, QColor(1, 1, 1));
  EXPECT_EQ(grid.cell(3, 0).back, QColor(255, 255, 255));
  EXPECT_TRUE(grid.cell(2, 2).bold);
  EXPECT_TRUE(grid.cell(2, 3).bold);
  EXPECT_EQ(grid.cell(2, 1).back, QColor(255, 255, 255));

  // Fitted: as high as its rows and one more, as wide as its columns and 200.
  const AA_mainLayout::Place& place = w.places().gridTekisei;
  EXPECT_EQ(place.height, (300 + 5) * 7);
  EXPECT_EQ(place.width, 200 + 250 + 290 + 1700 + 11 * 550 + 200);
  EXPECT_EQ(w.gridTekisei->height(), ui::toPixels(place.height));
}

TEST_F(AptitudeAnalysis, ATallTableEnds50TwipsAboveTheTabsBottom) {
  AA_main& w = programWindow();
  anatest::RaceBuilder race(18, 1);
  uitest::finishLoad();
  w.setFormHeight(6000);
  w.selectTab(QStringLiteral("適性分析"));
  const AA_mainLayout::Places& p = w.places();
  ASSERT_LT(p.tabMain.top + p.tabMain.height - 50 - p.gridTekisei.top, (300 + 5) * 21);
  EXPECT_EQ(p.gridTekisei.top + p.gridTekisei.height, p.tabMain.top + p.tabMain.height - 50);
  EXPECT_EQ(table(w).Rows(), 20);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(AptitudeAnalysis, TheBarGraphAtItsCoordinates) {
  AA_main& w = programWindow();
  buildGraphRace();
  uitest::finishLoad();
  // A picture of 3600 × 3500 twips: slots of 1100, the baseline at 3000.
  w.places().picTekisei.setWidth(3600);
  w.places().picTekisei.setHeight(3500);
  w.selectTab(QStringLiteral("適性分析"));
  ASSERT_EQ(w.picTekisei->model().ScaleWidth(), 3600);

  auto y = [](double v) { return 3000 - 3000 * v / 34; };
  auto n = [](double v) { return QString::number(v, 'f', 1); };
  const double a[] = {20, 0, 25}, m[] = {30, 0, 28};
  const char* names[] = {"アオノキセ", "ウマ2", "ウマ3"};
  QStringList expected;
  for (int k = 0; k < 3; ++k) {
    const double x0 = 300 + 1100 * k, x1 = x0 + 1100;
    expected << QStringLiteral("Box %1 0.0 %2 3000.0 #0000ff none w1").arg(n(x0), n(x1))
             << QStringLiteral("Text %1番 %2 3020.0 8").arg(k + 1).arg(n(x0 + 275))
             << QStringLiteral("Text %1 %2 3150.0 7").arg(QString::fromUtf8(names[k]), n(x0))
             << QStringLiteral("Box %1 %2 %3 3000.0 #0000ff #0000ff w1").arg(n(x0 + 50), n(y(a[k])), n(x0 + 500))
             << QStringLiteral("Box %1 %2 %3 3000.0 #ffc080 #ffc080 w1").arg(n(x0 + 600), n(y(m[k])), n(x1 - 50));
  }
  // The means of the runners with a mean: 22.5 and 29.
  expected << QStringLiteral("Line 300.0 %1 3600.0 %1 #8080ff w2").arg(n(y(22.5)))
           << QStringLiteral("Text 23 100.0 %1 8").arg(n(y(22.5) - 70))
           << QStringLiteral("Line 300.0 %1 3600.0 %1 #ffe0c0 w2").arg(n(y(29)))
           << QStringLiteral("Text 29 100.0 %1 8").arg(n(y(29) - 70));
  for (int k = 0; k < 3; ++k) {
    const double x0 = 300 + 1100 * k;
    expected << QStringLiteral("Text %1 %2 %3 8").arg(a[k]).arg(n(x0 + 110), n(y(a[k]) - 150))
             << QStringLiteral("Text Max %1 %2 8").arg(n(x0 + 615), n(y(m[k]) - 300))
             << QStringLiteral("Text %1 %2 %3 8").arg(m[k]).arg(n(x0 + 660), n(y(m[k]) - 150));
  }
  EXPECT_EQ(describeAll(w.picTekisei->model()), expected);

  // The switch button shows it, and it renders.
  w.cmdHyouzi->click();
  ASSERT_TRUE(w.picTekisei->isVisible());
  const QImage image = w.picTekisei->render();
  int marked = 0;
  for (int py = 0; py < image.height(); ++py)
    for (int px = 0; px < image.width(); ++px) marked += image.pixelColor(px, py) != QColor(Qt::white);
  EXPECT_GT(marked, image.width() * image.height() / 20);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(AptitudeAnalysis, WithoutACountedRunThePictureStaysCleared) {
  AA_main& w = analysed(buildFigureRace);
  ASSERT_FALSE(w.picTekisei->model().items().empty());
  w.cmbAna[2]->setCurrentIndex(2);  // dirt: nothing counts
  emit w.cmbAna[2]->activated(2);
  EXPECT_TRUE(w.picTekisei->model().items().empty());
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(AptitudeAnalysis, NamesUnderTheBarsAreCutTo4CharactersAbove16Runners) {
  AA_main& w = programWindow();
  for (int runners : {16, 17}) {
    anatest::RaceBuilder race(runners, 1);
    for (int h = 1; h <= runners; ++h) {
      umaBamei(h) = QStringLiteral("アオノキセキ%1").arg(h);
      run(h, 1, 30, 50, 0, 0);
    }
    uitest::finishLoad();
    w.selectTab(QStringLiteral("適性分析"));
    QStringList names;
    for (const DrawItem& i : w.picTekisei->model().items())
      if (i.kind == Kind::Text && i.fontSize == 7) names << i.text;
    EXPECT_EQ(names.size(), runners);
    EXPECT_EQ(names.value(0), runners > 16 ? QStringLiteral("アオノキ") : QStringLiteral("アオノキセ"));
  }
}

TEST_F(AptitudeAnalysis, EachProcedureReportsItsOwnFailure) {
  AA_main& w = analysed(buildFigureRace);
  controls::GridModel& grid = w.gridTekisei->model();

  // The statistics: the table and the graph stay as they were.
  const size_t drawn = w.picTekisei->model().items().size();
  grid.setTextMatrix(2, 6, QStringLiteral("kept"));
  maxRunCount = 9;  // beyond the runs the model holds
  AnaMain::anaSisuuTekisei();
  EXPECT_EQ(host->prompts(), QStringList{"Error-anaMain-01"});
  EXPECT_EQ(grid.TextMatrix(2, 6), QStringLiteral("kept"));
  EXPECT_EQ(w.picTekisei->model().items().size(), drawn);
  maxRunCount = 5;

  // The table: a tab too small for it; the graph is drawn all the same.
  host->shown.clear();
  w.picTekisei->model().Cls();
  w.places().tabMain.height = 0;
  AnaMain::anaSisuuTekisei();
  EXPECT_EQ(host->prompts(), QStringList{"Error-anaMain-03"});
  EXPECT_EQ(grid.TextMatrix(5, 3), QStringLiteral("ウマ4"));
  EXPECT_FALSE(w.picTekisei->model().items().empty());

  // The graph: a table text that is no number.
  host->shown.clear();
  grid.setTextMatrix(3, 7, QStringLiteral("abc"));
  AnaMain::drawAnaGraph();
  EXPECT_EQ(host->prompts(), QStringList{"Error-anaMain-04"});

  // In maker mode nothing is trapped.
  host->shown.clear();
  kanriMode = true;
  EXPECT_THROW(AnaMain::drawAnaGraph(), VbError);
  maxRunCount = 9;
  EXPECT_THROW(AnaMain::anaSisuuTekisei(), VbError);
  kanriMode = false;
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(AptitudeAnalysis, TheConditionSelectorsTurnWhite) {
  AA_main& w = programWindow();
  buildFigureRace();
  uitest::finishLoad();
  QPalette red = w.cmbAna[3]->palette();
  red.setColor(QPalette::Base, Qt::red);
  w.cmbAna[3]->setPalette(red);
  w.selectTab(QStringLiteral("適性分析"));
  EXPECT_EQ(w.cmbAna[3]->palette().color(QPalette::Base), QColor(Qt::white));
}
