#pragma once
// What an importer cuts from a record's bytes before it touches a table: the
// checks Add makes of a record, and key values cut piece by piece.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

#include "jvdata/JVLayout.h"
#include "jvdata/basSetDataFromByte.h"

namespace importers {

// What Add requires of a record before it touches a table: its kind in the
// first two bytes, and enough bytes for what it is used for. A record to store
// must hold every field of its layout (the line end may be missing); a delete
// needs only the characters its key is cut from.
struct RecordCheck {
  QStringList kinds;     // "RA"; the odds file store takes three
  int storeLength = 0;   // bytes of the layout without the line end
  int deleteLength = 0;  // last byte of the delete key
};

// Throws a VbError (with its text for the trace log) when the record fails the
// check. A record of fewer than three bytes fails as reading its data kind.
void checkRecord(QByteArrayView record, const RecordCheck& check);

// The check of a kind with a record structure: storeLength from its layout,
// without the line end where the layout has one (SK ends on its last field).
template <class Rec>
RecordCheck recordCheckOf(int deleteLength) {
  const std::vector<jvdata::Entry>& entries = jvdata::layoutOf<Rec>().entries;
  const bool lineEnd = !entries.empty() && entries.back().lineEnd;
  return RecordCheck{{QString::fromLatin1(Rec::kKind)}, Rec::kWidth - (lineEnd ? 2 : 0), deleteLength};
}

// True for a record of data kind "0".
inline bool isDelete(QByteArrayView record) { return record.size() > 2 && record[2] == '0'; }

// A key value cut from the record bytes: one or more pieces (1-based byte
// position and width), each decoded from CP932 on its own and joined. Keys
// are cut from the bytes, not from the decoded text, so a double-byte
// character before a key part cannot move it.
struct Cut {
  int pos = 0;
  int width = 0;
};
using KeyPart = std::vector<Cut>;
QString cutKeyPart(QByteArrayView record, const KeyPart& part);
QStringList cutKey(QByteArrayView record, const std::vector<KeyPart>& parts);
// The last byte any part reads.
int lastByteOf(const std::vector<KeyPart>& parts);

// The race key Year, MonthDay, JyoCD, Kaiji, Nichiji, RaceNum at bytes 12..27,
// where every race-day record has it.
const std::vector<KeyPart>& raceKeyCuts();
// The race key and then more parts, as a table's key has them.
std::vector<KeyPart> raceKeyAnd(std::initializer_list<KeyPart> more);

// Which of the ten files of a table split by racecourse holds the record's
// race, from its JyoCD (bytes 20-21).
int oddsFileOf(QByteArrayView record);

// The kind's own filler, chosen by the structure type.
#define VT_FILL_RECORD(Kind) \
  inline void fillRecord(QByteArrayView r, JVRec##Kind& rec) { basSetDataFromByte::setData##Kind(r, rec); }
JV_RECORD_KINDS(VT_FILL_RECORD)
#undef VT_FILL_RECORD

}  // namespace importers
