#pragma once
// The last stop of an error inside a window's event handler. The handlers
// trap their own errors outside maker mode; in maker mode an error travels up
// to here, where it is written to the trace log and its description shown.
// Nothing goes further: an exception must not cross the toolkit's event loop.

#include <functional>

namespace ui {

void handleEvent(const std::function<void()>& handler);

}  // namespace ui
