#include "ui/Routines.h"

#include "app/basMain.h"
#include "app/clsApp.h"
#include "maker/DA_Auto.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/BA_readKaisai.h"
#include "race/frmKaisai.h"
#include "update/UpdateRuns.h"

namespace ui {

Routines defaultRoutines() {
  Routines r;
  r.showRacePicker = [] { frmKaisai::showForm(mainWindow().widget()); };
  r.showReadKaisai = [] { BA_readKaisai::showForm(); };
  r.readData = [] { AA_readData::readData(); };
  r.dbUpdate = [] { theApp().DBUpdate(); };
  r.dbPrompt = [](const QString& mode, const QString& key) { theApp().DBPrompt(mode, key); };
  r.jvLinkSettings = [] { update::openJVLinkSettings(); };
  r.showMakerTools = [] { DA_Auto::showForm(mainWindow().widget()); };
  return r;
}

Routines& routines() {
  static Routines r = defaultRoutines();
  return r;
}

}  // namespace ui
