#pragma once

namespace basMain {

// The start-up: software ID, single instance, name table, application
// objects, main window. False when another instance already runs: the caller
// then ends at once and silently.
bool Main();

// Japanese glyphs everywhere: the CJK font is set explicitly.
void setApplicationFont();

// Releases the application objects at the end of the run.
void shutdown();

}  // namespace basMain
