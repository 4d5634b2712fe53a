#pragma once
// Helpers of the record-layer tests: records come from the builder, and
// positions are poked in by hand where a test checks the layout itself.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>
#include <QString>

#include "jvdata/JVLayout.h"
#include "jvdata/JVRecordBuilder.h"
#include "jvdata/JVRecordKinds.h"
#include "platform/Cp932.h"
#include "support/QtPrinters.h"

namespace jvtest {

inline QByteArray sjis(const QString& text) { return cp932::encode(text); }

// A record of the kind with every field blank (RecordSpec set, CR LF closing).
inline QByteArray blankRecord(const QString& kind) {
  QString error;
  const auto record = jvdata::buildRecord(kind, {}, &error);
  EXPECT_TRUE(record.has_value()) << error.toStdString();
  return record.value_or(QByteArray());
}

// Writes `bytes` at the 1-based position `pos`.
inline void poke(QByteArray& record, int pos, const QByteArray& bytes) { record.replace(pos - 1, bytes.size(), bytes); }

// The value of the entry `path` after cutting `record` with the kind's filler.
inline QString cutValue(const QString& kind, const QByteArray& record, const QString& path) {
  const jvdata::KindInfo* info = jvdata::kindInfo(kind);
  if (!info) return QStringLiteral("<no kind %1>").arg(kind);
  const int index = info->layout().entryIndex(path);
  if (index < 0) return QStringLiteral("<no field %1>").arg(path);
  return info->cut(record)[static_cast<std::size_t>(index)];
}

}  // namespace jvtest
