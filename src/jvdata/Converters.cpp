/*
 * Defines the converter objects declared in Converters.h; both hold null until something assigns
 * them.
 */
#include "jvdata/Converters.h"

namespace basMain {
std::unique_ptr<clsCodeConverter> codeConverter;
std::unique_ptr<clsStringConverter> stringConverter;
}  // namespace basMain
