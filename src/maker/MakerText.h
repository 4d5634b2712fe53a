#pragma once
// The files the maker tools write: texts for the maker's web pages (CP932,
// the text followed by CR LF) and copies, each written under a temporary
// name and renamed over the old file, so that a write that breaks off
// leaves the old file, never a half one. Failures are errors whose
// description names the file.

#include <QString>

namespace MakerText {

// The text with the characters that mean something in HTML written as
// references (& < > " '), for texts and attribute values alike.
QString html(const QString& text);

// Writes `text` and CR LF in code page 932 to `path`, replacing the file.
void writeText(const QString& path, const QString& text);

// Copies `source` to `target`, replacing it.
void copyFile(const QString& source, const QString& target);

}  // namespace MakerText
