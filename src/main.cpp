/*
 * Sets up the font, Japanese dialogs and update runs, then runs the event loop only if
 * basMain::Main succeeds.
 */
#include <QApplication>

#include "ui/basMain_Main.h"
#include "update/UpdateRuns.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  basMain::setApplicationFont();
  basMain::setJapaneseDialogs();
  update::registerRuns();
  if (!basMain::Main()) return basMain::endStatus();
  const int rc = QApplication::exec();
  basMain::shutdown();
  return rc;
}
