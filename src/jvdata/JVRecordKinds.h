#pragma once
// The record kinds that have a structure, looked up by their two letters.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

#include "jvdata/JVLayout.h"

namespace jvdata {

struct KindInfo {
  QString kind;                                     // "RA"
  const Layout& (*layout)();                        // layoutOf<JVRec<kind>>
  std::vector<QString> (*cut)(QByteArrayView rec);  // the kind's filler, then its entry values
};

// The 26 kinds in the order of the kinds table.
const std::vector<KindInfo>& recordKinds();

// nullptr for a kind without a structure (HC, H6, O6, anything unknown).
const KindInfo* kindInfo(QStringView kind);

}  // namespace jvdata
