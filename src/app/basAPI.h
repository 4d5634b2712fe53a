#pragma once
// Small wrappers of the window system.

#include <QString>
#include <cstdint>

namespace basAPI {

// Mouse position in screen pixels; non-zero on success (x, y unchanged on
// failure).
std::int32_t getCursorXY(std::int32_t& x, std::int32_t& y);

// Cuts the text at its first NUL character and returns it.
QString stripNull(QString& text);

}  // namespace basAPI
