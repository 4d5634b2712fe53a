#pragma once
// The registry writer. There is no registry here: the values go to the file
// Registry.ini in the application folder, one section per key path
// ("HKEY_CURRENT_USER\Software\..."), one line per value name.

#include <QString>
#include <cstdint>

namespace basReg {

inline constexpr std::uint32_t HKEY_CURRENT_USER = 0x80000001u;
inline constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;

// The file standing in for the registry.
QString storePath();

// Creates the key when needed and sets the string value `name` to `value`.
// False for an unknown root, a value the file cannot hold (a line break, a
// character outside code page 932) or a failed write.
bool setRegString(std::uint32_t root, const QString& subKey, const QString& name, const QString& value);

// Reads the string value `name` of the key `subKey` under `root` into
// `value`. False, with `value` empty, when the key or the value is not there
// or cannot be read; a value that is there and empty gives true.
bool GetKeyValue(std::uint32_t root, const QString& subKey, const QString& name, QString& value);

}  // namespace basReg
