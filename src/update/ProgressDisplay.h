#pragma once
// The progress display of the download run: three bars and the labels
// beside them, the elapsed and the remaining time and the status text. One
// function computes a refresh, so that the window only shows what it gets.

#include <QString>
#include <cstdint>

namespace update {

struct Bar {
  double min = 0;
  double max = 1;
  double value = 0;
  // A bar never gets a maximum below 1: an empty file must not end the run.
  void setMax(double m) { max = m < 1 ? 1 : m; }
};

// What the display shows.
struct ProgressShown {
  QString percentDown;  // files downloaded
  QString percentAll;   // share of all data read
  QString percentPart;  // share of the current file read
  QString pass;         // elapsed time
  QString finish;       // remaining time
  QString type;         // status text
  Bar down;
  Bar all;
  Bar part;
};

struct ProgressInput {
  double elapsedSeconds = 0;
  std::int32_t status = 0;  // files downloaded, or -502
  std::int32_t downloadCount = 0;
  std::int64_t totalSizeKB = 0;
  double bytesRead = 0;
  std::int32_t filesDone = 0;
  std::int32_t readCount = 0;
  std::int32_t kindRecords = 0;
  std::int32_t fileBytes = 0;
  QString statusText;
};

struct ProgressEffects {
  bool sizeMessage = false;  // show "m_TotalReadFilesizeが0以下です。"
  QString logLine;           // set when the file bytes run past their bar
};

// One refresh: updates `shown` from `in`. A download status of -502 changes
// nothing.
ProgressEffects refreshProgress(const ProgressInput& in, ProgressShown& shown);

// A span of seconds as a time of day in the long time format ("0:01:05").
QString longTime(double seconds);

}  // namespace update
