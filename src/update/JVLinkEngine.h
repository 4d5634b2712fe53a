#pragma once
// The behaviour both data-service controls share: the order of the calls and
// their codes, which files an open serves and in which order, the record cut
// at the line end, -1 after every file, the skip, the damaged file and the
// sizes. A subclass only says which files exist and what they hold.

#include <QSet>
#include <optional>
#include <vector>

#include "update/JVLink.h"

namespace update {

class JVLinkEngine : public JVLink {
 public:
  enum class Call {
    Init,
    Open,
    RTOpen,
    ReadBytes,
    ReadText,
    Status,
    Skip,
    FileDelete,
    Close,
    Version,
    TotalSize,
    FileSize,
    FileTimeStamp,
    Settings
  };
  static QString callName(Call call);

  std::int32_t JVInit(const QString& sid) override;
  std::int32_t JVOpen(const QString& dataSpec, const QString& fromTime, std::int32_t option, std::int32_t& readCount,
                      std::int32_t& downloadCount, QString& lastFileTimeStamp) override;
  std::int32_t JVRTOpen(const QString& dataSpec, const QString& key) override;
  std::int32_t readBytes(QByteArray& buffer, std::int32_t size, QString& fileName) override;
  std::int32_t readText(QString& buffer, std::int32_t size, QString& fileName) override;
  std::int32_t downloadStatus() override;
  std::int32_t JVSkip() override;
  std::int32_t JVFiledelete(const QString& fileName) override;
  std::int32_t JVClose() override;
  QString m_JVLinkVersion() override;
  std::int64_t m_TotalReadFilesize() override;
  std::int64_t currentFileSize() override;
  QString currentFileTimeStamp() override;
  std::int32_t showSettingsDialog() override;

  // A data spec of 4-character parts (letters and digits); a from time of
  // 14 digits.
  static bool validDataSpec(const QString& spec);
  static bool validFromTime(const QString& fromTime);
  // How many of the `size` bytes hold whole CP932 characters, and at `bad`
  // the offset of the first byte that cannot stand in CP932 text (-1 when
  // none; the count is then that offset). Unless `final`, a lead byte at the
  // end is left for the next bytes.
  static qsizetype checkCp932(const char* data, qsizetype size, bool final, qsizetype& bad);

 protected:
  // One file as an open serves it.
  struct ServedFile {
    QString name;
    QString spec;
    QString stamp;  // the 14-digit time stamp, or the key of real-time data
    std::int64_t size = 0;
    int pendingReads = 0;  // -3 results before its first record
    int damageCode = 0;    // -402 or -403 reported ...
    int damageAt = 0;      // ... before the record of this index (from 0)
  };

  // False when the source cannot serve at all (its folder is gone).
  virtual bool ready() { return true; }
  virtual QString version() const = 0;
  // Every stored file the source knows; the engine filters and sorts.
  virtual std::vector<ServedFile> storedFiles() = 0;
  // The real-time files of one spec and key, in the order to serve them.
  virtual std::vector<ServedFile> realTimeFiles(const QString& spec, const QString& key) = 0;
  // Opens a file for reading; false when it cannot be (it is served as
  // damaged). Then up to `max` further bytes of it into `to`: 0 at its end,
  // -1 when it cannot be read on.
  virtual bool openFile(const ServedFile& file) = 0;
  virtual qint64 readFile(char* to, qint64 max) = 0;
  // The engine is done with the open file.
  virtual void closeFile() {}
  virtual std::int32_t settingsDialog() = 0;

  // What the engine finds wrong with a file, told once per file and kind:
  // `where` is the record index (from 0) or, for NotCp932, the byte offset.
  enum class Note { Unreadable, Empty, NoLineEnd, TooLong, NotCp932 };
  virtual void noteFile(const ServedFile&, Note, qint64 /*where*/) {}
  // Whether the bytes are checked for CP932 as they are read.
  bool checkingCp932 = false;

  // Called before every call: a result here replaces the call.
  virtual std::optional<std::int32_t> scripted(Call) { return std::nullopt; }
  // Called after every call with its arguments, when tracing is on.
  virtual void called(Call, const QString& /*arguments*/, std::int32_t /*result*/) {}
  bool tracing = false;

  // Files left out of later opens by JVFiledelete.
  QSet<QString> leftOut;

 private:
  std::int32_t traced(Call call, const QString& arguments, std::int32_t result);
  std::int32_t openFiles(std::vector<ServedFile> files);
  void enterFile(std::size_t index);
  std::int32_t nextRecord(std::int32_t size, QString& fileName, const char*& data, qsizetype& length);
  bool fill();
  void note(Note note, qint64 where);
  const ServedFile* currentFile() const;

  bool initialised_ = false;
  bool open_ = false;
  std::vector<ServedFile> files_;
  std::size_t index_ = 0;
  int pendingLeft_ = 0;
  int downloaded_ = 0;
  // The open file is read a slice at a time into data_: [pos_, end_) is not
  // served yet, [.., checked_) is checked for CP932, base_ is the file offset
  // of data_[0].
  bool loaded_ = false;
  bool eof_ = false;
  QByteArray data_;
  qsizetype pos_ = 0;
  qsizetype end_ = 0;
  qsizetype checked_ = 0;
  qint64 base_ = 0;
  int recordIndex_ = 0;
  unsigned noted_ = 0;  // the notes given for the open file, one bit each
};

}  // namespace update
