#pragma once
// The record cutter and one filler per record kind. A record is the byte
// array as the data service delivers it; byte position 1 is its first byte.
// A filler overwrites every field of the structure, so nothing of an earlier
// record survives a fill, and it never fails on a record's content or length:
// fields past the end of a short record are empty, bytes past the layout of a
// long one are ignored.

#include <QByteArrayView>
#include <QString>

#include "jvdata/JVRecords.h"

namespace basSetDataFromByte {

// The `width` bytes from the 1-based position `pos`, decoded from CP932 on
// their own (fewer or none past the end of the record); `pos` advances by
// `width` in every case.
QString cutField(QByteArrayView record, int& pos, int width);

#define JV_DECLARE_FILLER(Kind) void setData##Kind(QByteArrayView record, JVRec##Kind& rec);
JV_RECORD_KINDS(JV_DECLARE_FILLER)
#undef JV_DECLARE_FILLER

}  // namespace basSetDataFromByte
