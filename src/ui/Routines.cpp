/*
 * Fills each routine the main window calls with its call into the analysis, race, store, update
 * and form modules. One shared set starts as these defaults. Callers reach that set through
 * routines(), may replace single entries in it, and invoke them through call(), which skips any
 * entry left empty.
 */
#include "ui/Routines.h"

#include "analysis/Taisen.h"
#include "app/ZA_option.h"
#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "maker/DA_Auto.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/BA_readKaisai.h"
#include "race/frmKaisai.h"
#include "race/frmYahooKaisai.h"
#include "store/DataDBSetup.h"
#include "store/frmDBMaintenance.h"
#include "ui/AA_main.h"
#include "ui/AD_version.h"
#include "ui/AF_print.h"
#include "ui/AF_startPrint.h"
#include "ui/AnaMain.h"
#include "ui/AnaTime.h"
#include "ui/AnaUma.h"
#include "ui/BB_drawHikakuGraph.h"
#include "ui/CA_babaFile.h"
#include "ui/EA_hlpGraph.h"
#include "ui/Tekisei.h"
#include "ui/frmParaSet.h"
#include "update/UpdateRuns.h"

namespace ui {

Routines defaultRoutines() {
  Routines r;
  r.setGraphStressCombo = [] { AnaMain::setGraphStressCombo(); };
  r.setAnaCombo = [] { AnaMain::setAnaCombo(); };
  r.anaSisuuTekisei = [] { AnaMain::anaSisuuTekisei(); };
  r.anaSisuuTekiseiUma = [] { AnaUma::anaSisuuTekiseiUma(); };
  r.drawHikakuGraph = [](int horse) { BB_drawHikakuGraph::drawHikakuGraph(horse); };
  r.setMochiTimeCombo = [] { AnaTime::setMochiTimeCombo(); };
  r.anaMochiTime = [] { AnaTime::anaMochiTime(); };
  r.drawTaisen = [] { Taisen::drawTaisen(); };
  r.writeGridTekiseiYosou = [] { Tekisei::writeGridTekiseiYosou(); };
  r.showParaSet = [] {
    // The parameter form needs the main window as its owner; when that widget is not an AA_main,
    // nothing opens.
    if (auto* window = qobject_cast<AA_main*>(mainWindow().widget())) frmParaSet::showForm(*window);
  };
  r.showRacePicker = [] { frmKaisai::showForm(mainWindow().widget()); };
  r.showYahooKaisai = [] { frmYahooKaisai::showForm(mainWindow().widget()); };
  r.showReadKaisai = [] { BA_readKaisai::showForm(); };
  r.readData = [] { AA_readData::readData(); };
  r.dbUpdate = [] { theApp().DBUpdate(); };
  r.dbPrompt = [](const QString& mode, const QString& key) { theApp().DBPrompt(mode, key); };
  r.jvLinkSettings = [] { update::openJVLinkSettings(); };
  r.showMakerTools = [] { DA_Auto::showForm(mainWindow().widget()); };
  // The options, graph help and version forms open with no owner widget.
  r.showOptions = [] { ZA_option::showForm(nullptr); };
  // Passes the store's result on, so the caller can tell whether the store was made anew.
  r.reinitialiseDataDB = [] { return store::reinitialiseDataDB(); };
  r.showMaintenance = [] { frmDBMaintenance::showForm(); };
  r.endApp = [] { ZB_function::endApp(); };
  r.showBabaFile = [] { CA_babaFile::showForm(mainWindow().widget()); };
  r.showPrintForm = [] { AF_startPrint::showForm(mainWindow().widget()); };
  r.writeCsv = [] { AF_print::writeCsv(); };
  r.showGraphHelp = [] { EA_hlpGraph::showForm(nullptr); };
  r.showVersion = [] { AD_version::showForm(nullptr); };
  return r;
}

Routines& routines() {
  // Built on first use and kept for the whole run; a change made through the returned reference is
  // seen by every later caller.
  static Routines r = defaultRoutines();
  return r;
}

}  // namespace ui
