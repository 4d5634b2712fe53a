// The graph view's controls in the window: the emphasis selectors, the
// comparison graph from the toolbar and the run detail a click on the graph
// opens, with the program's own routines.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QScrollBar>

#include "UiFixtures.h"
#include "platform/GridWidget.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AD_drawGraph.h"
#include "ui/Paint.h"
#include "ui/PictureWidget.h"

using namespace ZA_public;
using ui::DrawItem;
using Kind = ui::DrawItem::Kind;

namespace {

// The window frame the tests give the window: its left border and what lies
// above its controls.
constexpr float kFrameLeft = 60;
constexpr float kFrameTop = 900;

class GraphWindow : public uitest::WindowTest {
 protected:
  // The program's window with the small race loaded and the graph shown.
  AA_main& graphWindow() {
    AA_main& w = programWindow();
    uitest::buildRace();
    for (QString& option : AE_iniPara::iniGraph) option = QStringLiteral("true");
    uitest::finishLoad();
    w.outerFrame = [] { return QPointF(kFrameLeft, kFrameTop); };
    w.selectTab(QStringLiteral("グラフ表示"));
    return w;
  }

  // Chooses an item as the user does: it becomes the text, then the box
  // reports it.
  static void pick(QComboBox* box, const QString& item) {
    const int index = box->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  // The radii of the speed-index markers, newest run first.
  static std::vector<float> speedRadii(const AA_main& w) {
    std::vector<float> radii;
    for (const DrawItem& c : w.Picture1->model().items())
      if (c.kind == Kind::Circle && c.width == 3 && (c.color == QColor(0, 0, 255) || c.color == QColor(0, 128, 0)))
        radii.push_back(c.r);
    return radii;
  }

  // A click on Picture1 whose distance from the window's outer left edge
  // is xr, at y twips within the picture.
  static void clickAt(AA_main& w, float xr, float y = 100) { emit w.Picture1->clicked(xr - kFrameLeft, y); }

  static QString detail(AA_main& w, int row, int col) { return w.gridDetail->model().TextMatrix(row, col); }
  // The date of the run shown, "mmdd".
  static QString runDate(AA_main& w) { return detail(w, 0, 1).section(QLatin1Char(' '), 1, 1); }
};

}  // namespace

TEST_F(GraphWindow, ChoosingAKindFillsItsValuesAndAValueRedrawsWithTheEmphasis) {
  AA_main& w = graphWindow();
  QComboBox* kind = w.cmbGraphStress[0];
  QComboBox* value = w.cmbGraphStress[1];
  raceKyori = 1000;
  const struct {
    const char16_t* kind;
    QStringList values;
  } lists[] = {
      {u"場条件", {"東京", "右回り", "左回り", "大回り", "小回り", "右大回り", "右小回り", "左大回り", "左小回り"}},
      {u"芝orD", {"芝", "D"}},
      {u"距離条件", {"1000m", "900m～1100m", "800m～1200m", "～800m", "1200m～"}},
      {u"馬場条件", {"良", "稍重", "重", "不良"}},
      {u"枠条件", {"内枠", "中枠", "外枠"}},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(QString::fromUtf16(l.kind).toStdString());
    // Choosing a kind draws nothing; the value box keeps its text.
    w.Picture1->model().Cls();
    pick(kind, QString::fromUtf16(l.kind));
    EXPECT_EQ(uitest::itemsOf(value), l.values);
    EXPECT_EQ(value->currentText(), QStringLiteral("↑上記の項目選択後、強調する条件指定"));
    EXPECT_TRUE(w.Picture1->model().items().empty());
  }

  // Horse 1 ran on 重 in runs 1 and 5.
  pick(kind, QStringLiteral("馬場条件"));
  pick(value, QStringLiteral("重"));
  EXPECT_EQ(speedRadii(w), (std::vector<float>{108, 72, 72, 72, 108, 72, 72, 72}));
  // Another kind keeps the value chosen in the box, among its own values.
  pick(kind, QStringLiteral("枠条件"));
  EXPECT_EQ(uitest::itemsOf(value), QStringList({"内枠", "中枠", "外枠"}));
  EXPECT_EQ(value->currentText(), QStringLiteral("重"));

  // Undoing the emphasis redraws at once, with no values to choose.
  w.Picture1->model().Cls();
  pick(kind, QStringLiteral("強調表示解除"));
  EXPECT_EQ(value->count(), 0);
  EXPECT_EQ(speedRadii(w), std::vector<float>(8, 72));
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
}

TEST_F(GraphWindow, ACourseTheCodeTableDoesNotKnowGivesAnEmptyFirstCourseValue) {
  AA_main& w = graphWindow();
  raceJyo = QStringLiteral("99");
  pick(w.cmbGraphStress[0], QStringLiteral("場条件"));
  const QStringList values = uitest::itemsOf(w.cmbGraphStress[1]);
  ASSERT_EQ(values.size(), 9);
  EXPECT_EQ(values.front(), QString());
  EXPECT_EQ(values.back(), QStringLiteral("左小回り"));
}

TEST_F(GraphWindow, ADistanceKindOverACourseValueIsReportedOncePerDrawing) {
  AA_main& w = graphWindow();
  pick(w.cmbGraphStress[0], QStringLiteral("場条件"));
  pick(w.cmbGraphStress[1], QStringLiteral("東京"));
  ASSERT_TRUE(host->shown.empty());
  w.Picture1->model().Cls();
  pick(w.cmbGraphStress[0], QStringLiteral("距離条件"));
  EXPECT_TRUE(w.Picture1->model().items().empty());
  EXPECT_EQ(w.cmbGraphStress[1]->currentText(), QStringLiteral("東京"));
  w.tbMenuMove_ButtonClick(QStringLiteral("Next"));
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-anaFunction-04")});
  EXPECT_EQ(speedRadii(w), std::vector<float>(8, 72));
}

TEST_F(GraphWindow, TheComparisonGraphFromTheToolbarStepsWithTheHorsesAndFollowsTheWindowsSize) {
  AA_main& w = graphWindow();
  w.HScroll1->setValue(-2);  // the speed-index graph shifted back, then the chart
  QAction* button = w.buttonByKey(QStringLiteral("Hikaku"));
  ASSERT_TRUE(button->isEnabled());
  button->trigger();
  EXPECT_EQ(graphKind, QStringLiteral("hikaku"));
  const auto radii = [&] {
    std::map<float, int> counts;
    for (const DrawItem& d : w.Picture1->model().items())
      if (d.kind == Kind::Circle) ++counts[d.r];
    return counts;
  };
  // Four horses of eight runs: the selected horse large.
  EXPECT_EQ(radii(), (std::map<float, int>{{27.0f, 24}, {67.5f, 8}}));
  const DrawItem* thick = nullptr;
  for (const DrawItem& d : w.Picture1->model().items())
    if (d.kind == Kind::Circle && d.r == 67.5f) thick = &d;
  ASSERT_NE(thick, nullptr);
  EXPECT_EQ(thick->color, QColor(128, 128, 128));  // horse 1, bracket 1

  // The next horse thick, the chart kept although the scroll bar went back.
  w.buttonByKey(QStringLiteral("Next"))->trigger();
  EXPECT_EQ(umaIdx, 2);
  EXPECT_EQ(graphKind, QStringLiteral("hikaku"));
  EXPECT_EQ(w.HScroll1->value(), 0);
  for (const DrawItem& d : w.Picture1->model().items())
    if (d.kind == Kind::Circle && d.r == 67.5f) {
      EXPECT_EQ(d.color, AD_drawGraph::systemWindowTextColor());
    }

  // No run detail opens on the comparison graph.
  clickAt(w, float(zenGraphX(2, 1)));
  EXPECT_FALSE(w.gridDetail->isVisible());

  // A taller window draws the chart anew at the picture's new height.
  w.resize(w.size() + QSize(0, 100));
  QApplication::processEvents();
  const float height = w.Picture1->model().ScaleHeight();
  const auto frame = std::find_if(w.Picture1->model().items().begin(), w.Picture1->model().items().end(),
                                  [](const DrawItem& d) { return d.kind == Kind::Box; });
  ASSERT_NE(frame, w.Picture1->model().items().end());
  EXPECT_FLOAT_EQ(frame->y2, height - 200);
  EXPECT_EQ(graphKind, QStringLiteral("hikaku"));
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
}

TEST_F(GraphWindow, AClickOnAPointShowsItsRunBesideTheClick) {
  AA_main& w = graphWindow();
  // Run 2: an index shown with three digits, above the reference line, no
  // last-3-furlong figures, no corners. Run 4: a negative index and all figures.
  zenSisuu(1, 2) = 99.6f;
  zenAgariSisuu(1, 2) = 0;
  zenHaronL3(1, 2) = 0;
  for (int c = 1; c <= 4; ++c) zenCorner(1, 2, c) = 0;
  zenJyo(1, 2) = QStringLiteral("05");
  zenBaba(1, 2) = 3;
  zenSibaDirt(1, 2) = 1;
  zenKyori(1, 2) = 2400;
  zenRaceName(1, 2) = QStringLiteral("ジャパンカップ");
  zenJyuni(1, 2) = 3;
  zenTosu(1, 2) = 18;
  zenNinki(1, 2) = 5;
  zenKisyu(1, 2) = QStringLiteral("騎手名前長い");
  zenFutan(1, 2) = 55.5f;
  zenUmaban(1, 2) = 7;
  zenBaTaijyu(1, 2) = 480;
  zenTime(1, 2) = 144.2f;
  zenTimeDiff(1, 2) = 0.3f;
  zenSisuu(1, 4) = -5;
  zenAgariSisuu(1, 4) = 105;
  zenHaronL3(1, 4) = 34.5f;
  zenCorner(1, 4, 1) = 0;
  zenCorner(1, 4, 2) = 3;
  zenCorner(1, 4, 3) = 4;
  zenCorner(1, 4, 4) = 5;
  zenBaba(1, 4) = 9;
  w.tbMenuMove_ButtonClick(QStringLiteral("Graph"));
  const float g2 = float(zenGraphX(1, 2));

  clickAt(w, g2 + 100, 100);
  ASSERT_TRUE(w.gridDetail->isVisible());
  const controls::GridModel& grid = w.gridDetail->model();
  EXPECT_EQ(grid.Rows(), 5);
  EXPECT_EQ(grid.Cols(), 2);
  EXPECT_EQ(grid.ColWidth(0), 380);
  EXPECT_EQ(grid.ColWidth(1), 2220);
  EXPECT_LE(grid.totalHeight(), 1070);  // all five rows in sight
  EXPECT_EQ(uitest::rowTexts(grid, 0, 0, 1),
            QStringList({QStringLiteral("100"), "東京 " + vb::Format(zenDate(1, 2), u"mmdd") + " 重 芝2400"}));
  EXPECT_TRUE(grid.cell(0, 0).bold);
  EXPECT_EQ(grid.cell(0, 0).fore, QColor(255, 0, 0));
  EXPECT_EQ(uitest::rowTexts(grid, 1, 0, 1), QStringList({"", "ジャパンカップ"}));
  EXPECT_EQ(grid.cell(1, 1).fontSize, grid.FontSize - 1);
  EXPECT_EQ(uitest::rowTexts(grid, 2, 0, 1), QStringList({"", "3/18 5人 騎手名 55.5"}));
  EXPECT_EQ(uitest::rowTexts(grid, 3, 0, 1), QStringList({"", "7番 480"}));
  EXPECT_EQ(uitest::rowTexts(grid, 4, 0, 1), QStringList({"", "2:24:2(0.3)  "}));
  EXPECT_EQ(grid.ColAlignment(1), controls::flexAlignLeftCenter);
  // Beside the click: 3300 twips right, the design height and 400 below,
  // then 2600 × 1070.
  EXPECT_EQ(w.gridDetail->geometry(), ui::pixelRect(g2 + 100 + 3300, kFrameTop + 100 + 2000 + 400, 2600, 1070));

  // A click on the grid hides it.
  emit w.gridDetail->clicked();
  EXPECT_FALSE(w.gridDetail->isVisible());

  // Run 4, clicked near the bottom: the grid ends 400 twips below the picture.
  const float g4 = float(zenGraphX(1, 4));
  clickAt(w, g4 - 59, 6000);
  ASSERT_TRUE(w.gridDetail->isVisible());
  EXPECT_EQ(uitest::rowTexts(grid, 0, 0, 1).front(), QStringLiteral("-05"));
  EXPECT_EQ(grid.cell(0, 0).fore, QColor(0, 0, 0));
  EXPECT_EQ(uitest::rowTexts(grid, 1, 0, 0), QStringList{"上3F"});
  EXPECT_EQ(grid.cell(1, 0).fontSize, 6);
  EXPECT_EQ(uitest::rowTexts(grid, 2, 0, 0), QStringList{"105"});
  // No going letter for a going the data do not know.
  EXPECT_EQ(detail(w, 0, 1), QStringLiteral("福島 %1  芝1200").arg(vb::Format(zenDate(1, 4), u"mmdd")));
  EXPECT_EQ(detail(w, 3, 1), QStringLiteral("%1番 474　  34.5").arg(zenUmaban(1, 4)));
  EXPECT_TRUE(detail(w, 4, 1).endsWith(QStringLiteral(")  3-4-5"))) << detail(w, 4, 1).toStdString();
  const float bottom = w.places().Picture1.height + 400;
  EXPECT_EQ(w.gridDetail->geometry(), ui::pixelRect(g4 - 59 + 3300, bottom - 1070, 2600, 1070));

  // Every drawing hides it.
  w.tbMenuMove_ButtonClick(QStringLiteral("Next"));
  EXPECT_FALSE(w.gridDetail->isVisible());
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
}

TEST_F(GraphWindow, TheHitWindowIsSixtyTwipsLeftAndOneHundredSixtyRightOfAPointAtItsShift) {
  AA_main& w = graphWindow();
  // Runs 6 and 7 two days apart: a click between them hits both, the older stays.
  zenDate(1, 7) = zenDate(1, 6).addDays(-2);
  zenDate(1, 8) = QDate();  // a slot without a run: never plotted, x 0
  w.tbMenuMove_ButtonClick(QStringLiteral("Graph"));
  const float g = float(zenGraphX(1, 3));
  const struct {
    float xr;
    bool hit;
  } clicks[] = {{g - 60, false}, {g - 59, true}, {g + 159, true}, {g + 160, false}};
  for (const auto& c : clicks) {
    clickAt(w, c.xr);
    EXPECT_EQ(w.gridDetail->isVisible(), c.hit) << c.xr - g;
    if (c.hit) {
      EXPECT_EQ(runDate(w), vb::Format(zenDate(1, 3), u"mmdd"));
    }
  }
  clickAt(w, float(zenGraphX(1, 6)) + 60);
  ASSERT_TRUE(w.gridDetail->isVisible());
  EXPECT_EQ(runDate(w), vb::Format(zenDate(1, 7), u"mmdd"));

  // A point stored at another shift is not hit; a miss hides the grid.
  graphOffsetDays = 30;
  clickAt(w, g);
  EXPECT_FALSE(w.gridDetail->isVisible());
  graphOffsetDays = 0;
  // The left edge of the picture, where the slot without a run would lie.
  clickAt(w, kFrameLeft + 10);
  EXPECT_FALSE(w.gridDetail->isVisible());
  // The shifted graph's points are hit at their new places.
  w.HScroll1->setValue(-1);
  ASSERT_EQ(graphOffsetDays, 30);
  clickAt(w, float(zenGraphX(1, 3)));
  EXPECT_TRUE(w.gridDetail->isVisible());
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
}

TEST_F(GraphWindow, AFailingClickIsReported) {
  AA_main& w = graphWindow();
  maxRunCount = 9;  // past the race model's slots
  clickAt(w, float(zenGraphX(1, 8)) + 300);
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-AA_main-22")});
}

// The whole way through the running program: the graph, an emphasis, the
// comparison graph, a click on a point with the mouse and one on the detail.
TEST_F(GraphWindow, EveryPieceIsReachedByTheUsersClicks) {
  AA_main& w = programWindow();
  uitest::buildRace();
  for (QString& option : AE_iniPara::iniGraph) option = QStringLiteral("true");
  uitest::finishLoad();
  w.selectTab(QStringLiteral("グラフ表示"));
  EXPECT_FALSE(w.Picture2->model().items().empty());
  pick(w.cmbGraphStress[0], QStringLiteral("芝orD"));
  pick(w.cmbGraphStress[1], QStringLiteral("D"));
  const std::vector<float> radii = speedRadii(w);
  EXPECT_EQ(std::count(radii.begin(), radii.end(), 108.0f), 3);  // runs 2, 5 and 8 on dirt
  w.buttonByKey(QStringLiteral("Hikaku"))->trigger();
  EXPECT_EQ(graphKind, QStringLiteral("hikaku"));
  w.buttonByKey(QStringLiteral("Graph"))->trigger();
  EXPECT_EQ(graphKind, QStringLiteral("graph"));

  // The mouse on run 1's point, measured with the window system's frame.
  const float x = float(zenGraphX(1, 1)) - float(w.outerFrame().x());
  const QPoint at(ui::toPixels(x), 50);
  QMouseEvent press(QEvent::MouseButtonPress, at, w.Picture1->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w.Picture1, &press);
  ASSERT_TRUE(w.gridDetail->isVisible());
  EXPECT_EQ(runDate(w), vb::Format(zenDate(1, 1), u"mmdd"));

  const QPoint inside(10, 10);
  QWidget* cells = w.gridDetail->viewport();
  QMouseEvent onGrid(QEvent::MouseButtonPress, inside, cells->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QApplication::sendEvent(cells, &onGrid);
  EXPECT_FALSE(w.gridDetail->isVisible());
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
}
