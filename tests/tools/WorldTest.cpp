// The synthetic world's calendar and statistics: plausible fields, weights,
// times and payouts, speed indices that give back the runs the times were
// made from, and the same world for the same seed.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Careers.h"
#include "Records.h"
#include "TrackFiles.h"
#include "WorldFixture.h"
#include "analysis/AC_anaSisuu.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "support/AppFolder.h"

using namespace worldtest;
using namespace synthworld;

namespace {

// Scans the path/value pairs in order and returns the first value whose path matches; an absent
// path gives an empty string, so a later toInt or toLongLong reads it as 0.
QString valueOf(const jvdata::FieldValues& f, const QString& path) {
  for (const auto& [p, v] : f)
    if (p == path) return v;
  return QString();
}

// Zero-pads to two digits, as the payout combinations are keyed: 7 gives "07", 12 gives "12".
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

// Each case fixes the end date and expects the last result day, the first and last card days and
// the start of the nominations that generation derives from it.
TEST(SyntheticWorld, CalendarEndsWithTheCardsOfTheComingWeekendAndItsNominations) {
  struct Case {
    QDate end, lastResult, firstCard, lastCard;
  };
  // Wednesday 2023-10-18 falls back to the Sunday before for results, while its cards are the next
  // weekend; Saturday 2023-10-14 is itself a result day and leaves only the Sunday as a card.
  const Case cases[] = {
      {QDate(2023, 10, 15), QDate(2023, 10, 15), QDate(2023, 10, 21), QDate(2023, 10, 22)},  // a Sunday
      {QDate(2023, 10, 14), QDate(2023, 10, 14), QDate(2023, 10, 15), QDate(2023, 10, 15)},  // a Saturday
      {QDate(2023, 10, 18), QDate(2023, 10, 15), QDate(2023, 10, 21), QDate(2023, 10, 22)},  // a Wednesday
      // Early in January the year's first weekends have their races too.
      {QDate(2026, 1, 4), QDate(2026, 1, 4), QDate(2026, 1, 10), QDate(2026, 1, 11)},
  };
  for (const Case& c : cases) {
    Params p = demoParams(c.end);
    p.years = 1;
    const World w = generate(p);
    EXPECT_EQ(w.lastResultDay, c.lastResult);
    std::map<QDate, std::set<QString>> courses;
    std::set<QDate> cards, nominations;
    for (const Day& d : w.days) {
      courses[d.date].insert(d.jyo);
      EXPECT_TRUE(d.kaiji >= 1 && d.kaiji <= 8 && d.nichiji >= 1 && d.nichiji <= 8);
      // The stage is Result exactly for days on or before the last result day, never for later
      // ones.
      EXPECT_EQ(d.stage == Stage::Result, d.date <= c.lastResult);
      if (d.stage == Stage::Card) cards.insert(d.date);
      if (d.stage == Stage::Nomination) nominations.insert(d.date);
    }
    EXPECT_EQ(*cards.begin(), c.firstCard);
    EXPECT_EQ(*cards.rbegin(), c.lastCard);
    // Nominations start six days after the last card day: 22 October plus 6 is 28 October.
    EXPECT_EQ(*nominations.begin(), c.lastCard.addDays(6));
    for (const auto& [date, jyo] : courses)
      EXPECT_TRUE(jyo.size() == 2 || jyo.size() == 3) << date.toString().toStdString();
    // The newest day with results has three racecourses, twelve races each.
    EXPECT_EQ(courses[c.lastResult].size(), 3u);
    int races = 0;
    for (const Race& r : w.races) races += r.date == c.lastResult ? 1 : 0;
    EXPECT_EQ(races, 36);
  }
}

// Nomination races are skipped before the field-size check, and scratched runners are left out of
// the weight check.
TEST(SyntheticWorld, FieldsAndBodyWeightsArePlausible) {
  const World& w = demoWorld();
  int results = 0, locals = 0, jumps = 0;
  for (const Race& r : w.races) {
    if (r.stage == Stage::Nomination) continue;
    EXPECT_GE(r.runners.size(), 5u);
    EXPECT_LE(r.runners.size(), 18u);
    if (r.stage != Stage::Result) continue;
    ++results;
    locals += r.local ? 1 : 0;
    jumps += r.surface == Surface::Jump ? 1 : 0;
    for (const Runner& run : r.runners) {
      if (run.scratched) continue;
      EXPECT_GE(run.weight, 380);
      EXPECT_LE(run.weight, 600);
    }
  }
  EXPECT_GT(results, 1500);
  EXPECT_GT(locals, 5);
  EXPECT_GT(jumps, 30);
}

TEST(SyntheticWorld, WinnersTimesFallAsTheClassRises) {
  // Winners' times against the mean of their racecourse, surface, distance
  // and going, averaged by class.
  const World& w = demoWorld();
  // Sum and count of winners' times per racecourse, surface, distance and going key.
  std::map<QString, std::pair<double, int>> buckets;
  const auto bucket = [](const Race& r) {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(r.jyo)
        .arg(static_cast<int>(r.surface))
        .arg(r.kyori)
        .arg(r.surface == Surface::Dirt ? r.dirtGoing : r.turfGoing);
  };
  // A flat central result with a winner; placed(1) is used both as the test and, later, as the
  // runner whose time is read.
  const auto flatResult = [](const Race& r) {
    return r.stage == Stage::Result && !r.local && r.surface != Surface::Jump && r.placed(1);
  };
  for (const Race& r : w.races) {
    if (!flatResult(r)) continue;
    auto& b = buckets[bucket(r)];
    b.first += r.placed(1)->time;
    ++b.second;
  }
  // The second pass sets each winner against its bucket's mean and averages these differences by
  // class, skipping buckets with fewer than three winners.
  std::map<int, std::pair<double, int>> byLevel;
  for (const Race& r : w.races) {
    if (!flatResult(r)) continue;
    const auto& b = buckets[bucket(r)];
    if (b.second < 3) continue;
    auto& l = byLevel[r.level];
    l.first += r.placed(1)->time - b.first / b.second;
    ++l.second;
  }
  // Starts high so the first class always passes; each later class must then beat the one before
  // with a strictly smaller mean.
  double previous = 1e9;
  for (int level : {kMaiden, k500, k1000, k1600, kOpen}) {
    ASSERT_GT(byLevel[level].second, 20) << level;
    const double mean = byLevel[level].first / byLevel[level].second;
    EXPECT_LT(mean, previous) << "class " << level;
    previous = mean;
  }
}

TEST(SyntheticWorld, PayoutsFollowTheFinishingOrder) {
  const World& w = demoWorld();
  const Careers careers(w);
  const Records records(w, careers);
  int checked = 0;
  for (const Race& r : w.races) {
    if (r.stage != Stage::Result || r.local) continue;
    const jvdata::FieldValues hr = records.hr(r, QStringLiteral("2"), r.date);
    const Runner* p[3] = {r.placed(1), r.placed(2), r.placed(3)};
    const auto pay = [&](const char* path) { return valueOf(hr, QString::fromLatin1(path)).toLongLong(); };
    // Unordered combinations are sorted before padding, so umabans 12 and 3 give "0312" whichever
    // finished first.
    const auto sorted = [](std::vector<int> n) {
      std::sort(n.begin(), n.end());
      QString k;
      for (int x : n) k += two(x);
      return k;
    };
    ASSERT_EQ(valueOf(hr, QStringLiteral("PayTansyo1.Umaban")).toInt(), p[0]->umaban);
    EXPECT_EQ(pay("PayTansyo1.Pay"), p[0]->odds * 10);
    // Place payouts go to the first three with eight or more starters, otherwise to the first two.
    const int places = r.starters() >= 8 ? 3 : 2;
    for (int k = 0; k < places; ++k)
      EXPECT_EQ(valueOf(hr, QStringLiteral("PayFukusyo%1.Umaban").arg(k + 1)).toInt(), p[k]->umaban);
    EXPECT_EQ(valueOf(hr, QStringLiteral("PayUmaren1.Kumiban")), sorted({p[0]->umaban, p[1]->umaban}));
    EXPECT_EQ(valueOf(hr, QStringLiteral("PayUmatan1.Kumiban")), two(p[0]->umaban) + two(p[1]->umaban));
    EXPECT_EQ(valueOf(hr, QStringLiteral("PaySanrenpuku1.Kumiban")),
              sorted({p[0]->umaban, p[1]->umaban, p[2]->umaban}));
    EXPECT_EQ(valueOf(hr, QStringLiteral("PaySanrentan1.Kumiban")),
              two(p[0]->umaban) + two(p[1]->umaban) + two(p[2]->umaban));
    // Bracket quinella is checked only with nine or more starters; its key is the lower bracket
    // then the higher, unpadded, so brackets 5 and 2 give "25".
    if (r.starters() >= 9) {
      const int a = std::min(p[0]->wakuban, p[1]->wakuban), b = std::max(p[0]->wakuban, p[1]->wakuban);
      EXPECT_EQ(valueOf(hr, QStringLiteral("PayWakuren1.Kumiban")), QStringLiteral("%1%2").arg(a).arg(b));
    }
    for (const char* path :
         {"PayFukusyo1.Pay", "PayUmaren1.Pay", "PayUmatan1.Pay", "PaySanrenpuku1.Pay", "PaySanrentan1.Pay"})
      EXPECT_GE(pay(path), 100) << path;
    // A third wide payout of at least 100 appears exactly when three places pay.
    EXPECT_EQ(pay("PayWide3.Pay") >= 100, places == 3);
    ++checked;
  }
  EXPECT_GT(checked, 1500);
}

TEST(SyntheticWorld, SpeedIndicesGiveBackTheRunsTheTimesWereMadeFrom) {
  const World& w = demoWorld();
  TempAppFolder folder;
  // Message boxes go to a scripted host so they can be counted; none may appear by the end.
  msgbox::ScopedScriptedHost host;
  ZA_public::kanriMode = false;
  writeTrackFile(w, folder.file(QStringLiteral("Moskel.dat")), QString());
  int computed = 0, inRange = 0, local = 0;
  // Every seventh horse with at least four runs is loaded into slot 1 of the shared race arrays,
  // which are reset and resized for each horse.
  for (std::size_t i = 0; i < w.horses.size(); i += 7) {
    const Horse& h = w.horses[i];
    if (h.runs.size() < 4) continue;
    const int runs = static_cast<int>(h.runs.size());
    ZA_public::iniRaceData();
    ZA_public::umaCount = 1;
    ZA_public::maxRunCount = runs;
    ZA_public::redimRaceData(1, runs);
    for (int j = 1; j <= runs; ++j) {
      // Slot j takes h.runs[runs - j], so slot 1 holds the last entry of the horse's run list.
      const Race& r = w.races[static_cast<std::size_t>(h.runs[static_cast<std::size_t>(runs - j)].race)];
      const Runner& run = r.runners[static_cast<std::size_t>(h.runs[static_cast<std::size_t>(runs - j)].runner)];
      ZA_public::zenDate(1, j) = r.date;
      ZA_public::zenJyo(1, j) = r.local ? localName(r.jyo) : r.jyo;
      ZA_public::zenKyori(1, j) = r.kyori;
      ZA_public::zenSibaDirt(1, j) = static_cast<int>(r.surface);
      ZA_public::zenTime(1, j) = static_cast<float>(run.time / 10.0);
      ZA_public::zenHaronL3(1, j) = static_cast<float>(run.l3 / 10.0);
    }
    ZA_public::umaIdx = 1;
    AC_anaSisuu::calUmaSisuu();
    for (int j = 1; j <= runs; ++j) {
      const Race& r = w.races[static_cast<std::size_t>(h.runs[static_cast<std::size_t>(runs - j)].race)];
      const Runner& run = r.runners[static_cast<std::size_t>(h.runs[static_cast<std::size_t>(runs - j)].runner)];
      const float index = ZA_public::zenSisuu(1, j);
      // Scratched runs and jump races must come back with an index of zero.
      if (run.scratched || r.surface == Surface::Jump) {
        EXPECT_EQ(index, 0.0f);
        continue;
      }
      // The variant cancels; only the rounding of the time to a tenth stays.
      const double tolerance = 0.05 * 10 * 1600 / r.kyori + 0.01;
      // Local races map the performance onto another scale: perf 80 with variant 2 expects 30 +
      // 0.9375 * 10 + 0.625 * 2 = 40.625.
      const double expected = r.local ? 30 + 0.9375 * (run.perf - 70) + 0.625 * r.variant : run.perf;
      ASSERT_NEAR(index, expected, tolerance) << h.name.toStdString() << ' ' << r.date.toString().toStdString();
      EXPECT_NEAR(ZA_public::zenBabaSisuu(1, j), r.variant, 1e-4);
      EXPECT_GT(ZA_public::zenAgariSisuu(1, j), 0.0f);
      ++computed;
      local += r.local ? 1 : 0;
      inRange += !r.local && index >= 40 && index <= 100 ? 1 : 0;
    }
  }
  EXPECT_TRUE(host->shown.empty());
  EXPECT_GT(computed, 1000);
  EXPECT_GT(local, 0);
  // More than 85 percent of the central runs must fall between 40 and 100.
  EXPECT_GT(inRange, (computed - local) * 85 / 100);
}

// The summary concatenates each runner's horse number and time, so any change in entrants or
// results changes it.
TEST(SyntheticWorld, TheSameSeedMakesTheSameWorld) {
  const auto summary = [](const Params& p) {
    const World w = generate(p);
    QString s;
    for (const Race& r : w.races)
      for (const Runner& run : r.runners) s += w.horseOf(run).kettoNum + QString::number(run.time) + u'|';
    return s;
  };
  Params p = smallParams();
  // Two meetings a year keep the three generations short.
  p.meetingsPerYear = 2;
  const QString first = summary(p);
  EXPECT_EQ(summary(p), first);
  p.seed += 1;
  EXPECT_NE(summary(p), first);
}

// Each case breaks one parameter of otherwise valid demo parameters; checkParams must give a
// reason and generate must throw std::invalid_argument.
TEST(SyntheticWorld, RefusesWhatItCannotBuild) {
  struct Case {
    const char* why;
    void (*change)(Params&);
  };
  const Case cases[] = {
      {"no end date", [](Params& p) { p.endDate = QDate(); }},
      {"no year", [](Params& p) { p.years = 0; }},
      {"too many meetings", [](Params& p) { p.meetingsPerYear = 40; }},
      {"no meeting", [](Params& p) { p.meetingsPerYear = 0; }},
      {"before the first download time", [](Params& p) { p.firstYear = 2003; }},
      {"first year after the end", [](Params& p) { p.firstYear = 2030; }},
  };
  for (const Case& c : cases) {
    Params p = demoParams(QDate(2024, 6, 2));
    c.change(p);
    EXPECT_FALSE(checkParams(p).isEmpty()) << c.why;
    EXPECT_THROW(generate(p), std::invalid_argument) << c.why;
  }
  // The unchanged demo parameters give no reason at all.
  EXPECT_TRUE(checkParams(demoParams(QDate(2024, 6, 2))).isEmpty());
}
