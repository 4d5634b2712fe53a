#include "platform/KeptConnection.h"

#include <QFile>

namespace db {

namespace {

qint64 nanoseconds(const timespec& t) { return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

FileStamp FileStamp::of(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

Connection& KeptConnection::on(const QString& path, const Opener& open) {
  if (conn_.isOpen() && path_ == path && stamp_.exists && stamp_ == FileStamp::of(path)) return conn_;
  conn_.close();
  const FileStamp before = FileStamp::of(path);
  if (!open(conn_, path)) {
    conn_.close();
    return conn_;
  }
  if (cacheKiB_ > 0) conn_.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(cacheKiB_));
  path_ = path;
  // A file replaced while it opened leaves no stamp: the next use opens anew.
  const FileStamp after = FileStamp::of(path);
  stamp_ = before == after ? after : FileStamp{};
  return conn_;
}

}  // namespace db
