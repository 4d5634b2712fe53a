#pragma once
// The error trap of a procedure: outside maker mode an error inside `body`
// shows the procedure's fixed message in a message box, puts the mouse
// pointer back to normal and ends the procedure (the function returns false).
// With the trap off (maker mode) the error leaves unchanged for the caller.
// No exception is swallowed silently and none ends the program.

#include <QSet>
#include <QString>
#include <utility>

#include "platform/VbError.h"

namespace errtrap {

// Shows `message` (OK button only) and restores the default pointer.
void reportTrapped(const QString& message);
// Puts the busy pointer back to the normal one, wherever it was set.
void restoreDefaultPointer();

// Trapped reports of which each is shown once while a scope lives: work that
// repeats one failing step many times reports the fault once. Without a scope
// every report is shown. Scopes may nest; the keys are forgotten when the
// outermost one ends.
class OnceReports {
 public:
  // Shows `message` unless `key` was reported already in the scope; then it
  // only puts the pointer back.
  void report(const QString& key, const QString& message);
  void enter() { ++scopes_; }
  void leave();

 private:
  int scopes_ = 0;
  QSet<QString> keys_;
};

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
