// The body weights announced on the race day.
#include "platform/ErrorTrap.h"
#include "platform/Vb.h"
#include "race/AA_readData.h"
#include "race/LoaderDb.h"
#include "race/RaceFields.h"
#include "racemodel/ZA_public.h"

namespace AA_readData {

using namespace ZA_public;

namespace {

// The horse number whose announced weight belongs to runner h; 0 for none.
// On a race card the runner index is the horse number. A registration is
// numbered in row order, so there the number is that of the runner's entry
// of the day, and a runner without one has no weight to take.
Long horseNumberOf(Long h) {
  if (umaTable != u"TOKU") return h;
  if (zenDate(h, 0).isNull()) return 0;
  return zenUmaban(h, 0);
}

void takeWeights(const db::Recordset& row) {
  for (umaIdx = 1; umaIdx <= umaCount; ++umaIdx) {
    const Long number = horseNumberOf(umaIdx);
    if (number < 1) continue;
    // There are columns for 18 horses; a 19th fails here, after the 18 stored.
    const QString weight = row.text(QStringLiteral("BaTaijyu") + vb::Format(number, u"##"));
    if (vb::IsNumeric(weight)) zenBaTaijyu(umaIdx, 0) = RaceFields::number(weight);
  }
}

}  // namespace

void readBataijyu() {
  errtrap::run(!kanriMode, QStringLiteral("readData算出エラー(err-AA04)"), [] {
    const QString table = QStringLiteral("BATAIJYU");
    const db::Recordset row = LoaderDb::queryTable(
        table,
        LoaderDb::select(table, {QStringLiteral("Year"), QStringLiteral("MonthDay"), QStringLiteral("RaceNum"),
                                 QStringLiteral("JyoCD")}),
        {vb::Format(raceDate, u"yyyy"), vb::Format(raceDate, u"mmdd"), vb::Format(raceNum, u"00"), raceJyo});
    if (!row.eof()) takeWeights(row);
  });
}

}  // namespace AA_readData
