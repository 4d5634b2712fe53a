#include "jvdata/JVRecordKinds.h"

#include <memory>

#include "jvdata/basSetDataFromByte.h"

namespace jvdata {
namespace {

template <class Rec, void (*Fill)(QByteArrayView, Rec&)>
std::vector<QString> cutWith(QByteArrayView record) {
  // The large kinds (TK, H1) hold thousands of fields: keep them off the stack.
  auto rec = std::make_unique<Rec>();
  Fill(record, *rec);
  return entryValues(*rec);
}

}  // namespace

const std::vector<KindInfo>& recordKinds() {
#define JV_KIND_INFO(Kind) \
  KindInfo{QStringLiteral(#Kind), &layoutOf<JVRec##Kind>, &cutWith<JVRec##Kind, basSetDataFromByte::setData##Kind>},
  static const std::vector<KindInfo> kinds{JV_RECORD_KINDS(JV_KIND_INFO)};
#undef JV_KIND_INFO
  return kinds;
}

const KindInfo* kindInfo(QStringView kind) {
  for (const KindInfo& k : recordKinds())
    if (k.kind == kind) return &k;
  return nullptr;
}

}  // namespace jvdata
