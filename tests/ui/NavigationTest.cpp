// Toolbars, menus and the horse navigation of the graph.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include "UiFixtures.h"
#include "app/ZB_shell.h"
#include "platform/GridWidget.h"
#include "racemodel/ZA_public.h"
#include "ui/PictureWidget.h"
#include "ui/frmNoticeFile.h"

using namespace ZA_public;

namespace {

// Helpers over uitest::WindowTest that read the graph picture and the horse list back as short
// strings, so one expectation can compare a whole state.
class Navigation : public uitest::WindowTest {
 protected:
  // Selects the graph tab after loading, so that Prev and Next act on the graph; tests of other
  // views call loadedWindow and choose their own tab.
  AA_main& graphWindow() {
    AA_main& w = loadedWindow();
    w.selectTab(QStringLiteral("グラフ表示"));
    return w;
  }
  // The runner line of the graph shown: which horse it is.
  QString runnerLine(AA_main& w) {
    // The first text item drawn at y1 == 0 is taken as the runner line; if there is none the empty
    // string comes back and any contains() check on it fails.
    for (const ui::DrawItem& i : w.Picture1->model().items())
      if (i.kind == ui::DrawItem::Kind::Text && i.y1 == 0) return i.text;
    return QString();
  }
  // Names of the horse list: "b" a blue underlined link, "k" plain black.
  QString listStyle(AA_main& w) {
    QString s;
    const controls::GridModel& g = w.gridGraph->model();
    // Rows 0 and 1 are headers, so row N + 1 is horse N; column 3 holds the names.
    for (int row = 2; row < g.Rows(); ++row) {
      const controls::GridCell& c = g.cell(row, 3);
      // Any other mix of underline and colour gives '?', so a half-applied style fails instead of
      // passing as either kind.
      s += c.underline && c.fore == QColor(0, 0, 255) ? 'b' : !c.underline && c.fore == QColor(0, 0, 0) ? 'k' : '?';
    }
    return s;
  }
};

}  // namespace

// The fixture race has four horses: Next from 4 and Prev from 1 wrap round, the other steps move
// by one.
TEST_F(Navigation, NextAndPrevWrapAtBothEnds) {
  AA_main& w = graphWindow();
  const struct {
    int from;
    const char* direction;
    int to;
  } steps[] = {{1, "Next", 2}, {3, "Next", 4}, {4, "Next", 1}, {1, "Prev", 4}, {2, "Prev", 1}};
  for (const auto& s : steps) {
    // umaIdx is the shared counter of the current horse; each step sets it directly, so it starts
    // from its own `from` whatever the last step left.
    umaIdx = s.from;
    w.tbMenuMove_ButtonClick(QLatin1String(s.direction));
    EXPECT_EQ(umaIdx, s.to) << s.from << " " << s.direction;
    EXPECT_TRUE(runnerLine(w).contains(QStringLiteral(" %1番 ").arg(s.to)));
  }
  // The last step, Prev from 2, ends on horse 1: its row plain black, the other three blue links.
  EXPECT_EQ(listStyle(w), QStringLiteral("kbbb"));  // horse 1 after the last step
}

TEST_F(Navigation, ASingleHorseStaysSelected) {
  AA_main& w = loadedWindow();
  anatest::RaceBuilder race(1, 1, QStringLiteral("05"), 1600, 1, uitest::kRaceDay);
  uitest::finishLoad();
  w.selectTab(QStringLiteral("グラフ表示"));
  // With a single runner both wraps land on horse 1 again.
  w.tbMenuMove_ButtonClick(QStringLiteral("Next"));
  EXPECT_EQ(umaIdx, 1);
  w.tbMenuMove_ButtonClick(QStringLiteral("Prev"));
  EXPECT_EQ(umaIdx, 1);
}

// The window starts on horse 1, so Next shows horse 2 and the list reads 'bkbb'.
TEST_F(Navigation, StepsRestyleTheListBeforeDrawingAndStartUnshifted) {
  AA_main& w = graphWindow();
  w.HScroll1->setValue(-2);
  w.tbMenuMove_ButtonClick(QStringLiteral("Next"));
  EXPECT_EQ(w.HScroll1->value(), 0);
  EXPECT_EQ(graphOffsetDays, 0);
  EXPECT_EQ(listStyle(w), QStringLiteral("bkbb"));
  // With the comparison graph showing, the next horse's comparison is drawn.
  QString styleWhenDrawn;
  int drawnFor = 0;
  // The recorder also snapshots the list style at the moment of drawing, which shows whether the
  // list was restyled before the draw.
  ui::routines().drawHikakuGraph = [&](int horse) {
    drawnFor = horse;
    styleWhenDrawn = listStyle(w);
  };
  w.tbMenuMove_ButtonClick(QStringLiteral("Hikaku"));
  EXPECT_EQ(graphKind, QStringLiteral("hikaku"));
  EXPECT_EQ(drawnFor, 2);
  // In comparison mode Next calls only the comparison routine, for horse 3, and by then row 4 is
  // already the plain one.
  w.tbMenuMove_ButtonClick(QStringLiteral("Next"));
  EXPECT_EQ(drawnFor, 3);
  EXPECT_EQ(styleWhenDrawn, QStringLiteral("bbkb"));
  EXPECT_TRUE(runnerLine(w).contains(QStringLiteral(" 2番 ")));  // the speed-index graph was not redrawn
}

// Here scroll value -3 gives an offset of 90 days; the Graph button draws with offset 0 but,
// unlike a step, leaves the scroll bar where it was.
TEST_F(Navigation, TheGraphButtonDrawsUnshiftedAndLeavesTheScrollBar) {
  AA_main& w = graphWindow();
  w.HScroll1->setValue(-3);
  EXPECT_EQ(graphOffsetDays, 90);
  graphKind = QStringLiteral("hikaku");
  w.tbMenuMove_ButtonClick(QStringLiteral("Graph"));
  EXPECT_EQ(graphKind, QStringLiteral("graph"));
  EXPECT_EQ(graphOffsetDays, 0);
  EXPECT_EQ(w.HScroll1->value(), -3);
}

// Row 4 is horse 3; a click on a horse also switches a showing comparison back to the speed-index
// graph.
TEST_F(Navigation, AClickInTheHorseListDrawsThatHorseAndTheHeaderSelectsNothing) {
  AA_main& w = graphWindow();
  graphKind = QStringLiteral("hikaku");
  controls::GridModel& list = w.gridGraph->model();
  list.Row = 4;
  w.gridGraph_Click();
  EXPECT_EQ(umaIdx, 3);
  EXPECT_EQ(graphKind, QStringLiteral("graph"));
  EXPECT_TRUE(runnerLine(w).contains(QStringLiteral(" 3番 ")));
  EXPECT_EQ(listStyle(w), QStringLiteral("bbkb"));
  // Clicks on the two header rows keep horse 3.
  for (int header : {0, 1}) {
    list.Row = header;
    w.gridGraph_Click();
    EXPECT_EQ(umaIdx, 3);
  }
  list.Row = 2;
  w.gridGraph_Click();
  EXPECT_EQ(listStyle(w), QStringLiteral("kbbb"));
  EXPECT_TRUE(host->shown.empty());
}

// moveHorse is called directly on each of these tabs; horse 2 is a middle horse, so either
// direction would change umaIdx if it acted.
TEST_F(Navigation, OutsideTheGraphPrevAndNextChangeNothing) {
  AA_main& w = loadedWindow();
  for (const char16_t* tab : {u"馬柱（印刷イメージ）", u"適性分析", u"持ち時計", u"対戦表", u"予想・適性"}) {
    w.selectTab(QString::fromUtf16(tab));
    // Each alone: a middle horse, which either step would change.
    for (const char* direction : {"Next", "Prev"}) {
      umaIdx = 2;
      w.moveHorse(QString::fromLatin1(direction));
      EXPECT_EQ(umaIdx, 2) << direction;
    }
  }
  EXPECT_TRUE(host->shown.empty());
}

// The recorder runs umaIdx past the last horse as the real analysis does; a step must still leave
// the shared counter at the 1 set before it.
TEST_F(Navigation, ThePerHorseAnalysisStepsTheHorseOfItsSelector) {
  int analysed = 0;
  // The analysis runs over the horses with the shared counter, as the views do.
  ui::routines().anaSisuuTekiseiUma = [&] {
    ++analysed;
    for (umaIdx = 1; umaIdx <= umaCount; ++umaIdx) {
    }
  };
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("適性分析（馬別）"));
  // Counted from here, leaving out analyses made while loading or choosing the tab.
  analysed = 0;
  umaIdx = 1;
  // 04 is the last runner, so Next wraps to 01 and Prev wraps back, one analysis each.
  w.cmbAnaUma->setEditText(QStringLiteral("04:ミドリノホシ"));
  w.tbMenuMove_ButtonClick(QStringLiteral("Next"));
  EXPECT_EQ(w.cmbAnaUma->currentText(), QStringLiteral("01:アオノキセキ"));
  w.tbMenuMove_ButtonClick(QStringLiteral("Prev"));
  EXPECT_EQ(w.cmbAnaUma->currentText(), QStringLiteral("04:ミドリノホシ"));
  EXPECT_EQ(analysed, 2);
  EXPECT_EQ(umaIdx, 1);
  // A text without a runner number is reported with Error-AA_main-27; the selector keeps it and no
  // analysis runs.
  w.cmbAnaUma->setEditText(QStringLiteral("abc"));
  w.tbMenuMove_ButtonClick(QStringLiteral("Next"));
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-AA_main-27")});
  EXPECT_EQ(w.cmbAnaUma->currentText(), QStringLiteral("abc"));
  EXPECT_EQ(analysed, 2);
}

// Each quick-data prompt is keyed by a date and followed by a reload through readData: from the
// menu before any race the zero date, from the Taizyu button the race's day.
TEST_F(Navigation, BodyWeightsFetchTheDaysQuickDataThenReload) {
  QStringList calls;
  ui::routines().dbPrompt = [&](const QString& mode, const QString& key) { calls << mode + QLatin1Char(' ') + key; };
  ui::routines().readData = [&] { calls << QStringLiteral("readData"); };
  AA_main& w = window();
  w.menu_DB_sokuhou->trigger();  // before any race: the zero date
  w.setTabsEnabled(true);
  uitest::buildRace();
  w.tbMenuMove_ButtonClick(QStringLiteral("Taizyu"));
  EXPECT_EQ(calls, QStringList({"ukpRA 18991230", "readData", "ukpRA 20240602", "readData"}));
}

TEST_F(Navigation, TheFileToolbarMenusAndButtonsReachTheirForms) {
  QStringList calls;
  // Each callback captures the list by reference and the literal's pointer by value, so it
  // outlives the call to record.
  auto record = [&](const char* name) { return [&calls, name] { calls << QLatin1String(name); }; };
  ui::Routines& r = ui::routines();
  r.showRacePicker = record("picker");
  r.dbUpdate = record("update");
  r.jvLinkSettings = record("folder");
  r.showBabaFile = record("babaFile");
  r.showPrintForm = record("print");
  r.readData = record("readData");
  writeTrackFile(7);
  AA_main& w = window();
  // Eight actions give seven recorded calls, so not every action ends in one of them; the expected
  // order follows the action sequence.
  for (const char* key : {"List", "DataLab", "File", "Print", "Other"}) w.tbMenuFile_ButtonClick(QLatin1String(key));
  w.menu_VAN->trigger();
  w.menu_DB_JVLink->trigger();
  w.cmdReadCyoku->click();
  EXPECT_EQ(calls, QStringList({"picker", "update", "babaFile", "print", "update", "folder", "readData"}));
  EXPECT_TRUE(host->shown.empty());
}

// Each throwing routine is caught by its handler and reported by the handler's own message id;
// only the first three prompts and the last are checked.
TEST_F(Navigation, FailuresOfTheHandlersAreReportedByTheirMessages) {
  ui::Routines& r = ui::routines();
  auto fail = [] { throw VbError(5, QStringLiteral("broken")); };
  r.showRacePicker = fail;
  r.drawHikakuGraph = [](int) { throw VbError(5, QStringLiteral("broken")); };
  r.jvLinkSettings = fail;
  AA_main& w = graphWindow();
  w.tbMenuFile_ButtonClick(QStringLiteral("List"));
  w.tbMenuMove_ButtonClick(QStringLiteral("Hikaku"));
  w.menu_DB_JVLink->trigger();
  w.gridGraph->model().Row = 99;  // a row the list does not have
  w.gridGraph_Click();
  const QStringList prompts = host->prompts();
  ASSERT_GE(prompts.size(), 4);
  EXPECT_EQ(prompts.mid(0, 3), QStringList({"Error-AA_main-25", "Error-AA_main-26", "Error-AA_main-10"}));
  EXPECT_EQ(prompts.last(), QStringLiteral("Error-frmMain-12"));
}

// Default routines replace the fixture's recorders so that End runs the program's own closing
// path.
TEST_F(Navigation, EndClosesTheProgramsWindows) {
  ui::routines() = ui::defaultRoutines();
  AA_main& w = window();
  ASSERT_TRUE(w.isVisible());
  w.tbMenuFile_ButtonClick(QStringLiteral("End"));
  EXPECT_FALSE(w.isVisible());
}

TEST_F(Navigation, TheSupportPageOpensFromTheMenuAndTheAddressLabel) {
  QStringList opened;
  // The opener is swapped for a recorder and the previous one restored after the clicks; the menu
  // item and the label open the address the label shows.
  const auto previous = ZB_function::setUrlOpener([&](const QUrl& url) { opened << url.toString(); });
  AA_main& w = window();
  w.menu_help_HP->trigger();
  w.lblHpUrl_Click();
  ZB_function::setUrlOpener(previous);
  EXPECT_EQ(opened, QStringList({"https://veltrano.example.com/graph", "https://veltrano.example.com/graph"}));
  EXPECT_EQ(w.lblHpUrl->text(), QStringLiteral("https://veltrano.example.com/graph"));
}

TEST_F(Navigation, TheNoticeOpensEitherPageAndClosesItself) {
  QStringList opened;
  const auto previous = ZB_function::setUrlOpener([&](const QUrl& url) { opened << url.toString(); });
  AA_main& w = window();
  // Each pass opens a fresh notice and closes it with one of the two buttons, which open different
  // pages.
  for (int button : {0, 1}) {
    w.showNoticeFile();
    frmNoticeFile* notice = w.findChild<frmNoticeFile*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("馬場情報ファイル"));
    EXPECT_EQ(notice->Label1->text(), QStringLiteral("馬場情報ファイルの更新が必要です。"));
    EXPECT_EQ(notice->cmdHP[0]->text(), QStringLiteral("サポートホームページを開く"));
    EXPECT_EQ(notice->cmdHP[1]->text(), QStringLiteral("単体販売ページを開く"));
    for (QPushButton* b : notice->cmdHP) EXPECT_TRUE(notice->rect().contains(b->geometry()));
    w.showNoticeFile();  // shown again: still one notice
    EXPECT_EQ(w.findChildren<frmNoticeFile*>().size(), 1);
    notice->cmdHP[size_t(button)]->click();
    EXPECT_FALSE(notice->isVisible());
    // A closed notice is deleted only when deferred deletes run; without this the next pass's
    // findChild could return the hidden one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ZB_function::setUrlOpener(previous);
  EXPECT_EQ(opened, QStringList({"https://veltrano.example.com/graph", "https://veltrano.example.com/babafile"}));
}
