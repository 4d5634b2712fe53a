/*
 * Implements every call of the data-service control on top of a few source hooks: storedFiles or
 * realTimeFiles list what exists, and openFile and readFile supply the bytes. Each public call
 * first asks scripted(); a result there replaces the whole call, including its state changes. The
 * call otherwise checks the call order (initialised_, then open_) and its arguments, and runs.
 * JVOpen and JVRTOpen pick the files and hand them to openFiles. readBytes and readText then walk
 * them through nextRecord, which gives the -3 waits, the damage codes, the records cut at LF and a
 * -1 after each file. JVClose drops the files and the buffer but keeps initialised_ and leftOut.
 */
#include "update/JVLinkEngine.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/Cp932.h"

namespace update {

namespace {

// Only ASCII digits and capital letters; a lowercase spec such as "race" is rejected.
bool isSpecChar(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); }

// Non-empty. Letters must be ASCII, and digits are whatever QChar::isDigit accepts.
bool isKey(const QString& key) {
  if (key.isEmpty()) return false;
  return std::all_of(key.begin(), key.end(),
                     [](QChar c) { return c.isDigit() || (c.unicode() < 128 && c.isLetter()); });
}

QStringList specParts(const QString& spec) {
  QStringList parts;
  // Cuts the spec into consecutive 4-character parts, so "RACEDIFF" gives RACE and DIFF; a tail
  // shorter than 4 characters is dropped.
  for (qsizetype i = 0; i + 4 <= spec.size(); i += 4) parts << spec.mid(i, 4);
  return parts;
}

}  // namespace

QString JVLinkEngine::callName(Call call) {
  switch (call) {
    case Call::Init: return QStringLiteral("JVInit");
    case Call::Open: return QStringLiteral("JVOpen");
    case Call::RTOpen: return QStringLiteral("JVRTOpen");
    case Call::ReadBytes: return QStringLiteral("readBytes");
    case Call::ReadText: return QStringLiteral("readText");
    case Call::Status: return QStringLiteral("downloadStatus");
    case Call::Skip: return QStringLiteral("JVSkip");
    case Call::FileDelete: return QStringLiteral("JVFiledelete");
    case Call::Close: return QStringLiteral("JVClose");
    case Call::Version: return QStringLiteral("m_JVLinkVersion");
    case Call::TotalSize: return QStringLiteral("m_TotalReadFilesize");
    case Call::FileSize: return QStringLiteral("currentFileSize");
    case Call::FileTimeStamp: return QStringLiteral("currentFileTimeStamp");
    case Call::Settings: return QStringLiteral("showSettingsDialog");
  }
  // Reached only for a value outside the enumerators.
  return QString();
}

bool JVLinkEngine::validDataSpec(const QString& spec) {
  // The length must be a non-zero multiple of 4: "RACE" passes, "RAC" and "" fail.
  if (spec.isEmpty() || spec.size() % 4 != 0) return false;
  return std::all_of(spec.begin(), spec.end(), isSpecChar);
}

bool JVLinkEngine::validFromTime(const QString& fromTime) {
  // Checks only the length and that every character is a digit; the digits are not checked as a
  // calendar time.
  return fromTime.size() == 14 && std::all_of(fromTime.begin(), fromTime.end(), [](QChar c) { return c.isDigit(); });
}

// Returns `result` unchanged, so each call can both trace and return in one expression.
std::int32_t JVLinkEngine::traced(Call call, const QString& arguments, std::int32_t result) {
  if (tracing) called(call, arguments, result);
  return result;
}

std::int32_t JVLinkEngine::JVInit(const QString& sid) {
  // A scripted result returns before initialised_ is set, so later calls still get -201 unless a
  // real JVInit follows.
  if (auto r = scripted(Call::Init)) return traced(Call::Init, sid, *r);
  if (!ready()) return traced(Call::Init, sid, -401);
  initialised_ = true;
  return traced(Call::Init, sid, 0);
}

std::int32_t JVLinkEngine::JVOpen(const QString& dataSpec, const QString& fromTime, std::int32_t option,
                                  std::int32_t& readCount, std::int32_t& downloadCount, QString& lastFileTimeStamp) {
  // Built before the script check so that scripted and real calls trace the same arguments.
  const QString args = dataSpec + u',' + fromTime + u',' + QString::number(option);
  if (auto r = scripted(Call::Open)) return traced(Call::Open, args, *r);
  // Zeroed before the checks, so every error code leaves both counts at 0; a scripted result
  // leaves them as the caller passed them.
  readCount = 0;
  downloadCount = 0;
  if (!initialised_) return traced(Call::Open, args, -201);
  if (open_) return traced(Call::Open, args, -202);
  if (!validDataSpec(dataSpec)) return traced(Call::Open, args, -111);
  if (!validFromTime(fromTime)) return traced(Call::Open, args, -112);
  if (option < 1 || option > 4) return traced(Call::Open, args, -115);
  // The source is asked last, so a malformed request gets its own code even when the folder is
  // gone.
  if (!ready()) return traced(Call::Open, args, -401);

  const QStringList parts = specParts(dataSpec);
  std::vector<ServedFile> files;
  for (ServedFile& f : storedFiles()) {
    // Stamps are compared as strings, which matches numeric order for 14-digit stamps; `fromTime`
    // itself is excluded.
    if (parts.contains(f.spec) && f.stamp > fromTime && !leftOut.contains(f.name)) files.push_back(std::move(f));
  }
  std::stable_sort(files.begin(), files.end(), [](const ServedFile& a, const ServedFile& b) {
    // Equal stamps are served in name order.
    return a.stamp != b.stamp ? a.stamp < b.stamp : a.name < b.name;
  });
  // Nothing newer: open_ stays false, so another open needs no JVClose first.
  if (files.empty()) return traced(Call::Open, args, -1);

  readCount = static_cast<std::int32_t>(files.size());
  // Counts the files that still make the reader wait, not the waits themselves.
  downloadCount = static_cast<std::int32_t>(
      std::count_if(files.begin(), files.end(), [](const ServedFile& f) { return f.pendingReads > 0; }));
  lastFileTimeStamp = files.back().stamp;
  return traced(Call::Open, args, openFiles(std::move(files)));
}

std::int32_t JVLinkEngine::JVRTOpen(const QString& dataSpec, const QString& key) {
  const QString args = dataSpec + u',' + key;
  if (auto r = scripted(Call::RTOpen)) return traced(Call::RTOpen, args, *r);
  if (!initialised_) return traced(Call::RTOpen, args, -201);
  if (open_) return traced(Call::RTOpen, args, -202);
  // A real-time open takes exactly one 4-character part.
  if (dataSpec.size() != 4 || !validDataSpec(dataSpec)) return traced(Call::RTOpen, args, -111);
  if (!isKey(key)) return traced(Call::RTOpen, args, -114);
  if (!ready()) return traced(Call::RTOpen, args, -401);
  std::vector<ServedFile> files;
  // Served in the source's order, with no stamp filter and no sort.
  for (ServedFile& f : realTimeFiles(dataSpec, key)) {
    if (!leftOut.contains(f.name)) files.push_back(std::move(f));
  }
  if (files.empty()) return traced(Call::RTOpen, args, -1);
  return traced(Call::RTOpen, args, openFiles(std::move(files)));
}

// Always 0; the cursor starts before the first file with its pending waits loaded.
std::int32_t JVLinkEngine::openFiles(std::vector<ServedFile> files) {
  files_ = std::move(files);
  downloaded_ = 0;
  open_ = true;
  enterFile(0);
  return 0;
}

void JVLinkEngine::enterFile(std::size_t index) {
  // Lets the source release the previous file before the cursor moves; data_ keeps its capacity
  // for the next file.
  if (loaded_) closeFile();
  index_ = index;
  loaded_ = false;
  eof_ = false;
  pos_ = end_ = checked_ = 0;
  base_ = 0;
  recordIndex_ = 0;
  // Notes are per file: each new file may report each kind again.
  noted_ = 0;
  // Past the last file there are no waits to give.
  pendingLeft_ = index < files_.size() ? files_[index].pendingReads : 0;
}

const JVLinkEngine::ServedFile* JVLinkEngine::currentFile() const {
  // Null when nothing is open or every file has been passed.
  return open_ && index_ < files_.size() ? &files_[index_] : nullptr;
}

void JVLinkEngine::note(Note n, qint64 where) {
  // One bit per kind: NotCp932, the fifth enumerator, is bit 16. A second note of the same kind
  // for the same file is dropped.
  const unsigned bit = 1u << static_cast<unsigned>(n);
  if (noted_ & bit) return;
  noted_ |= bit;
  noteFile(files_[index_], n, where);
}

qsizetype JVLinkEngine::checkCp932(const char* data, qsizetype size, bool final, qsizetype& bad) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  // The top bit of each of eight bytes; any byte above 0x7F sets one.
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  bad = -1;
  qsizetype i = 0;
  while (i < size) {
    // Records are mostly digits and blanks: eight bytes at a time up to the
    // next byte above 0x7F.
    if (i + 8 <= size) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      const std::uint64_t high = w & kHigh;
      if (high == 0) {
        i += 8;
        continue;
      }
      // Steps to the first flagged byte. With a flag only in byte 4, the set bit is 39, and 39 >>
      // 3 = 4 on little-endian byte order.
      i += std::countr_zero(high) >> 3;
    }
    const unsigned char b = p[i];
    // ASCII and the single-byte range 0xA1 to 0xDF count as whole characters.
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
      ++i;
      continue;
    }
    // A lead byte that ends the slice is excluded from the count but is not bad: the next fill
    // checks it again with its trail byte.
    if (cp932::isLeadByte(b) && i + 1 == size && !final) return i;
    if (!cp932::isLeadByte(b) || i + 1 >= size) break;
    const unsigned char t = p[i + 1];
    // The trail byte must lie in 0x40 to 0xFC, excluding 0x7F.
    if (t < 0x40 || t == 0x7F || t > 0xFC) break;
    i += 2;
  }
  if (i < size) bad = i;
  return i;
}

// Reads the next slice of the open file behind the bytes not served yet.
bool JVLinkEngine::fill() {
  constexpr qsizetype kSlice = 1 << 20;
  if (pos_ > 0) {
    // Moves the unserved bytes to the front, and base_ grows by the same amount, so base_ plus an
    // index is still a file offset.
    std::memmove(data_.data(), data_.constData() + pos_, static_cast<size_t>(end_ - pos_));
    base_ += pos_;
    checked_ -= pos_;
    end_ -= pos_;
    pos_ = 0;
  }
  // Keeps at least one slice of room after end_.
  if (data_.size() - end_ < kSlice) data_.resize(end_ + kSlice);
  const qint64 n = readFile(data_.data() + end_, data_.size() - end_);
  if (n < 0) return false;
  eof_ = n == 0;
  end_ += n;
  // Once a file has a NotCp932 note, the rest of it is not checked.
  if (checkingCp932 && !(noted_ & (1u << static_cast<unsigned>(Note::NotCp932)))) {
    qsizetype bad = -1;
    checked_ += checkCp932(data_.constData() + checked_, end_ - checked_, eof_, bad);
    // With a bad byte, the count equals its offset, so base_ + checked_ is the bad byte's offset
    // in the file.
    if (bad >= 0) note(Note::NotCp932, base_ + checked_);
  }
  return true;
}

std::int32_t JVLinkEngine::nextRecord(std::int32_t size, QString& fileName, const char*& data, qsizetype& length) {
  // Checked in this order: -201, then -203, then 0 once every file has been served.
  if (!initialised_) return -201;
  if (!open_) return -203;
  if (index_ >= files_.size()) return 0;
  const ServedFile& f = files_[index_];
  // Assigns only when the caller's string differs, so reading one file does not copy the name for
  // each record.
  if (!fileName.isSharedWith(f.name)) fileName = f.name;
  if (pendingLeft_ > 0) {
    // With pendingReads 2, the first two reads give -3 and the second one adds the file to
    // downloaded_; the third read returns the first record.
    if (--pendingLeft_ == 0) ++downloaded_;
    return -3;
  }
  if (!loaded_) {
    // loaded_ stays false, so each later read tries openFile again and gets -402, while the note
    // is given once.
    if (!openFile(f)) {
      note(Note::Unreadable, 0);
      return -402;
    }
    loaded_ = true;
  }
  // recordIndex_ does not move, so the code repeats on every read until JVSkip. With damageAt 0,
  // it comes before the first record.
  if (f.damageCode != 0 && recordIndex_ == f.damageAt) return f.damageCode;
  const void* lf = nullptr;
  for (;;) {
    lf = std::memchr(data_.constData() + pos_, '\n', static_cast<size_t>(end_ - pos_));
    // Stops at an LF, at the end of the file, or once more than `size` bytes lack an LF, which
    // already makes the record too long.
    if (lf || eof_ || end_ - pos_ > size) break;
    if (!fill()) {
      note(Note::Unreadable, recordIndex_);
      return -402;
    }
  }
  const char* p = data_.constData() + pos_;
  if (!lf && pos_ == end_) {
    // A file with no bytes at all is noted as empty, but it still yields its -1.
    if (base_ + end_ == 0) note(Note::Empty, 0);
    enterFile(index_ + 1);
    return -1;
  }
  // The length includes the LF. A tail without an LF at the end of the file is served as one
  // record.
  const qsizetype len = lf ? static_cast<const char*>(lf) - p + 1 : end_ - pos_;
  if (len > size) {
    note(Note::TooLong, recordIndex_);
    // pos_ stays put, so each later read gives -403 again until JVSkip.
    return -403;
  }
  // Only noted: a record without CR LF is still served.
  if (!lf || len < 2 || p[len - 2] != '\r') note(Note::NoLineEnd, recordIndex_);
  pos_ += len;
  ++recordIndex_;
  // Points into data_ and is valid only until the next fill or file change.
  data = p;
  length = len;
  return static_cast<std::int32_t>(len);
}

std::int32_t JVLinkEngine::readBytes(QByteArray& buffer, std::int32_t size, QString& fileName) {
  if (auto r = scripted(Call::ReadBytes)) return traced(Call::ReadBytes, fileName, *r);
  const char* data = nullptr;
  qsizetype length = 0;
  const std::int32_t rc = nextRecord(size, fileName, data, length);
  if (rc > 0) {
    // The caller's array keeps its capacity from record to record.
    buffer.resize(length);
    std::memcpy(buffer.data(), data, static_cast<size_t>(length));
  }
  // Skips the traced call when tracing is off.
  return tracing ? traced(Call::ReadBytes, fileName, rc) : rc;
}

std::int32_t JVLinkEngine::readText(QString& buffer, std::int32_t size, QString& fileName) {
  if (auto r = scripted(Call::ReadText)) return traced(Call::ReadText, fileName, *r);
  const char* data = nullptr;
  qsizetype length = 0;
  const std::int32_t rc = nextRecord(size, fileName, data, length);
  if (rc > 0) buffer = cp932::decode(data, length);
  return traced(Call::ReadText, fileName, rc);
}

std::int32_t JVLinkEngine::downloadStatus() {
  if (auto r = scripted(Call::Status)) return traced(Call::Status, QString(), *r);
  if (!initialised_) return traced(Call::Status, QString(), -201);
  // The files whose waits have run out; 0 when nothing is open.
  return traced(Call::Status, QString(), open_ ? downloaded_ : 0);
}

std::int32_t JVLinkEngine::JVSkip() {
  if (auto r = scripted(Call::Skip)) return traced(Call::Skip, QString(), *r);
  if (!open_) return traced(Call::Skip, QString(), -203);
  // Moves on without a -1. The current file's unfinished waits are dropped and are never counted
  // in downloadStatus.
  if (index_ < files_.size()) enterFile(index_ + 1);
  return traced(Call::Skip, QString(), 0);
}

std::int32_t JVLinkEngine::JVFiledelete(const QString& fileName) {
  if (auto r = scripted(Call::FileDelete)) return traced(Call::FileDelete, fileName, *r);
  if (!initialised_) return traced(Call::FileDelete, fileName, -201);
  // Only left out of later opens: the file itself stays where it is.
  leftOut.insert(fileName);
  return traced(Call::FileDelete, fileName, 0);
}

std::int32_t JVLinkEngine::JVClose() {
  if (auto r = scripted(Call::Close)) return traced(Call::Close, QString(), *r);
  // Accepted with nothing open. initialised_ and leftOut survive the close.
  open_ = false;
  files_.clear();
  enterFile(0);
  data_ = QByteArray();
  return traced(Call::Close, QString(), 0);
}

QString JVLinkEngine::m_JVLinkVersion() {
  const QString v = version();
  traced(Call::Version, v, 0);
  return v;
}

std::int64_t JVLinkEngine::m_TotalReadFilesize() {
  std::int64_t bytes = 0;
  if (open_) {
    for (const ServedFile& f : files_) bytes += f.size;
  }
  // Sums every file of the open, read or not, rounded up: 1025 bytes give (1025 + 1023) / 1024 =
  // 2, and 0 bytes give 0.
  const std::int64_t kilobytes = (bytes + 1023) / 1024;
  traced(Call::TotalSize, QString::number(kilobytes), 0);
  return kilobytes;
}

std::int64_t JVLinkEngine::currentFileSize() {
  const ServedFile* f = currentFile();
  // 0 when no file is current.
  const std::int64_t size = f ? f->size : 0;
  if (tracing) traced(Call::FileSize, QString::number(size), 0);
  return size;
}

QString JVLinkEngine::currentFileTimeStamp() {
  const ServedFile* f = currentFile();
  const QString stamp = f ? f->stamp : QString();
  if (tracing) traced(Call::FileTimeStamp, stamp, 0);
  return stamp;
}

std::int32_t JVLinkEngine::showSettingsDialog() {
  if (auto r = scripted(Call::Settings)) return traced(Call::Settings, QString(), *r);
  return traced(Call::Settings, QString(), settingsDialog());
}

}  // namespace update
