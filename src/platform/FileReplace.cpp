#include "platform/FileReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

namespace fileio {
namespace {

// A descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // The close reports a write that failed late.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool writeAll(int fd, QByteArrayView bytes) {
  const char* p = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

bool writeFile(int fd, QByteArrayView bytes, bool sync) {
  return writeAll(fd, bytes) && (!sync || ::fdatasync(fd) == 0);
}

// A name beside the target for the new file until it takes the target's.
QByteArray nameBeside(const QByteArray& target) {
  return target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16);
}

constexpr int kNameAttempts = 100;

// The new file under a name of its own, then renamed over the target.
bool renameOver(Descriptor& file, const QByteArray& temporary, const QByteArray& target) {
  if (file.close() && ::rename(temporary.constData(), target.constData()) == 0) return true;
  ::unlink(temporary.constData());
  return false;
}

enum class Written { Done, Failed, NoUnnamedFile };

// The way that leaves no stray file even when the program is killed: an
// unnamed file of the folder that takes a name only when it is complete.
Written throughUnnamedFile(const QByteArray& folder, const QByteArray& target, QByteArrayView bytes, bool sync) {
  Descriptor file(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (file.get() < 0) return Written::NoUnnamedFile;
  if (!writeFile(file.get(), bytes, sync)) return Written::Failed;
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.get());
  if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
    return file.close() ? Written::Done : Written::Failed;
  if (errno != EEXIST) return Written::NoUnnamedFile;  // no /proc to name it through
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QByteArray temporary = nameBeside(target);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) == 0)
      return renameOver(file, temporary, target) ? Written::Done : Written::Failed;
    if (errno != EEXIST) return Written::Failed;
  }
  return Written::Failed;
}

bool throughNamedFile(const QByteArray& target, QByteArrayView bytes, bool sync) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QByteArray temporary = nameBeside(target);
    Descriptor file(::open(temporary.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
    if (file.get() < 0 && errno == EEXIST) continue;
    if (file.get() < 0) return false;
    if (writeFile(file.get(), bytes, sync)) return renameOver(file, temporary, target);
    ::unlink(temporary.constData());
    return false;
  }
  return false;
}

}  // namespace

bool replaceFile(const QString& path, QByteArrayView bytes, bool sync) {
  const QFileInfo info(path);
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  const Written written = throughUnnamedFile(QFile::encodeName(info.absolutePath()), target, bytes, sync);
  if (written != Written::NoUnnamedFile) return written == Written::Done;
  return throughNamedFile(target, bytes, sync);
}

bool syncPath(const QString& path, bool folder) {
  Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0)));
  return file.get() >= 0 && ::fsync(file.get()) == 0;
}

bool syncFileSystem(const QString& folder) {
  Descriptor file(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC | O_DIRECTORY));
  return file.get() >= 0 && ::syncfs(file.get()) == 0;
}

}  // namespace fileio
