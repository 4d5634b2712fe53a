/*
 * Computes one refresh of the download progress display from a snapshot of the run's counters. It
 * writes the labels and bar values into the caller's shown state and returns only what the caller
 * must do besides: show the size message or write a log line. longTime formats both the elapsed
 * and the remaining time.
 */
#include "update/ProgressDisplay.h"

#include <cmath>

#include "app/basMain.h"
#include "platform/Vb.h"

namespace update {

// Spans of a day or more wrap around, so 90000 seconds keeps 3600 and shows as one hour.
QString longTime(double seconds) {
  // To the nearest second, as a time of day shows it; a negative remaining
  // time (more files done than announced) shows as 0.
  const qint64 s = std::llround(std::max(0.0, seconds)) % (24LL * 3600);
  return vb::Format(QDateTime(QDate(1899, 12, 30), QTime(0, 0).addSecs(static_cast<int>(s))), u"Long Time");
}

ProgressEffects refreshProgress(const ProgressInput& in, ProgressShown& shown) {
  ProgressEffects effects;
  // -502 changes nothing, so the display keeps the values of the last good refresh.
  if (in.status == -502) return effects;
  if (in.status > 0) {
    shown.percentDown = QString::number(in.status) + QStringLiteral(" / ") + QString::number(in.downloadCount);
    // The files bar moves only while its value is below the announced count; once it reaches that
    // count it stays put.
    if (shown.down.value < in.downloadCount) shown.down.value = in.status;
  }
  if (in.totalSizeKB > 0) {
    const double kilobytes = in.bytesRead / 1024;
    shown.percentAll = vb::Format(kilobytes / shown.all.max * 100, u"##0.0") + QStringLiteral(" %  ") +
                       QString::number(in.filesDone) + u'/' + QString::number(in.readCount);
    shown.all.value = basMain::minLong(vb::CLng(kilobytes), vb::CLng(shown.all.max));
  } else {
    effects.sizeMessage = true;
  }
  if (in.fileBytes > shown.part.max) {
    shown.percentPart = QStringLiteral("99.9 %");
    effects.logLine = QString::number(std::llround(shown.part.value)) + u',' + QString::number(in.fileBytes);
  } else {
    shown.percentPart = QString::number(in.kindRecords) + QStringLiteral(" Rec  ") +
                        vb::Format(in.fileBytes / shown.part.max * 100, u"##0.0") + QStringLiteral(" %  ");
    shown.part.value = basMain::minLong(in.fileBytes, vb::CLng(shown.part.max));
  }
  shown.pass = longTime(in.elapsedSeconds);
  // Remaining time is the average time per finished file times the files to read, less the time
  // already spent: with 10 files, 4 done and 120 seconds gone, 10*120/4-120 = 180, shown as
  // 0:03:00.
  shown.finish =
      in.filesDone < 1 ? QString() : longTime(in.readCount * in.elapsedSeconds / in.filesDone - in.elapsedSeconds);
  shown.type = in.statusText;
  return effects;
}

}  // namespace update
