/*
 * Holds the fixed tables of central and local racecourses and the lookups built on them, the
 * base-time formula, the draw groups, small Horse and Race queries, the parameter presets and
 * their checks, and the entry point generate. generate refuses parameters that checkParams
 * rejects, then a Builder made from them runs its stages and hands over the finished world.
 * Builder::run first lays out the calendar, the local days, people, studs, starting horses and
 * draws. It then walks central days and local races as one date-ordered sequence, handling each
 * year turn and the October maiden retirement before the event that needs them.
 */
#include "World.h"

#include <cmath>
#include <stdexcept>

#include "Builder.h"
#include "Courses.h"

namespace synthworld {

// The static table is built on the first call and lives for the whole program, so the references
// that course() returns stay valid.
const std::vector<Course>& centralCourses() {
  static const std::vector<Course> c = {
      {"01", "札幌", 17, 24, 0, {1200, 1500, 1800, 2000, 2600}, {1000, 1700, 2400}, {}, 1.004},
      {"02", "函館", 17, 24, 0, {1200, 1800, 2000, 2600}, {1000, 1700, 2400}, {}, 1.006},
      {"03", "福島", 17, 24, 54, {1200, 1800, 2000, 2600}, {1150, 1700, 2400}, {2750, 3380}, 1.003},
      {"04", "新潟", 11, 23, 54, {1000, 1400, 1600, 1800, 2000, 2200, 2400}, {1200, 1800, 2500}, {2890, 3250}, 0.996},
      {"05",
       "東京",
       11,
       23,
       54,
       {1400, 1600, 1800, 2000, 2300, 2400, 2500, 3400},
       {1300, 1400, 1600, 2100},
       {3000, 3110},
       0.997},
      {"06",
       "中山",
       17,
       24,
       51,
       {1200, 1600, 1800, 2000, 2200, 2500, 3600},
       {1200, 1800, 2400},
       {2880, 3200, 4100},
       1.002},
      {"07", "中京", 11, 23, 54, {1200, 1400, 1600, 2000, 2200}, {1200, 1400, 1800, 1900}, {3000, 3300}, 1.001},
      {"08",
       "京都",
       17,
       24,
       51,
       {1200, 1400, 1600, 1800, 2000, 2200, 2400, 3000, 3200},
       {1200, 1400, 1800, 1900},
       {2910, 3170},
       0.995},
      {"09",
       "阪神",
       17,
       24,
       54,
       {1200, 1400, 1600, 1800, 2000, 2200, 2400, 3000},
       {1200, 1400, 1800, 2000},
       {2970, 3140, 3900},
       0.998},
      {"10", "小倉", 17, 24, 54, {1200, 1700, 1800, 2000, 2600}, {1000, 1700, 2400}, {2860, 3390}, 1.000},
  };
  return c;
}

const std::vector<Course>& localCourses() {
  static const std::vector<Course> c = {
      {"35", "盛岡", 0, 23, 0, {}, {1200, 1600, 2000}, {}, 1.020},
      {"43", "船橋", 0, 23, 0, {}, {1200, 1600, 1800}, {}, 1.018},
      {"44", "大井", 0, 24, 0, {}, {1200, 1600, 1800, 2000}, {}, 1.015},
      {"45", "川崎", 0, 23, 0, {}, {1400, 1600, 2100}, {}, 1.020},
      {"50", "園田", 0, 24, 0, {}, {1230, 1400, 1870}, {}, 1.022},
  };
  return c;
}

// A linear search, central racecourses before local ones. An unknown code throws
// std::invalid_argument, so localName and parTime throw on it too.
const Course& course(const QString& jyo) {
  for (const Course& c : centralCourses())
    if (c.jyo == jyo) return c;
  for (const Course& c : localCourses())
    if (c.jyo == jyo) return c;
  throw std::invalid_argument("unknown racecourse " + jyo.toStdString());
}

int trackCode(const Course& c, Surface s, int kyori) {
  switch (s) {
    // A turf race of 1000 m or less gets code 10 only where the course's turf code is 11; with
    // turfTrack 17 the code stays 17.
    case Surface::Turf: return kyori <= 1000 && c.turfTrack == 11 ? 10 : c.turfTrack;
    case Surface::Dirt: return c.dirtTrack;
    case Surface::Jump: return c.jumpTrack;
  }
  // Reached only when s holds a value outside the three enumerators.
  return 0;
}

// Codes 50 and up are jump, 23 to 49 dirt and anything lower turf: 24 gives dirt, 17 and 10 give
// turf.
Surface surfaceOfTrack(int trackCd) {
  if (trackCd >= 50) return Surface::Jump;
  return trackCd >= 23 ? Surface::Dirt : Surface::Turf;
}

QString localName(const QString& jyo) { return course(jyo).name; }

double parTime(const QString& jyo, Surface surface, int kyori) {
  const Course& c = course(jyo);
  const double d = kyori;
  double t = 0;
  switch (surface) {
    // The speed in metres per second drops by 0.00055 for each metre beyond 1200. For 1600 m turf:
    // 17.05 - 0.22 = 16.83, and 1600 / 16.83 = 95.07 s. Sprints of 1000 m or less are a further 4%
    // quicker.
    case Surface::Turf: t = d / (17.05 - 0.00055 * (d - 1200)) * (kyori <= 1000 ? 0.96 : 1.0); break;
    // The same speed curve, but 3.5% slower on dirt.
    case Surface::Dirt: t = d / ((17.05 - 0.00055 * (d - 1200)) * 0.965); break;
    case Surface::Jump: t = d / (14.0 - 0.0004 * (d - 3000)); break;
  }
  // Scaled by the course factor and rounded to a tenth: 95.07 with factor 1.000 gives 95.1.
  return std::round(t * c.factor * 10) / 10;
}

int drawGroup(int wakuban) {
  if (wakuban >= 7) return 2;
  return wakuban >= 4 ? 1 : 0;
}

int Horse::level() const {
  // One class up for each win on top of the class earned before the calendar. preLevel 1 with 2
  // wins gives 1 + 1 + 2 = 4 (k1600), and the result is capped at kOpen.
  const int l = kMaiden + preLevel + wins;
  // A horse counts as a newcomer only when it has no runs in the calendar and no racing before it.
  // A horse that has raced without winning is kMaiden.
  if (runs.empty() && !preRaced && preLevel == 0) return kNewcomer;
  return l > kOpen ? kOpen : l;
}

int Race::starters() const {
  int n = 0;
  for (const Runner& r : runners) n += r.scratched ? 0 : 1;
  return n;
}

int Race::finishers() const {
  int n = 0;
  // Runners with place 0, scratched ones among them, are not counted.
  for (const Runner& r : runners) n += r.place > 0 ? 1 : 0;
  return n;
}

const Runner* Race::placed(int place) const {
  // On a dead heat this returns the first runner in horse-number order. It returns nullptr when no
  // runner holds that place.
  for (const Runner& r : runners)
    if (r.place == place) return &r;
  return nullptr;
}

Params demoParams(const QDate& end) {
  Params p;
  // A fixed seed, so every demo world built for the same end date is the same.
  p.seed = 20240601;
  p.endDate = end;
  p.years = 3;
  p.meetingsPerYear = 8;
  p.lifeCycleWeeks = -1;
  p.localRacesPerYear = 4;
  return p;
}

Params fullParams(const QDate& end) {
  // Starts from the demo preset, so the seed and end date are shared and only the size changes.
  Params p = demoParams(end);
  p.years = 10;
  p.meetingsPerYear = 36;
  p.lifeCycleWeeks = 52;
  p.localRacesPerYear = 12;
  return p;
}

QString checkParams(const Params& p) {
  if (!p.endDate.isValid()) return QStringLiteral("no end date");
  if (p.years < 1 || p.years > 30) return QStringLiteral("years must lie between 1 and 30");
  if (p.meetingsPerYear < 1 || p.meetingsPerYear > 39)
    return QStringLiteral("meetings per year must lie between 1 and 39");
  if (p.localRacesPerYear < 0 || p.localRacesPerYear > 100)
    return QStringLiteral("local races per year must lie between 0 and 100");
  // A firstYear of 0 is derived the same way as in the Builder: an end of 2024 with 3 years gives
  // 2022. With that end date, 21 years derives 2004 and is refused below.
  const int first = p.firstYear ? p.firstYear : p.endDate.year() - p.years + 1;
  // Files are stamped from the year before the first race day on; the
  // download run asks for everything after 1 April 2003 on its first run.
  if (first < 2005) return QStringLiteral("the calendar must begin in 2005 or later");
  if (first > p.endDate.year()) return QStringLiteral("the first year lies after the end date");
  return QString();
}

World generate(const Params& params) {
  const QString why = checkParams(params);
  if (!why.isEmpty()) throw std::invalid_argument(why.toStdString());
  Builder b(params);
  b.run();
  return b.take();
}

Builder::Builder(const Params& p) : p_(p), rng_(p.seed), names_(rng_.fork(1)) {
  // Fills in the derived first year before copying, so the world's params carry the year actually
  // used.
  if (!p_.firstYear) p_.firstYear = p_.endDate.year() - p_.years + 1;
  w_.params = p_;
}

void Builder::run() {
  buildCalendar();
  buildLocalDays();
  makePeople();
  makeStuds();
  makeBootstrapHorses();
  addDraws();

  // Central days and local races in date order; a new year first retires
  // the old horses and registers its crop of 2-year-olds. Races are added
  // as they are run, so the race list is in date order too.
  std::vector<std::pair<QDate, int>> events;  // day index, or -1 - index into localPlan_
  for (std::size_t i = 0; i < w_.days.size(); ++i) events.emplace_back(w_.days[i].date, static_cast<int>(i));
  for (std::size_t i = 0; i < localPlan_.size(); ++i) events.emplace_back(localPlan_[i].date, -1 - static_cast<int>(i));
  // The stable sort keeps, on the same date, central days ahead of local races, since they were
  // pushed first. It also keeps each list's own order.
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  int year = p_.firstYear;
  // The first year's crop must exist before any event runs.
  makeCrop(year);
  bool maidensRetired = false;
  for (const auto& [date, index] : events) {
    // A gap of several years turns each year in turn. A year that had no event on or after 1
    // October still gets its maidens retired, dated 1 October of that year.
    while (date.year() > year) {
      if (!maidensRetired) retireMaidens(QDate(year, 10, 1));
      ++year;
      retireAtYearStart(year);
      makeCrop(year);
      maidensRetired = false;
    }
    // The first event on or after 1 October retires the maidens, once a year.
    if (!maidensRetired && date >= QDate(year, 10, 1)) {
      retireMaidens(QDate(year, 10, 1));
      maidensRetired = true;
    }
    if (index >= 0) {
      runDay(index);
    } else {
      runLocalRace(localPlan_[static_cast<std::size_t>(-1 - index)]);
    }
  }
}

}  // namespace synthworld
