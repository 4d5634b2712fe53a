#pragma once
// The data-service control of this program: it serves data-service files
// from a folder the user picks in its settings dialog (menu "JVLink設定").
//
// Files directly in the folder, named
//   <KIND>_<STAMP>[_<label>].jvd  stored data: KIND 4 capitals or digits
//                                 ("RACE"), STAMP the file's 14-digit time stamp;
//   <KIND>_<KEY>[_<label>].jvd    real-time data: KIND "0B" and two more
//                                 ("0B12"), KEY the key of the real-time open
//                                 in digits (a date yyyymmdd ...);
// label of ASCII letters, digits and '-', the extension in any letter case.
// Anything else in the folder is passed over with one trace-log line, and so
// is stored data stamped more than a day ahead of the clock. A file holds
// CP932 records, each ending in CR LF.
//
// The control counts as installed when a folder is set and can be read. Its
// JVFiledelete never deletes a user's file: it leaves the file out of the
// later opens of this control, so a damaged file cannot come round again.

#include <QFile>
#include <QSet>

#include "update/JVLinkEngine.h"

namespace update {

class FolderJVLink : public JVLinkEngine {
 public:
  explicit FolderJVLink(QString folder);
  const QString& folder() const { return folder_; }

  // The folder of the settings ("" when none): key "DataFolder" of section
  // "JVLink" in JVLink.ini of the application folder.
  static QString dataFolder();
  static bool setDataFolder(const QString& folder);
  static bool installed();
  // The settings dialog: the user picks the folder. True when one was saved.
  static bool chooseDataFolder();

  // The folder gone or unreadable, in the user's words.
  QString sourceFailure() override;

 protected:
  bool ready() override;
  QString version() const override { return QStringLiteral("0210"); }
  std::vector<ServedFile> storedFiles() override;
  std::vector<ServedFile> realTimeFiles(const QString& spec, const QString& key) override;
  bool openFile(const ServedFile& file) override;
  qint64 readFile(char* to, qint64 max) override;
  void closeFile() override { file_.close(); }
  std::int32_t settingsDialog() override;
  void noteFile(const ServedFile& file, Note note, qint64 where) override;

 private:
  // The data files in the folder, their stamp the time stamp or the key;
  // everything else is named in the trace log.
  struct Listing {
    std::vector<ServedFile> stored;
    std::vector<ServedFile> realTime;
  };
  Listing scan();
  void noteUndecodableNames();
  void note(const QString& name, const QString& text);
  // Line breaks written as "\n" (as the trace log does), other control
  // characters as "\x1f", so that a text stays on one line.
  static QString oneLine(const QString& text);

  QString folder_;
  QFile file_;           // the file being read
  QSet<QString> noted_;  // files already named in the trace log
};

}  // namespace update
