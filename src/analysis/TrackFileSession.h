#pragma once
// How the analysis reaches the track information file. A race load runs
// the speed index of every runner and two aptitudes of every runner, each a
// step that would open the file, prepare its lookups, read a few rows and
// close it again: opening and preparing cost more than the reading. While a
// Session lives, every step reads through one connection of the session,
// opened by the first step that needs it, with each lookup prepared once
// and each of its results read once (the runners share race days, base
// times and jockeys; the file's read lock keeps the rows as they were); the
// session lets it go when it ends. Without a session each step opens and
// closes the file itself.
//
// A step that ends in an error closes the file, the session's too, so the
// next step opens it anew, as it would on its own; a file that failed to
// open is tried again by the next step. The messages of a load stay those of
// the steps one by one.

#include <memory>
#include <utility>
#include <vector>

#include "analysis/TrackFileLayout.h"
#include "platform/Db.h"

namespace TrackFile {

// The connection a step opens when no session lives: the speed index opens
// cnBaba (openBabaConn), the jockey and draw aptitudes slot 1 of cnSub
// (openSubConn). A session reads through a connection of its own, kept open
// from one session to the next (db::KeptConnection), with the messages of
// openBabaConn: a load then finds the pages the one before read in its cache.
enum class OwnConnection { Baba, Sub1, Kept };

// The file opened on one connection, with the lookups prepared on it.
class OpenFile {
 public:
  OpenFile() = default;
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Opens the file on `which` unless it is open; false when it cannot be
  // opened (the open has shown its message; in maker mode its error goes on).
  bool open(OwnConnection which);
  // The lookup on the open file, prepared at its first run, keeping its
  // results until close().
  Lookup& lookup(const LookupSpec& spec);
  // The lookups finalised and the connection closed.
  void close();
  // As close(), but a kept connection stays open: only its read lock ends.
  void end();

 private:
  void release(bool keep);

  db::Connection* conn_ = nullptr;
  bool kept_ = false;
  std::vector<std::pair<const LookupSpec*, std::unique_ptr<Lookup>>> lookups_;
};

// The one connection of a load. A session made while another lives is part
// of that one.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // The file of the session that lives, or nullptr.
  static OpenFile* current();

 private:
  OpenFile file_;
  bool outermost_ = false;
};

// The file as one step reads it: the session's when one lives, else the
// step's own, closed when the Reader goes. Made inside the step's error
// trap, so that an error passing through it closes the file first.
class Reader {
 public:
  explicit Reader(OwnConnection own);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool open() { return file_.open(which_); }
  Lookup& lookup(const LookupSpec& spec) { return file_.lookup(spec); }

 private:
  OpenFile own_;
  OpenFile& file_;
  OwnConnection which_;
  int exceptions_;
};

}  // namespace TrackFile
