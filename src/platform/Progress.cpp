/*
 * Holds the current progress sink, falling back to a built-in plain Sink.
 */
#include "platform/Progress.h"

namespace progress {
namespace {
Sink plainSink;
Sink* current = &plainSink;
}  // namespace

Sink& sink() { return *current; }

void setSink(Sink* s) { current = s ? s : &plainSink; }

}  // namespace progress
