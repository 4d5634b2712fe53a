#pragma once
// A full disk in the user's words. SQLite says "database or disk is full"
// and a file write ENOSPC, neither of which tells the user anything he can
// act on; he is told which disk is full and what to do again once there is
// room on it. Every writer of the program recognises a full disk here.

#include <QString>
#include <exception>

#include "platform/VbError.h"

namespace diskfull {

// True for a full disk: SQLite's SQLITE_FULL on a database error, or a file
// write that the system refused for lack of room (raiseWriteError).
bool isFull(const VbError& error);
bool isFull(const std::exception_ptr& failure);

// The error of a file write that the system refused with `osError` (errno):
// a full disk (ENOSPC) as vberr::kDiskFull, anything else as the path/file
// access error; `description` says what could not be written.
[[noreturn]] void raiseWriteError(int osError, const QString& description);

// "データベースのあるディスク（<root>）がいっぱいです。空きを作ってから、
// <work>をやり直してください。", the root being that of the disk which holds
// `path` (of its nearest folder that exists, for a file not made yet).
QString text(const QString& path, const QString& work);

// Inside a catch: a full disk goes on as a VbError of the same number with
// text(path, work) for its description, any other error as it was.
[[noreturn]] void rethrowInWords(const QString& path, const QString& work);

// The words for the error being handled: text(path, work) for a full disk,
// else the error's own description. Only inside a catch.
QString describeCurrent(const QString& path, const QString& work);

}  // namespace diskfull
