/*
 * Runs an event handler and turns any exception it throws into a trace-log entry and a message
 * box.
 */
#include "app/EventGuard.h"

#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/ErrorTrap.h"

namespace app {

void handleEvent(const std::function<void()>& handler, int style) {
  try {
    handler();
  } catch (...) {
    const VbError error = vberr::current();
    theApp().errLog(error);
    errtrap::restoreDefaultPointer();
    msgbox::MsgBox(error.description(), style);
  }
}

}  // namespace app
