// The race header from the race row of the loaded race.
#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/Vb.h"
#include "race/AA_readData.h"
#include "race/LoaderDb.h"
#include "race/RaceFields.h"
#include "racemodel/ZA_public.h"

namespace AA_readData {

using namespace ZA_public;

// The order matters: raceDate and raceSibaDirt must be set before raceCourse and the going are
// built from them.
void fillRaceHeader(const db::Recordset& row, bool raceCard) {
  const auto text = [&row](const char* column) { return row.text(QString::fromLatin1(column)); };
  RaceFields::CodeNames codeName;
  raceDate = RaceFields::raceDay(text("Year"), text("MonthDay"));
  raceJyo = RaceFields::racecourse(text("JyoCD"), codeName);
  raceNum = RaceFields::number(text("RaceNum"));
  raceSibaDirt = RaceFields::surface(text("TrackCD"), codeName);
  raceKyori = RaceFields::number(text("Kyori"));
  raceName =
      RaceFields::raceTitle(text("Ryakusyo10"), text("GradeCD"), text("JyokenCD5"), QStringLiteral(" %1"), codeName);
  // Every name keeps its leading blank, also an empty one.
  raceJyoken = QLatin1Char(' ') + codeName(QStringLiteral("2005"), text("SyubetuCD"), 3) + QLatin1Char(' ') +
               codeName(QStringLiteral("2006"), text("KigoCD"), 1) + QLatin1Char(' ') +
               codeName(QStringLiteral("2008"), text("JyuryoCD"), 1);
  raceCourse = ZB_function::getSibaDirtName(QVariant(raceSibaDirt)) + QString::number(raceKyori) +
               QStringLiteral("m ") + vb::Format(raceDate, u"mm/dd") + ZB_function::getYoubi(raceDate) +
               QLatin1Char(' ');
  if (!raceCard) return;
  const QString hasso = text("HassoTime");
  // HassoTime "1540" gives "15:40発走予定".
  raceCourse += hasso.left(2) + QLatin1Char(':') + hasso.right(2) + QStringLiteral("発走予定");
  // The going follows the surface: dirt reads DirtBabaCD, turf reads SibaBabaCD, and a jump race
  // (2) leaves raceBabaCD as it was.
  if (raceSibaDirt == 0) raceBabaCD = RaceFields::number(text("DirtBabaCD"));
  if (raceSibaDirt == 1) raceBabaCD = RaceFields::number(text("SibaBabaCD"));
}

namespace {

const QString kTrap = QStringLiteral("readData算出エラー(err-AA02)");

}  // namespace

void readRaceInfo() {
  // The trap shows kTrap only when not in maker mode.
  errtrap::run(!kanriMode, kTrap, [] {
    const db::Recordset row =
        LoaderDb::queryTable(raceTable, LoaderDb::selectRace(raceTable), LoaderDb::raceKeyValues());
    // Only the RACE table gets the race-card part, the post time and the going.
    fillRaceHeader(row, raceTable == u"RACE");
  });
}

// For a race row the caller has already read; it runs under the same trap and message.
void readRaceInfo(const db::Recordset& row) {
  errtrap::run(!kanriMode, kTrap, [&] { fillRaceHeader(row, raceTable == u"RACE"); });
}

}  // namespace AA_readData
