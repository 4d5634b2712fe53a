#include "platform/DiskFull.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

#include "platform/Db.h"

namespace diskfull {

namespace {

// The nearest of `path` and its folders that exists: a file that a full
// disk kept from being made has no disk of its own to ask about.
QString nearestExisting(const QString& path) {
  QFileInfo info(path);
  while (!info.exists()) {
    const QString folder = info.absolutePath();
    if (folder == info.absoluteFilePath()) break;
    info = QFileInfo(folder);
  }
  return info.absoluteFilePath();
}

}  // namespace

bool isFull(const VbError& error) {
  if (error.number() == vberr::kDiskFull) return true;
  const auto* dbError = dynamic_cast<const db::DbError*>(&error);
  // SQLite's primary result code of "database or disk is full".
  return dbError && (dbError->sqliteCode() & 0xff) == SQLITE_FULL;
}

bool isFull(const std::exception_ptr& failure) {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const VbError& e) {
    return isFull(e);
  } catch (...) {
    return false;
  }
}

void raiseWriteError(int osError, const QString& description) {
  vberr::raise(osError == ENOSPC ? vberr::kDiskFull : vberr::kPathFileAccess, description);
}

QString text(const QString& path, const QString& work) {
  const QStorageInfo disk(nearestExisting(path));
  return QStringLiteral("データベースのあるディスク（%1）がいっぱいです。空きを作ってから、%2をやり直してください。")
      .arg(disk.isValid() ? disk.rootPath() : path, work);
}

void rethrowInWords(const QString& path, const QString& work) {
  if (!isFull(std::current_exception())) throw;
  throw VbError(vberr::current().number(), text(path, work));
}

QString describeCurrent(const QString& path, const QString& work) {
  if (isFull(std::current_exception())) return text(path, work);
  return vberr::current().description();
}

}  // namespace diskfull
