#pragma once
// The error trap of a procedure: outside maker mode an error inside `body`
// shows the procedure's fixed message in a message box, puts the mouse
// pointer back to normal and ends the procedure (the function returns false).
// With the trap off (maker mode) the error leaves unchanged for the caller.
// No exception is swallowed silently and none ends the program.

#include "platform/VbError.h"

#include <QString>
#include <utility>

namespace errtrap {

// Shows `message` (OK button only) and restores the default pointer.
void reportTrapped(const QString& message);
// Puts the busy pointer back to the normal one, wherever it was set.
void restoreDefaultPointer();

template <class F>
bool run(bool trapOn, const QString& message, F&& body) {
  if (!trapOn) {
    std::forward<F>(body)();
    return true;
  }
  try {
    std::forward<F>(body)();
    return true;
  } catch (...) {
    reportTrapped(message);
    return false;
  }
}

}  // namespace errtrap
