#pragma once
// The last stop of an error inside a window's event handler. The handlers
// trap their own errors outside maker mode; in maker mode an error travels up
// to here, where it is written to the trace log, the busy pointer is put back
// and the error's description shown in a box of the given style. Nothing goes
// further: an exception must not cross the toolkit's event loop.

#include <functional>

#include "platform/MsgBox.h"

namespace app {

void handleEvent(const std::function<void()>& handler, int style = msgbox::vbCritical);

}  // namespace app
