/*
 * Runs a handler and, if anything is thrown, logs the current VbError, restores the default
 * pointer and shows its description.
 */
#include "ui/EventGuard.h"

#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/ErrorTrap.h"
#include "platform/MsgBox.h"

namespace ui {

void handleEvent(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    const VbError error = vberr::current();
    theApp().errLog(error);
    errtrap::restoreDefaultPointer();
    msgbox::MsgBox(error.description(), msgbox::vbCritical);
  }
}

}  // namespace ui
