#pragma once
// Rebuilds one table file of the store, so that it no longer holds the space
// of deleted and replaced rows: a fresh file at the caller's work path gets
// the table (createTable_<T> by name), the rows are copied over from the old
// file a slice at a time (the caller's window gets its turn between two
// slices), the indexes are made (createIndex_<T> by name), and one rename
// puts the fresh file in the old one's place.
//
// The old file stays in use until that rename and stays as it was whenever
// anything goes wrong, a copy that lost its PrimaryKey included, or a cancel
// that comes before the rename. The rename waits for the program's own
// readers that keep the file open between loads (closed first, see
// db::IdleRegistration) and, up to a second, for the locks of other programs
// (a read of a few milliseconds); from the moment the old file is found free
// until it is replaced, its exclusive lock is held. A fresh file
// never outlives the call unless it has become the table file. Nothing is
// shown: every caller tells the user in its own words.
//
// The old file may be written by someone else between two slices (the
// maintenance window runs while the user works on), so a copy of a file that
// changed or was replaced meanwhile is discarded instead of swapped in.

#include <QString>
#include <functional>
#include <optional>

#include "platform/Db.h"

namespace store {

// What to do with an old file that cannot be replaced now.
enum class HeldAnswer { Retry, Ignore, Abort };

// The points of a rebuild a caller may want to show.
enum class RebuildStage {
  CopyStarted,    // the fresh file and its table are made, the old file is open
  CopyEnded,      // the last slice is done, or the copy failed or was cancelled
  IndexStarting,  // the copy is complete; the indexes come next
  IndexEnded,     // the indexes are made
};

// A few times a second: the window's turns while one long statement runs.
inline constexpr int kStatementTurnMs = 200;

struct RebuildCalls {
  // Asked before every slice, after the copy and before the rename; true
  // ends the rebuild.
  std::function<bool()> cancelled;
  // Run after every slice, also the last, and every statementTurnMs while
  // the indexes are made.
  std::function<void()> betweenSlices;
  int statementTurnMs = kStatementTurnMs;
  // The old file is held (fileHeld): the answer decides. Without one the
  // old file is kept (Ignore).
  std::function<HeldAnswer()> whenHeld;
  std::function<void(RebuildStage)> reached;
};

struct RebuildResult {
  enum End {
    Replaced,     // the fresh file is the table file now
    StartFailed,  // the fresh file or the old one could not be opened
    Cancelled,
    CopyFailed,
    IndexFailed,  // the copy could not take its indexes (a key held twice ...)
    SwapFailed,   // the old file changed meanwhile, or the rename failed
    Ignored,      // held, answered Ignore
    Aborted,      // held, answered Abort
  };
  End end = Replaced;
  // What went wrong, for every end but Replaced, Cancelled, Ignored and Aborted.
  std::optional<db::DbError> error;

  bool replaced() const { return end == Replaced; }
};

inline constexpr int kRebuildSliceRows = 5000;

// `workPath` must not exist (a left-over is the caller's to remove).
RebuildResult rebuildTableFile(const QString& oldFile, const QString& table, const QString& workPath,
                               const RebuildCalls& calls, int sliceRows = kRebuildSliceRows);

// True when the file cannot be replaced now: it is not writable, a part of
// this program has it open, or another program holds a lock on it (a reader
// in a transaction, a writer) and still holds it after a second's wait. The
// program's idle readers of the file (db::IdleRegistration) are closed first:
// they give way.
bool fileHeld(const QString& path);

// Removes a database file and its journal, when they are there: a journal
// left beside a file that goes would be played back into the next file of
// that name.
void removeDatabaseFiles(const QString& path);

}  // namespace store
