#pragma once
// A readable form of records: one "Kind.Field=value" line per field, groups
// as "Group<n>.Field" numbered from 1, dates and times as one value, without
// the line-end field.

#include <QByteArrayView>
#include <QStringList>
#include <optional>
#include <vector>

namespace jvdata {

// The records of a data file: split after every CR LF, each record keeping
// its CR LF; a last piece without CR LF is a record too.
std::vector<QByteArrayView> splitRecords(QByteArrayView file);

// The first two bytes of a record as its kind.
QString recordKindOf(QByteArrayView record);

// The lines of one record; nothing when its kind has no layout.
std::optional<QStringList> dumpRecord(QByteArrayView record);

}  // namespace jvdata
