// The calendar: blocks of four weekends, each with two or three central
// racecourses holding a meeting of eight days, placed backwards from the
// weekend after the end date; weather, going and the daily track variant of
// every meeting day; and a few local races on Wednesdays.

#include <algorithm>
#include <cmath>

#include "Builder.h"
#include "Courses.h"

namespace synthworld {
namespace {

// Going effect on times in seconds per 1600 m, going 1 (良) to 4 (不良): turf
// slows down when wet, dirt speeds up.
constexpr double kTurfGoing[] = {0, 0.5, 1.1, 1.9};
constexpr double kDirtGoing[] = {0, -0.3, -0.6, -0.8};

int goingFor(Rng& rng, int weather, int shift) {
  static const std::vector<std::vector<double>> table = {
      {0.90, 0.10, 0, 0},     // 晴
      {0.75, 0.20, 0.05, 0},  // 曇
      {0, 0.25, 0.45, 0.30},  // 雨
      {0.20, 0.55, 0.25, 0},  // 小雨
  };
  const int row = std::clamp(weather, 1, 4) - 1;
  return std::min(4, rng.weighted(table[static_cast<std::size_t>(row)]) + 1 + shift);
}

}  // namespace

QDate Builder::lifeCycleFrom() const {
  return p_.lifeCycleWeeks < 0 ? QDate(1900, 1, 1) : w_.lastResultDay.addDays(-7 * p_.lifeCycleWeeks + 1);
}

void Builder::setWeather(Day& d) {
  d.weather = rng_.weighted({0.55, 0.28, 0.08, 0.09}) + 1;
  d.turfGoing = goingFor(rng_, d.weather, 0);
  d.dirtGoing = goingFor(rng_, d.weather, rng_.chance(0.3) ? 1 : 0);
  d.turfVariant = std::round((kTurfGoing[d.turfGoing - 1] + rng_.normal(0, 0.35)) * 100) / 100;
  d.dirtVariant = std::round((kDirtGoing[d.dirtGoing - 1] + rng_.normal(0, 0.35)) * 100) / 100;
  if ((d.weather == 3 || d.weather == 4) && rng_.chance(0.35)) {
    d.goingChangeRace = 7;
    d.laterTurfGoing = std::min(4, d.turfGoing + 1);
    d.laterDirtGoing = std::min(4, d.dirtGoing + 1);
  }
}

void Builder::addWeekendDays(const QDate& saturday, const QString& jyo, int kaiji, int firstNichiji,
                             const QDate& lastResult, const QDate& lastCard, const QDate& lastNomination,
                             const QDate& cycleFrom) {
  for (int i = 0; i < 2; ++i) {
    const QDate date = saturday.addDays(i);
    if (date > lastNomination) return;
    Day d;
    d.date = date;
    d.jyo = jyo;
    d.kaiji = kaiji;
    d.nichiji = firstNichiji + i;
    d.stage = date <= lastResult ? Stage::Result : date <= lastCard ? Stage::Card : Stage::Nomination;
    d.lifeCycle = date >= cycleFrom;
    setWeather(d);
    w_.days.push_back(d);
  }
}

void Builder::buildCalendar() {
  QDate lastResult = p_.endDate;
  while (lastResult.dayOfWeek() < 6) lastResult = lastResult.addDays(-1);
  // The card weekend: the rest of the end date's weekend, or the next one.
  const QDate cardSaturday = lastResult.dayOfWeek() == 6 ? lastResult : lastResult.addDays(6);
  const QDate lastCard = cardSaturday.addDays(1);
  const QDate lastNomination = cardSaturday.addDays(8);
  w_.lastResultDay = lastResult;
  const QDate cycleFrom = lifeCycleFrom();

  const int meetings = p_.meetingsPerYear;
  const int blocks = std::min(13, (meetings + 2) / 3);
  const int spacing = std::max(4, 52 / blocks);
  std::vector<QString> previous;
  for (int year = p_.firstYear; year <= lastNomination.year(); ++year) {
    // Weekends whose Saturday and Sunday both lie in the year.
    std::vector<QDate> weekends;
    QDate s(year, 1, 1);
    while (s.dayOfWeek() != 6) s = s.addDays(1);
    for (; s.year() == year && s <= lastNomination; s = s.addDays(7))
      if (s.addDays(1).year() == year) weekends.push_back(s);
    const int last = static_cast<int>(weekends.size()) - 1;
    QHash<QString, int> kaiji;
    for (int b = 0; b < blocks; ++b) {
      const int start = last - 3 - (blocks - 1 - b) * spacing;
      // A block that begins before the year's first weekend keeps the
      // weekends it has in the year: a year's first days show races too.
      if (start + 3 < 0) continue;
      const int first = std::max(0, start);
      const int courses = meetings / blocks + (b >= blocks - meetings % blocks ? 1 : 0);
      std::vector<QString> chosen;
      for (int c = 0; c < courses; ++c) {
        std::vector<double> weights;
        for (const Course& cc : centralCourses()) {
          double wgt = kaiji.value(cc.jyo) < 8 ? 1.0 : 0.0;
          if (std::find(previous.begin(), previous.end(), cc.jyo) != previous.end()) wgt *= 0.15;
          if (std::find(chosen.begin(), chosen.end(), cc.jyo) != chosen.end()) wgt = 0;
          weights.push_back(wgt);
        }
        const int pick = rng_.weighted(weights);
        if (pick >= 0) chosen.push_back(centralCourses()[static_cast<std::size_t>(pick)].jyo);
      }
      std::sort(chosen.begin(), chosen.end());
      for (const QString& jyo : chosen) {
        const int k = ++kaiji[jyo];
        for (int week = 0; first + week <= start + 3; ++week)
          addWeekendDays(weekends[static_cast<std::size_t>(first + week)], jyo, k, 2 * week + 1, lastResult, lastCard,
                         lastNomination, cycleFrom);
      }
      previous = chosen;
    }
  }
  std::stable_sort(w_.days.begin(), w_.days.end(),
                   [](const Day& a, const Day& b) { return a.date != b.date ? a.date < b.date : a.jyo < b.jyo; });
  w_.firstDay = w_.days.empty() ? lastResult : w_.days.front().date;
}

void Builder::buildLocalDays() {
  std::vector<const Day*> saturdays;
  for (const Day& d : w_.days)
    if (d.stage == Stage::Result && d.date.dayOfWeek() == 6) saturdays.push_back(&d);
  const QDate cycleFrom = lifeCycleFrom();
  for (int year = p_.firstYear; year <= w_.lastResultDay.year(); ++year) {
    std::vector<const Day*> ofYear;
    for (const Day* d : saturdays)
      if (d->date.year() == year && d->date.addDays(4) <= w_.lastResultDay && d->date.month() >= 3) ofYear.push_back(d);
    if (ofYear.empty()) continue;
    for (int i = 0; i < p_.localRacesPerYear; ++i) {
      Race r;
      r.date = rng_.pick(ofYear)->date.addDays(4);
      const Course& c = rng_.pick(localCourses());
      r.jyo = c.jyo;
      r.local = true;
      r.lifeCycle = r.date >= cycleFrom;
      r.surface = Surface::Dirt;
      r.kyori = rng_.pick(c.dirt);
      r.track = c.dirtTrack;
      r.syubetu = 13;
      r.kigo = QStringLiteral("A00");
      r.jyuryo = 2;
      r.level = kOpen;
      r.grade = ' ';
      // Races at one racecourse on one evening share its meeting, weather
      // and going, and follow one another.
      const Race* before = nullptr;
      for (const Race& other : localPlan_)
        if (other.date == r.date && other.jyo == r.jyo) before = &other;
      if (before) {
        r.kaiji = before->kaiji;
        r.nichiji = before->nichiji;
        r.raceNum = before->raceNum + 1;
        r.hasso = before->hasso + 40;
        r.weather = before->weather;
        r.dirtGoing = before->dirtGoing;
        r.turfGoing = 0;
        r.variant = before->variant;
        localPlan_.push_back(r);
        continue;
      }
      r.kaiji = rng_.range(1, 20);
      r.nichiji = rng_.range(1, 6);
      r.raceNum = 9;
      r.hasso = 1930;
      r.weather = rng_.weighted({0.6, 0.3, 0.05, 0.05}) + 1;
      r.dirtGoing = goingFor(rng_, r.weather, 0);
      r.turfGoing = 0;
      r.variant = std::round((kDirtGoing[r.dirtGoing - 1] + rng_.normal(0, 0.45)) * 100) / 100;
      localPlan_.push_back(r);
    }
  }
  std::stable_sort(localPlan_.begin(), localPlan_.end(), [](const Race& a, const Race& b) { return a.date < b.date; });
}

}  // namespace synthworld
