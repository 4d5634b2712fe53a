// A first start of the program that dies at a chosen step of the store's
// creation, as a crash or a kill would end it: nothing is flushed, closed or
// cleaned up.
//
//   store_killed_start <application folder> <step number> [<entry>]
//
// The step number is a store::CreationStep; the process kills itself the
// first time that step is reached for the entry (none for data.mdb). A run
// that never reaches it exits with 0.
#include <signal.h>

#include <QCoreApplication>
#include <QDir>

#include "app/ZB_function.h"
#include "store/DataDBSetup.h"
#include "store/clsCreateMDB.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 3) return 2;
  ZB_function::appPath = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
  const auto step = static_cast<store::CreationStep>(args.at(2).toInt());
  const QString entry = args.value(3);
  store::setCreationObserver([&](store::CreationStep reached, const QString& at) {
    if (reached == step && at == entry) ::raise(SIGKILL);
  });
  store::createDataDB();
  return 0;
}
