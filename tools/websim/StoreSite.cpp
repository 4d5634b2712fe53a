/*
 * Puts on the server a page for each race from a date on, as the calendar lists it for that year
 * and the next. Each race that has runners is selected in the program's main window and loaded by
 * AA_readData; cardOfModel and horsesOfModel then read the ZA_public globals. The next race's load
 * replaces those globals, so each race is turned into pages before the loop goes on. A race that
 * is only nominated gets just a pending page.
 */
#include "StoreSite.h"

#include <QDate>
#include <vector>

#include "Site.h"
#include "SiteServer.h"
#include "app/ZB_function.h"
#include "platform/Db.h"
#include "platform/Vb.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/CalendarRaces.h"
#include "race/RaceFields.h"
#include "racemodel/ZA_public.h"

namespace websim {

namespace {

// id joins year, course code, kaiji, nichiji and race number in that order; it is the id that
// raceCardTarget puts into the URL.
struct StoredRace {
  QString year, jyoCD, kaiji, nichiji, raceNum;
  bool nominated = false;
  QString id() const { return year + jyoCD + kaiji + nichiji + raceNum; }
  QString meeting() const { return RaceFields::meetingDay(kaiji, jyoCD, nichiji); }
};

// Only the years of `from` and the next are scanned; rows whose day falls before `from` are
// dropped.
std::vector<StoredRace> comingCards(const QDate& from) {
  std::vector<StoredRace> races;
  const QStringList columns = {QStringLiteral("Kaiji"), QStringLiteral("Nichiji"), QStringLiteral("RaceNum")};
  for (const int year : {from.year(), from.year() + 1})
    CalendarRaces::forEachListedRace(vb::Format(year, u"0000"), columns, [&](const db::Recordset& row, bool nominated) {
      if (CalendarRaces::dayOf(row) < from) return;
      races.push_back({row.text(QStringLiteral("Year")), row.text(QStringLiteral("JyoCD")),
                       row.text(QStringLiteral("Kaiji")), row.text(QStringLiteral("Nichiji")),
                       row.text(QStringLiteral("RaceNum")), nominated});
    });
  return races;
}

}  // namespace

QStringList addStoreRaces(SiteServer& server, const QString& horseSite, const QDate& from) {
  using namespace ZA_public;
  QStringList added;
  for (const StoredRace& r : comingCards(from)) {
    // A nominated race has its page on the site, but no runners on it yet.
    if (r.nominated) {
      server.setPage(raceCardTarget(r.id()), encoded(pendingCardPage(r.meeting(), RaceFields::number(r.raceNum))),
                     kContentType);
      continue;
    }
    AA_mainLink& w = mainWindow();
    const QStringList texts = {ZB_function::getJyoName(r.jyoCD), r.year, r.kaiji, r.nichiji, r.raceNum,
                               QStringLiteral("出馬表")};
    // The six combo boxes are set in index order: course name, year, kaiji, nichiji, race number,
    // then the card view.
    for (int i = 0; i < 6; ++i) w.setComboText(i, texts[i]);
    AA_readData::readData();
    // A load without runners or a race date adds neither a page nor a line; the race is just
    // skipped.
    if (umaCount < 1 || raceDate.isNull()) continue;
    const RaceCard card = cardOfModel(r.meeting());
    server.setPage(raceCardTarget(r.id()), encoded(raceCardPage(card, horseSite)), kContentType);
    // A horse in two races has one target, so the page set last, from the later race in list
    // order, is the one served.
    for (const Horse& horse : horsesOfModel())
      server.setPage(horseTarget(horse.id), encoded(horsePage(horse)), kContentType);
    added << vb::Format(raceDate, u"yyyy/mm/dd") + QLatin1Char(' ') + r.meeting() + QLatin1Char(' ') + r.raceNum +
                 QStringLiteral("R ") + card.name;
  }
  return added;
}

}  // namespace websim
