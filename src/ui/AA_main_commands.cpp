// The main window's toolbars, horse navigation, menus and buttons.
#include <QComboBox>
#include <QScrollBar>
#include <QSignalBlocker>

#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/GridWidget.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AA_main.h"
#include "ui/AD_drawGraph.h"
#include "ui/ProgramSettings.h"
#include "ui/Routines.h"

namespace {

// Every handler below passes this to errtrap::run as its first argument, so the trap is on except
// when ZA_public::kanriMode is set.
bool trapOn() { return !ZA_public::kanriMode; }

// The colour restyleHorseList gives every horse name in column 3 of the horse list.
const QColor kBlue(0, 0, 255);

// The horse after or before n among 1..count, round at both ends.
int stepHorse(int n, const QString& direction, int count) {
  // With count 12: Next from 12 gives 1, Prev from 1 gives 12, and Next from 5 gives 6. Any
  // direction other than these two returns n unchanged.
  if (direction == QStringLiteral("Next")) return n < count ? n + 1 : 1;
  if (direction == QStringLiteral("Prev")) return n == 1 ? count : n - 1;
  return n;
}

// The race day as the quick-data run takes it; before any race the zero date.
QString raceDayKey() {
  // A null raceDate is replaced by the zero date before formatting, so the quick-data run gets a
  // key even before any race is read.
  const QDate day = ZA_public::raceDate.isNull() ? QDate(1899, 12, 30) : ZA_public::raceDate;
  return vb::Format(day, u"yyyymmdd");
}

}  // namespace

// Each key is tested on its own, and a key that matches none does nothing. Print, File and End
// reach the same routines as the print, track-file and end menu items.
void AA_main::tbMenuFile_ButtonClick(const QString& key) {
  const ui::Routines& r = ui::routines();
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-25"), [&] {
    if (key == QStringLiteral("List")) ui::call(r.showRacePicker);
    if (key == QStringLiteral("DataLab")) ui::call(r.dbUpdate);
    if (key == QStringLiteral("File")) ui::call(r.showBabaFile);
    if (key == QStringLiteral("Print")) ui::call(r.showPrintForm);
    if (key == QStringLiteral("End")) ui::call(r.endApp);
  });
}

// Prev and Next go through moveHorse, which keeps its own trap. Graph resets graphOffsetDays to 0
// and Hikaku leaves it. graphKind is set before drawing because moveHorse and Picture1_Click read
// it to know which graph is shown.
void AA_main::tbMenuMove_ButtonClick(const QString& key) {
  using namespace ZA_public;
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-26"), [&] {
    if (key == QStringLiteral("Prev") || key == QStringLiteral("Next")) {
      moveHorse(key);
    } else if (key == QStringLiteral("Graph")) {
      graphKind = QStringLiteral("graph");
      graphOffsetDays = 0;
      drawGraph();
    } else if (key == QStringLiteral("Hikaku")) {
      graphKind = QStringLiteral("hikaku");
      drawHikakuGraph();
    } else if (key == QStringLiteral("Taizyu")) {
      fetchQuickDataAndReload();
    }
  });
}

void AA_main::fetchQuickDataAndReload() {
  // dbPrompt gets the code ukpRA and the race day as yyyymmdd. It runs before readData, so the
  // reload sees whatever was fetched.
  ui::call(ui::routines().dbPrompt, QStringLiteral("ukpRA"), raceDayKey());
  // The race is read again also when nothing could be fetched.
  ui::call(ui::routines().readData);
}

// Every name a blue link; the selected one is marked after.
void AA_main::restyleHorseList() {
  controls::GridModel& grid = gridGraph->model();
  // The loop runs from row 0, so the header rows get the underline and the blue as well.
  for (int row = 0; row < grid.Rows(); ++row) {
    grid.cell(row, 3).underline = true;
    grid.cell(row, 3).fore = kBlue;
  }
}

void AA_main::moveHorse(const QString& direction) {
  using namespace ZA_public;
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-27"), [&] {
    const QString caption = selectedTabCaption();
    // Only the graph tab and the per-horse analysis tab step a horse. On any other tab the
    // toolbar's Prev and Next do nothing.
    if (caption == QStringLiteral("グラフ表示")) {
      // Putting the scroll bar back draws the speed-index graph, which would
      // make the comparison graph shown forget itself.
      const bool hikaku = graphKind == QStringLiteral("hikaku");
      HScroll1->setValue(0);
      // umaIdx moves only after the scroll bar is reset. Any drawing the reset causes is therefore
      // for the old horse, and the new horse is drawn below.
      umaIdx = stepHorse(umaIdx, direction, umaCount);
      controls::GridModel& grid = gridGraph->model();
      // Drawing is off while the list is restyled and the selected row marked, so the list
      // repaints once with both.
      grid.setRedraw(false);
      restyleHorseList();
      AD_drawGraph::markSelectedHorse(grid);
      grid.setRedraw(true);
      // Only the speed-index graph goes back to offset 0. The comparison graph is redrawn without
      // touching the offset.
      if (hikaku) {
        drawHikakuGraph();
      } else {
        graphOffsetDays = 0;
        drawGraph();
      }
    } else if (caption == QStringLiteral("適性分析（馬別）")) {
      // The horse of the per-horse analysis lives in its selector's text.
      const int n = stepHorse(vb::CInt(vb::CDbl(cmbAnaUma->currentText().left(2))), direction, umaCount);
      {
        // The blocker keeps setEditText from starting cmbAnaUma_Click, so the analysis is built
        // once, below. Example: text starting with 07, 12 horses and Next give 8, written as 08:
        // followed by the horse's name.
        const QSignalBlocker quiet(cmbAnaUma);
        cmbAnaUma->setEditText(vb::Format(n, u"00") + QLatin1Char(':') + umaBamei(n));
      }
      buildKeepingHorse(ui::routines().anaSisuuTekiseiUma);
    }
  });
}

void AA_main::gridGraph_Click() {
  using namespace ZA_public;
  errtrap::run(trapOn(), QStringLiteral("Error-frmMain-12"), [&] {
    controls::GridModel& grid = gridGraph->model();
    // The two header rows name no horse.
    if (grid.Row < grid.FixedRows) return;
    // As in moveHorse, the scroll bar is reset before umaIdx changes. With the two header rows, a
    // click on row 2 selects horse 1 and row 3 selects horse 2.
    HScroll1->setValue(0);
    grid.setRedraw(false);
    umaIdx = grid.Row - 1;
    restyleHorseList();
    graphOffsetDays = 0;
    drawGraph();
    AD_drawGraph::markSelectedHorse(grid);
    grid.setRedraw(true);
  });
}

// This is the same routine as the toolbar's DataLab key, here called outside errtrap::run.
void AA_main::menu_VAN_Click() { ui::call(ui::routines().dbUpdate); }

// This is the same fetch and reload as the move toolbar's Taizyu key, under its own error code.
void AA_main::menu_DB_sokuhou_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-11"), [this] { fetchQuickDataAndReload(); });
}

void AA_main::menu_DB_JVLink_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-10"), [] { ui::call(ui::routines().jvLinkSettings); });
}

void AA_main::menu_system_end_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-17"), [] { ui::call(ui::routines().endApp); });
}

void AA_main::menu_system_option_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-18"), [] { ui::call(ui::routines().showOptions); });
}

void AA_main::menu_help_HP_Click() { ZB_function::openURL(ui::supportPageAddress(), this); }

void AA_main::showReadKaisai() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-23"), [] { ui::call(ui::routines().showReadKaisai); });
}

void AA_main::menu_webRace_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-28"), [] { ui::call(ui::routines().showYahooKaisai); });
}

void AA_main::lblHpUrl_Click() { ZB_function::openURL(ui::supportPageAddress(), this); }

void AA_main::menu_print_garph_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-16"), [] { ui::call(ui::routines().showPrintForm); });
}

void AA_main::menu_print_CSV_Click() {
  // The export counts its horses with the selected horse's variable.
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-15"),
               [this] { buildKeepingHorse([] { ui::call(ui::routines().writeCsv); }); });
}

void AA_main::menu_babaKousin_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-8"), [] { ui::call(ui::routines().showBabaFile); });
}

void AA_main::menu_help_graph_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-13"), [] { ui::call(ui::routines().showGraphHelp); });
}

void AA_main::menu_system_version_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-19"), [] { ui::call(ui::routines().showVersion); });
}

// The default pointer is restored once readData returns, inside the same trap.
void AA_main::cmdReadCyoku_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-1"), [] {
    ui::call(ui::routines().readData);
    errtrap::restoreDefaultPointer();
  });
}

// This follows the pattern of cmdReadCyoku_Click: the maker tools first, then the default pointer.
void AA_main::commAuto_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-2"), [] {
    ui::call(ui::routines().showMakerTools);
    errtrap::restoreDefaultPointer();
  });
}
