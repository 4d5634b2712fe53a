/*
 * Defines the field cutter over jvdata::cutInto and, for every listed kind, a filler that hands
 * the record to jvdata::fill.
 */
#include "jvdata/basSetDataFromByte.h"

namespace basSetDataFromByte {

QString cutField(QByteArrayView record, int& pos, int width) {
  QString text;
  jvdata::cutInto(record, pos, width, text);
  return text;
}

#define JV_DEFINE_FILLER(Kind) \
  void setData##Kind(QByteArrayView record, JVRec##Kind& rec) { jvdata::fill(record, rec); }
JV_RECORD_KINDS(JV_DEFINE_FILLER)
#undef JV_DEFINE_FILLER

}  // namespace basSetDataFromByte
