#pragma once
// The two converter objects that live from start-up to exit.

#include "jvdata/clsCodeConverter.h"
#include "jvdata/clsStringConverter.h"

#include <memory>

namespace basMain {
extern std::unique_ptr<clsCodeConverter> codeConverter;
extern std::unique_ptr<clsStringConverter> stringConverter;
}  // namespace basMain
