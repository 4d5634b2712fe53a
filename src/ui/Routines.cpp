#include "ui/Routines.h"

#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/frmKaisai.h"

namespace ui {

Routines defaultRoutines() {
  Routines r;
  r.showRacePicker = [] { frmKaisai::showForm(mainWindow().widget()); };
  r.readData = [] { AA_readData::readData(); };
  return r;
}

Routines& routines() {
  static Routines r = defaultRoutines();
  return r;
}

}  // namespace ui
