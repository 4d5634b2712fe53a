#include "jvdata/clsIterator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "jvdata/clsCodeConverter.h"
#include "platform/Cp932.h"
#include "platform/Vb.h"
#include "platform/VbError.h"

namespace {

QString storeFolder() { return ZB_function::getAppPath() + QStringLiteral("ODDS/"); }

// The names of a folder in a stable order (the file system's order is not).
QStringList sortedNames(const QDir& dir, QDir::Filters filters) {
  QStringList names = dir.entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
  std::sort(names.begin(), names.end());
  return names;
}

// The eight-digit form of a date property; empty for an empty text or one that
// is no date.
QString dayForm(const QString& date) {
  const auto day = vb::dateFromText(date);
  return day ? vb::Format(*day, u"YYYYMMDD") : QString();
}

bool inGroup(const QString& code, const QString& group) {
  const double n = jvcode::leadingNumber(code);
  if (group == u"0") return n >= 1 && n <= 10;
  if (group == u"1") return n >= 11 && n <= 99;
  if (group == u"2") return code >= u"A0";
  return false;
}

void pumpEvents() { QCoreApplication::processEvents(); }

}  // namespace

void clsOddsStoreWalk::buildFolderList(const std::function<bool(const QString&)>& take) {
  folders_.reset();
  try {
    const QDir store(storeFolder());
    if (!store.exists()) vberr::raise(vberr::kPathNotFound);
    QStringList folders;
    for (const QString& name : sortedNames(store, QDir::Dirs))
      if (take(name)) folders << name;
    folders_ = folders;
    folderIndex_ = 1;
  } catch (...) {
    theApp().errLog();
  }
}

void clsIterator::Init() {
  buildFolderList([this](const QString& name) { return name.left(2) == RecordType(); });
}

void clsOddsStoreWalk::requireFolders() const {
  if (!folders_) vberr::raise(vberr::kObjectMissing);
  if (folders_->isEmpty()) vberr::raise(vberr::kSubscript);
}

QString clsOddsStoreWalk::currentFolderPath() const {
  return storeFolder() + folders_->at(folderIndex_ - 1) + QLatin1Char('/');
}

// A folder that cannot be searched (it disappeared) counts as empty; the walk
// goes on with the next one.
void clsOddsStoreWalk::startSearch() {
  entries_.clear();
  entryPos_ = -1;
  entry_.clear();
  const QDir dir(currentFolderPath());
  if (!dir.exists()) {
    theApp().errLog(VbError(vberr::kPathNotFound, vberr::text(vberr::kPathNotFound)));
    return;
  }
  entries_ = sortedNames(dir, QDir::AllEntries);
  if (entries_.isEmpty()) return;
  entryPos_ = 0;
  entry_ = entries_.front();
}

// The next entry of the open search; false, with the search closed, at its end.
bool clsOddsStoreWalk::stepSearch() {
  if (!hasEntry()) return false;
  if (++entryPos_ < entries_.size()) {
    entry_ = entries_[entryPos_];
    return true;
  }
  entries_.clear();
  entryPos_ = -1;
  entry_.clear();
  return false;
}

// After the last entry of a folder: on to the next folder, or EOF after the last.
bool clsOddsStoreWalk::nextFolder() {
  if (folderIndex_ >= folders_->size()) {
    eof_ = true;
    return false;
  }
  ++folderIndex_;
  startSearch();
  return true;
}

bool clsOddsStoreWalk::accepted(const QString& name) const {
  const QString day = name.left(8);
  if (day < dayForm(beginDate_) || day > dayForm(endDate_)) return false;
  return inGroup(name.mid(8, 2), jyoCode_);
}

void clsOddsStoreWalk::MoveFirst() {
  try {
    requireFolders();
    startSearch();
    for (;;) {
      if (hasEntry() && accepted(entry_)) break;
      pumpEvents();
      if (cancelled_) break;
      if (!stepSearch() && !nextFolder()) return;  // EOF; BOF keeps its value
    }
    bof_ = true;
  } catch (...) {
    theApp().errLog();
    eof_ = true;
  }
}

void clsOddsStoreWalk::MoveNext() {
  try {
    requireFolders();
    for (;;) {
      pumpEvents();
      if (cancelled_) break;
      if (!stepSearch() && !nextFolder()) break;
      if (hasEntry() && accepted(entry_)) break;
    }
  } catch (...) {
    theApp().errLog();
    eof_ = true;
  }
  bof_ = false;
}

QString clsOddsStoreWalk::GetData() {
  try {
    theApp().Log(entry_);
    requireFolders();
    const QString path = currentFolderPath() + entry_;
    QFile file(path);
    if (entry_.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
      vberr::raise(vberr::kFileNotFound);
    // A character takes at most two bytes, so this many bytes hold the buffer.
    return cp932::decode(file.read(2 * bufferLength_)).left(bufferLength_);
  } catch (...) {
    theApp().errLog();
    return QString();
  }
}
