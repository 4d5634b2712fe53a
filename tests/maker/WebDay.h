#pragma once
// A race day for the day crawl, on the race tests' store: Sunday 3 May 2009
// with races at 京都 (08, meeting 03, day 04) and 東京 (05, meeting 02, day
// 04), every runner with earlier runs at 東京 whose times rank it (the race
// tests' base times at 東京 turn them into indices and a prediction).

#include <QDate>
#include <vector>

#include "RaceTestSupport.h"

namespace webtest {

inline const QDate kCrawlDay(2009, 5, 3);
inline const QString kSire = QStringLiteral("アグネスデジタル");

struct DayRunner {
  QString name;
  // The time of each earlier run, "MSSs" over 2000 m; none: a debutant.
  QString time = QStringLiteral("2010");
  int runs = 2;
  QString sire = QStringLiteral("チチ");
  QString kisyu = QStringLiteral("騎手");
};

class DayBuilder {
 public:
  // Horses are numbered on from `lastHorse`, so that a second builder on the
  // same store makes horses of its own.
  explicit DayBuilder(racetest::Batch& batch, int lastHorse = 0) : b_(batch), build_(batch), horse_(lastHorse) {}

  // A race of the day with its runners (horse numbers 1, 2, ... in order).
  racetest::RaceKey race(const QString& jyo, const QString& kaiji, const QString& raceNum,
                         const std::vector<DayRunner>& runners, const QDate& day = kCrawlDay) {
    racetest::Race race;
    race.key = racetest::keyOn(day, jyo, raceNum);
    race.key.kaiji = kaiji;
    race.key.nichiji = QStringLiteral("04");
    race.torokuTosu = racetest::two(int(runners.size()));
    build_.raceRow(race);
    int umaban = 0;
    for (const DayRunner& r : runners) {
      const QString ketto = racetest::kettoNum(++horse_);
      racetest::Horse h;
      h.kettoNum = ketto;
      h.bamei = r.name;
      h.sire = r.sire;
      b_.horse(h);
      racetest::Entry e;
      e.key = race.key;
      e.kettoNum = ketto;
      e.umaban = racetest::two(++umaban);
      e.kisyu = r.kisyu;
      b_.entry(e);
      for (int n = 1; n <= r.runs; ++n) {
        racetest::Entry past;
        past.time = r.time;
        build_.run(ketto, racetest::keyOn(day.addDays(-14 * n), QStringLiteral("05"), racetest::two(horse_ % 12 + 1)),
                   past);
      }
    }
    return race.key;
  }

  // A row of RACE alone: a race the loader finds no runners for.
  void raceRowOnly(const QString& jyo, const QString& raceNum, const QDate& day = kCrawlDay) {
    racetest::Race race;
    race.key = racetest::keyOn(day, jyo, raceNum);
    race.torokuTosu = QStringLiteral("03");
    build_.raceRow(race);
  }

 private:
  racetest::Batch& b_;
  racetest::Builder build_;
  int horse_;
};

}  // namespace webtest
