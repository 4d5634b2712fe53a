// The tabs switch between the views of a loaded race.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include "UiFixtures.h"
#include "platform/GridWidget.h"
#include "racemodel/ZA_public.h"
#include "ui/Picture.h"
#include "ui/PictureWidget.h"

using namespace ZA_public;

namespace {

// Each test gets a fresh application folder, scripted message host and window from WindowTest; the
// helpers below turn the window's state into plain strings so that a whole view can be compared in
// one expectation.
class ViewSwitching : public uitest::WindowTest {
 protected:
  // Every control a view shows, by name.
  std::map<QString, QWidget*> viewControls(AA_main& w) {
    // Keyed by objectName, so two controls that share a name would leave only the last one in the
    // map.
    std::map<QString, QWidget*> all;
    for (QWidget* c : std::initializer_list<QWidget*>{
             w.picTitle,  w.txtFileKigen, w.gridDetail,      w.Picture1,          w.Picture2,
             w.gridGraph, w.HScroll1,     w.MSFlexGrid3,     w.cmdAnaStart,       w.gridTekisei,
             w.cmbAnaUma, w.cmbAnaItem,   w.txtAnaItemLabel, w.gridTaisen,        w.cmdParaSet,
             w.txtJraVan, w.cmdHyouzi,    w.picTekisei,      w.cmbGraphStress[0], w.cmbGraphStress[1]})
      all[c->objectName()] = c;
    // The six condition selectors and their labels are arrays; kConditions lists them by the names
    // cmbAna0 to txtAnaLabel5.
    for (size_t i = 0; i < 6; ++i) {
      all[w.cmbAna[i]->objectName()] = w.cmbAna[i];
      all[w.txtAnaLabel[i]->objectName()] = w.txtAnaLabel[i];
    }
    return all;
  }
  // Sorted so the comparison with sorted(tab.shown) does not depend on the order the controls were
  // listed in.
  QStringList visibleViewControls(AA_main& w) {
    QStringList shown;
    for (const auto& [name, c] : viewControls(w))
      if (c->isVisible()) shown << name;
    shown.sort();
    return shown;
  }
  // Gathers the data keys of the enabled move buttons in toolbar order, then Print if file button
  // 3 is enabled; trimming drops the trailing space, so Prev and Next alone give "Prev Next".
  QString enabledButtons(AA_main& w) {
    QString keys;
    for (QAction* a : w.tbMenuMoveButtons)
      if (a->isEnabled()) keys += a->data().toString() + QLatin1Char(' ');
    if (w.tbMenuFileButtons[3]->isEnabled()) keys += QStringLiteral("Print");
    return keys.trimmed();
  }
};

// Takes the list by value, so the expected list in the tab table is sorted in a copy and stays as
// written.
QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

// The twelve condition controls that the three analysis tabs show; each of those tabs adds its own
// controls to these.
const QStringList kConditions = {"cmbAna0",      "cmbAna1",      "cmbAna2",      "cmbAna3",
                                 "cmbAna4",      "cmbAna5",      "txtAnaLabel0", "txtAnaLabel1",
                                 "txtAnaLabel2", "txtAnaLabel3", "txtAnaLabel4", "txtAnaLabel5"};

}  // namespace

// A view this edition does not build leaves its buttons greyed: pressed,
// they would step through nothing (the per-horse analysis names no horse)
// or switch the graph to one that is never drawn.
TEST_F(ViewSwitching, ButtonsOfViewsNotBuiltStayDisabled) {
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("グラフ表示"));
  // Hikaku is absent with the program's own routines, while the test that replaces drawHikakuGraph
  // expects it among the graph buttons.
  EXPECT_EQ(enabledButtons(w), QStringLiteral("Prev Next Graph Taizyu Print"));
  w.selectTab(QStringLiteral("適性分析（馬別）"));
  EXPECT_EQ(enabledButtons(w), QString());
  EXPECT_TRUE(host->shown.empty());
}

// The frame of the drawn graph, in twips.
QRectF graphFrame(const ui::Picture& picture) {
  // The first Box in the draw list is taken as the frame; an empty rectangle means no box was
  // drawn.
  for (const ui::DrawItem& item : picture.items())
    if (item.kind == ui::DrawItem::Kind::Box) return QRectF(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2));
  return QRectF();
}

TEST_F(ViewSwitching, AGraphShownIsDrawnAnewForTheSizeItsPictureGets) {
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("グラフ表示"));
  const ui::Picture& picture = w.Picture1->model();
  // One size larger and one smaller than the window's own, so the redraw is checked in both
  // directions.
  for (const QSize& size : {w.size() + QSize(200, 150), w.size() - QSize(100, 120)}) {
    w.resize(size);
    // Lets the resize reach the picture and its redraw run before the frame is read.
    QApplication::processEvents();
    // Guards that the window really took the size, otherwise the frame check would test the old
    // one.
    ASSERT_EQ(w.height(), size.height());
    // Margins 250, 200, 100, 200 around the plot of the new size.
    EXPECT_EQ(graphFrame(picture), QRectF(250, 200, picture.ScaleWidth() - 350, picture.ScaleHeight() - 400));
  }

  // Another view keeps the graph as it was last drawn.
  w.selectTab(QStringLiteral("馬柱（印刷イメージ）"));
  // Recorded while another view is shown, so the later resize must not redraw the graph.
  const QRectF frame = graphFrame(picture);
  w.resize(w.size() + QSize(0, 100));
  QApplication::processEvents();
  EXPECT_EQ(graphFrame(picture), frame);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(ViewSwitching, ARaceLoadedBeforeAnyTabShowsThePastPerformanceTable) {
  AA_main& w = loadedWindow();
  // finishLoad draws the table directly rather than through a tab, so no view mode has been set.
  EXPECT_TRUE(viewMode.isEmpty());
  EXPECT_EQ(visibleViewControls(w), QStringList{"MSFlexGrid3"});
  EXPECT_EQ(enabledButtons(w), QStringLiteral("Print"));
  EXPECT_EQ(w.MSFlexGrid3->model().Rows(), 20);
  EXPECT_TRUE(w.tabMain->isEnabled());
  EXPECT_EQ(w.lblRaceName->text(), QStringLiteral("ダービー GI"));
}

TEST_F(ViewSwitching, EachTabShowsItsControlsEnablesItsButtonsAndBuildsItsView) {
  QStringList built;
  // Each recorder captures the list by reference and its name by value, so it appends that name
  // whenever the window calls the routine.
  auto record = [&](const char* name) { return [&built, name] { built << QLatin1String(name); }; };
  ui::Routines& r = ui::routines();
  r.setGraphStressCombo = record("setGraphStressCombo");
  r.setAnaCombo = record("setAnaCombo");
  r.anaSisuuTekisei = record("anaSisuuTekisei");
  r.anaSisuuTekiseiUma = record("anaSisuuTekiseiUma");
  r.setMochiTimeCombo = record("setMochiTimeCombo");
  r.anaMochiTime = record("anaMochiTime");
  r.drawTaisen = record("drawTaisen");
  r.writeGridTekiseiYosou = record("writeGridTekiseiYosou");
  // drawHikakuGraph takes an int, so it is made a no-op instead of a recorder.
  r.drawHikakuGraph = [](int) {};
  // The routines are replaced before the window is made, so the first load already uses them.
  AA_main& w = loadedWindow();

  const struct {
    const char16_t* caption;
    QStringList shown;
    const char* buttons;
    const char* mode;
    QStringList routines;
  } tabs[] = {
      {u"馬柱（印刷イメージ）", {"MSFlexGrid3"}, "Print", "bacyu", {}},
      {u"グラフ表示",
       {"Picture1", "Picture2", "gridGraph", "HScroll1", "cmbGraphStress0", "cmbGraphStress1"},
       "Prev Next Graph Hikaku Taizyu Print",
       "drawGraph",
       {"setGraphStressCombo"}},
      {u"適性分析",
       kConditions + QStringList{"gridTekisei", "cmdHyouzi"},
       "",
       "anaSisuuTekisei",
       {"setAnaCombo", "anaSisuuTekisei"}},
      {u"適性分析（馬別）",
       kConditions + QStringList{"gridTekisei", "cmbAnaUma", "cmbAnaItem", "txtAnaItemLabel", "cmdHyouzi"},
       "Prev Next",
       "anaSisuuTekiseiUma",
       {"setAnaCombo", "anaSisuuTekiseiUma"}},
      {u"持ち時計",
       kConditions + QStringList{"gridTekisei"},
       "",
       "anaMochiTime",
       {"setAnaCombo", "setMochiTimeCombo", "anaMochiTime"}},
      {u"対戦表", {"gridTaisen"}, "", "drawTaisen", {"drawTaisen"}},
      {u"予想・適性", {"gridTekisei", "cmdParaSet"}, "", "WriteGridTekiseiYosou", {"writeGridTekiseiYosou"}},
  };
  // The list is cleared before each switch, so only the routines that switch ran are compared, in
  // call order.
  for (const auto& tab : tabs) {
    const QString caption = QString::fromUtf16(tab.caption);
    SCOPED_TRACE(caption.toStdString());
    built.clear();
    w.selectTab(caption);
    EXPECT_EQ(w.selectedTabCaption(), caption);
    EXPECT_EQ(visibleViewControls(w), sorted(tab.shown));
    EXPECT_EQ(enabledButtons(w), QLatin1String(tab.buttons));
    EXPECT_EQ(viewMode, QLatin1String(tab.mode));
    EXPECT_EQ(built, tab.routines);
    EXPECT_TRUE(w.tabMain->isEnabled());
    // Each switch must release its busy pointer before returning.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

TEST_F(ViewSwitching, TabsAreDisabledAndThePointerBusyWhileAViewBuildsButTheTable) {
  bool tabsDuringGraph = true, busyDuringGraph = false;
  ui::routines().setGraphStressCombo = [&] { busyDuringGraph = QApplication::overrideCursor() != nullptr; };
  AA_main& w = loadedWindow();
  // Set again once the window exists, because this stub reads w.tabMain; the first stub only
  // covers the load.
  ui::routines().setGraphStressCombo = [&] {
    tabsDuringGraph = w.tabMain->isEnabled();
    busyDuringGraph = QApplication::overrideCursor() != nullptr;
  };
  w.selectTab(QStringLiteral("グラフ表示"));
  EXPECT_FALSE(tabsDuringGraph);
  EXPECT_TRUE(busyDuringGraph);

  bool tabsDuringTable = false, busyDuringTable = true;
  // The table's change callback is kept and called from the wrapper, so the table still repaints
  // while the state is sampled.
  std::function<void()> repaint = w.MSFlexGrid3->model().changed;
  w.MSFlexGrid3->model().changed = [&] {
    tabsDuringTable = w.tabMain->isEnabled();
    busyDuringTable = QApplication::overrideCursor() != nullptr;
    repaint();
  };
  w.selectTab(QStringLiteral("馬柱（印刷イメージ）"));
  EXPECT_TRUE(tabsDuringTable);
  EXPECT_FALSE(busyDuringTable);
}

TEST_F(ViewSwitching, TheGraphTabStartsAtHorseOneUnshiftedAndKeepsTheScrollBar) {
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("グラフ表示"));
  // The bar's value of −60 maps to a shift of 1800 days.
  w.HScroll1->setValue(-60);
  EXPECT_EQ(graphOffsetDays, 1800);
  umaIdx = 3;
  w.selectTab(QStringLiteral("適性分析"));
  w.selectTab(QStringLiteral("グラフ表示"));
  EXPECT_EQ(umaIdx, 1);
  EXPECT_EQ(graphOffsetDays, 0);
  // Switching back resets the horse and the shift but not the bar, so bar and shift disagree until
  // the bar moves; setting 0 then gives a shift of 0.
  EXPECT_EQ(w.HScroll1->value(), -60);
  EXPECT_EQ(graphKind, QStringLiteral("graph"));
  w.HScroll1->setValue(0);
  EXPECT_EQ(graphOffsetDays, 0);
}

TEST_F(ViewSwitching, TheGraphRendersToAnImageThatIsNotBlank) {
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("グラフ表示"));
  EXPECT_EQ(w.Picture1->model().ScaleWidth(), 8000);
  EXPECT_EQ(w.Picture1->model().ScaleHeight(), 6690);
  const QImage image = w.Picture1->render();
  ASSERT_FALSE(image.isNull());
  int marked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) marked += image.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_GT(marked, image.width() * image.height() / 50);
  // The horse list beside it, horse 1 current.
  EXPECT_EQ(w.gridGraph->model().TextMatrix(2, 3), QStringLiteral("アオノキセキ"));
}

TEST_F(ViewSwitching, AFailedSwitchIsReportedAndLeavesTheTabsUsable) {
  // The analysis routine throws VbError 5; the switch must report it as Error-frmMain-33 and still
  // give back the tabs and the pointer.
  ui::routines().anaSisuuTekisei = [] { throw VbError(5, QStringLiteral("broken")); };
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("適性分析"));
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-frmMain-33")});
  EXPECT_TRUE(w.tabMain->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ViewSwitching, AViewThatLoopsOverTheHorsesPutsTheSelectedHorseBack) {
  ui::routines().writeGridTekiseiYosou = [] {
    // Leaves umaIdx at umaCount + 1, so the switch must restore the horse that was selected before
    // it.
    for (umaIdx = 1; umaIdx <= umaCount; ++umaIdx) {
    }
  };
  AA_main& w = loadedWindow();
  umaIdx = 2;
  w.selectTab(QStringLiteral("予想・適性"));
  EXPECT_EQ(umaIdx, 2);
}

TEST_F(ViewSwitching, TheSwitchButtonSwapsTableAndBarGraph) {
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("適性分析"));
  ASSERT_TRUE(w.gridTekisei->isVisible());
  // Each click swaps the table and the bar graph, so two clicks return to the table.
  w.cmdHyouzi->click();
  EXPECT_FALSE(w.gridTekisei->isVisible());
  EXPECT_TRUE(w.picTekisei->isVisible());
  w.cmdHyouzi->click();
  EXPECT_TRUE(w.gridTekisei->isVisible());
  EXPECT_FALSE(w.picTekisei->isVisible());
}

TEST_F(ViewSwitching, TheConditionSelectorsRunTheAnalysisOfTheirTab) {
  QStringList runs;
  ui::routines().anaSisuuTekisei = [&] { runs << QStringLiteral("tekisei"); };
  ui::routines().anaMochiTime = [&] { runs << QStringLiteral("mochi"); };
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("持ち時計"));
  // Selecting the tab already runs its analysis, so runs is cleared to count only the selector's
  // run.
  runs.clear();
  w.cmbAna_Click(2);
  w.selectTab(QStringLiteral("対戦表"));
  // On this tab the selector runs neither analysis, so only the one run from the time tab is
  // recorded.
  w.cmbAna_Click(2);  // no analysis behind this tab
  EXPECT_EQ(runs, QStringList{"mochi"});
}
