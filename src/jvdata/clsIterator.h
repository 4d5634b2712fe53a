#pragma once
// Readers of the odds file store: the folder ODDS of the application folder,
// one subfolder per record kind and race year ("H12005"), one file per race
// named year, month and day, racecourse code and race number
// ("200501050511"), holding the record as it was received.
//
// A reader walks its subfolders and hands back the stored records one file at
// a time, filtered by a date range and a racecourse group:
//
//   it.RecordType("H1"); it.Init();            // clsIterator only
//   it.BeginDate("2005/01/01"); it.EndDate("2005/12/31"); it.JyoCode("0");
//   for (it.MoveFirst(); !it.eof(); it.MoveNext()) use(it.GetData());
//
// Subfolders and the entries of a folder are taken in name order. The walk
// lets pending window events run once per entry it examines, so a handler may
// call Cancel(); the walk then stops at its next look at the flag, and stays
// stopped for the life of the object. Failures go to the trace log.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The walk, the filter and the flags that both readers share.
class clsOddsStoreWalk {
 public:
  clsOddsStoreWalk(const clsOddsStoreWalk&) = delete;
  clsOddsStoreWalk& operator=(const clsOddsStoreWalk&) = delete;

  // The date range, "yyyy/mm/dd". An empty BeginDate leaves the range open
  // below; an empty EndDate accepts nothing. A text that is no date counts as
  // empty.
  const QString& BeginDate() const { return beginDate_; }
  void BeginDate(const QString& value) { beginDate_ = value; }
  const QString& EndDate() const { return endDate_; }
  void EndDate(const QString& value) { endDate_ = value; }
  // Racecourse group: "0" the central courses 01-10, "1" the local courses
  // 11-99, "2" the foreign codes from "A0"; any other value accepts nothing.
  const QString& JyoCode() const { return jyoCode_; }
  void JyoCode(const QString& value) { jyoCode_ = value; }

  // BOF and EOF of the documents (EOF is a macro of the C library).
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }

  // The current entry's record decoded from CP932, at most as many
  // characters as the reader's buffer holds; "" on failure. The entry's name
  // goes to the trace log first.
  QString GetData();
  void MoveNext();
  // The first accepted entry from the start of the current folder.
  void MoveFirst();
  void Cancel() { cancelled_ = true; }

 protected:
  explicit clsOddsStoreWalk(qsizetype bufferLength) : bufferLength_(bufferLength) {}
  ~clsOddsStoreWalk() = default;
  // The folder list: the store's subfolders whose name `take` accepts, and
  // the first of them current.
  void buildFolderList(const std::function<bool(const QString&)>& take);

 private:
  void requireFolders() const;
  void startSearch();
  bool stepSearch();
  bool nextFolder();
  bool accepted(const QString& name) const;
  bool hasEntry() const { return entryPos_ >= 0; }
  QString currentFolderPath() const;

  qsizetype bufferLength_;
  QString beginDate_;
  QString endDate_;
  QString jyoCode_;
  bool bof_ = false;
  bool eof_ = false;
  bool cancelled_ = false;
  std::optional<QStringList> folders_;
  qsizetype folderIndex_ = 1;  // 1-based, into folders_
  QStringList entries_;        // the current folder's search, in name order
  qsizetype entryPos_ = -1;    // -1: no search open
  QString entry_;              // the current entry's name
};

// Walks the subfolders of one record kind; reads up to 131,071 characters.
class clsIterator : public clsOddsStoreWalk {
 public:
  clsIterator() : clsOddsStoreWalk(131071) {}
  // The record kind, compared with the first two characters of each
  // subfolder's name (case-sensitive).
  const QString& RecordType() const { return recordType_; }
  void RecordType(const QString& value) { recordType_ = value; }
  // Builds the folder list for RecordType; call it before MoveFirst.
  void Init();

 private:
  QString recordType_;
};
