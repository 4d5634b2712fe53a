#pragma once
// Private-profile (INI) files as the settings files of the program expect:
//  - "[section]" lines open sections, "key=value" lines hold values; lines
//    starting with ";", lines without "=" and keys before the first section
//    belong to no key;
//  - section and key names match without regard to case, the first
//    occurrence wins (only the first section of a name is looked at), blanks
//    around names and values are removed;
//  - the file is CP932 text with CR LF line ends; LF or CR alone also end a
//    line, and lines added to such a file take its own line end. A file that
//    starts with a UTF-8 signature is read and written as UTF-8;
//  - a write changes only its own line (or adds one) and keeps every other
//    byte of the file; it creates the file and the section when missing. A
//    new key goes after the last key of its section, a new section at the
//    end of the file;
//  - writing no value (std::nullopt) removes the key (every line of it in the
//    section); removing from a missing file creates nothing.
// Numbers are written by the callers with "." whatever the locale.

#include <QString>
#include <optional>

namespace profile {

// Reads `key` of `section`. A missing file, section or key gives `def`; a key
// present with an empty value gives "". The result is cut like the platform's
// reader with a buffer of `bufferSize` bytes: at most bufferSize - 1 bytes, and
// never half a double-byte character. Returns the number of bytes copied.
// As with the platform's reader, trailing blanks of `def` are dropped.
int getString(const QString& section, const QString& key, const QString& def, QString& out, int bufferSize,
              const QString& file);

// Writes (or with std::nullopt removes) one key. False, with the file left as
// it was, when the file cannot be read or written, when the section is empty
// or holds "]", when the key is empty, holds "=" or starts with "[" or ";",
// when any of the three holds a line break, or when a text has no form in the
// file's encoding: each of these would otherwise damage the file or the value.
bool writeString(const QString& section, const QString& key, const std::optional<QString>& value, const QString& file);

}  // namespace profile
