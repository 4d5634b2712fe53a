#include "ui/basMain_Main.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  basMain::setApplicationFont();
  if (!basMain::Main()) return 0;
  const int rc = QApplication::exec();
  basMain::shutdown();
  return rc;
}
