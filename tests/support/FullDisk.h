#pragma once
// A full disk under one path, for as long as a FullDisk lives. No test can
// fill a disk, so the two ways down to one are taken over, and every write
// that needs room below the path fails as a full disk fails it:
//
//  - SQLite: a file layer (VFS) in front of the default one, to which it
//    passes everything else on. A write that would make a file longer (a
//    database file below the path, its journal beside it) gets SQLITE_FULL,
//    as SQLite's own layer answers ENOSPC, and the statement fails with
//    "database or disk is full". Connections opened while the FullDisk
//    lives go through it; keep it alive until they are closed.
//  - Files that the program writes whole (fileio::replaceFile): the write
//    into a file below the path fails with ENOSPC.
//
// Make the fixture's files before the FullDisk: it refuses the test's own
// writes as well.

#include <sqlite3.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

#include "platform/FileReplace.h"

// What the user is told of a full disk under the existing folder `folder`,
// with `work` to do again.
inline QString fullDiskWords(const QString& folder, const QString& work) {
  return QStringLiteral("データベースのあるディスク（") + QStorageInfo(folder).rootPath() +
         QStringLiteral("）がいっぱいです。空きを作ってから、") + work + QStringLiteral("をやり直してください。");
}

class FullDisk {
 public:
  // `path`: a folder (ending in "/") or a file.
  explicit FullDisk(const QString& path) {
    QByteArray full = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toUtf8();
    if (path.endsWith(QLatin1Char('/'))) full += '/';
    prefix() = full;
    sqlite3_vfs_register(&layer().vfs, 1);
    previousWrite_ = fileio::setWriteCall(refusingWrite);
  }
  ~FullDisk() {
    fileio::setWriteCall(previousWrite_);
    sqlite3_vfs_register(layer().root, 1);
    sqlite3_vfs_unregister(&layer().vfs);
    prefix().clear();
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  static QByteArray& prefix() {
    static QByteArray path;
    return path;
  }
  static bool below(const char* name) { return name && !prefix().isEmpty() && QByteArray(name).startsWith(prefix()); }

  static ssize_t refusingWrite(int fd, const void* bytes, size_t count) {
    char name[4096];
    const ssize_t n =
        ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), name, sizeof name - 1);
    if (n > 0) {
      name[n] = '\0';
      if (below(name)) {
        errno = ENOSPC;
        return -1;
      }
    }
    return ::write(fd, bytes, count);
  }

  // Our part of a file comes first, the default layer's part after it.
  struct File {
    sqlite3_file base;
    const char* name;  // SQLite keeps it until the file is closed
  };
  static sqlite3_file* inner(sqlite3_file* f) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
  }
  static const sqlite3_io_methods& m(sqlite3_file* f) { return *inner(f)->pMethods; }

  static int xClose(sqlite3_file* f) { return m(f).xClose(inner(f)); }
  static int xRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return m(f).xRead(inner(f), out, amount, offset);
  }
  static int xWrite(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
    sqlite3_int64 size = 0;
    if (below(reinterpret_cast<File*>(f)->name) && m(f).xFileSize(inner(f), &size) == SQLITE_OK &&
        offset + amount > size)
      return SQLITE_FULL;
    return m(f).xWrite(inner(f), in, amount, offset);
  }
  static int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return m(f).xTruncate(inner(f), size); }
  static int xSync(sqlite3_file* f, int flags) { return m(f).xSync(inner(f), flags); }
  static int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return m(f).xFileSize(inner(f), size); }
  static int xLock(sqlite3_file* f, int level) { return m(f).xLock(inner(f), level); }
  static int xUnlock(sqlite3_file* f, int level) { return m(f).xUnlock(inner(f), level); }
  static int xCheckReservedLock(sqlite3_file* f, int* out) { return m(f).xCheckReservedLock(inner(f), out); }
  static int xFileControl(sqlite3_file* f, int op, void* arg) { return m(f).xFileControl(inner(f), op, arg); }
  static int xSectorSize(sqlite3_file* f) { return m(f).xSectorSize(inner(f)); }
  static int xDeviceCharacteristics(sqlite3_file* f) { return m(f).xDeviceCharacteristics(inner(f)); }

  struct Layer {
    sqlite3_vfs* root = sqlite3_vfs_find(nullptr);
    // Version 1: no shared memory and no mapped pages, which journal mode
    // DELETE does not use.
    sqlite3_io_methods methods = [] {
      sqlite3_io_methods io{};
      io.iVersion = 1;
      io.xClose = xClose;
      io.xRead = xRead;
      io.xWrite = xWrite;
      io.xTruncate = xTruncate;
      io.xSync = xSync;
      io.xFileSize = xFileSize;
      io.xLock = xLock;
      io.xUnlock = xUnlock;
      io.xCheckReservedLock = xCheckReservedLock;
      io.xFileControl = xFileControl;
      io.xSectorSize = xSectorSize;
      io.xDeviceCharacteristics = xDeviceCharacteristics;
      return io;
    }();
    sqlite3_vfs vfs = [this] {
      sqlite3_vfs v = *root;
      v.zName = "fulldisk";
      v.szOsFile = static_cast<int>(sizeof(File)) + root->szOsFile;
      v.pNext = nullptr;
      v.pAppData = this;
      v.xOpen = xOpen;
      return v;
    }();
  };
  static Layer& layer() {
    static Layer l;
    return l;
  }

  static int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    sqlite3_file* own = inner(f);
    own->pMethods = nullptr;
    sqlite3_vfs* root = layer().root;
    const int rc = root->xOpen(root, name, own, flags, outFlags);
    file->name = name;
    file->base.pMethods = own->pMethods ? &layer().methods : nullptr;
    return rc;
  }

  fileio::WriteCall previousWrite_;
};
