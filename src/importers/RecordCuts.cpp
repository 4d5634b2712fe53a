/*
 * Checks records before any table work and cuts key text from the raw bytes. checkRecord raises
 * VbErrors for a record that is short or of the wrong kind. The cut helpers decode each piece
 * through basSetDataFromByte::cutField and join the pieces. lastByteOf gives the length a delete
 * key needs, and raceKeyCuts holds the race key that race-day importers share.
 */
#include "importers/RecordCuts.h"

#include <algorithm>

#include "platform/VbError.h"
#include "store/Layout.h"

namespace importers {
namespace {

// A record kind as the trace log can show it: the two characters when they
// are printable ASCII, else the bytes in hex.
QString shownKind(QByteArrayView kind) {
  // For example, the bytes 0x01 0x41 are shown as "0x0141".
  const bool printable = std::all_of(kind.begin(), kind.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
  return printable ? QString::fromLatin1(kind) : QStringLiteral("0x") + QString::fromLatin1(kind.toByteArray().toHex());
}

}  // namespace

// The size test comes first because first(2) and record[2] need those bytes; the kind is tested
// before the length, so a record of the wrong kind is reported as such.
void checkRecord(QByteArrayView record, const RecordCheck& check) {
  // The data kind is the third byte: a record without one fails reading it.
  if (record.size() < 3) vberr::raise(vberr::kSubscript);
  const QByteArrayView kind = record.first(2);
  // Compares the raw bytes with each QString kind without making a QString.
  const QLatin1StringView kindText(kind.data(), kind.size());  // no text made for every record
  if (std::none_of(check.kinds.begin(), check.kinds.end(), [&](const QString& k) { return k == kindText; }))
    vberr::raise(vberr::kInvalidCall, QStringLiteral("レコード種別が違います: %1 (取込み対象: %2)")
                                          .arg(shownKind(kind), check.kinds.join(QLatin1Char(','))));
  // A delete is held only to the bytes its key reads, not to the whole layout.
  const int need = isDelete(record) ? check.deleteLength : check.storeLength;
  if (record.size() < need)
    vberr::raise(vberr::kInvalidCall, QStringLiteral("レコードが短すぎます: %1 %2 バイト (%3 バイト必要)")
                                          .arg(QString::fromLatin1(kind))
                                          .arg(record.size())
                                          .arg(need));
}

QString cutKeyPart(QByteArrayView record, const KeyPart& part) {
  QString value;
  for (const Cut& cut : part) {
    // cutField receives a local copy, so the stored cut never changes whatever cutField does to
    // the position.
    int pos = cut.pos;
    value += basSetDataFromByte::cutField(record, pos, cut.width);
  }
  return value;
}

QStringList cutKey(QByteArrayView record, const std::vector<KeyPart>& parts) {
  QStringList key;
  key.reserve(static_cast<qsizetype>(parts.size()));
  for (const KeyPart& part : parts) key << cutKeyPart(record, part);
  return key;
}

// For example, the race key ends with the cut {26, 2}, so it gives 27; the person code {12, 5}
// gives 16. No parts gives 0.
int lastByteOf(const std::vector<KeyPart>& parts) {
  int last = 0;
  for (const KeyPart& part : parts)
    for (const Cut& cut : part) last = std::max(last, cut.pos + cut.width - 1);
  return last;
}

const std::vector<KeyPart>& raceKeyCuts() {
  // Year at 12-15, MonthDay at 16-19, JyoCD at 20-21, Kaiji at 22-23, Nichiji at 24-25 and RaceNum
  // at 26-27.
  static const std::vector<KeyPart> cuts{{{12, 4}}, {{16, 4}}, {{20, 2}}, {{22, 2}}, {{24, 2}}, {{26, 2}}};
  return cuts;
}

std::vector<KeyPart> raceKeyAnd(std::initializer_list<KeyPart> more) {
  // Copies the shared cuts so that the static list stays unchanged.
  std::vector<KeyPart> cuts = raceKeyCuts();
  cuts.insert(cuts.end(), more);
  return cuts;
}

// Cuts JyoCD at bytes 20-21 and lets store::oddsFileNumber turn it into a file number.
int oddsFileOf(QByteArrayView record) { return store::oddsFileNumber(cutKeyPart(record, {{20, 2}})); }

}  // namespace importers
