#pragma once
// Files written whole. A file is replaced in one step: the new bytes go into
// an unnamed file of the same folder, which then takes the name, so a crash
// leaves the old file or the new one and nothing beside them (QSaveFile's
// way). QSaveFile always waits for the disk; a writer of many small files
// that can make them durable later, all at once, leaves that to syncPath or
// syncFileSystem.

#include <sys/types.h>

#include <QByteArrayView>
#include <QString>

namespace fileio {

// Puts `bytes` in place of the file at `path`, made when it is missing (its
// folder must exist). With `sync` the bytes are on the disk before the file
// takes its name. False when it could not be written; the old file is then
// as it was, and `error`, when given, holds the system's error number
// (errno) of what failed (ENOSPC: the disk is full).
bool replaceFile(const QString& path, QByteArrayView bytes, bool sync, int* error = nullptr);

// The system call through which replaceFile writes its bytes. No test can
// fill a disk, so a test puts a call in its place that fails as a full disk
// does; nullptr puts the system's write back. Gives the call it replaces.
using WriteCall = ssize_t (*)(int fd, const void* bytes, size_t count);
WriteCall setWriteCall(WriteCall call);

// Waits until what was written to the file, or to the folder's list of names,
// is on the disk. False when it cannot be opened or the disk refuses it.
bool syncPath(const QString& path, bool folder = false);

// Waits until everything written to the file system that holds `folder` is
// on the disk: the data and the names of many files at once. False when the
// folder cannot be opened or the disk refuses a write.
bool syncFileSystem(const QString& folder);

}  // namespace fileio
