#pragma once
// What a writer killed part-way leaves behind: a file it writes under a name
// of its own and renames only when whole, or a folder it made for a file it
// never wrote. The start removes them, each with a line in the trace log.

#include <QString>

namespace app {

// Removes the work file at `path`. Only a file: anything else under that
// name is no work file of the program's and stays.
void removeLeftoverFile(const QString& path);

// Removes the folder at `path` when it holds nothing.
void removeEmptyFolder(const QString& path);

}  // namespace app
