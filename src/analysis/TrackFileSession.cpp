#include "analysis/TrackFileSession.h"

#include <exception>

#include "app/ZB_function.h"
#include "platform/KeptConnection.h"

namespace TrackFile {

namespace {

OpenFile* living = nullptr;

db::Connection& connectionOf(OwnConnection which) {
  return which == OwnConnection::Baba ? ZB_function::cnBaba : ZB_function::cnSub[1];
}

db::KeptConnection& keptFile() {
  static db::KeptConnection kept;
  return kept;
}

bool openOn(OwnConnection which) {
  if (which == OwnConnection::Baba) return ZB_function::openBabaConn(defaultPath());
  return ZB_function::openSubConn(1, defaultPath(), ZB_function::trackFilePassword());
}

}  // namespace

OpenFile::~OpenFile() { close(); }

bool OpenFile::open(OwnConnection which) {
  if (conn_) return true;
  if (which == OwnConnection::Kept) {
    db::Connection& conn = keptFile().on(defaultPath(), [](db::Connection& c, const QString& path) {
      return ZB_function::openConn(c, path, ZB_function::trackFilePassword());
    });
    if (!conn.isOpen()) return false;
    conn_ = &conn;
    kept_ = true;
    holdReadLock(conn);
    return true;
  }
  db::Connection& conn = connectionOf(which);
  if (!openOn(which)) {
    // A step closed its connection whatever the open gave, so a connection
    // left open elsewhere fails one step, not every one after it.
    conn.close();
    return false;
  }
  conn_ = &conn;
  holdReadLock(conn);
  return true;
}

Lookup& OpenFile::lookup(const LookupSpec& spec) {
  for (auto& [kind, prepared] : lookups_)
    if (kind == &spec) return *prepared;
  if (!conn_) db::raiseObjectClosed();
  // The file's read lock is held until close(): a result read once stands.
  lookups_.emplace_back(&spec, std::make_unique<Lookup>(*conn_, spec, Lookup::Remember::Results));
  return *lookups_.back().second;
}

void OpenFile::close() { release(false); }

void OpenFile::end() { release(kept_); }

void OpenFile::release(bool keep) {
  lookups_.clear();
  if (!conn_) return;
  db::Connection& conn = *conn_;
  conn_ = nullptr;
  kept_ = false;
  if (keep) {
    // A kept connection ends its read only: the next session reads on.
    try {
      conn.commitTrans();
      return;
    } catch (...) {
      // Closed below, and opened anew by the next session.
    }
  }
  try {
    conn.close();
  } catch (...) {
    // A close that fails leaves the caller nothing to undo.
  }
}

Session::Session() {
  if (living) return;
  living = &file_;
  outermost_ = true;
}

Session::~Session() {
  if (!outermost_) return;
  file_.end();
  living = nullptr;
}

OpenFile* Session::current() { return living; }

Reader::Reader(OwnConnection own)
    : file_(living ? *living : own_),
      which_(living ? OwnConnection::Kept : own),
      exceptions_(std::uncaught_exceptions()) {}

Reader::~Reader() {
  if (std::uncaught_exceptions() > exceptions_) file_.close();
}

}  // namespace TrackFile
