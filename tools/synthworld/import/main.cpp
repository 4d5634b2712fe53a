// demoimport APPFOLDER DATAFOLDER: imports the data-service files of
// DATAFOLDER into the program's store in APPFOLDER through the folder source
// and the download run, as the program does, without a window.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "DemoImport.h"
#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (argc != 3) {
    err << "usage: demoimport APPFOLDER DATAFOLDER\n";
    return 2;
  }
  const QString appFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  if (!QDir().mkpath(appFolder)) {
    err << "demoimport: cannot make " << appFolder << '\n';
    return 1;
  }
  ZB_function::appPath = appFolder + u'/';
  const synthworld::ImportResult r = synthworld::importFolder(QString::fromLocal8Bit(argv[2]));
  out << "import: " << update::describe(r.outcome) << ", " << r.records << " records in " << r.seconds << " s";
  if (r.seconds > 0) out << " (" << qRound64(r.records / r.seconds) << " records/s)";
  out << '\n';
  for (const QString& line : r.failedRecords + r.errors) err << line.left(200) << '\n';
  // The services object writes its last trace line while the application
  // object still stands: after it, the time of day has no date text.
  basMain::theAppObject.reset();
  return r.outcome.ok() && r.failedRecords.isEmpty() && r.errors.isEmpty() ? 0 : 1;
}
