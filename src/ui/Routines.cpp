#include "ui/Routines.h"

#include "app/basMain.h"
#include "app/clsApp.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/frmKaisai.h"
#include "ui/AF_startPrint.h"
#include "ui/CA_babaFile.h"
#include "update/UpdateRuns.h"

namespace ui {

Routines defaultRoutines() {
  Routines r;
  r.showRacePicker = [] { frmKaisai::showForm(mainWindow().widget()); };
  r.readData = [] { AA_readData::readData(); };
  r.dbUpdate = [] { theApp().DBUpdate(); };
  r.dbPrompt = [](const QString& mode, const QString& key) { theApp().DBPrompt(mode, key); };
  r.jvLinkSettings = [] { update::openJVLinkSettings(); };
  r.showBabaFile = [] { CA_babaFile::showForm(mainWindow().widget()); };
  r.showPrintForm = [] { AF_startPrint::showForm(mainWindow().widget()); };
  return r;
}

Routines& routines() {
  static Routines r = defaultRoutines();
  return r;
}

}  // namespace ui
