#include "DemoImport.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include "app/AE_iniPara.h"
#include "store/DataDBSetup.h"
#include "update/DownloadRun.h"
#include "update/FolderJVLink.h"

namespace synthworld {
ImportResult importFolder(const QString& dataFolder) {
  ImportResult result;
  // Making a table file sets the last download time back to the first one.
  if (!store::createDataDB()) {
    result.outcome = update::Outcome::failed(QStringLiteral("the store could not be made"));
    return result;
  }
  // From the last download time of Moskel.ini, as the program's start-up
  // reads it: an update run reads only what the program would.
  AE_iniPara::readLastTime();
  const QString folder = QFileInfo(dataFolder).absoluteFilePath();
  update::FolderJVLink::setDataFolder(folder);

  update::FolderJVLink control(folder);
  update::DownloadDeps deps;
  deps.control = &control;
  const update::LogSink trace = update::traceLog();
  deps.log = [&](const QString& line) {
    trace(line);
    if (line.startsWith(QStringLiteral("レコード登録の失敗"))) result.failedRecords << line;
    if (line.startsWith(QStringLiteral("ERROR No:"))) result.errors << line;
    const QString all = QStringLiteral("\t全体処理行数:");
    if (line.startsWith(all)) result.records += line.mid(all.size()).toLongLong();
  };
  QElapsedTimer clock;
  clock.start();
  update::DownloadRun run(std::move(deps));
  run.load();
  result.outcome = run.startTick();
  result.seconds = clock.elapsed() / 1000.0;
  return result;
}

}  // namespace synthworld
