#pragma once
// A read connection on one file kept open from one use to the next (a race
// load's tables and track information file, load after load): the next use
// finds the pages the one before read in the connection's cache, and opens
// nothing. It is reopened whenever the file under its name is not the very
// file it holds, unchanged since it opened (replaced by a rebuild or an
// installation, put aside as damaged, written by an import, another folder),
// so it never reads a file the name has left. Its user holds a read lock
// (a transaction) while it reads and none between uses: the connection then
// stops no writer, and whatever rebuilds, replaces or removes the file
// closes it meanwhile (IdleRegistration).

#include <sys/stat.h>

#include <QString>
#include <functional>

#include "platform/Db.h"

namespace db {

// Registers a connection that is kept open between two pieces of work only
// so that its page cache outlives them (the race loader's readers keep
// theirs from one load to the next). Whatever replaces or removes its file
// closes it first (releaseIdleConnections) unless it is in use: inside a
// transaction or with a statement running. Its owner opens it again at its
// next use. The registration ends with this object, which the connection
// must outlive.
class IdleRegistration {
 public:
  explicit IdleRegistration(Connection& conn);
  ~IdleRegistration();
  IdleRegistration(const IdleRegistration&) = delete;
  IdleRegistration& operator=(const IdleRegistration&) = delete;

 private:
  Connection& conn_;
};

// Closes the registered connections on the file `path` that are not in use;
// with no path, every registered connection not in use.
void releaseIdleConnections(const QString& path = QString());

// What tells one file from another under the same name, and a file from
// itself after a write: the change time moves at every write, so a rewrite of
// the same size within the same clock tick is seen too. Every missing file
// has the same stamp.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  qint64 modifiedNs = 0;
  qint64 changedNs = 0;

  static FileStamp of(const QString& path);
  bool operator==(const FileStamp&) const = default;
};

class KeptConnection {
 public:
  // Opens `conn` on `path`; false when it cannot, after reporting it as the
  // caller's opens do (the connection then stays closed).
  using Opener = std::function<bool(Connection& conn, const QString& path)>;

  // `cacheKiB`: the pages the connection may cache, a bound, not an
  // allocation (0: SQLite's default).
  explicit KeptConnection(int cacheKiB = 0) : cacheKiB_(cacheKiB) {}

  // The connection on `path`, kept or opened anew by `open`. A file that
  // cannot be opened leaves it closed, so its user's first statement fails.
  Connection& on(const QString& path, const Opener& open);
  void close() { conn_.close(); }

 private:
  Connection conn_;
  IdleRegistration idle_{conn_};
  QString path_;
  FileStamp stamp_;
  int cacheKiB_;
};

}  // namespace db
