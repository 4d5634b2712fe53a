#pragma once

#include <QString>

namespace basMain {

// What became of the instance lock of the application folder.
enum class InstanceLock {
  Taken,                  // this run holds it until shutdown()
  HeldByRunningInstance,  // another instance runs: end at once, silently
  Failed,                 // the lock could not be had; the user has been told why
};

// Takes the lock file "Veltrano.lock" in `folder` (ending in "/") for the
// whole run. A lock that a dead process of this computer left behind is taken
// over. A lock that a running process of this computer holds is another
// instance. Anything else (a folder that cannot be written, a lock of another
// computer, a lock file that cannot be read) is shown in a message box naming
// the file or the folder and why, and the lock file is left as it is.
InstanceLock takeInstanceLock(const QString& folder);

// The start-up: software ID, single instance, name table, application
// objects, main window. False when the program is to end at once, with
// endStatus(): 0 when another instance already runs (nothing is shown), 1
// when the instance lock could not be had (a message has been shown).
bool Main();
int endStatus();

// Japanese glyphs everywhere: the CJK font is set explicitly.
void setApplicationFont();
// Loads Qt's Japanese texts for its standard dialogs; false when they are not
// installed (the dialogs then stay in English).
bool setJapaneseDialogs();

// Releases the application objects and the instance lock at the end of the run.
void shutdown();

}  // namespace basMain
