#pragma once
// A real small file system (tmpfs) mounted on a folder for as long as a
// SmallDisk lives, for the tests of a disk that fills: the program meets the
// system's own ENOSPC, as on a full disk. Mounting takes root (the tests and
// CI run as root); a test without it skips.

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>

class SmallDisk {
 public:
  // Mounts `bytes` of tmpfs on `folder` (made when missing).
  SmallDisk(const QString& folder, qint64 bytes) : folder_(QDir(folder).absolutePath()) {
    QDir().mkpath(folder_);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0, options.constData()) == 0)
      mounted_ = true;
    else
      error_ = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~SmallDisk() {
    // Lazily: whatever still has a file open there keeps it until it closes.
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const QString& error() const { return error_; }

  qint64 freeBytes() const {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder_).constData(), &st) != 0) return -1;
    return static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
  }
  // Fills the disk with a file of its own until `left` bytes are free.
  bool fillLeaving(qint64 left) {
    QFile filler(fillerPath());
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray block(4096, '\0');
    while (freeBytes() > left + block.size()) {
      if (filler.write(block) != block.size()) return false;
      filler.flush();
    }
    return true;
  }
  // Makes room again.
  void release() { QFile::remove(fillerPath()); }

 private:
  QString fillerPath() const { return folder_ + QStringLiteral("/filler"); }

  QString folder_;
  bool mounted_ = false;
  QString error_;
};
