#pragma once
// Writes valid fixed-width CP932 records from field values: fixtures of the
// tests, benchmark input and the demo data. Fields are addressed by the paths
// that the record dump prints ("MakeDate", "LapTime3", "AiteUma2.Bamei");
// every field not given is blank, and `RecordSpec` is the kind unless given.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>
#include <optional>

namespace jvdata {

using FieldValues = QList<QPair<QString, QString>>;

// The record, each field padded with blanks to its width, ending in CR LF
// (SK too, as the separator of a file). Nothing when the kind has no layout,
// a path is unknown, or a value does not fit its width, cannot be written in
// CP932 or would not read back as given (a double-byte character across two
// fields of a date); `error` then says why.
std::optional<QByteArray> buildRecord(const QString& kind, const FieldValues& values, QString* error = nullptr);

}  // namespace jvdata
