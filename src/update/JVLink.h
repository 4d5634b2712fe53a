#pragma once
// The data-service control: the calls the runs make and the integer codes
// they get back. The program has two of them: the folder source, which serves
// data-service files from a folder the user picks, and a scripted simulator
// for the tests. Both run on one engine (JVLinkEngine).
//
// Codes: 0 done; -1 nothing (newer) to read, or at a read the end of a file;
// -3 still downloading; -111 bad data spec, -112 bad from time, -114 bad key,
// -115 bad option; -201 no JVInit before; -202 opened twice without JVClose;
// -203 read without an open; -401 the source itself failed (folder gone);
// -402, -403 a damaged file; -502, -503, -504 the service's own failures.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "app/clsApp_update.h"

namespace update {

class JVLink : public clsApp_update::JVLinkProbe {
 public:
  // Buffer size of a record read, as the runs pass it; a longer record is a
  // damaged file.
  static constexpr std::int32_t kReadBufferSize = 102901;

  // JVInit, JVOpen and JVClose come from JVLinkProbe. JVOpen serves the files
  // of the data spec's 4-character parts whose time stamp is later than
  // `fromTime`, in time-stamp order; `lastFileTimeStamp` is the stamp of the
  // last of them.

  // Real-time data of one spec and key.
  virtual std::int32_t JVRTOpen(const QString& dataSpec, const QString& key) = 0;
  // The next record, its bytes exactly as stored (CR LF included), into
  // `buffer`; `fileName` names its file. Above 0: the record length; 0: all
  // read; -1: the end of a file; other codes as above.
  virtual std::int32_t readBytes(QByteArray& buffer, std::int32_t size, QString& fileName) = 0;
  // The same, the record decoded from CP932.
  virtual std::int32_t readText(QString& buffer, std::int32_t size, QString& fileName) = 0;
  // Files downloaded so far of those that needed a download.
  virtual std::int32_t downloadStatus() = 0;
  // Skips the rest of the current file; no -1 follows for it.
  virtual std::int32_t JVSkip() = 0;
  virtual std::int32_t JVFiledelete(const QString& fileName) = 0;
  virtual QString m_JVLinkVersion() = 0;
  // Total size of the open files in kilobytes, rounded up.
  virtual std::int64_t m_TotalReadFilesize() = 0;
  // Size in bytes and time stamp of the file being read.
  virtual std::int64_t currentFileSize() = 0;
  virtual QString currentFileTimeStamp() = 0;
  // The control's own settings dialog.
  virtual std::int32_t showSettingsDialog() = 0;
  // Why the source itself cannot serve (code -401), in the user's words
  // ("the folder is gone"); empty when the service's own text of the code
  // says it all.
  virtual QString sourceFailure() { return QString(); }
};

}  // namespace update
