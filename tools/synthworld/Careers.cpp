/*
 * Indexes the world's result-stage runs by jockey, trainer, owner and breeder, leaving out
 * scratched runners. Horses use their own run lists. Each query walks one run list, stops at the
 * first run dated after asOf, and tallies places into six slots (first to fifth, then the rest). A
 * nonzero year filters to that year's runs. The early stop relies on each list being in date
 * order: the person lists take the order of w.races.
 */
#include "Careers.h"

namespace synthworld {
namespace {

// Maps a track code to the byTrack index. For example, 10 gives 0, 18 gives 1, 13 gives 2, 29
// gives 3, and 24, 26 or 28 give 4. Codes of 50 and over give the last slot, 6, and any other code
// gives 5.
int trackSlot(int track) {
  if (track >= 50) return 6;
  if (track == 10) return 0;
  if (track >= 17 && track <= 22) return 1;
  if (track >= 11 && track <= 16) return 2;
  if (track == 29) return 3;
  return track == 24 || track == 26 || track == 28 ? 4 : 5;
}

// Turf uses 0 to 2 and dirt 3 to 5. For example, dirt at 1800 m gives 3 + 1 = 4 and turf at 2400 m
// gives 2.
int distanceSlot(const Race& r) {
  const int band = r.kyori <= 1600 ? 0 : r.kyori <= 2200 ? 1 : 2;
  return (r.surface == Surface::Dirt ? 3 : 0) + band;
}

int goingOf(const Race& r) { return r.surface == Surface::Dirt ? r.dirtGoing : r.turfGoing; }

}  // namespace

Careers::Careers(const World& w)
    : w_(w), rides_(w.jockeys.size()), trained_(w.trainers.size()), owned_(w.owners.size()), bred_(w.breeders.size()) {
  // Only Result races count, so card and nomination days add nothing.
  for (std::size_t i = 0; i < w.races.size(); ++i) {
    const Race& r = w.races[i];
    if (r.stage != Stage::Result) continue;
    for (std::size_t k = 0; k < r.runners.size(); ++k) {
      const Runner& run = r.runners[k];
      if (run.scratched) continue;
      const RunRef ref{static_cast<int>(i), static_cast<int>(k)};
      const Horse& h = w.horseOf(run);
      rides_[static_cast<std::size_t>(run.jockey)].push_back(ref);
      trained_[static_cast<std::size_t>(h.trainer)].push_back(ref);
      owned_[static_cast<std::size_t>(h.owner)].push_back(ref);
      bred_[static_cast<std::size_t>(h.breeder)].push_back(ref);
    }
  }
}

CareerCounts Careers::horse(int horse, const QDate& asOf) const {
  CareerCounts c;
  for (const RunRef& ref : w_.horses[static_cast<std::size_t>(horse)].runs) {
    const Race& r = w_.races[static_cast<std::size_t>(ref.race)];
    if (r.date > asOf) break;
    const Runner& run = r.runners[static_cast<std::size_t>(ref.runner)];
    // Horse run lists can hold scratches, unlike the person lists, so they are skipped here.
    if (run.scratched) continue;
    const int slot = placeSlot(run.place);
    ++c.runs;
    ++c.all[slot];
    // Style 0 means no style is recorded. Styles 1 to 4 go to indices 0 to 3.
    if (run.style >= 1) ++c.styles[static_cast<std::size_t>(run.style - 1)];
    const bool jump = r.surface == Surface::Jump;
    (jump ? c.jumpPrize : c.flatPrize) += run.prize;
    if (run.place == 1) (jump ? c.jumpWinPrize : c.flatWinPrize) += run.prize;
    // Local runs count toward the totals and prize money but not the central, track, going or
    // distance tables.
    if (r.local) continue;
    ++c.central[slot];
    ++c.byTrack[static_cast<std::size_t>(trackSlot(r.track))][slot];
    const int surface = r.surface == Surface::Turf ? 0 : r.surface == Surface::Dirt ? 1 : 2;
    // Uses four goings per surface. For example, dirt going 3 gives 1*4 + 2 = 6.
    ++c.byGoing[static_cast<std::size_t>(surface * 4 + goingOf(r) - 1)][slot];
    if (!jump) ++c.byDistance[static_cast<std::size_t>(distanceSlot(r))][slot];
  }
  return c;
}

SeasonCounts Careers::season(const std::vector<RunRef>& runs, int year, const QDate& asOf) const {
  SeasonCounts s;
  for (const RunRef& ref : runs) {
    const Race& r = w_.races[static_cast<std::size_t>(ref.race)];
    if (r.date > asOf) break;
    if (year && r.date.year() != year) continue;
    const Runner& run = r.runners[static_cast<std::size_t>(ref.runner)];
    const int slot = placeSlot(run.place);
    // Jump runs add only to the jump totals and are left out of the course and distance tables.
    if (r.surface == Surface::Jump) {
      ++s.jump[slot];
      s.jumpPrize += run.prize;
      continue;
    }
    ++s.flat[slot];
    s.flatPrize += run.prize;
    if (r.local) continue;
    const int course = r.jyo.toInt() - 1;
    // Two slots per racecourse, turf before dirt. For example, jyo 05 on dirt gives 4*2 + 1 = 9.
    ++s.byCourse[static_cast<std::size_t>(course * 2 + (r.surface == Surface::Dirt ? 1 : 0))][slot];
    ++s.byDistance[static_cast<std::size_t>(distanceSlot(r))][slot];
  }
  return s;
}

SeasonCounts Careers::jockey(int jockey, int year, const QDate& asOf) const {
  return season(rides_[static_cast<std::size_t>(jockey)], year, asOf);
}

SeasonCounts Careers::trainer(int trainer, int year, const QDate& asOf) const {
  return season(trained_[static_cast<std::size_t>(trainer)], year, asOf);
}

// Counts places and prize money without splitting by surface. The prize is written only when a
// pointer is given.
Places Careers::simple(const std::vector<RunRef>& runs, int year, const QDate& asOf, qint64* prize) const {
  Places p{};
  qint64 money = 0;
  for (const RunRef& ref : runs) {
    const Race& r = w_.races[static_cast<std::size_t>(ref.race)];
    if (r.date > asOf) break;
    if (year && r.date.year() != year) continue;
    const Runner& run = r.runners[static_cast<std::size_t>(ref.runner)];
    ++p[placeSlot(run.place)];
    money += run.prize;
  }
  if (prize) *prize = money;
  return p;
}

Places Careers::owner(int owner, int year, const QDate& asOf, qint64* prize) const {
  return simple(owned_[static_cast<std::size_t>(owner)], year, asOf, prize);
}

Places Careers::breeder(int breeder, int year, const QDate& asOf, qint64* prize) const {
  return simple(bred_[static_cast<std::size_t>(breeder)], year, asOf, prize);
}

}  // namespace synthworld
