#pragma once
// INI access of the import side (GarnollDB.ini). Unlike the settings reader of
// the analysis side, an empty value reads as "", and values up to 1023 bytes.

#include <QString>
#include <optional>

namespace basIni {

// The value, or `def` when the key is missing; "" for an empty value or on an error.
QString getIniString(const QString& section, const QString& key, const QString& def, const QString& file);

// Writes one key (std::nullopt removes it) and traces
// "SetIniData : section.key=value : file". False when the write failed.
bool setIniString(const QString& section, const QString& key, const std::optional<QString>& value, const QString& file);

}  // namespace basIni
