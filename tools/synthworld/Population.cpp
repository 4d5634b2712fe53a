// People, breeding horses and racehorses: how many there are follows from the
// calendar, so that fields fill whatever the number of meetings.

#include <algorithm>
#include <cmath>

#include "Builder.h"

namespace synthworld {
namespace {

// Zero-pads to width without cutting wider values; for example, digits(1008, 5) gives "01008".
QString digits(int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

// weighted returns an index from 0 to 5, so coat codes run from 1 to 6, with the third the most
// common at 0.40.
int coat(Rng& rng) { return rng.weighted({0.25, 0.05, 0.40, 0.18, 0.08, 0.04}) + 1; }

// Jan 1 plus from plus 0..span days. For example, from 59 with span 0 is always March 1, or
// February 29 in a leap year.
QDate dayOfYear(int year, int from, int span, Rng& rng) { return QDate(year, 1, 1).addDays(from + rng.range(0, span)); }

// Four entries, matching the range(0, 3) draw in newStud.
constexpr const char* kAbroad[] = {"アメリカ", "イギリス", "アイルランド", "フランス"};

}  // namespace

// Name, code, birth and licence of a jockey or trainer: aged `youngest` to
// `oldest` when the calendar begins, licensed `from` to `to` years after birth.
template <class Person>
void Builder::licensed(Person& p, int index, int sex, int youngest, int oldest, int from, int to) {
  p.sex = sex;
  PersonName n = names_.person(sex);
  // A short name keys the person in the track file: draw until one is free.
  while ((p.shortName = names_.shortName(n)).isEmpty()) n = names_.person(sex);
  // Jockeys and trainers each start at index 0, so both sequences begin at "01001" and a code
  // identifies a person only within its kind.
  p.code = digits(1001 + index, 5);
  p.name = n.full();
  p.kana = n.kana();
  p.eng = n.eng();
  // Born youngest..oldest years before the first year, on a day 0..360 into that year.
  p.birth = dayOfYear(p_.firstYear - rng_.range(youngest, oldest), 0, 360, rng_);
  // Licence year is birth year plus from..to, capped at firstYear - 1 so it always comes before
  // the calendar's first year. For example, birth 1990, an 18..21 draw and firstYear 2010 give
  // 2008, 2009, or the cap 2009. The day is always day 59.
  p.issue = dayOfYear(std::min(p_.firstYear - 1, p.birth.year() + rng_.range(from, to)), 59, 0, rng_);
}

// Must run before makeStuds, which reads crop_, and before any horse is made, since newHorse picks
// trainers, owners and breeders by index.
void Builder::makePeople() {
  int resultDays = 0;
  int blocks = 0;
  for (const Day& d : w_.days) resultDays += d.stage == Stage::Result ? 1 : 0;
  // Meetings per year in thirds, rounded up and capped at 13: 36 meetings give 12, and 40 give 13.
  blocks = std::min(13, (p_.meetingsPerYear + 2) / 3);
  // Years covered by the result calendar, never less than one, so short calendars are not
  // inflated.
  const double years = std::max(1.0, w_.firstDay.daysTo(w_.lastResultDay) / 365.0);
  // Counts each result day as 12 races of 13.5 runners. For example, 100 result days in one year
  // give 16200 starts.
  const double startsPerYear = resultDays * 12 * 13.5 / years;
  const double perHorse = std::min(6.5, 1.7 * blocks);
  // With 16200 starts and 12 blocks, perHorse is min(6.5, 20.4) = 6.5, so crop_ = ceil(1.1 × 16200
  // / 6.5 / 3) = 914. The result is never below 60.
  crop_ = std::max(60, static_cast<int>(std::ceil(1.1 * startsPerYear / perHorse / 3.0)));

  // For example, 12 blocks give 120 jockeys, and a crop of 914 gives 914 × 3 / 25 = 109 trainers.
  const int jockeys = 60 + 5 * blocks;
  const int trainers = std::max(30, crop_ * 3 / 25);
  for (int i = 0; i < trainers; ++i) {
    Trainer t;
    // About 3% of trainers are women; they are aged 35 to 70 and licensed 30 to 40 years after
    // birth.
    licensed(t, i, rng_.chance(0.03) ? 2 : 1, 35, 70, 30, 40);
    t.tozai = rng_.chance(0.5) ? '1' : '2';
    w_.trainers.push_back(t);
  }
  for (int i = 0; i < jockeys; ++i) {
    Jockey j;
    licensed(j, i, rng_.chance(0.05) ? 2 : 1, 18, 50, 18, 21);
    j.tozai = rng_.chance(0.5) ? '1' : '2';
    // Only jockeys licensed in the two years before the first year get a value from 1 to 3; all
    // others get 0.
    j.minarai = p_.firstYear - j.issue.year() <= 2 ? rng_.range(1, 3) : 0;
    j.jump = rng_.chance(0.25);
    j.skill = std::clamp(rng_.normal(0, 1.1), -2.5, 3.5);
    // Index into w_.trainers, or -1 for about 70% of jockeys, who get no trainer.
    j.trainer = rng_.chance(0.3) ? rng_.range(0, trainers - 1) : -1;
    w_.jockeys.push_back(j);
  }
  // Owners number three per trainer and breeders two per trainer, with codes counting from 100001
  // and 300001.
  for (int i = 0; i < trainers * 3; ++i) {
    Owner o;
    o.code = digits(100001 + i, 6);
    if (rng_.chance(0.5)) {
      QString word, eng;
      names_.brandWord(word, eng);
      o.name = word + QStringLiteral("レーシング");
      o.nameCo = QStringLiteral("株式会社") + o.name;
      o.kana = o.name;
      o.eng = eng + QStringLiteral(" Racing Co. Ltd.");
    } else {
      const PersonName n = names_.person(rng_.chance(0.1) ? 2 : 1);
      o.name = n.full();
      o.nameCo = o.name;
      o.kana = n.kana();
      o.eng = n.eng();
    }
    o.colours = names_.colours();
    w_.owners.push_back(o);
  }
  for (int i = 0; i < trainers * 2; ++i) {
    Breeder b;
    b.code = digits(300001 + i, 6);
    // About 60% of breeders are named after a surname, with a matching kana and Latin form; the
    // rest use a brand word.
    if (rng_.chance(0.6)) {
      const PersonName n = names_.person(1);
      b.name = n.surname + QStringLiteral("牧場");
      b.kana = n.surnameKana + QStringLiteral("ボクジョウ");
      b.eng = n.surnameEng + QStringLiteral(" Bokujo");
      b.nameCo = QStringLiteral("有限会社") + b.name;
    } else {
      QString word, eng;
      names_.brandWord(word, eng);
      b.name = word + QStringLiteral("ファーム");
      b.kana = b.name;
      b.eng = eng + QStringLiteral(" Farm");
      b.nameCo = QStringLiteral("株式会社") + b.name;
    }
    b.address = names_.address();
    w_.breeders.push_back(b);
  }
}

// Numbers follow the current stud count, so the stud at index i gets 10000001 + i, and the
// returned index equals that position. Generations 3, 2 and 1 are born 28–36, 18–26 and 6–16 years
// before the first year.
int Builder::newStud(int generation, int sex, int sire, int dam) {
  Stud s;
  s.num = digits(10000001 + static_cast<int>(w_.studs.size()), 8);
  names_.horseName(s.name, s.eng);
  s.kana = s.name;
  s.sex = sex;
  s.coat = coat(rng_);
  s.sire = sire;
  s.dam = dam;
  if (generation == 3) s.birthYear = p_.firstYear - rng_.range(28, 36);
  if (generation == 2) s.birthYear = p_.firstYear - rng_.range(18, 26);
  if (generation == 1) s.birthYear = p_.firstYear - rng_.range(6, 16);
  // The '0' branch takes a place from the town table; the '3' branch instead sets an import year 3
  // to 6 years after birth and a sanchi from kAbroad.
  if (rng_.chance(0.45)) {
    s.mochi = '0';
    s.sanchi = names_.breedingArea();
  } else {
    s.mochi = '3';
    s.importYear = s.birthYear + rng_.range(3, 6);
    s.sanchi = QString::fromUtf8(kAbroad[rng_.range(0, 3)]);
  }
  w_.studs.push_back(s);
  return static_cast<int>(w_.studs.size()) - 1;
}

// Builds three generations: 20 sires and 40 mares as roots, 30 sires and 80 mares bred from them,
// then the active sires bred from those. Must run before newHorse and damFor, which pick from
// sires_, grandSires_ and grandDams_. For example, a crop of 914 gives 25 + 15 = 40 sires.
void Builder::makeStuds() {
  std::vector<int> roots[2], grand[2];
  for (int i = 0; i < 20; ++i) roots[0].push_back(newStud(3, 1, -1, -1));
  for (int i = 0; i < 40; ++i) roots[1].push_back(newStud(3, 2, -1, -1));
  for (int i = 0; i < 30; ++i) grand[0].push_back(newStud(2, 1, rng_.pick(roots[0]), rng_.pick(roots[1])));
  for (int i = 0; i < 80; ++i) grand[1].push_back(newStud(2, 2, rng_.pick(roots[0]), rng_.pick(roots[1])));
  const int sires = 25 + crop_ / 60;
  for (int i = 0; i < sires; ++i) sires_.push_back(newStud(1, 1, rng_.pick(grand[0]), rng_.pick(grand[1])));
  grandSires_ = grand[0];
  grandDams_ = grand[1];
}

int Builder::damFor(int birthYear) {
  // A mare foals from 4 to 18; about half the foals come from mares that
  // have foaled before.
  if (rng_.chance(0.5)) {
    // Up to four tries, each at a random foaling age; mares_ is keyed by the mare's birth year.
    for (int tries = 0; tries < 4; ++tries) {
      const auto it = mares_.find(birthYear - rng_.range(4, 18));
      if (it != mares_.end() && !it->second.empty()) return rng_.pick(it->second);
    }
  }
  const int m = newStud(1, 2, rng_.pick(grandSires_), rng_.pick(grandDams_));
  Stud& s = w_.studs[static_cast<std::size_t>(m)];
  // Overrides newStud's generation-1 birth year so the mare is 4 to 14 at foaling. The import year
  // is drawn again because it was based on the replaced birth year.
  s.birthYear = birthYear - rng_.range(4, 14);
  if (s.mochi == '3') s.importYear = s.birthYear + rng_.range(3, 6);
  // Registering the mare under her birth year lets later foals reuse her.
  mares_[s.birthYear].push_back(m);
  return m;
}

// Ketto numbers are the birth year, "10" and a per-year serial: the second horse born in 2018 gets
// 2018100002. Returns the index into w_.horses.
int Builder::newHorse(int birthYear, const QDate& reg) {
  Horse h;
  int& serial = kettoSerial_[birthYear];
  h.kettoNum = QStringLiteral("%1").arg(birthYear) + QStringLiteral("10") + digits(++serial, 4);
  names_.horseName(h.name, h.eng);
  h.kana = h.name;
  h.sex = rng_.chance(0.5) ? 1 : 2;
  h.coat = coat(rng_);
  // February 1 plus up to 110 days, so the latest birth falls in late May.
  h.birth = QDate(birthYear, 2, 1).addDays(rng_.range(0, 110));
  h.birthYear = birthYear;
  h.reg = reg;
  // Popular sires get more foals.
  std::vector<double> weights;
  // Weight 1/(i+3), so the first sire weighs 1/3 and the tenth 1/12: four times less likely.
  for (std::size_t i = 0; i < sires_.size(); ++i) weights.push_back(1.0 / static_cast<double>(i + 3));
  h.sire = sires_[static_cast<std::size_t>(rng_.weighted(weights))];
  h.dam = damFor(birthYear);
  h.trainer = rng_.range(0, static_cast<int>(w_.trainers.size()) - 1);
  // Squaring a uniform draw skews owners toward low indices; a draw of 0.5 lands a quarter of the
  // way down the list. min keeps the index in range if the draw is 1.
  h.owner = static_cast<int>(
      std::min<double>(w_.owners.size() - 1, std::floor(std::pow(rng_.uniform(), 2.0) * w_.owners.size())));
  h.breeder = rng_.range(0, static_cast<int>(w_.breeders.size()) - 1);
  h.sanchi = names_.breedingArea();
  h.peak = std::clamp(rng_.normal(60, 10), 28.0, 102.0);
  h.turfPref = std::clamp(rng_.normal(0, 0.55), -1.0, 1.0);
  h.distOpt = std::clamp(rng_.normal(1700, 380), 1000.0, 3200.0);
  h.style = rng_.uniform();
  h.sd = 3.5 + rng_.uniform() * 2.5;
  h.jumpAbility = rng_.normal(58, 8);
  // Fillies and mares (sex 2) are 14 lighter on average, with the result clamped to 400–560.
  h.baseWeight = std::clamp(rng_.normal(472, 24) - (h.sex == 2 ? 14 : 0), 400.0, 560.0);
  h.jockey = rng_.range(0, static_cast<int>(w_.jockeys.size()) - 1);
  w_.horses.push_back(h);
  // active_ lists the horses not yet retired; w_.horses keeps every horse for good.
  active_.push_back(static_cast<int>(w_.horses.size()) - 1);
  return active_.back();
}

void Builder::pruneRetired() {
  // Removes only from active_; retired horses stay in w_.horses with their retirement date.
  std::erase_if(active_, [&](int i) { return w_.horses[static_cast<std::size_t>(i)].retired.isValid(); });
}

void Builder::makeCrop(int year) {
  // Each year's crop is born two years before and registered from day 59 to 150 days later.
  for (int i = 0; i < crop_; ++i) newHorse(year - 2, dayOfYear(year, 59, 150, rng_));
}

void Builder::makeBootstrapHorses() {
  // Horses of 3 to 7 that raced before the calendar began; what they won
  // then is only their class.
  static const std::vector<std::vector<double>> levels = {
      {0.55, 0.33, 0.12, 0, 0},
      {0.15, 0.35, 0.30, 0.15, 0.05},
      {0.05, 0.20, 0.30, 0.25, 0.20},
  };
  // Share of a crop still present at each age from 3 to 7: a full crop at 3, a fifth at 7.
  static const double share[] = {1.0, 0.85, 0.6, 0.35, 0.2};
  for (int age = 3; age <= 7; ++age) {
    const int count = static_cast<int>(crop_ * share[age - 3]);
    // Row 0 for 3-year-olds, row 1 for 4-year-olds, and row 2 for all older horses; preLevel is
    // the drawn column, 0 to 4.
    const auto& dist = levels[static_cast<std::size_t>(std::min(age - 3, 2))];
    for (int i = 0; i < count; ++i) {
      const int birthYear = p_.firstYear - age;
      // Registered in the year the horse turned two, like a crop from makeCrop.
      Horse& h = w_.horses[static_cast<std::size_t>(newHorse(birthYear, dayOfYear(birthYear + 2, 59, 150, rng_)))];
      h.preRaced = true;
      h.preLevel = rng_.weighted(dist);
      // Peak is centred on 54 + 6 × level, so a level-4 horse centres on 78.
      h.peak = std::clamp(rng_.normal(54 + 6 * h.preLevel, 6), 30.0, 102.0);
      if (h.sex == 1 && rng_.chance(0.06)) h.sex = 3;
      if (age >= 4 && rng_.chance(0.06)) {
        h.jumper = true;
        h.jumpWins = rng_.chance(0.4) ? 1 : 0;
      }
    }
  }
  // The wins before the calendar are not the horse's results in it.
  for (Horse& h : w_.horses) h.preJumpWins = h.jumpWins;
}

void Builder::retireAtYearStart(int year) {
  // Indexed by age - 2; ages 9 and over always retire, and horses under 2 never do. A 7-year-old
  // retires with chance 0.4.
  static const double byAge[] = {0.03, 0.05, 0.05, 0.05, 0.15, 0.4, 0.7};  // ages 2 to 8
  for (Horse& h : w_.horses) {
    // Horses registered in this year or later are not yet eligible.
    if (h.retired.isValid() || h.reg.year() >= year) continue;
    const int age = h.ageIn(year);
    const double p = age >= 9 ? 1.0 : age >= 2 ? byAge[age - 2] : 0.0;
    if (rng_.chance(p)) h.retired = QDate(year, 1, 5);
    // Drawn even for a horse just retired above.
    if (h.sex == 1 && age == 4 && rng_.chance(0.04)) h.sex = 3;
  }
  pruneRetired();
}

void Builder::retireMaidens(const QDate& day) {
  // Maiden races for 3-year-olds end in September: the horses that have not
  // won by then leave, a few for jumping.
  for (Horse& h : w_.horses) {
    // Skips retired horses, existing jumpers, horses other than 3-year-olds, and any horse already
    // above maiden level.
    if (h.retired.isValid() || h.jumper || h.ageIn(day.year()) != 3 || h.level() > kMaiden) continue;
    // One in five stays on as a jumper and is not retired.
    if (rng_.chance(0.2)) {
      h.jumper = true;
      continue;
    }
    h.retired = day;
  }
  pruneRetired();
}

}  // namespace synthworld
