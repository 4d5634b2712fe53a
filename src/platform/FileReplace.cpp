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

WriteCall writeCall = ::write;

// The errno of the call that has just failed, never 0: it must read as a
// failure whatever the call left in errno.
int lastError() { return errno != 0 ? errno : EIO; }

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
  // The close reports a write that failed late: 0, or its errno.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : lastError();
  }

 private:
  int fd_;
};

// Each of the following gives 0 when it is done, else the errno of what
// failed first: the clean-up after a failure must not change the reason.

int writeAll(int fd, QByteArrayView bytes) {
  const char* p = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = writeCall(fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return lastError();
    p += n;
    left -= n;
  }
  return 0;
}

int writeFile(int fd, QByteArrayView bytes, bool sync) {
  if (const int error = writeAll(fd, bytes)) return error;
  if (sync && ::fdatasync(fd) != 0) return lastError();
  return 0;
}

// A name beside the target for the new file until it takes the target's.
QByteArray nameBeside(const QByteArray& target) {
  return target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16);
}

constexpr int kNameAttempts = 100;

// The new file under a name of its own, then renamed over the target.
int renameOver(Descriptor& file, const QByteArray& temporary, const QByteArray& target) {
  int error = file.close();
  if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) error = lastError();
  if (error != 0) ::unlink(temporary.constData());
  return error;
}

// The folder cannot give an unnamed file a name: the other way is tried.
constexpr int kNoUnnamedFile = -1;

// The way that leaves no stray file even when the program is killed: an
// unnamed file of the folder that takes a name only when it is complete.
int throughUnnamedFile(const QByteArray& folder, const QByteArray& target, QByteArrayView bytes, bool sync) {
  Descriptor file(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (file.get() < 0) return kNoUnnamedFile;
  if (const int error = writeFile(file.get(), bytes, sync)) return error;
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.get());
  if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0) return file.close();
  if (errno != EEXIST) return kNoUnnamedFile;  // no /proc to name it through
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QByteArray temporary = nameBeside(target);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) == 0)
      return renameOver(file, temporary, target);
    if (errno != EEXIST) return lastError();
  }
  return EEXIST;
}

int throughNamedFile(const QByteArray& target, QByteArrayView bytes, bool sync) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const QByteArray temporary = nameBeside(target);
    Descriptor file(::open(temporary.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
    if (file.get() < 0 && errno == EEXIST) continue;
    if (file.get() < 0) return lastError();
    if (const int error = writeFile(file.get(), bytes, sync)) {
      ::unlink(temporary.constData());
      return error;
    }
    return renameOver(file, temporary, target);
  }
  return EEXIST;
}

}  // namespace

bool replaceFile(const QString& path, QByteArrayView bytes, bool sync, int* error) {
  const QFileInfo info(path);
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  int failure = throughUnnamedFile(QFile::encodeName(info.absolutePath()), target, bytes, sync);
  if (failure == kNoUnnamedFile) failure = throughNamedFile(target, bytes, sync);
  if (error) *error = failure;
  return failure == 0;
}

WriteCall setWriteCall(WriteCall call) {
  const WriteCall previous = writeCall;
  writeCall = call ? call : ::write;
  return previous;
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
