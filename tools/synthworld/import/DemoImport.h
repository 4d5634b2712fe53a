#pragma once
// Data-service files imported the way a user of the program imports them:
// the store made as the program's start-up makes it, the folder source
// pointed at the files, and the real download run, without its window.

#include <QString>
#include <QStringList>

#include "update/RunSupport.h"

namespace synthworld {

struct ImportResult {
  update::Outcome outcome;
  qint64 records = 0;         // records read, as the run counts them
  double seconds = 0;         // the run alone, the store made before it
  QStringList failedRecords;  // "レコード登録の失敗" lines of the trace log
  QStringList errors;         // "ERROR No:" lines
};

// In the application folder of the running process (ZB_function::appPath):
// makes the store when it is missing, with the last download time back at
// the first one; keeps `dataFolder` as the folder source's folder (so the
// program's own runs read it too); runs the download from the last download
// time of Moskel.ini, as the program does. Messages of the run go to the
// message host in use.
ImportResult importFolder(const QString& dataFolder);

}  // namespace synthworld
