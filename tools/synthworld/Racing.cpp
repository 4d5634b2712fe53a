// Race days: the programme of twelve races, the fields, the riders and
// weights, the changes of the day, and the race itself with its times,
// positions, odds and prize money.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Builder.h"
#include "Courses.h"

namespace synthworld {
namespace {

// Maps a class constant to the three-character code that setConditions writes into the race's
// condition slots. Any class not listed, kOpen among them, gets "999".
QString levelCode(int level) {
  switch (level) {
    case kNewcomer: return QStringLiteral("701");
    case kMaiden: return QStringLiteral("703");
    case k500: return QStringLiteral("005");
    case k1000: return QStringLiteral("010");
    case k1600: return QStringLiteral("016");
    default: return QStringLiteral("999");
  }
}

// Converts hhmm to minutes since midnight, adds the offset, then converts back, so hours carry
// correctly. Example: 1450 plus 10 gives 14*60+50+10 = 900 minutes, which is 1500. A negative
// offset works the same way: 950 minus 10 gives 580-10 = 570 minutes, which is 940.
int addMinutes(int hhmm, int minutes) {
  const int t = hhmm / 100 * 60 + hhmm % 100 + minutes;
  return t / 60 * 100 + t % 60;
}

// Margin to the horse in front, from the gap in tenths of a second.
QString margin(Rng& rng, int gap) {
  // Indexed by the gap in tenths. Entry 0 is never read because gaps of zero or less return
  // earlier. Gaps from 1 to 16 read the table: a gap of 3 gives "112". Gaps from 17 to 19 give "Z
  // ", and 20 or more give "T  ".
  static const char* const byGap[] = {"",    " 12", "1  ", "112", "2  ", "212", "3  ", "4  ", "4  ",
                                      "5  ", "5  ", "6  ", "7  ", "7  ", "8  ", "9  ", "9  "};
  // A gap of zero can occur because setTimes makes the times non-decreasing, so equal times are
  // possible. One of the three codes is then drawn at random.
  if (gap <= 0) return QString::fromLatin1(rng.pick(std::vector<const char*>{"H  ", "A  ", "K  "}));
  if (gap == 1 && rng.chance(0.5)) return QStringLiteral(" 34");
  if (gap == 2 && rng.chance(0.5)) return QStringLiteral("114");
  if (gap < static_cast<int>(std::size(byGap))) return QString::fromLatin1(byGap[gap]);
  return gap < 20 ? QStringLiteral("Z  ") : QStringLiteral("T  ");
}

// Ranks (1 = smallest) of the values, ties by position.
std::vector<int> ranks(const std::vector<double>& v) {
  // Sorts the indices by value, then hands out ranks in sorted order. stable_sort keeps tied
  // values in index order, so the earlier one gets the smaller rank. Example: {2.0, 1.0, 2.0}
  // sorts to indices {1, 0, 2} and gives ranks {2, 1, 3}.
  std::vector<int> idx(v.size());
  std::iota(idx.begin(), idx.end(), 0);
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return v[a] < v[b]; });
  std::vector<int> r(v.size());
  for (std::size_t k = 0; k < idx.size(); ++k) r[static_cast<std::size_t>(idx[k])] = static_cast<int>(k) + 1;
  return r;
}

// The time of a run in seconds: the par time of the course, less a tenth of
// a second per 1600 m for every index point above 70, plus the day's variant
// S, also per 1600 m.
double runSeconds(double par, double index, int kyori, double variant) {
  // A higher index gives a faster time. Example: par 96.0, index 80, 1600 m and variant 0.5 give
  // 96 - 1 + 0.5 = 95.5 seconds.
  const double d = kyori;
  return par - (index - 70) / 10 * d / 1600 + variant * d / 1600;
}

// Apprentices carry less only in flat races below open class that are not
// special (named) races.
bool allowanceApplies(const Race& r) { return r.grade == ' ' && r.level <= k1600 && r.surface != Surface::Jump; }

// Up to eight runners, each horse gets its own bracket. Beyond that, each bracket holds n/8 horses
// and the last n%8 brackets take one more. Example with n=14: per is 1 and more is 6, so brackets
// 1 and 2 hold numbers 1 and 2, bracket 3 holds 3 and 4, and so on up to bracket 8, which holds 13
// and 14.
int wakubanOf(int umaban, int n) {
  if (n <= 8) return umaban;
  const int per = n / 8;
  const int more = n % 8;  // the outer brackets hold one horse more
  int first = 1;
  for (int b = 1; b <= 8; ++b) {
    const int size = per + (b > 8 - more ? 1 : 0);
    if (umaban < first + size) return b;
    first += size;
  }
  return 8;
}

}  // namespace

// The shape of one race before a course and distance are fixed: class, syubetu code, surface,
// fillies-only flag, named-race flag and grade letter. A space in the grade means no grade.
struct Builder::Slot {
  int level = k500;
  int syubetu = 13;
  Surface surface = Surface::Turf;
  bool fillies = false;
  bool special = false;
  char grade = ' ';
};

// Lays out the fixed twelve-race pattern by race number. Races 1 to 3 are maidens, 4 and 5 are
// newcomers or maidens, 6 to 8 keep the default class, 9 to 11 are named races of rising class,
// and the rest are k500 or k1000 for older horses. A jump day then replaces race 4. Every call
// draws the surface first, so the random sequence moves even when a branch later overrides it.
Builder::Slot Builder::programme(const Day& d, int raceNum, bool jumpDay, bool gradedDay) {
  const int month = d.date.month();
  const bool firstHalf = month <= 5;
  Slot s;
  s.surface = rng_.chance(0.5) ? Surface::Turf : Surface::Dirt;
  const int young = month <= 8 ? 12 : 11;  // maidens: 3-year-olds until summer, then 2-year-olds
  const int older = firstHalf ? 14 : 13;
  switch (raceNum) {
    case 1:
    case 2:
    case 3:
      s.level = kMaiden;
      // From June, race 3 is meant for syubetu 11, which eligible limits to 2-year-olds. The next
      // line sends June back to 12, so race 3 only opens to 2-year-olds from July.
      s.syubetu = raceNum == 3 && month >= 6 ? 11 : young;
      if (s.syubetu == 11 && month < 7) s.syubetu = 12;
      break;
    case 4:
    case 5:
      // In the first half, newcomer races run only until March and maidens run from April to May.
      // In the second half these slots are always newcomers.
      s.level = firstHalf ? (month <= 3 ? kNewcomer : kMaiden) : kNewcomer;
      s.syubetu = firstHalf ? 12 : 11;
      break;
    case 6: s.syubetu = firstHalf ? 12 : 13; break;
    case 7: s.syubetu = older; break;
    case 8:
      s.syubetu = older;
      s.fillies = rng_.chance(0.3);
      break;
    case 9:
      s.special = true;
      // In the first half, race 9 has a 40% chance of being a k500 for syubetu 12. Otherwise it is
      // k1000 for the older group.
      s.level = firstHalf && rng_.chance(0.4) ? k500 : k1000;
      s.syubetu = s.level == k500 ? 12 : older;
      break;
    case 10:
      s.special = true;
      s.level = rng_.chance(0.5) ? k1000 : k1600;
      s.syubetu = older;
      break;
    case 11:
      s.special = true;
      s.level = rng_.chance(0.4) ? kOpen : k1600;
      s.syubetu = older;
      // On a graded day, race 11 is forced open and draws grade A, B or C with weights 12, 28 and
      // 60. The surface is redrawn at 80% turf, overriding the earlier coin toss.
      if (gradedDay) {
        s.level = kOpen;
        s.grade = "ABC"[rng_.weighted({0.12, 0.28, 0.60})];
        if (firstHalf && rng_.chance(0.4)) s.syubetu = 12;
        if (month >= 10 && rng_.chance(0.25)) s.syubetu = 11;
        s.fillies = rng_.chance(0.2);
        s.surface = rng_.chance(0.8) ? Surface::Turf : Surface::Dirt;
      }
      break;
    default: s.level = rng_.chance(0.5) ? k1000 : k500; s.syubetu = older;
  }
  // Runs after the switch so that it overrides whatever race 4 got there. The race is only named
  // when the jump race is open.
  if (raceNum == 4 && jumpDay) {
    s.surface = Surface::Jump;
    s.level = rng_.chance(0.35) ? kOpen : kMaiden;
    s.syubetu = firstHalf ? 19 : 18;
    s.special = s.level == kOpen;
  }
  // Non-jump, ungraded races up to k1000 have an extra 12% chance of being fillies only. The next
  // line then clears the flag for newcomers, so the order of these two steps matters.
  if (s.surface != Surface::Jump && s.level <= k1000 && s.grade == ' ' && !s.fillies) s.fillies = rng_.chance(0.12);
  if (s.level == kNewcomer) s.fillies = false;
  // Named races with no grade get 'E'. Because allowanceApplies requires a space, these races take
  // no apprentice allowance.
  if (s.special && s.grade == ' ') s.grade = 'E';
  return s;
}

// Copies the slot into the race, then draws a distance from the course's list for the surface. The
// distance list for that surface must not be empty, since the drawn index is used directly. Flat
// distances are weighted by a bell curve around 1500 m for classes up to maiden and 1750 m
// otherwise. For example, in a maiden race 2200 m weighs exp(-1) ≈ 0.37 against 1.0 for 1500 m.
// Jump distances all weigh the same.
void Builder::setConditions(Race& r, const Slot& s) {
  const Course& c = course(r.jyo);
  r.level = s.level;
  r.syubetu = s.syubetu;
  r.surface = s.surface;
  r.grade = s.grade;
  const std::vector<int>& distances = s.surface == Surface::Jump   ? c.jump
                                      : s.surface == Surface::Turf ? c.turf
                                                                   : c.dirt;
  std::vector<double> weights;
  for (int d : distances) {
    const double centre = s.level <= kMaiden ? 1500 : 1750;
    weights.push_back(s.surface == Surface::Jump ? 1.0 : std::exp(-std::pow((d - centre) / 700.0, 2)));
  }
  r.kyori = distances[static_cast<std::size_t>(rng_.weighted(weights))];
  r.track = trackCode(c, s.surface, r.kyori);
  // Race sign: mixed (foreign-bred admitted) or not, fillies, special.
  if (s.surface == Surface::Jump) {
    r.kigo = QStringLiteral("000");
  } else if (s.fillies) {
    r.kigo = s.special ? QStringLiteral("A23") : rng_.chance(0.5) ? QStringLiteral("A20") : QStringLiteral("020");
  } else {
    r.kigo = s.special ? (rng_.chance(0.5) ? QStringLiteral("A03") : QStringLiteral("A01"))
                       : (rng_.chance(0.6) ? QStringLiteral("A00") : QStringLiteral("000"));
  }
  // Weight rule: for age for the young, set weights, allowances, handicaps.
  if (s.grade == 'A') {
    // setWeights treats rule 1 as weights set from each horse's peak, and rule 2 as adding weight
    // for open-class horses. Only named races that are not grade A can get 1 or 2. Everything else
    // gets 3 for syubetu 11 and 12, and 4 otherwise.
    r.jyuryo = s.syubetu == 11 || s.syubetu == 12 ? 3 : 4;
  } else if (s.special) {
    r.jyuryo = s.level >= k1000 && rng_.chance(0.3) ? 1 : 2;
  } else {
    r.jyuryo = s.syubetu == 11 || s.syubetu == 12 ? 3 : 4;
  }
  const QString code = levelCode(s.level);
  // All five slots start at "000". The slots that hold the class code depend on syubetu, and the
  // last slot always holds it.
  r.jyoken.fill(QStringLiteral("000"));
  switch (s.syubetu) {
    case 11: r.jyoken[0] = code; break;
    case 12: r.jyoken[1] = code; break;
    case 13:
    case 18: r.jyoken[1] = r.jyoken[2] = r.jyoken[3] = code; break;
    default: r.jyoken[2] = r.jyoken[3] = code;
  }
  r.jyoken[4] = code;
  // The first prize is indexed directly by the class value, so the class must fall within these
  // six entries. Grades C, B and A override it. The jump rule comes last, so a jump race ignores
  // the grade.
  static const int prizes[] = {70000, 55000, 75000, 100000, 150000, 220000};
  int first = prizes[s.level];
  if (s.grade == 'C') first = 380000;
  if (s.grade == 'B') first = 570000;
  if (s.grade == 'A') first = 1200000;
  if (s.surface == Surface::Jump) first = s.level == kOpen ? 180000 : 75000;
  const double shares[] = {1.0, 0.4, 0.25, 0.15, 0.1};
  // Each share is truncated, then rounded down to the hundred. Example with 55000: 55000, 22000,
  // 13750→13700, 8250→8200, 5500.
  for (int i = 0; i < 5; ++i) r.prize[static_cast<std::size_t>(i)] = static_cast<int>(first * shares[i]) / 100 * 100;
  if (s.special) nameRace(r, s);
}

// The key has no year, only course, month, nichiji, race number and whether the race is graded. So
// the same slot reuses one name every year, and the first time it is met fixes the name, the
// special number and the grade. tokuNum is the 1-based position in namedRaceDefs_, zero-padded to
// four digits: the third name created gets "0003".
void Builder::nameRace(Race& r, const Slot& s) {
  const bool graded = isGraded(s.grade);
  const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(r.jyo)
                          .arg(r.date.month())
                          .arg(r.nichiji)
                          .arg(r.raceNum)
                          .arg(graded ? QStringLiteral("G") : QStringLiteral("S"));
  auto it = namedRaces_.find(key);
  if (it == namedRaces_.end()) {
    NamedRace n;
    static const char* const gradedSuffix[][2] = {
        {"ステークス", "Stakes"}, {"賞", "Sho"}, {"記念", "Kinen"}, {"カップ", "Cup"}};
    static const char* const specialSuffix[][2] = {{"特別", "Tokubetsu"}, {"賞", "Sho"}};
    // Graded races and open races draw from the four longer suffixes. Other named races draw from
    // the two special ones.
    const auto* sx = graded || s.level == kOpen ? gradedSuffix[rng_.range(0, 3)] : specialSuffix[rng_.range(0, 1)];
    n.name = names_.raceName(QString::fromUtf8(sx[0]), QString::fromLatin1(sx[1]));
    n.tokuNum = QStringLiteral("%1").arg(namedRaceDefs_.size() + 1, 4, 10, QLatin1Char('0'));
    n.grade = s.grade;
    n.firstYear = r.date.year() - (graded ? rng_.range(10, 60) : 0);
    namedRaceDefs_.push_back(n);
    it = namedRaces_.emplace(key, static_cast<int>(namedRaceDefs_.size()) - 1).first;
  }
  const NamedRace& n = namedRaceDefs_[static_cast<std::size_t>(it->second)];
  // A graded race keeps the grade its name was created with, even if this year's slot drew a
  // different letter.
  r.grade = graded ? n.grade : 'E';
  r.hondai = n.name.hondai;
  r.hondaiEng = n.name.eng;
  r.ryakusyo10 = n.name.ryakusyo10;
  r.ryakusyo6 = n.name.ryakusyo6;
  r.ryakusyo3 = n.name.ryakusyo3;
  r.tokuNum = n.tokuNum;
  // Counts editions from the first year. Example: first year 1990 and a race in 2024 give 35.
  // Ungraded races get 0.
  r.nkai = graded ? r.date.year() - n.firstYear + 1 : 0;
}

// The checks run from cheapest to most specific. A horse is excluded if it has retired by race
// day, or if it was registered less than seven days before the race. A last run fewer than minRest
// days earlier also excludes it: a run 10 days before fails with 13 but passes with 6. Jump races
// admit only jumpers, from 4 years for syubetu 19 and from 3 otherwise. A jump maiden admits only
// horses without a jump win.
bool Builder::eligible(const Horse& h, const Race& r, int year, int minRest) const {
  if (h.retired.isValid() && h.retired <= r.date) return false;
  if (h.reg > r.date.addDays(-7)) return false;
  // Nominations are made weeks ahead: a horse running meanwhile is nominated
  // all the same.
  if (minRest > 0 && h.busyUntil.isValid() && h.busyUntil >= r.date) return false;
  if (h.lastRun.isValid() && h.lastRun.daysTo(r.date) < minRest) return false;
  const int age = h.ageIn(year);
  if (r.surface == Surface::Jump) {
    if (!h.jumper || age < (r.syubetu == 19 ? 4 : 3)) return false;
    return r.level != kMaiden || h.jumpWins == 0;
  }
  if (h.jumper) return false;
  if (r.fillies() && h.sex != 2) return false;
  switch (r.syubetu) {
    case 11:
      if (age != 2) return false;
      break;
    case 12:
      if (age != 3) return false;
      break;
    case 13:
      if (age < 3) return false;
      break;
    default:
      if (age < 4) return false;
  }
  const int level = h.level();
  // A local race takes any horse of k1000 or higher, whatever the race's own class.
  if (r.local) return level >= k1000;
  switch (r.level) {
    case kNewcomer: return level == kNewcomer;
    case kMaiden: return level <= kMaiden;
    case kOpen: return level >= k1000;
    // An ordinary class race takes horses from maiden up to its own class. A k1000 race, for
    // example, admits maiden, k500 and k1000 horses.
    default: return level >= kMaiden && level <= r.level;
  }
}

// The weights are relative, used by chooseHorses for draws. Class match dominates: an open race
// weighs a k1600 horse at 0.15 and lower horses at 0.04. Distance fit uses a bell curve plus a
// floor of 0.05, so a horse whose best is 1500 m still scores exp(-1)+0.05 ≈ 0.42 at 2000 m. Rest
// weighs 0.3 under three weeks, 0.9 under five, 1 up to 90 days, and 0.6 after that. Graded races
// multiply by exp((peak-70)/8), so peak 86 weighs e² ≈ 7.4 times peak 70.
double Builder::preference(const Horse& h, const Race& r) const {
  double w = 1;
  const int level = h.level();
  if (r.surface == Surface::Jump) {
    w = r.level == kOpen && h.jumpWins == 0 ? 0.3 : 1.0;
  } else if (r.level == kOpen) {
    w = level == kOpen ? 1.0 : level == k1600 ? 0.15 : 0.04;
  } else if (r.level == kMaiden) {
    w = level == kMaiden ? 1.0 : 0.3;
  } else if (r.level > kMaiden) {
    w = level == r.level ? 1.0 : 0.1;
  }
  if (r.surface == Surface::Turf) w *= std::exp(1.2 * h.turfPref);
  if (r.surface == Surface::Dirt) w *= std::exp(-1.2 * h.turfPref);
  if (r.surface != Surface::Jump) w *= std::exp(-std::pow((r.kyori - h.distOpt) / 500.0, 2)) + 0.05;
  if (h.lastRun.isValid()) {
    const qint64 days = h.lastRun.daysTo(r.date);
    w *= days < 21 ? 0.3 : days < 35 ? 0.9 : days < 91 ? 1.0 : 0.6;
  }
  if (isGraded(r.grade)) w *= std::exp((h.peak - 70) / 8);
  return w;
}

// Tests a candidate slot on a copy of the race, so the real race is untouched while alternatives
// are tried. The same 13-day rest as the first fillField pass applies. The loop stops as soon as
// need horses are found.
bool Builder::enoughFor(const Race& base, const Slot& s, int need) const {
  Race probe = base;
  probe.level = s.level;
  probe.syubetu = s.syubetu;
  probe.surface = s.surface;
  probe.kigo = s.fillies ? QStringLiteral("020") : QStringLiteral("000");
  int found = 0;
  const int year = base.date.year();
  for (int i : active_)
    if (eligible(w_.horses[static_cast<std::size_t>(i)], probe, year, 13) && ++found >= need) return true;
  return false;
}

// Draws horses by preference without replacement: a chosen horse's weight drops to 0. Horses in
// exclude are skipped, so a second pass cannot pick the first pass's horses. The loop ends early
// when weighted returns a negative index, so the result can hold fewer than count horses.
std::vector<int> Builder::chooseHorses(const Race& r, int count, int minRest, const std::vector<int>& exclude) {
  std::vector<int> candidates;
  std::vector<double> weights;
  const int year = r.date.year();
  for (int i : active_) {
    const Horse& h = w_.horses[static_cast<std::size_t>(i)];
    if (!eligible(h, r, year, minRest)) continue;
    if (std::find(exclude.begin(), exclude.end(), i) != exclude.end()) continue;
    candidates.push_back(i);
    weights.push_back(preference(h, r));
  }
  std::vector<int> chosen;
  while (static_cast<int>(chosen.size()) < count) {
    const int k = rng_.weighted(weights);
    if (k < 0) break;
    chosen.push_back(candidates[static_cast<std::size_t>(k)]);
    weights[static_cast<std::size_t>(k)] = 0;
  }
  return chosen;
}

// A horse that comes from elsewhere when a field cannot be filled: newly
// registered, or moved from local racing with the class it earned there.
int Builder::transferIn(const Race& r) {
  // The age follows syubetu: 2 for 11 and 3 for 12. Otherwise it is drawn from 3 to 5, or from 4
  // to 5 for 14 and 19. Registration ten days before the race clears eligible's seven-day rule.
  int age = r.syubetu == 11 ? 2 : r.syubetu == 12 ? 3 : rng_.range(r.syubetu == 14 || r.syubetu == 19 ? 4 : 3, 5);
  const int index = newHorse(r.date.year() - age, r.date.addDays(-10));
  Horse& h = w_.horses[static_cast<std::size_t>(index)];
  if (r.fillies()) h.sex = 2;
  if (r.surface == Surface::Jump) {
    h.jumper = true;
    h.preRaced = true;
    // An open jump race gets a transfer with one jump win. Any other jump race gets a transfer
    // with none, which keeps a jump maiden open to it.
    h.jumpWins = h.preJumpWins = r.level == kOpen ? 1 : 0;
  } else if (r.level != kNewcomer) {
    h.preRaced = true;
    // The pre-earned class counts steps above maiden. The peak is centred on 54 + 6 per step (two
    // steps give a mean of 66) and clamped to the range 30 to 102. Newcomer races keep the horse
    // as newHorse made it.
    h.preLevel = r.local ? k1000 - kMaiden : std::max(0, r.level - kMaiden);
    h.peak = std::clamp(rng_.normal(54 + 6 * h.preLevel, 5), 30.0, 102.0);
  }
  return index;
}

// The first pass asks for the field plus extra horses with 13 days' rest. If that falls short, a
// second pass relaxes the rest to 6 days. Transfers then top the list up to five. The first n
// horses run, and the rest go into dropped as entries that missed the cut. A graded race nominates
// every chosen horse plus 2 to 8 more. The field is shuffled before numbering, so the horse number
// is unrelated to the order of the draw.
void Builder::fillField(Race& r, int fieldSize, int extra) {
  std::vector<int> chosen = chooseHorses(r, fieldSize + extra, 13, {});
  if (static_cast<int>(chosen.size()) < fieldSize) {
    const std::vector<int> more = chooseHorses(r, fieldSize - static_cast<int>(chosen.size()), 6, chosen);
    chosen.insert(chosen.end(), more.begin(), more.end());
  }
  while (chosen.size() < 5) chosen.push_back(transferIn(r));
  const int n = std::min(fieldSize, static_cast<int>(chosen.size()));
  std::vector<int> field(chosen.begin(), chosen.begin() + n);
  r.dropped.assign(chosen.begin() + n, chosen.end());
  if (isGraded(r.grade)) {
    r.nominated = chosen;
    const std::vector<int> more = chooseHorses(r, rng_.range(2, 8), 13, chosen);
    r.nominated.insert(r.nominated.end(), more.begin(), more.end());
  }
  rng_.shuffle(field);
  r.runners.clear();
  for (int k = 0; k < n; ++k) {
    Runner run;
    run.horse = field[static_cast<std::size_t>(k)];
    run.umaban = k + 1;
    run.wakuban = wakubanOf(k + 1, n);
    run.blinker = rng_.chance(0.08);
    r.runners.push_back(run);
  }
}

// Shuffles every jockey, then deals them round-robin into one list per racecourse. Example: 10
// jockeys and 3 courses give lists of 4, 3 and 3. At least one list is made even when courses is
// 0.
std::vector<std::vector<int>> Builder::jockeysByCourse(int courses) {
  std::vector<int> all(w_.jockeys.size());
  std::iota(all.begin(), all.end(), 0);
  rng_.shuffle(all);
  std::vector<std::vector<int>> by(static_cast<std::size_t>(std::max(1, courses)));
  for (std::size_t i = 0; i < all.size(); ++i) by[i % by.size()].push_back(all[i]);
  return by;
}

// Horses with the highest peak choose first. A horse keeps its usual jockey 70% of the time if
// that jockey is still free. Otherwise the pick is weighted by exp(0.5·skill·quality), with
// quality = (peak-60)/10. Good horses therefore favour skilled riders, and horses below peak 60
// favour weaker ones. A jump-licensed rider weighs five times more in jump races. If no jockey at
// the course is free, the pick comes from the whole roster. The pick becomes the horse's usual
// jockey.
void Builder::assignJockeys(Race& r, const std::vector<int>& atCourse) {
  std::vector<int> order(r.runners.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return w_.horseOf(r.runners[static_cast<std::size_t>(a)]).peak >
           w_.horseOf(r.runners[static_cast<std::size_t>(b)]).peak;
  });
  std::vector<int> free = atCourse;
  for (int k : order) {
    Runner& run = r.runners[static_cast<std::size_t>(k)];
    Horse& h = w_.horses[static_cast<std::size_t>(run.horse)];
    auto usual = std::find(free.begin(), free.end(), h.jockey);
    int pick = -1;
    if (usual != free.end() && rng_.chance(0.7)) {
      pick = *usual;
    } else {
      std::vector<double> weights;
      const double quality = (h.peak - 60) / 10;
      for (int j : free) {
        const Jockey& jk = w_.jockeys[static_cast<std::size_t>(j)];
        double wgt = std::exp(0.5 * jk.skill * quality);
        if (r.surface == Surface::Jump && jk.jump) wgt *= 5;
        weights.push_back(wgt);
      }
      const int i = rng_.weighted(weights);
      pick = i >= 0 ? free[static_cast<std::size_t>(i)] : rng_.range(0, static_cast<int>(w_.jockeys.size()) - 1);
    }
    free.erase(std::remove(free.begin(), free.end(), pick), free.end());
    run.jockey = pick;
    h.jockey = pick;
  }
}

// The later rules override the earlier ones, so their order matters. The base is 570, less 20 for
// mares. It is 550 (less 10 for mares) for syubetu 11 and 560 for syubetu 12. Three-year-olds in
// syubetu 13 carry 540 until September and 550 after. Jump races carry 600. Rule 1 replaces all of
// this with a value from peak, for example peak 78 gives 530+20 = 550, rounded to 5 and clamped to
// 480 to 590.
void Builder::setWeights(Race& r) {
  const int month = r.date.month();
  const bool ordinary = allowanceApplies(r);
  for (Runner& run : r.runners) {
    const Horse& h = w_.horseOf(run);
    const int age = h.ageIn(r.date.year());
    const int mare = h.sex == 2 ? 20 : 0;
    int futan = 570 - mare;
    if (r.syubetu == 11) futan = 550 - mare / 2;
    if (r.syubetu == 12) futan = 560 - mare;
    if (r.syubetu == 13 && age == 3) futan = (month <= 9 ? 540 : 550) - mare;
    if (r.surface == Surface::Jump) futan = 600 - mare;
    if (r.jyuryo == 1) futan = std::clamp(static_cast<int>(std::lround((530 + (h.peak - 70) * 2.5) / 5) * 5), 480, 590);
    if (r.jyuryo == 2 && h.level() == kOpen) futan += 10;
    const Jockey& j = w_.jockeys[static_cast<std::size_t>(run.jockey)];
    run.minarai = j.minarai;
    // The apprentice allowance is 10 per minarai step, so a rider at 3 takes 30 off.
    if (ordinary) futan -= j.minarai * 10;
    run.futan = futan;
    // Body weight on the day, in steps of 2 kg.
    const double growth = age <= 2 ? -14 + month : age == 3 ? -6 + month * 0.5 : 0;
    const double kg = std::clamp(h.baseWeight + growth + rng_.normal(0, 4), 380.0, 600.0);
    run.weight = static_cast<int>(std::lround(kg / 2)) * 2;
    run.firstWeight = h.lastWeight == 0;
    run.weightDiff = h.lastWeight ? run.weight - h.lastWeight : 0;
  }
}

// Returns the index that runSeconds turns into a time. A two-year-old's handicap shrinks from -10
// in June to -2.8 in December. A three-year-old's goes from -3 in January to about 0 in December.
// The distance penalty is capped at 10. A draw factor of 1.01 adds 0.3. Each 10 of weight over 550
// costs 0.5, so 570 costs 1.0.
double Builder::expectedPerf(const Horse& h, const Race& r, const Runner& run) const {
  const int age = h.ageIn(r.date.year());
  const int month = r.date.month();
  double v = r.surface == Surface::Jump ? h.jumpAbility : h.peak;
  if (age <= 2) v += -10 + (month - 6) * 1.2;
  if (age == 3) v += -3 + (month - 1) * 0.27;
  if (age == 6) v -= 1.5;
  if (age == 7) v -= 3.5;
  if (age >= 8) v -= 6;
  if (h.sex == 2) v -= 1.5;
  if (r.surface == Surface::Turf) v += 3 * h.turfPref;
  if (r.surface == Surface::Dirt) v -= 3 * h.turfPref;
  if (r.surface != Surface::Jump) v -= 5 * std::min(2.0, std::pow((r.kyori - h.distOpt) / 700.0, 2));
  v += w_.jockeys[static_cast<std::size_t>(run.jockey)].skill;
  v += (drawFactor(r, run.wakuban) - 1) * 30;
  v -= (run.futan - 550) / 10.0 * 0.5;
  return v;
}

// Each kind of change happens now and then; the first race with a life
// cycle that can have one has it anyway, so that every world shows them all.
bool Builder::changeNow(int kind, double p, bool possible) {
  if (!possible) return false;
  const bool first = raceHasCycle_ && !(shownChanges_ & (1 << kind));
  if (!first && !rng_.chance(p)) return false;
  shownChanges_ |= 1 << kind;
  return true;
}

// The scratch needs at least six runners. A kind is marked as shown even if no change follows, for
// example when the drawn runner is scratched or no rider is free.
void Builder::raceDayChanges(Race& r, const std::vector<int>& atCourse) {
  const int n = static_cast<int>(r.runners.size());
  raceHasCycle_ = r.lifeCycle;
  if (changeNow(0, 0.06, n >= 6)) {
    r.scratch = rng_.range(0, n - 1);
    r.runners[static_cast<std::size_t>(r.scratch)].scratched = true;
  }
  if (changeNow(1, 0.03, true)) {
    std::vector<int> free;
    for (int j : atCourse) {
      bool riding = false;
      for (const Runner& run : r.runners) riding = riding || run.jockey == j;
      if (!riding) free.push_back(j);
    }
    const int k = rng_.range(0, n - 1);
    Runner& run = r.runners[static_cast<std::size_t>(k)];
    if (!free.empty() && !run.scratched) {
      const Jockey& now = w_.jockeys[static_cast<std::size_t>(rng_.pick(free))];
      r.jockeyChange = k;
      run.jockeyBefore = run.jockey;
      run.futanBefore = run.futan;
      run.minaraiBefore = run.minarai;
      run.jockey = static_cast<int>(&now - w_.jockeys.data());
      // Only the change in allowance moves the weight. A runner losing a rider at 0 for one at 2
      // carries 20 less.
      if (allowanceApplies(r)) run.futan += (run.minaraiBefore - now.minarai) * 10;
      run.minarai = now.minarai;
    }
  }
  if (changeNow(2, 0.006, true)) {
    r.startMoved = true;
    r.hassoBefore = r.hasso;
    r.hasso = addMinutes(r.hasso, 10);
  }
  const Day* d = w_.dayOf(r);
  // A turf race with heavy going code 4 moves to dirt 25% of the time. Otherwise it moves only as
  // the forced first showing. The day pointer is only dereferenced inside, because a missing day
  // makes the change impossible.
  if (changeNow(3, r.turfGoing == 4 ? 0.25 : 0, d && r.surface == Surface::Turf)) {
    const Course& c = course(r.jyo);
    r.courseChanged = true;
    r.kyoriBefore = r.kyori;
    r.trackBefore = r.track;
    r.surface = Surface::Dirt;
    r.track = c.dirtTrack;
    int best = c.dirt.front();
    // Takes the dirt distance nearest the old one. The comparison is strict, so of two equally
    // near distances the one earlier in the list wins.
    for (int k : c.dirt)
      if (std::abs(k - r.kyoriBefore) < std::abs(best - r.kyoriBefore)) best = k;
    r.kyori = best;
    r.variant = d->dirtVariant;
  }
}

// What is known before the off: each runner's expected run, the market's
// view of it as a win probability and odds, and the data-mining forecast.
void Builder::forecast(Race& r) {
  // Scratched runners get no forecast. Win chances come from exp((expected + noise)/4), normalised
  // over the starters. The odds are floor(8/p), clamped to 10 to 9999, so p = 0.2 gives 40. The DM
  // time is in hundredths of a second. Adding umaban·1e-3 breaks ties, so the lower horse number
  // ranks first. Rank 1 goes to the lowest odds and to the fastest DM time.
  const double a = parTime(r.jyo, r.surface, r.kyori);
  double total = 0;
  std::vector<double> oddsValues, dm;
  std::vector<Runner*> starters;
  for (Runner& run : r.runners) {
    if (run.scratched) continue;
    run.expected = expectedPerf(w_.horseOf(run), r, run);
    run.winProb = std::exp((run.expected + rng_.normal(0, 3)) / 4);
    total += run.winProb;
    starters.push_back(&run);
  }
  for (Runner* run : starters) {
    run->winProb /= total;
    run->odds = std::clamp(static_cast<int>(std::floor(8.0 / run->winProb)), 10, 9999);
    oddsValues.push_back(run->odds + run->umaban * 1e-3);
    const double t = runSeconds(a, run->expected, r.kyori, r.variant);
    run->dmTime = static_cast<int>(std::lround(t * 100));
    run->dmGosaP = rng_.range(20, 90);
    run->dmGosaM = rng_.range(20, 90);
    dm.push_back(run->dmTime + run->umaban * 1e-3);
  }
  const std::vector<int> popular = ranks(oddsValues);
  const std::vector<int> dmRanks = ranks(dm);
  for (std::size_t i = 0; i < starters.size(); ++i) {
    starters[i]->ninki = popular[i];
    starters[i]->dmRank = dmRanks[i];
  }
}

// Each starter's run is its expected index plus noise with the horse's own spread, sorted best
// first. The steps must run in this order: the laps read the winner's time and final 600 m, and
// settle reads the times for the margins.
void Builder::runRace(Race& r) {
  forecast(r);
  std::vector<int> order;
  for (std::size_t k = 0; k < r.runners.size(); ++k) {
    Runner& run = r.runners[k];
    if (run.scratched) continue;
    run.perf = run.expected + rng_.normal(0, w_.horseOf(run).sd);
    order.push_back(static_cast<int>(k));
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return r.runners[static_cast<std::size_t>(a)].perf > r.runners[static_cast<std::size_t>(b)].perf;
  });
  setTimes(r, order);
  setCorners(r, order);
  setLaps(r);
  settle(r, order);
}

// Times are in tenths of a second. They are kept non-decreasing down the finishing order, so a
// lower place never shows a faster time. The final 600 m starts from the par pace for 600 m and is
// adjusted by a closing index built from the run and the horse's style. It is then clamped to
// between 3.5 seconds faster and 3.0 seconds slower than the run's average pace for 600 m.
// Example: 96.0 seconds over 1600 m averages 36.0, so the window is 32.5 to 39.0. The final 800 m
// adds the average 200 m time, 12.0 seconds here.
void Builder::setTimes(Race& r, std::vector<int>& order) {
  const double a = parTime(r.jyo, r.surface, r.kyori);
  const double d = r.kyori;
  const double s = r.variant;
  int previous = 0;
  for (int k : order) {
    Runner& run = r.runners[static_cast<std::size_t>(k)];
    const double t = runSeconds(a, run.perf, r.kyori, s);
    run.time = std::max(previous, static_cast<int>(std::lround(t * 10)));
    previous = run.time;
    const double agari = run.perf + (w_.horseOf(run).style - 0.5) * 10 + rng_.normal(0, 2.5);
    double l3 = a * 600 / d - ((agari - 70) / 10 - 0.4 * s) * d / 1500;
    const double average = run.time / 10.0 * 600 / d;
    l3 = std::clamp(l3, average - 3.5, average + 3.0);
    run.l3 = static_cast<int>(std::lround(l3 * 10));
    run.l4 = run.l3 + static_cast<int>(std::lround(run.time * 200.0 / d));
  }
}

// Jump races get no corners. Races up to 1400 m record only corners 3 and 4. Each corner's score
// blends the early-speed rank with the finishing place, leaning on early speed at the first corner
// (0.9) and on the finish at the last (0.35 of early speed). The text lists horse numbers from the
// front, joined by hyphens.
void Builder::setCorners(Race& r, const std::vector<int>& order) {
  if (r.surface == Surface::Jump) return;
  const int n = static_cast<int>(order.size());
  std::vector<double> early;
  for (int k : order) early.push_back(w_.horseOf(r.runners[static_cast<std::size_t>(k)]).style + rng_.normal(0, 0.12));
  const std::vector<int> earlyRank = ranks(early);
  const std::vector<int> corners = r.kyori <= 1400 ? std::vector<int>{3, 4} : std::vector<int>{1, 2, 3, 4};
  const std::vector<double> mix =
      corners.size() == 2 ? std::vector<double>{0.6, 0.4} : std::vector<double>{0.9, 0.75, 0.55, 0.35};
  for (std::size_t c = 0; c < corners.size(); ++c) {
    std::vector<double> score;
    for (int i = 0; i < n; ++i)
      score.push_back(mix[c] * earlyRank[static_cast<std::size_t>(i)] + (1 - mix[c]) * (i + 1) + rng_.normal(0, 0.8));
    const std::vector<int> pos = ranks(score);
    QStringList text(n);
    for (int i = 0; i < n; ++i) {
      Runner& run = r.runners[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
      run.corner[static_cast<std::size_t>(corners[c] - 1)] = pos[static_cast<std::size_t>(i)];
      text[pos[static_cast<std::size_t>(i)] - 1] = QString::number(run.umaban);
    }
    r.cornerOrder[c] = text.join(u'-');
  }
  for (int k : order) {
    Runner& run = r.runners[static_cast<std::size_t>(k)];
    const int first = run.corner[static_cast<std::size_t>(corners.front() - 1)];
    // The running style comes from the first recorded corner. With 14 starters, the leader gets 1,
    // positions 2 to 4 get 2, positions 5 to 9 get 3, and the rest get 4.
    run.style = first == 1 ? 1 : first <= n * 0.35 ? 2 : first <= n * 0.7 ? 3 : 4;
  }
}

// Splits the winner's time into 200 m laps, with the odd length in the first lap: 1700 m gives 9
// laps, the first one 100 m. The final 600 m is capped so that each earlier lap keeps at least
// 100. The earlier laps share the rest by weight, and the rounding remainder goes to the last of
// them, so the laps add up exactly to the winner's time.
void Builder::setLaps(Race& r) {
  r.laps.clear();
  if (r.surface == Surface::Jump) return;
  const Runner* winner = nullptr;
  for (const Runner& run : r.runners)
    if (!run.scratched && (!winner || run.time < winner->time)) winner = &run;
  const int n = (r.kyori + 199) / 200;
  const int firstLength = r.kyori - 200 * (n - 1);
  const int total = winner->time;
  const int last3 = std::min(winner->l3, total - (n - 3) * 100);
  // The early part at an even pace, the first lap from the stand slower.
  std::vector<double> share;
  for (int i = 0; i < n - 3; ++i) share.push_back((i == 0 ? firstLength * 1.12 : i == 1 ? 197.0 : 200.0));
  const double sum = std::accumulate(share.begin(), share.end(), 0.0);
  int given = 0;
  for (int i = 0; i < n - 3; ++i) {
    const int lap = static_cast<int>(std::lround((total - last3) * share[static_cast<std::size_t>(i)] / sum));
    r.laps.push_back(lap);
    given += lap;
  }
  if (!r.laps.empty()) r.laps.back() += total - last3 - given;
  // The three last laps add up to the final 600 m. Example: 351 gives a = 117, so 115, 117 and
  // 119.
  const int a = last3 / 3;
  r.laps.push_back(a - 2);
  r.laps.push_back(a);
  r.laps.push_back(last3 - 2 * a + 2);
}

// The winner's diff is minus its lead over second, or 0 if it ran alone. Its opponent is the
// runner-up, while every other runner's opponent is the winner. Margins compare each runner with
// the one just ahead. Prizes go to the first five.
void Builder::settle(Race& r, const std::vector<int>& order) {
  for (std::size_t k = 0; k < order.size(); ++k) {
    Runner& run = r.runners[static_cast<std::size_t>(order[k])];
    run.place = static_cast<int>(k) + 1;
    const Runner& first = r.runners[static_cast<std::size_t>(order[0])];
    if (k == 0) {
      run.diff = order.size() > 1 ? -(r.runners[static_cast<std::size_t>(order[1])].time - run.time) : 0;
      run.chakusa = QStringLiteral("   ");
      run.aite = order.size() > 1 ? r.runners[static_cast<std::size_t>(order[1])].horse : -1;
    } else {
      run.diff = run.time - first.time;
      run.chakusa = margin(rng_, run.time - r.runners[static_cast<std::size_t>(order[k - 1])].time);
      run.aite = first.horse;
    }
    run.prize = k < 5 ? r.prize[k] : 0;
  }
  for (Runner& run : r.runners) {
    Horse& h = w_.horses[static_cast<std::size_t>(run.horse)];
    if (run.scratched) continue;
    h.lastRun = r.date;
    h.lastWeight = run.weight;
    // Wins count only in central races, with jump wins kept apart from flat wins. Scratched
    // runners change nothing on their horse.
    if (run.place != 1 || r.local) continue;
    if (r.surface == Surface::Jump) {
      ++h.jumpWins;
    } else {
      ++h.wins;
    }
  }
}

// Flat central races only. The search keeps the last match, which is the newest because records
// are only appended. The first time a course and distance is seen, a record is seeded: par minus
// 2.6 seconds per 1600 m minus 0.3, so a par of 96.0 at 1600 m gives 931. It is dated within 121
// days from 1 June, three years before the first year, and named after a random sire.
void Builder::checkRecord(Race& r, int raceIndex) {
  if (r.surface == Surface::Jump || r.local) return;
  const Runner* winner = r.placed(1);
  if (!winner) return;
  CourseRecord* standing = nullptr;
  for (CourseRecord& rec : w_.records)
    if (rec.jyo == r.jyo && rec.track == r.track && rec.kyori == r.kyori) standing = &rec;
  if (!standing) {
    CourseRecord rec;
    rec.jyo = r.jyo;
    rec.track = r.track;
    rec.kyori = r.kyori;
    const double a = parTime(r.jyo, r.surface, r.kyori);
    rec.time = static_cast<int>(std::lround((a - 2.6 * r.kyori / 1600 - 0.3) * 10));
    rec.date = QDate(p_.firstYear - 3, 6, 1).addDays(rng_.range(0, 120));
    const Stud& s = w_.studs[static_cast<std::size_t>(rng_.pick(sires_))];
    rec.horseName = s.name;
    w_.records.push_back(rec);
    standing = &w_.records.back();
  }
  // Only a strictly faster time sets a new record, so an equal time does not. standing is read
  // before the append below, which may move the vector's storage.
  if (winner->time >= standing->time) return;
  CourseRecord rec;
  rec.jyo = r.jyo;
  rec.track = r.track;
  rec.kyori = r.kyori;
  rec.time = winner->time;
  rec.race = raceIndex;
  rec.date = r.date;
  rec.horseName = w_.horseOf(*winner).name;
  rec.kettoNum = w_.horseOf(*winner).kettoNum;
  w_.records.push_back(rec);
  r.record = true;
  for (Runner& run : r.runners) run.record = run.place == 1;
}

// Surface keys 0, 1 and 2 are dirt, turf and jump. drawFactor builds its key from the Surface
// value cast to int, so the enum must number these the same way for the lookups to match. Turf
// races up to 1600 m add 0.01 to group 0 and take 0.01 from group 2.
void Builder::addDraws() {
  for (const Course& c : centralCourses()) {
    for (int s = 0; s < 3; ++s) {
      const std::vector<int>& list = s == 0 ? c.dirt : s == 1 ? c.turf : c.jump;
      for (int kyori : list) {
        World::Draw d;
        d.jyo = c.jyo;
        d.kyori = kyori;
        d.surface = s;
        double sum = 0;
        for (int g = 0; g < 3; ++g) {
          double bias = rng_.normal(0, 0.012);
          if (s == 1 && kyori <= 1600) bias += (1 - g) * 0.01;
          d.factor[static_cast<std::size_t>(g)] = 1 + bias;
          sum += bias;
        }
        // Subtracts the mean bias and rounds to three decimals, so the factors of an entry average
        // about 1. Example: biases 0.02, 0 and -0.005 become 1.015, 0.995 and 0.990.
        for (double& f : d.factor) f = std::round((f - sum / 3) * 1000) / 1000;
        drawIndex_.insert(QStringLiteral("%1|%2|%3").arg(c.jyo).arg(kyori).arg(s), static_cast<int>(w_.draws.size()));
        w_.draws.push_back(d);
      }
    }
  }
}

// Returns 1 when the course, distance and surface have no entry, for example for courses outside
// centralCourses.
double Builder::drawFactor(const Race& r, int wakuban) const {
  const auto it = drawIndex_.find(QStringLiteral("%1|%2|%3").arg(r.jyo).arg(r.kyori).arg(static_cast<int>(r.surface)));
  if (it == drawIndex_.end()) return 1;
  return w_.draws[static_cast<std::size_t>(*it)].factor[static_cast<std::size_t>(drawGroup(wakuban))];
}

// The riders of a date are dealt out when its lowest-numbered course is run. That day must run
// before the others of the same date, or dateJockeys_ would still hold another date's split.
void Builder::runDay(int dayIndex) {
  const Day day = w_.days[static_cast<std::size_t>(dayIndex)];
  // Riders go to one racecourse a day: share them out on the first
  // racecourse of each date.
  int courseOfDay = 0;
  int courses = 0;
  for (const Day& other : w_.days) {
    if (other.date != day.date) continue;
    if (other.jyo < day.jyo) ++courseOfDay;
    ++courses;
  }
  if (courseOfDay == 0) dateJockeys_ = jockeysByCourse(courses);
  const std::vector<int>& atCourse = dateJockeys_[static_cast<std::size_t>(courseOfDay)];
  const Course& c = course(day.jyo);
  // Only courses with a jump track can hold jump races: 40% of Saturdays and 20% of other days. On
  // a nomination Sunday the graded chance is not drawn at all, because of short-circuiting.
  const bool jumpDay = c.jumpTrack && rng_.chance(day.date.dayOfWeek() == 6 ? 0.4 : 0.2);
  // The Sunday of the weekend after the cards always has a graded race to
  // nominate for.
  const bool gradedDay = (day.stage == Stage::Nomination && day.date.dayOfWeek() == 7) ||
                         rng_.chance(day.date.dayOfWeek() == 7 ? 0.45 : 0.2);
  // These are the base start times by race number. The first course of a date runs 10 minutes
  // later, the second on time and the third 10 minutes earlier: race 1 at the third course starts
  // at 940.
  static const int starts[] = {950, 1020, 1050, 1120, 1210, 1240, 1310, 1340, 1415, 1450, 1525, 1600};
  for (int raceNum = 1; raceNum <= 12; ++raceNum) {
    const Slot slot = programme(day, raceNum, jumpDay, gradedDay);
    const bool graded = isGraded(slot.grade);
    // The programme is still drawn for every race number, so the random sequence is the same. A
    // nomination day then keeps only the graded races.
    if (day.stage == Stage::Nomination && !graded) continue;
    Race r;
    r.date = day.date;
    r.jyo = day.jyo;
    r.kaiji = day.kaiji;
    r.nichiji = day.nichiji;
    r.raceNum = raceNum;
    r.day = dayIndex;
    r.stage = day.stage;
    r.lifeCycle = day.lifeCycle;
    r.hasso = addMinutes(starts[raceNum - 1], (1 - courseOfDay) * 10);
    r.weather = day.weather;
    // A goingChangeRace of 0 means the going holds all day. Otherwise the later going applies from
    // that race on.
    const bool later = day.goingChangeRace && raceNum >= day.goingChangeRace;
    r.turfGoing = later ? day.laterTurfGoing : day.turfGoing;
    r.dirtGoing = later ? day.laterDirtGoing : day.dirtGoing;
    // A slot that too few horses could run in (the newcomers are all out late
    // in the season, the maidens of a sparse calendar are used up) becomes the
    // race of the class above, as a racing secretary would do.
    Slot chosen = slot;
    // The fallbacks are tried in order: one class up (below k1600 only, which relies on
    // consecutive class values), then k500 for older horses, then k1000 for older horses. The
    // first slot with eight eligible horses wins. If none has them, the original slot stands.
    if (chosen.surface != Surface::Jump && chosen.level < kOpen && !enoughFor(r, chosen, 8)) {
      const int older = day.date.month() <= 5 ? 14 : 13;
      std::vector<Slot> instead;
      if (chosen.level < k1600) instead.push_back(chosen), ++instead.back().level;
      instead.push_back(chosen), instead.back().level = k500, instead.back().syubetu = older;
      instead.push_back(chosen), instead.back().level = k1000, instead.back().syubetu = older;
      for (const Slot& s : instead) {
        if (!enoughFor(r, s, 8)) continue;
        chosen = s;
        break;
      }
    }
    setConditions(r, chosen);
    r.variant = r.surface == Surface::Dirt ? day.dirtVariant : day.turfVariant;
    // Field sizes are drawn around 14 and limited to 8 to 18. Newcomers get two fewer, within 7 to
    // 16. Jump races get at most 14, and graded races at least 10.
    int field = std::clamp(static_cast<int>(std::lround(rng_.normal(14, 2.6))), 8, 18);
    if (r.level == kNewcomer) field = std::clamp(field - 2, 7, 16);
    if (r.surface == Surface::Jump) field = std::min(field, 14);
    if (graded) field = std::max(field, 10);
    if (day.stage == Stage::Nomination) {
      // A nomination has no rest rule and no runners. It lists 3 to 10 more horses than the field,
      // and the race is dropped if nobody qualifies.
      r.nominated = chooseHorses(r, field + rng_.range(3, 10), 0, {});
      if (r.nominated.empty()) continue;
      w_.days[static_cast<std::size_t>(dayIndex)].races.push_back(static_cast<int>(w_.races.size()));
      w_.races.push_back(r);
      continue;
    }
    fillField(r, field, rng_.range(0, 3));
    assignJockeys(r, atCourse);
    setWeights(r);
    // For twelve days from race day, eligible with a rest rule skips these horses, so they are not
    // drawn into a second race in that time.
    for (const Runner& run : r.runners) w_.horses[static_cast<std::size_t>(run.horse)].busyUntil = r.date.addDays(12);
    // The index is taken before the push, so the run references and any course record point at
    // this race's final place.
    const int index = static_cast<int>(w_.races.size());
    if (r.stage == Stage::Result) {
      raceDayChanges(r, atCourse);
      runRace(r);
      checkRecord(r, index);
      for (std::size_t k = 0; k < r.runners.size(); ++k)
        w_.horses[static_cast<std::size_t>(r.runners[k].horse)].runs.push_back(RunRef{index, static_cast<int>(k)});
    } else {
      // Races before the result stage only get the forecast: odds, DM figures and ranks.
      forecast(r);
    }
    w_.races.push_back(std::move(r));
    w_.days[static_cast<std::size_t>(dayIndex)].races.push_back(index);
  }
}

// A local race runs straight to the result, with no changes of the day and no course-record check.
// settle does not count its win. All five condition slots hold "999", and the short names are cut
// from the full name. The jockeys come from the whole roster.
void Builder::runLocalRace(Race r) {
  r.jyoken.fill(QStringLiteral("999"));
  const Course& c = course(r.jyo);
  r.hondai = QStringLiteral("%1記念").arg(c.name);
  r.ryakusyo10 = r.hondai;
  r.ryakusyo6 = r.hondai.left(6);
  r.ryakusyo3 = r.hondai.left(3);
  r.prize = {200000, 70000, 40000, 30000, 20000, 0, 0};
  fillField(r, rng_.range(6, 10), 0);
  std::vector<int> all(w_.jockeys.size());
  std::iota(all.begin(), all.end(), 0);
  assignJockeys(r, all);
  setWeights(r);
  for (const Runner& run : r.runners) w_.horses[static_cast<std::size_t>(run.horse)].busyUntil = r.date.addDays(12);
  const int index = static_cast<int>(w_.races.size());
  runRace(r);
  for (std::size_t k = 0; k < r.runners.size(); ++k)
    w_.horses[static_cast<std::size_t>(r.runners[k].horse)].runs.push_back(RunRef{index, static_cast<int>(k)});
  w_.races.push_back(std::move(r));
}

}  // namespace synthworld
