/*
 * Answers the loader's and the race picker's AA_mainLink calls from an AA_main window that it
 * refers to but does not own. Most calls forward one to one, while the analysis builders go
 * through buildKeepingHorse with the routine that does the work. Indices are checked before any
 * array is touched, and places are turned from float twips into whole twips.
 */
#include "ui/MainWindowLink.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <cmath>

#include "platform/Controls.h"
#include "platform/VbError.h"
#include "ui/AA_main.h"
#include "ui/Routines.h"

namespace {

// Rounds half away from zero, so 3300.5 becomes 3301.
int twips(float value) { return static_cast<int>(std::lround(value)); }

size_t checked(int index, size_t size) {
  // An index outside 0 to size - 1 raises a subscript error instead of reading past the array.
  if (index < 0 || static_cast<size_t>(index) >= size) vberr::raise(vberr::kSubscript);
  return static_cast<size_t>(index);
}

}  // namespace

QString MainWindowLink::comboText(int index) const {
  return window_.Combo1[checked(index, window_.Combo1.size())]->currentText();
}

void MainWindowLink::setComboText(int index, const QString& text) {
  QComboBox* box = window_.Combo1[checked(index, window_.Combo1.size())];
  // Blocks the combo's signals while the text is set, so no handler connected to the combo runs
  // for this change.
  const QSignalBlocker quiet(box);
  box->setEditText(text);
}

void MainWindowLink::setRaceName(const QString& caption) { window_.setRaceTitle(caption); }
void MainWindowLink::enableTabs() { window_.setTabsEnabled(true); }
void MainWindowLink::showNoticeFile() { window_.showNoticeFile(); }
void MainWindowLink::initWindow() { window_.initWindow(); }
void MainWindowLink::drawBacyu() { window_.drawBacyu(); }
void MainWindowLink::drawGraph() { window_.drawGraph(); }
void MainWindowLink::setAnaCombo() { window_.buildKeepingHorse(ui::routines().setAnaCombo); }
void MainWindowLink::anaSisuuTekisei() { window_.buildKeepingHorse(ui::routines().anaSisuuTekisei); }
void MainWindowLink::anaSisuuTekiseiUma() { window_.buildKeepingHorse(ui::routines().anaSisuuTekiseiUma); }
void MainWindowLink::setMochiTimeCombo() { window_.buildKeepingHorse(ui::routines().setMochiTimeCombo); }
void MainWindowLink::anaMochiTime() { window_.buildKeepingHorse(ui::routines().anaMochiTime); }
void MainWindowLink::drawTaisen() { window_.buildKeepingHorse(ui::routines().drawTaisen); }
void MainWindowLink::writeGridTekiseiYosou() { window_.buildKeepingHorse(ui::routines().writeGridTekiseiYosou); }

TwipsRect MainWindowLink::gridGraphRect() const {
  const AA_mainLayout::Place& p = window_.places().gridGraph;
  return TwipsRect{twips(p.left), twips(p.top), twips(p.width), twips(p.height)};
}

int MainWindowLink::graphStressHeight(int index) const {
  // There are only two stress selectors, so index must be 0 or 1.
  return twips(window_.places().cmbGraphStress[checked(index, 2)].height);
}

void MainWindowLink::placeGraphStress(int index, int left, int top, int width) {
  window_.placeGraphStress(static_cast<int>(checked(index, 2)), float(left), float(top), float(width));
}

void MainWindowLink::showWindow() { controls::showInFront(&window_); }

QWidget* MainWindowLink::widget() const { return &window_; }
