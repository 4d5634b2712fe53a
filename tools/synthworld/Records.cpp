/*
 * Turns the world data in w_ and the counts in careers_ into records, each an ordered list of path
 * and text pairs, with every number rendered as fixed-width, zero-padded digits by num. Each
 * builder that returns FieldValues starts with head, race-based ones then add raceId, and the rest
 * follow in a fixed order. Repeated groups get paths such as "Group3.Field" from the cached tables
 * in item and nested. Race and runner records take a RaceStage so that entries, the card and the
 * result each show declared or changed values. Odds, pays, votes and popularities all come from
 * Pools, which normalises the starters' win chances and derives ordered and unordered finishing
 * chances from them. hc alone builds a raw byte line instead of a field list.
 */
#include "Records.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "Courses.h"

namespace synthworld {
namespace {

// Appends and never replaces, so the output keeps call order, and a path put twice appears twice.
void put(FieldValues& f, const QString& path, const QString& value) { f.append(qMakePair(path, value)); }

// "Group<n>.Field" for n = 1 .. count, made once per group and field.
const QString& item(const char* group, int n, const char* field) {
  // One vector per (group, field) pointer pair, filled on first use with paths 1 to 816. Returned
  // references stay valid because std::map nodes never move and a filled vector is never resized.
  // Keys compare pointers, not text, so the same name held in another buffer builds its own
  // vector.
  static std::map<std::pair<const char*, const char*>, std::vector<QString>> cache;
  auto& paths = cache[{group, field}];
  if (paths.empty()) {
    // With no field the path is just the group and number, so item("LapTime", 3, nullptr) gives
    // "LapTime3"; with a field, item("PayFukusyo", 2, "Pay") gives "PayFukusyo2.Pay".
    for (int i = 1; i <= 816; ++i)
      paths.push_back(field ? QStringLiteral("%1%2.%3").arg(QLatin1String(group)).arg(i).arg(QLatin1String(field))
                            : QStringLiteral("%1%2").arg(QLatin1String(group)).arg(i));
  }
  // n must lie in 1..816, because the index is used without a bounds check.
  return paths[static_cast<std::size_t>(n - 1)];
}

// "Group<i>.Field<k>" (counts blocks), made once per group and field.
const QString& nested(const char* group, int i, const char* field, int k) {
  static std::map<std::pair<const char*, const char*>, std::vector<QString>> cache;
  auto& paths = cache[{group, field}];
  if (paths.empty())
    for (int a = 1; a <= 20; ++a)
      for (int b = 1; b <= 6; ++b)
        paths.push_back(QStringLiteral("%1%2.%3%4").arg(QLatin1String(group)).arg(a).arg(QLatin1String(field)).arg(b));
  // Twenty groups of six counts are stored in row order, so the slot is (i - 1) * 6 + k - 1. For
  // example nested("Ba", 2, "Chakukaisu", 3) reads slot 8, "Ba2.Chakukaisu3". i must be 1..20 and
  // k 1..6.
  return paths[static_cast<std::size_t>((i - 1) * 6 + k - 1)];
}

// Two zero-padded digits, clamped by num to 0..99.
QString two(int v) { return Records::num(v, 2); }
QString md(const QDate& d) { return d.toString(QStringLiteral("MMdd")); }
// Month and day, then a four-digit clock time, so a 1540 time puts "1540" after the MMdd.
QString mdhm(const QDate& d, int hhmm) { return md(d) + Records::num(hhmm, 4); }
// Boolean fields are written as the digits 1 and 0.
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Qt numbers Monday 1 through Sunday 7. Saturday maps to 1, Sunday to 2, and weekdays shift up by
// three, so Wednesday (3) gives 6.
QString youbi(const QDate& d) {
  switch (d.dayOfWeek()) {
    case 6: return QStringLiteral("1");
    case 7: return QStringLiteral("2");
    default: return QString::number(d.dayOfWeek() + 3);  // 月 4 .. 金 8
  }
}

// Goes through minutes of the day and back: 1005 less 40 is 605 - 40 = 565 minutes, written back
// as 925.
int minusMinutes(int hhmm, int minutes) {
  const int t = hhmm / 100 * 60 + hhmm % 100 - minutes;
  return t / 60 * 100 + t % 60;
}

// Popularity: 1 + the number of combinations more likely than this one.
int rankOf(double p, const std::vector<double>& all) {
  // Ties share a rank and the next rank is skipped. For 0.5, 0.3, 0.3, 0.1, both 0.3 values rank 2
  // and 0.1 ranks 4. Each call makes one pass over all values.
  int rank = 1;
  for (double q : all) rank += q > p ? 1 : 0;
  return rank;
}

// The same for every value at once.
std::vector<int> popularity(const std::vector<double>& all) {
  // Gives the same ranks as rankOf but sorts once. On the descending copy, lower_bound finds the
  // first value not greater than p, and its index is the number of values above p.
  std::vector<double> sorted = all;
  std::sort(sorted.begin(), sorted.end(), std::greater<double>());
  std::vector<int> ranks;
  ranks.reserve(all.size());
  for (double p : all)
    ranks.push_back(1 + static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), p, std::greater<double>()) -
                                         sorted.begin()));
  return ranks;
}

// Odds in tenths from a probability and the share the pool pays back.
qint64 oddsOf(double p, double payback, qint64 max) {
  // A zero or negative chance gives 0, which callers write out as zeros.
  if (p <= 0) return 0;
  // Example: p 0.2 at payback 0.775 gives floor(38.75) = 38, that is 3.8. The result never drops
  // below 10 or rises above max.
  return std::clamp<qint64>(static_cast<qint64>(std::floor(payback / p * 10)), 10, max);
}

// The range of place odds of a horse from its chance of a place.
std::pair<double, double> placeOdds(double top) {
  // A top of 0.4 gives central odds 2.0, low max(1, 1.6) = 1.6 and high max(1.6, 2.6) = 2.6. Low
  // is never under 1 and high never under low.
  const double odds = 0.8 / top;
  const double low = std::max(1.0, odds * 0.8);
  return {low, std::max(low, odds * 1.3)};
}

// Used where a fixed-width text field is empty.
QString blanks(int n) { return QString(n, u' '); }

// Every pair of brackets (lower first; a bracket with itself for two of its
// own) that two starters make: the chance that they finish first and second,
// and how many pairs of horses make it.
std::map<std::pair<int, int>, std::pair<double, int>> bracketPairs(const Race& r, const Pools& pools) {
  std::map<std::pair<int, int>, std::pair<double, int>> brackets;
  // pools.horses holds umaban numbers, and umaban u is read at r.runners[u - 1], so runners must
  // be stored in umaban order from 1.
  const auto bracketOf = [&](std::size_t i) {
    return r.runners[static_cast<std::size_t>(pools.horses[i] - 1)].wakuban;
  };
  for (std::size_t i = 0; i < pools.horses.size(); ++i)
    for (std::size_t j = i + 1; j < pools.horses.size(); ++j) {
      const auto [low, high] = std::minmax({bracketOf(i), bracketOf(j)});
      auto& b = brackets[{low, high}];
      // Sums pools.pair over each unordered pair of starters. A bracket pair that no two starters
      // can make never enters the map, and o1 turns that into odds 0.
      b.first += pools.pair(static_cast<int>(i), static_cast<int>(j));
      ++b.second;
    }
  return brackets;
}

// The sign of a change of body weight; a blank for none.
QString weightSign(int diff) {
  // Goes with ZogenSa, which carries the absolute difference.
  if (diff == 0) return QStringLiteral(" ");
  return diff > 0 ? QStringLiteral("+") : QStringLiteral("-");
}

}  // namespace

// Clamps to 0 .. 10^width - 1, then writes digits from the right into a zero-filled string.
// num(42, 4) gives "0042", num(12345, 3) gives "999", a negative value gives all zeros, and width
// 0 gives an empty string.
QString Records::num(qint64 v, int width) {
  qint64 max = 1;
  for (int i = 0; i < width; ++i) max *= 10;
  v = std::clamp<qint64>(v, 0, max - 1);
  QString text(width, u'0');
  for (int i = width - 1; i >= 0 && v; --i, v /= 10) text[i] = QChar(u'0' + static_cast<char16_t>(v % 10));
  return text;
}

// An invalid date, such as a default QDate, becomes eight zeros.
QString Records::ymd(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : num(0, 8); }

QString Records::raceTime(int tenths) {
  // Splits tenths of a second into minutes, two-digit seconds and tenths. 1234 tenths (123.4 s)
  // gives 2, "03" and 4, so "2034". The minute part is not padded.
  return QStringLiteral("%1%2%3").arg(tenths / 600).arg(tenths % 600 / 10, 2, 10, QLatin1Char('0')).arg(tenths % 10);
}

// A lap or split in tenths as three digits: 123 stays "123", and anything over 999 clamps to
// "999".
QString Records::haron(int tenths) { return num(tenths, 3); }

// Sire, dam, then their parents, then the eight great-grandparents, each
// generation fathers before mothers; -1 where the line is not known.
std::array<int, 14> Records::ancestors(const Horse& h) const {
  const Stud& sire = w_.studs[static_cast<std::size_t>(h.sire)];
  const Stud& dam = w_.studs[static_cast<std::size_t>(h.dam)];
  // Slots 0-1 are the parents and slots 2-5 the grandparents. h.sire and h.dam are read without a
  // check, so both must be valid stud indices.
  std::array<int, 14> all = {h.sire, h.dam, sire.sire, sire.dam, dam.sire, dam.dam, -1, -1, -1, -1, -1, -1, -1, -1};
  // Grandparent g (slot 2 + g) fills slots 6 + 2g and 7 + 2g. For example, the dam's sire in slot
  // 4 gives slots 10 and 11. An unknown grandparent leaves both as -1.
  for (int g = 0; g < 4; ++g) {
    const int parent = all[static_cast<std::size_t>(2 + g)];
    const Stud* s = parent >= 0 ? &w_.studs[static_cast<std::size_t>(parent)] : nullptr;
    all[static_cast<std::size_t>(6 + 2 * g)] = s ? s->sire : -1;
    all[static_cast<std::size_t>(7 + 2 * g)] = s ? s->dam : -1;
  }
  return all;
}

// Each FieldValues builder calls this before any other put, so DataKubun and MakeDate lead each
// record.
void Records::head(FieldValues& f, const QString& kind, const QDate& made) const {
  put(f, QStringLiteral("DataKubun"), kind);
  put(f, QStringLiteral("MakeDate"), ymd(made));
}

// The six fields that identify a race; race-based records write them right after head.
void Records::raceId(FieldValues& f, const Race& r) const {
  put(f, QStringLiteral("Year"), QString::number(r.date.year()));
  put(f, QStringLiteral("MonthDay"), md(r.date));
  put(f, QStringLiteral("JyoCD"), r.jyo);
  put(f, QStringLiteral("Kaiji"), two(r.kaiji));
  put(f, QStringLiteral("Nichiji"), two(r.nichiji));
  put(f, QStringLiteral("RaceNum"), two(r.raceNum));
}

// The day of the week, name, grade and conditions of a race, as the race
// record and the special registrations carry them.
void Records::raceName(FieldValues& f, const Race& r) const {
  put(f, QStringLiteral("YoubiCD"), youbi(r.date));
  put(f, QStringLiteral("TokuNum"), r.tokuNum);
  put(f, QStringLiteral("Hondai"), r.hondai);
  put(f, QStringLiteral("HondaiEng"), r.hondaiEng);
  put(f, QStringLiteral("Ryakusyo10"), r.ryakusyo10);
  put(f, QStringLiteral("Ryakusyo6"), r.ryakusyo6);
  put(f, QStringLiteral("Ryakusyo3"), r.ryakusyo3);
  put(f, QStringLiteral("Nkai"), num(r.nkai, 3));
  // grade is a single character written as text, and the other codes are numbers, with syubetu
  // padded to two digits.
  put(f, QStringLiteral("GradeCD"), QString(QLatin1Char(r.grade)));
  put(f, QStringLiteral("SyubetuCD"), two(r.syubetu));
  put(f, QStringLiteral("KigoCD"), r.kigo);
  put(f, QStringLiteral("JyuryoCD"), QString::number(r.jyuryo));
  // Five condition codes go to JyokenCD1 through JyokenCD5.
  for (int i = 0; i < 5; ++i) put(f, item("JyokenCD", i + 1, nullptr), r.jyoken[static_cast<std::size_t>(i)]);
}

// Writes a race at one of three stages. Fields only a run produces (weather, goings, laps,
// corners, finishers, record) stay zero until the result. At the result a changed course or start
// time shows the actual value, and the planned one moves to the Before field.
FieldValues Records::ra(const Race& r, RaceStage stage, const QString& kind, const QDate& made) const {
  FieldValues f;
  head(f, kind, made);
  raceId(f, r);
  const bool result = stage == RaceStage::Result;
  raceName(f, r);
  // Before the day the card shows the course and start time as planned.
  const bool changed = result && r.courseChanged;
  // At the result Kyori holds the distance run and KyoriBefore the planned one; KyoriBefore stays
  // 0 when the course did not change.
  put(f, QStringLiteral("Kyori"), num(result || !r.courseChanged ? r.kyori : r.kyoriBefore, 4));
  put(f, QStringLiteral("KyoriBefore"), num(changed ? r.kyoriBefore : 0, 4));
  put(f, QStringLiteral("TrackCD"), two(result || !r.courseChanged ? r.track : r.trackBefore));
  put(f, QStringLiteral("TrackCDBefore"), two(changed ? r.trackBefore : 0));
  // Seven prizes come from the race. The HonsyokinBefore, Fukasyokin and FukasyokinBefore groups
  // are always zeros.
  for (int i = 0; i < 7; ++i) put(f, item("Honsyokin", i + 1, nullptr), num(r.prize[static_cast<std::size_t>(i)], 8));
  for (int i = 1; i <= 5; ++i) put(f, item("HonsyokinBefore", i, nullptr), num(0, 8));
  for (int i = 1; i <= 5; ++i) put(f, item("Fukasyokin", i, nullptr), num(0, 8));
  for (int i = 1; i <= 3; ++i) put(f, item("FukasyokinBefore", i, nullptr), num(0, 8));
  const bool moved = result && r.startMoved;
  put(f, QStringLiteral("HassoTime"), num(result || !r.startMoved ? r.hasso : r.hassoBefore, 4));
  put(f, QStringLiteral("HassoTimeBefore"), num(moved ? r.hassoBefore : 0, 4));
  // Only the entries stage counts the dropped horses, so TorokuTosu can be larger there than on
  // the card. SyussoTosu uses starters() only at the result.
  const int entered = static_cast<int>(r.runners.size() + (stage == RaceStage::Entries ? r.dropped.size() : 0));
  put(f, QStringLiteral("TorokuTosu"), two(entered));
  put(f, QStringLiteral("SyussoTosu"), two(result ? r.starters() : entered));
  put(f, QStringLiteral("NyusenTosu"), two(result ? r.finishers() : 0));
  put(f, QStringLiteral("TenkoCD"), QString::number(result ? r.weather : 0));
  put(f, QStringLiteral("SibaBabaCD"), QString::number(result ? r.turfGoing : 0));
  put(f, QStringLiteral("DirtBabaCD"), QString::number(result ? r.dirtGoing : 0));
  // Before the result laps refers to an empty list, so every lap field and split comes out zero.
  const std::vector<int> none;
  const std::vector<int>& laps = result ? r.laps : none;
  for (int i = 1; i <= 25; ++i)
    put(f, item("LapTime", i, nullptr),
        haron(i <= static_cast<int>(laps.size()) ? laps[static_cast<std::size_t>(i - 1)] : 0));
  // Adds count laps starting at index from and stops at the end of the list. A start below zero
  // fails the i >= 0 test at once and gives 0.
  auto sum = [&](int from, int count) {
    int s = 0;
    for (int i = from; i < from + count && i >= 0 && i < static_cast<int>(laps.size()); ++i)
      s += laps[static_cast<std::size_t>(i)];
    return s;
  };
  const int n = static_cast<int>(laps.size());
  // Only for a jump race with a winner: the winner's time scaled to 1600 m. 2000 tenths over 3000
  // m gives 1066 tenths, written "1466".
  const int jumpTime = result && r.surface == Surface::Jump && r.placed(1) ? r.placed(1)->time * 1600 / r.kyori : 0;
  put(f, QStringLiteral("SyogaiMileTime"), raceTime(jumpTime));
  put(f, QStringLiteral("HaronTimeS3"), haron(n ? sum(0, 3) : 0));
  put(f, QStringLiteral("HaronTimeS4"), haron(n ? sum(0, 4) : 0));
  // The last three and four laps: with eight laps, L3 adds indices 5 to 7 and L4 adds indices 4 to
  // 7.
  put(f, QStringLiteral("HaronTimeL3"), haron(n ? sum(n - 3, 3) : 0));
  put(f, QStringLiteral("HaronTimeL4"), haron(n ? sum(n - 4, 4) : 0));
  if (result) {
    // Races up to 1400 m report only corners 3 and 4, longer ones corners 1 to 4. cornerOrder is
    // indexed by position in this list, so for a short race cornerOrder[0] holds corner 3. Writing
    // stops at the first empty order.
    const std::vector<int> corners = r.kyori <= 1400 ? std::vector<int>{3, 4} : std::vector<int>{1, 2, 3, 4};
    for (std::size_t i = 0; i < corners.size() && !r.cornerOrder[i].isEmpty(); ++i) {
      put(f, item("CornerJyuni", static_cast<int>(i) + 1, "Corner"), QString::number(corners[i]));
      put(f, item("CornerJyuni", static_cast<int>(i) + 1, "Syukaisu"), QStringLiteral("1"));
      put(f, item("CornerJyuni", static_cast<int>(i) + 1, "Jyuni"), r.cornerOrder[i]);
    }
  }
  put(f, QStringLiteral("RecordUpKubun"), flag(result && r.record));
  return f;
}

// Writes one runner of a race. Entries hide the draw, the card shows the declared jockey and
// weight, and only the result fills places, times, odds, prize and the comparison horse. The
// forecast fields show from the card on.
FieldValues Records::se(const Race& r, const Runner& run, RaceStage stage, const QString& kind,
                        const QDate& made) const {
  FieldValues f;
  head(f, kind, made);
  raceId(f, r);
  // Trainer and owner come from the horse record, not from the runner.
  const Horse& h = w_.horseOf(run);
  const Trainer& t = w_.trainers[static_cast<std::size_t>(h.trainer)];
  const Owner& o = w_.owners[static_cast<std::size_t>(h.owner)];
  const bool entries = stage == RaceStage::Entries;
  const bool result = stage == RaceStage::Result;
  // At the entries stage there is no draw yet, so bracket and number are zero.
  put(f, QStringLiteral("Wakuban"), QString::number(entries ? 0 : run.wakuban));
  put(f, QStringLiteral("Umaban"), two(entries ? 0 : run.umaban));
  put(f, QStringLiteral("KettoNum"), h.kettoNum);
  put(f, QStringLiteral("Bamei"), h.name);
  put(f, QStringLiteral("UmaKigoCD"), QStringLiteral("00"));
  put(f, QStringLiteral("SexCD"), QString::number(h.sex));
  put(f, QStringLiteral("HinsyuCD"), QStringLiteral("1"));
  put(f, QStringLiteral("KeiroCD"), two(h.coat));
  put(f, QStringLiteral("Barei"), two(h.ageIn(r.date.year())));
  put(f, QStringLiteral("TozaiCD"), QString(QLatin1Char(t.tozai)));
  put(f, QStringLiteral("ChokyosiCode"), t.code);
  put(f, QStringLiteral("ChokyosiRyakusyo"), t.shortName);
  put(f, QStringLiteral("BanusiCode"), o.code);
  put(f, QStringLiteral("BanusiName"), o.name);
  put(f, QStringLiteral("Fukusyoku"), o.colours);
  // The card shows the rider and weight as declared; a change on the day
  // shows in the result, with the declared ones as "before".
  const bool changed = result && run.jockeyBefore >= 0;
  // A negative jockeyBefore marks no change. Otherwise, before the result, the declared jockey,
  // weight and apprentice code come from the Before fields.
  const int jockey = result || run.jockeyBefore < 0 ? run.jockey : run.jockeyBefore;
  const Jockey& j = w_.jockeys[static_cast<std::size_t>(jockey)];
  put(f, QStringLiteral("Futan"), num(result || run.jockeyBefore < 0 ? run.futan : run.futanBefore, 3));
  put(f, QStringLiteral("FutanBefore"), num(changed ? run.futanBefore : 0, 3));
  put(f, QStringLiteral("Blinker"), flag(run.blinker));
  put(f, QStringLiteral("KisyuCode"), j.code);
  put(f, QStringLiteral("KisyuCodeBefore"),
      changed ? w_.jockeys[static_cast<std::size_t>(run.jockeyBefore)].code : num(0, 5));
  put(f, QStringLiteral("KisyuRyakusyo"), j.shortName);
  // KisyuRyakusyoBefore is written only when there is a change, while the code field falls back to
  // five zeros.
  if (changed)
    put(f, QStringLiteral("KisyuRyakusyoBefore"), w_.jockeys[static_cast<std::size_t>(run.jockeyBefore)].shortName);
  put(f, QStringLiteral("MinaraiCD"),
      QString::number(result || run.jockeyBefore < 0 ? run.minarai : run.minaraiBefore));
  put(f, QStringLiteral("MinaraiCDBefore"), QString::number(changed ? run.minaraiBefore : 0));
  // Weight is shown only for a starter with a recorded weight. On a first weighing there is no
  // earlier value, so sign and difference are left out.
  const bool weighed = result && !run.scratched && run.weight > 0;
  if (weighed) {
    put(f, QStringLiteral("BaTaijyu"), num(run.weight, 3));
    if (!run.firstWeight) {
      put(f, QStringLiteral("ZogenFugo"), weightSign(run.weightDiff));
      put(f, QStringLiteral("ZogenSa"), num(std::abs(run.weightDiff), 3));
    }
  }
  const bool ran = result && !run.scratched;
  // A scratched horse at the result gets IJyoCD 1, and every field the race produces is zeroed for
  // it.
  put(f, QStringLiteral("IJyoCD"), result && run.scratched ? QStringLiteral("1") : QStringLiteral("0"));
  put(f, QStringLiteral("NyusenJyuni"), two(ran ? run.place : 0));
  put(f, QStringLiteral("KakuteiJyuni"), two(ran ? run.place : 0));
  put(f, QStringLiteral("DochakuKubun"), QStringLiteral("0"));
  put(f, QStringLiteral("DochakuTosu"), QStringLiteral("0"));
  put(f, QStringLiteral("Time"), raceTime(ran ? run.time : 0));
  // ChakusaCD is three blanks when the horse did not run.
  put(f, QStringLiteral("ChakusaCD"), ran ? run.chakusa : blanks(3));
  for (int c = 1; c <= 4; ++c)
    put(f, QStringLiteral("Jyuni%1c").arg(c), two(ran ? run.corner[static_cast<std::size_t>(c - 1)] : 0));
  put(f, QStringLiteral("Odds"), num(ran ? run.odds : 0, 4));
  put(f, QStringLiteral("Ninki"), two(ran ? run.ninki : 0));
  put(f, QStringLiteral("Honsyokin"), num(ran ? run.prize : 0, 8));
  put(f, QStringLiteral("Fukasyokin"), num(0, 8));
  put(f, QStringLiteral("HaronTimeL4"), haron(ran ? run.l4 : 0));
  put(f, QStringLiteral("HaronTimeL3"), haron(ran ? run.l3 : 0));
  if (ran && run.aite >= 0) {
    const Horse& a = w_.horses[static_cast<std::size_t>(run.aite)];
    put(f, QStringLiteral("AiteUma1.KettoNum"), a.kettoNum);
    put(f, QStringLiteral("AiteUma1.Bamei"), a.name);
  }
  // A sign and three digits: the winner carries its lead as a minus.
  put(f, QStringLiteral("TimeDiff"),
      ran ? (run.diff < 0 ? QStringLiteral("-") : QStringLiteral("+")) + num(std::abs(run.diff), 3) : num(0, 4));
  // Outside the result TimeDiff is four zeros. A winner 0.3 ahead has diff -3 and shows "-003".
  put(f, QStringLiteral("RecordUpKubun"), flag(ran && run.record));
  // The forecast shows from the card on, for any starter with a positive dmTime, not only at the
  // result.
  const bool forecast = !entries && !run.scratched && run.dmTime > 0;
  put(f, QStringLiteral("DMKubun"), forecast ? QStringLiteral("2") : QStringLiteral("0"));
  // dmTime counts 6000 units to a minute. The minutes go in front of the four remaining digits, so
  // 9345 becomes 13345.
  put(f, QStringLiteral("DMTime"), num(forecast ? run.dmTime / 6000 * 10000 + run.dmTime % 6000 : 0, 5));
  put(f, QStringLiteral("DMGosaP"), num(forecast ? run.dmGosaP : 0, 4));
  put(f, QStringLiteral("DMGosaM"), num(forecast ? run.dmGosaM : 0, 4));
  put(f, QStringLiteral("DMJyuni"), two(forecast ? run.dmRank : 0));
  put(f, QStringLiteral("KyakusituKubun"), QString::number(ran ? run.style : 0));
  return f;
}

// Builds an entries-stage runner for a nominated horse from a default Runner, setting only the
// horse, the horse's own jockey field and a weight of 550. se then hides the draw and the results.
FieldValues Records::seEntry(const Race& r, int horse, const QString& kind, const QDate& made) const {
  Runner run;
  run.horse = horse;
  run.jockey = w_.horses[static_cast<std::size_t>(horse)].jockey;
  run.futan = 550;
  return se(r, run, RaceStage::Entries, kind, made);
}

// Writes the pay record: refund flags first, then, only when three runners are placed, the pay and
// popularity of each bet type, all priced from Pools.
FieldValues Records::hr(const Race& r, const QString& kind, const QDate& made) const {
  FieldValues f;
  head(f, kind, made);
  raceId(f, r);
  put(f, QStringLiteral("TorokuTosu"), two(static_cast<int>(r.runners.size())));
  put(f, QStringLiteral("SyussoTosu"), two(r.starters()));
  const Pools pools(r);
  const int starters = r.starters();
  const bool wakuren = starters >= 9;
  for (int i = 1; i <= 9; ++i) {
    put(f, item("FuseirituFlag", i, nullptr), QStringLiteral("0"));
    put(f, item("TokubaraiFlag", i, nullptr), QStringLiteral("0"));
    // Each of the nine HenkanFlag items is 1 whenever the race has a scratch.
    put(f, item("HenkanFlag", i, nullptr), flag(r.scratch >= 0));
  }
  // Refunds: the scratched horse, a bracket it leaves empty, a same-bracket
  // pair it makes impossible.
  std::array<int, 9> inBracket{}, startersInBracket{};
  // Slots 1..8 are used and slot 0 stays zero. A bracket with two horses, one scratched, has 2
  // entered and 1 starter, so it gets no empty-bracket refund but does get a same-bracket one.
  for (const Runner& run : r.runners) {
    ++inBracket[static_cast<std::size_t>(run.wakuban)];
    if (!run.scratched) ++startersInBracket[static_cast<std::size_t>(run.wakuban)];
  }
  // Umaban u is read from r.runners[u - 1]. Numbers past the field, up to 28, stay 0.
  for (int u = 1; u <= 28; ++u) {
    const bool scratched =
        u <= static_cast<int>(r.runners.size()) && r.runners[static_cast<std::size_t>(u - 1)].scratched;
    put(f, item("HenkanUma", u, nullptr), flag(scratched));
  }
  for (int b = 1; b <= 8; ++b) {
    put(f, item("HenkanWaku", b, nullptr),
        flag(inBracket[static_cast<std::size_t>(b)] > 0 && startersInBracket[static_cast<std::size_t>(b)] == 0));
    put(f, item("HenkanDoWaku", b, nullptr),
        flag(inBracket[static_cast<std::size_t>(b)] >= 2 && startersInBracket[static_cast<std::size_t>(b)] < 2));
  }
  const Runner* first = r.placed(1);
  const Runner* second = r.placed(2);
  const Runner* third = r.placed(3);
  // Without three placed runners, only the counts and refund flags are written.
  if (!first || !second || !third) return f;
  const auto pos = [&](const Runner* run) { return pools.indexOf(run->umaban); };
  const int a = pos(first), b = pos(second), c = pos(third);
  const int m = static_cast<int>(pools.horses.size());
  put(f, QStringLiteral("PayTansyo1.Umaban"), two(first->umaban));
  // The win pay is the winner's odds in tenths times ten, so odds 38 pay 380.
  put(f, QStringLiteral("PayTansyo1.Pay"), num(first->odds * 10, 9));
  put(f, QStringLiteral("PayTansyo1.Ninki"), two(first->ninki));
  // Three places pay from eight starters up and two below that; the same count is passed to
  // Pools::top.
  const int places = starters >= 8 ? 3 : 2;
  std::vector<double> topAll;
  for (int x = 0; x < m; ++x) topAll.push_back(pools.top(x, places));
  const Runner* placed[] = {first, second, third};
  for (int k = 0; k < places; ++k) {
    const int x = pos(placed[k]);
    const auto [low, high] = placeOdds(topAll[static_cast<std::size_t>(x)]);
    // Pays the low end plus 35% of the range, truncated to tenths and then times ten, with a floor
    // of 100. Low 1.6 and high 2.6 give 1.95, then 19, then 190.
    const qint64 pay = std::max<qint64>(100, static_cast<qint64>((low + (high - low) * 0.35) * 10) * 10);
    put(f, item("PayFukusyo", k + 1, "Umaban"), two(placed[k]->umaban));
    put(f, item("PayFukusyo", k + 1, "Pay"), num(pay, 9));
    // Popularity among the starters by their place chance, ties sharing a rank.
    put(f, item("PayFukusyo", k + 1, "Ninki"), two(rankOf(topAll[static_cast<std::size_t>(x)], topAll)));
  }
  // Pairs and triples, with the probability of every other combination for
  // the popularity.
  std::vector<double> pairs, exactas, trios, trifectas;
  // Each ordered pair goes to exactas and each ordered triple to trifectas. pairs and trios take
  // each set once, in increasing index order.
  for (int x = 0; x < m; ++x)
    for (int y = 0; y < m; ++y) {
      if (x == y) continue;
      exactas.push_back(pools.exacta(x, y));
      if (x < y) pairs.push_back(pools.pair(x, y));
      for (int z = 0; z < m; ++z) {
        if (z == x || z == y) continue;
        trifectas.push_back(pools.trifecta(x, y, z));
        if (x < y && y < z) trios.push_back(pools.trio(x, y, z));
      }
    }
  if (wakuren) {
    const auto brackets = bracketPairs(r, pools);
    std::vector<double> all;
    for (const auto& [k, b] : brackets) all.push_back(b.first);
    // The key is ordered low then high to match bracketPairs. The placed pair is always in the
    // map, because two starters made it.
    int wa = first->wakuban, wb = second->wakuban;
    if (wa > wb) std::swap(wa, wb);
    const double p = brackets.at({wa, wb}).first;
    put(f, QStringLiteral("PayWakuren1.Kumiban"), QStringLiteral("%1%2").arg(wa).arg(wb));
    // Payback is 0.775 for brackets, pairs and wides, 0.75 for exactas and trios, and 0.725 for
    // trifectas, each with its own cap.
    put(f, QStringLiteral("PayWakuren1.Pay"), num(oddsOf(p, 0.775, 99999) * 10, 9));
    put(f, QStringLiteral("PayWakuren1.Ninki"), two(rankOf(p, all)));
  }
  // Sorts the numbers and joins two digits each, so horses 7 and 3 give "0307".
  const auto kumi = [](std::vector<int> horses) {
    std::sort(horses.begin(), horses.end());
    QString k;
    for (int h : horses) k += two(h);
    return k;
  };
  put(f, QStringLiteral("PayUmaren1.Kumiban"), kumi({first->umaban, second->umaban}));
  put(f, QStringLiteral("PayUmaren1.Pay"), num(oddsOf(pools.pair(a, b), 0.775, 999999) * 10, 9));
  put(f, QStringLiteral("PayUmaren1.Ninki"), num(rankOf(pools.pair(a, b), pairs), 3));
  // Wide pays exist only with three places, one for each pair among the first three.
  if (places == 3) {
    std::vector<double> wides;
    for (int x = 0; x < m; ++x)
      for (int y = x + 1; y < m; ++y) wides.push_back(pools.wide(x, y));
    const std::pair<const Runner*, const Runner*> widePairs[] = {{first, second}, {first, third}, {second, third}};
    for (int k = 0; k < 3; ++k) {
      const auto [p1, p2] = widePairs[k];
      const double p = pools.wide(pos(p1), pos(p2));
      put(f, item("PayWide", k + 1, "Kumiban"), kumi({p1->umaban, p2->umaban}));
      put(f, item("PayWide", k + 1, "Pay"), num(oddsOf(p, 0.775, 99999) * 10, 9));
      put(f, item("PayWide", k + 1, "Ninki"), num(rankOf(p, wides), 3));
    }
  }
  // Exacta and trifecta keys keep the finishing order instead of sorting.
  put(f, QStringLiteral("PayUmatan1.Kumiban"), two(first->umaban) + two(second->umaban));
  put(f, QStringLiteral("PayUmatan1.Pay"), num(oddsOf(pools.exacta(a, b), 0.75, 999999) * 10, 9));
  put(f, QStringLiteral("PayUmatan1.Ninki"), num(rankOf(pools.exacta(a, b), exactas), 3));
  put(f, QStringLiteral("PaySanrenpuku1.Kumiban"), kumi({first->umaban, second->umaban, third->umaban}));
  put(f, QStringLiteral("PaySanrenpuku1.Pay"), num(oddsOf(pools.trio(a, b, c), 0.75, 999999) * 10, 9));
  put(f, QStringLiteral("PaySanrenpuku1.Ninki"), num(rankOf(pools.trio(a, b, c), trios), 3));
  put(f, QStringLiteral("PaySanrentan1.Kumiban"), two(first->umaban) + two(second->umaban) + two(third->umaban));
  put(f, QStringLiteral("PaySanrentan1.Pay"), num(oddsOf(pools.trifecta(a, b, c), 0.725, 99999999) * 10, 9));
  put(f, QStringLiteral("PaySanrentan1.Ninki"), num(rankOf(pools.trifecta(a, b, c), trifectas), 4));
  return f;
}

// Writes win, place and bracket odds as of the start time. Scratched horses get zero odds and
// popularity, and the pool totals are derived from the raw win chances.
FieldValues Records::o1(const Race& r, const QDate& made) const {
  FieldValues f;
  head(f, QStringLiteral("4"), made);
  raceId(f, r);
  put(f, QStringLiteral("HappyoTime"), mdhm(r.date, r.hasso));
  put(f, QStringLiteral("TorokuTosu"), two(static_cast<int>(r.runners.size())));
  put(f, QStringLiteral("SyussoTosu"), two(r.starters()));
  const bool wakuren = r.starters() >= 9;
  const int places = r.starters() >= 8 ? 3 : 2;
  put(f, QStringLiteral("TansyoFlag"), QStringLiteral("7"));
  put(f, QStringLiteral("FukusyoFlag"), QStringLiteral("7"));
  put(f, QStringLiteral("WakurenFlag"), wakuren ? QStringLiteral("7") : QStringLiteral("0"));
  put(f, QStringLiteral("FukuChakuBaraiKey"), QString::number(places));
  const Pools pools(r);
  std::vector<double> topAll;
  for (std::size_t x = 0; x < pools.horses.size(); ++x) topAll.push_back(pools.top(static_cast<int>(x), places));
  // x walks the Pools starter order, which skips scratched runners just as this loop does, so
  // topAll[x] belongs to run.
  std::size_t x = 0;
  for (const Runner& run : r.runners) {
    const int u = run.umaban;
    put(f, item("OddsTansyo", u, "Umaban"), two(u));
    put(f, item("OddsTansyo", u, "Odds"), num(run.scratched ? 0 : run.odds, 4));
    put(f, item("OddsTansyo", u, "Ninki"), two(run.scratched ? 0 : run.ninki));
    put(f, item("OddsFukusyo", u, "Umaban"), two(u));
    double low = 0, high = 0;
    int rank = 0;
    if (!run.scratched) {
      std::tie(low, high) = placeOdds(topAll[x]);
      rank = rankOf(topAll[x], topAll);
      ++x;
    }
    // Place odds in tenths, rounded and capped at 9999, so 1.6 and 2.6 give 16 and 26.
    put(f, item("OddsFukusyo", u, "OddsLow"), num(std::min<qint64>(9999, std::lround(low * 10)), 4));
    put(f, item("OddsFukusyo", u, "OddsHigh"), num(std::min<qint64>(9999, std::lround(high * 10)), 4));
    put(f, item("OddsFukusyo", u, "Ninki"), two(rank));
  }
  qint64 winPool = 0;
  // The win pool is each starter's raw winProb times 500000. The place pool is three quarters of
  // it and the bracket pool half.
  for (const Runner& run : r.runners) winPool += run.scratched ? 0 : std::llround(run.winProb * 500000);
  if (wakuren) {
    const auto brackets = bracketPairs(r, pools);
    int slot = 0;
    // Thirty-six slots in the order 11, 12 .. 18, 22 .. 88. A bracket pair that no two starters
    // make gets odds 0, and popularity is always 0 here.
    for (int wa = 1; wa <= 8; ++wa)
      for (int wb = wa; wb <= 8; ++wb) {
        ++slot;
        const auto it = brackets.find({wa, wb});
        const double p = it == brackets.end() ? 0 : it->second.first;
        const int possible = it == brackets.end() ? 0 : it->second.second;
        put(f, item("OddsWakuren", slot, "Kumiban"), QStringLiteral("%1%2").arg(wa).arg(wb));
        put(f, item("OddsWakuren", slot, "Odds"), num(possible ? oddsOf(p, 0.775, 99999) : 0, 5));
        put(f, item("OddsWakuren", slot, "Ninki"), two(0));
      }
  }
  put(f, QStringLiteral("TotalHyosuTansyo"), num(winPool, 11));
  put(f, QStringLiteral("TotalHyosuFukusyo"), num(winPool * 3 / 4, 11));
  put(f, QStringLiteral("TotalHyosuWakuren"), num(wakuren ? winPool / 2 : 0, 11));
  return f;
}

// kind picks the bet: O2 pairs, O3 wides, O4 exactas, and anything else trios. The record's own
// DataKubun is always 4.
FieldValues Records::odds(const Race& r, const QString& kind, const QDate& made) const {
  FieldValues f;
  head(f, QStringLiteral("4"), made);
  raceId(f, r);
  put(f, QStringLiteral("HappyoTime"), mdhm(r.date, r.hasso));
  put(f, QStringLiteral("TorokuTosu"), two(static_cast<int>(r.runners.size())));
  put(f, QStringLiteral("SyussoTosu"), two(r.starters()));
  const Pools pools(r);
  const int n = static_cast<int>(r.runners.size());
  struct Combo {
    QString kumi;
    double p;
  };
  // Combinations cover each umaban up to the field size, scratched ones included.
  std::vector<Combo> combos;
  const char* group = nullptr;
  const char* flagName = nullptr;
  const char* totalName = nullptr;
  // Odds take 5 digits for wides and 6 for the others. Payback is 0.775 for pairs and wides and
  // 0.75 otherwise.
  int oddsWidth = 6;
  double payback = 0.775;
  const bool wide = kind == u"O3";
  if (kind == u"O2" || wide) {
    group = wide ? "OddsWide" : "OddsUmaren";
    flagName = wide ? "WideFlag" : "UmarenFlag";
    totalName = wide ? "TotalHyosuWide" : "TotalHyosuUmaren";
    oddsWidth = wide ? 5 : 6;
    for (int x = 1; x <= n; ++x)
      for (int y = x + 1; y <= n; ++y) {
        const int px = pools.indexOf(x), py = pools.indexOf(y);
        // A number with no Pools index, because it is scratched or absent, makes the chance 0.
        const double p = px < 0 || py < 0 ? 0 : wide ? pools.wide(px, py) : pools.pair(px, py);
        combos.push_back({two(x) + two(y), p});
      }
  } else if (kind == u"O4") {
    group = "OddsUmatan";
    flagName = "UmatanFlag";
    totalName = "TotalHyosuUmatan";
    payback = 0.75;
    for (int x = 1; x <= n; ++x)
      for (int y = 1; y <= n; ++y) {
        if (x == y) continue;
        const int px = pools.indexOf(x), py = pools.indexOf(y);
        combos.push_back({two(x) + two(y), px < 0 || py < 0 ? 0 : pools.exacta(px, py)});
      }
  } else {
    group = "OddsSanren";
    flagName = "SanrenFlag";
    totalName = "TotalHyosuSanren";
    payback = 0.75;
    for (int x = 1; x <= n; ++x)
      for (int y = x + 1; y <= n; ++y)
        for (int z = y + 1; z <= n; ++z) {
          const int px = pools.indexOf(x), py = pools.indexOf(y), pz = pools.indexOf(z);
          combos.push_back({two(x) + two(y) + two(z), px < 0 || py < 0 || pz < 0 ? 0 : pools.trio(px, py, pz)});
        }
  }
  put(f, QString::fromLatin1(flagName), QStringLiteral("7"));
  std::vector<double> all;
  for (const Combo& c : combos) all.push_back(c.p);
  // Ranks cover every combination, zeros included. Zero-chance ones rank last, and their Ninki is
  // written as 0.
  const std::vector<int> ranks = popularity(all);
  // max becomes 10^width, so odds clamp to 99999 or 999999.
  qint64 max = 1;
  for (int i = 0; i < oddsWidth; ++i) max *= 10;
  for (std::size_t i = 0; i < combos.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    const Combo& c = combos[i];
    put(f, item(group, slot, "Kumiban"), c.kumi);
    if (wide) {
      const qint64 mid = oddsOf(c.p, payback, max - 1);
      // A wide shows a range around its central odds, so mid 50 gives 40 to 65. The low end never
      // goes under 10 and the high never past max - 1.
      put(f, item(group, slot, "OddsLow"), num(c.p > 0 ? std::max<qint64>(10, mid * 8 / 10) : 0, 5));
      put(f, item(group, slot, "OddsHigh"), num(c.p > 0 ? std::min(max - 1, mid * 13 / 10) : 0, 5));
    } else {
      put(f, item(group, slot, "Odds"), num(oddsOf(c.p, payback, max - 1), oddsWidth));
    }
    put(f, item(group, slot, "Ninki"), num(c.p > 0 ? ranks[i] : 0, 3));
  }
  // The vote total is fixed at 1500 per combination, not derived from the chances.
  put(f, QString::fromLatin1(totalName), num(static_cast<qint64>(combos.size()) * 1500, 11));
  return f;
}

// Writes votes per bet as pool size times chance, rounded, with popularity by chance. Only
// scratched horses are flagged for refund; the bracket refund flags are all zero here.
FieldValues Records::h1(const Race& r, const QDate& made) const {
  FieldValues f;
  head(f, QStringLiteral("4"), made);
  raceId(f, r);
  put(f, QStringLiteral("TorokuTosu"), two(static_cast<int>(r.runners.size())));
  put(f, QStringLiteral("SyussoTosu"), two(r.starters()));
  const bool wakuren = r.starters() >= 9;
  for (int i = 1; i <= 7; ++i)
    put(f, item("HatubaiFlag", i, nullptr), i == 3 && !wakuren ? QStringLiteral("0") : QStringLiteral("7"));
  put(f, QStringLiteral("FukuChakuBaraiKey"), QString::number(r.starters() >= 8 ? 3 : 2));
  for (int u = 1; u <= 28; ++u)
    put(f, item("HenkanUma", u, nullptr),
        flag(u <= static_cast<int>(r.runners.size()) && r.runners[static_cast<std::size_t>(u - 1)].scratched));
  for (int b = 1; b <= 8; ++b) {
    put(f, item("HenkanWaku", b, nullptr), QStringLiteral("0"));
    put(f, item("HenkanDoWaku", b, nullptr), QStringLiteral("0"));
  }
  const Pools pools(r);
  const int n = static_cast<int>(r.runners.size());
  // totals[2] is never filled, so HyoTotal3 stays 0, and items 8 to 14 are always 0.
  std::array<qint64, 7> totals{};
  // Votes follow the probabilities; popularity follows the votes.
  auto group = [&](const char* name, const char* keyField, int pool, int keyWidth, int ninkiWidth,
                   const std::vector<std::pair<QString, double>>& items, qint64& total) {
    std::vector<double> all;
    for (const auto& it : items) all.push_back(it.second);
    const std::vector<int> ranks = popularity(all);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const int slot = static_cast<int>(i) + 1;
      // A 0.25 win chance in a 500000 pool gives 125000 votes.
      const qint64 votes = std::llround(items[i].second * pool);
      total += votes;
      // Keys are zero-padded on the left to keyWidth.
      put(f, item(name, slot, keyField), items[i].first.rightJustified(keyWidth, u'0'));
      put(f, item(name, slot, "Hyo"), num(votes, 11));
      put(f, item(name, slot, "Ninki"), num(items[i].second > 0 ? ranks[i] : 0, ninkiWidth));
    }
  };
  std::vector<std::pair<QString, double>> win, place, umaren, wideItems, umatan, trio;
  for (int x = 1; x <= n; ++x) {
    const int px = pools.indexOf(x);
    win.emplace_back(two(x), px < 0 ? 0 : pools.win[static_cast<std::size_t>(px)]);
    // Place and wide chances are divided by three before votes are drawn from them.
    place.emplace_back(two(x), px < 0 ? 0 : pools.top(px, 3) / 3);
    for (int y = 1; y <= n; ++y) {
      const int py = pools.indexOf(y);
      if (x == y) continue;
      const bool both = px >= 0 && py >= 0;
      // Exactas take each ordered pair, so they are pushed before the y < x skip that limits
      // pairs, wides and trios to increasing numbers.
      umatan.emplace_back(two(x) + two(y), both ? pools.exacta(px, py) : 0);
      if (y < x) continue;
      umaren.emplace_back(two(x) + two(y), both ? pools.pair(px, py) : 0);
      wideItems.emplace_back(two(x) + two(y), both ? pools.wide(px, py) / 3 : 0);
      for (int z = y + 1; z <= n; ++z) {
        const int pz = pools.indexOf(z);
        trio.emplace_back(two(x) + two(y) + two(z), both && pz >= 0 ? pools.trio(px, py, pz) : 0);
      }
    }
  }
  // Each bet has its own pool size, and the totals slot is its HyoTotal item number minus one.
  group("HyoTansyo", "Umaban", 500000, 2, 2, win, totals[0]);
  group("HyoFukusyo", "Umaban", 700000, 2, 2, place, totals[1]);
  group("HyoUmaren", "Kumiban", 900000, 4, 3, umaren, totals[3]);
  group("HyoWide", "Kumiban", 600000, 4, 3, wideItems, totals[4]);
  group("HyoUmatan", "Kumiban", 800000, 4, 3, umatan, totals[5]);
  group("HyoSanrenpuku", "Kumiban", 1200000, 6, 3, trio, totals[6]);
  for (int i = 1; i <= 14; ++i)
    put(f, item("HyoTotal", i, nullptr), num(i <= 7 ? totals[static_cast<std::size_t>(i - 1)] : 0, 11));
  return f;
}

FieldValues Records::wh(const Race& r, const QDate& made) const {
  FieldValues f;
  head(f, QStringLiteral("1"), made);
  raceId(f, r);
  // Posted 40 minutes before the start, so a 1540 start gives 1500.
  put(f, QStringLiteral("HappyoTime"), mdhm(r.date, minusMinutes(r.hasso, 40)));
  for (const Runner& run : r.runners) {
    const int u = run.umaban;
    // Only numbers 1..18 fit. The loop stops at the first higher one, so runners must be in umaban
    // order.
    if (u > 18) break;
    put(f, item("BataijyuInfo", u, "Umaban"), two(u));
    put(f, item("BataijyuInfo", u, "Bamei"), w_.horseOf(run).name);
    // Scratched or unweighed horses keep only number and name, and a first weighing omits the
    // change.
    if (run.scratched || run.weight <= 0) continue;
    put(f, item("BataijyuInfo", u, "BaTaijyu"), num(run.weight, 3));
    if (run.firstWeight) continue;
    put(f, item("BataijyuInfo", u, "ZogenFugo"), weightSign(run.weightDiff));
    put(f, item("BataijyuInfo", u, "ZogenSa"), num(std::abs(run.weightDiff), 3));
  }
  return f;
}

FieldValues Records::we(const Day& d, int henkoId, const QDate& made) const {
  FieldValues f;
  head(f, QStringLiteral("1"), made);
  put(f, QStringLiteral("Year"), QString::number(d.date.year()));
  put(f, QStringLiteral("MonthDay"), md(d.date));
  put(f, QStringLiteral("JyoCD"), d.jyo);
  put(f, QStringLiteral("Kaiji"), two(d.kaiji));
  put(f, QStringLiteral("Nichiji"), two(d.nichiji));
  // henkoId 3 marks a change of going: it is posted at 1300, with the later goings as Ato and the
  // earlier ones as Mae. Any other id is posted at 830 with the current goings and zeros for Mae.
  // Weather is the same on both sides.
  const bool change = henkoId == 3;
  put(f, QStringLiteral("HappyoTime"), mdhm(d.date, change ? 1300 : 830));
  put(f, QStringLiteral("HenkoID"), QString::number(henkoId));
  put(f, QStringLiteral("AtoTenkoCD"), QString::number(d.weather));
  put(f, QStringLiteral("AtoSibaBabaCD"), QString::number(change ? d.laterTurfGoing : d.turfGoing));
  put(f, QStringLiteral("AtoDirtBabaCD"), QString::number(change ? d.laterDirtGoing : d.dirtGoing));
  put(f, QStringLiteral("MaeTenkoCD"), QString::number(change ? d.weather : 0));
  put(f, QStringLiteral("MaeSibaBabaCD"), QString::number(change ? d.turfGoing : 0));
  put(f, QStringLiteral("MaeDirtBabaCD"), QString::number(change ? d.dirtGoing : 0));
  return f;
}

FieldValues Records::av(const Race& r, const QDate& made) const {
  // r.scratch indexes r.runners and must be a valid index. The notice is posted at 845.
  const Runner& run = r.runners[static_cast<std::size_t>(r.scratch)];
  FieldValues f;
  head(f, QStringLiteral("1"), made);
  raceId(f, r);
  put(f, QStringLiteral("HappyoTime"), mdhm(r.date, 845));
  put(f, QStringLiteral("Umaban"), two(run.umaban));
  put(f, QStringLiteral("Bamei"), w_.horseOf(run).name);
  put(f, QStringLiteral("JiyuKubun"), QStringLiteral("001"));
  return f;
}

FieldValues Records::jc(const Race& r, const QDate& made) const {
  // Both the new and the declared jockey are indexed directly, so this runner must have
  // jockeyBefore set.
  const Runner& run = r.runners[static_cast<std::size_t>(r.jockeyChange)];
  const Jockey& now = w_.jockeys[static_cast<std::size_t>(run.jockey)];
  const Jockey& before = w_.jockeys[static_cast<std::size_t>(run.jockeyBefore)];
  FieldValues f;
  head(f, QStringLiteral("1"), made);
  raceId(f, r);
  put(f, QStringLiteral("HappyoTime"), mdhm(r.date, 850));
  put(f, QStringLiteral("Umaban"), two(run.umaban));
  put(f, QStringLiteral("Bamei"), w_.horseOf(run).name);
  put(f, QStringLiteral("AtoFutan"), num(run.futan, 3));
  put(f, QStringLiteral("AtoKisyuCode"), now.code);
  put(f, QStringLiteral("AtoKisyuName"), now.name);
  put(f, QStringLiteral("AtoMinaraiCD"), QString::number(run.minarai));
  put(f, QStringLiteral("MaeFutan"), num(run.futanBefore, 3));
  put(f, QStringLiteral("MaeKisyuCode"), before.code);
  put(f, QStringLiteral("MaeKisyuName"), before.name);
  put(f, QStringLiteral("MaeMinaraiCD"), QString::number(run.minaraiBefore));
  return f;
}

FieldValues Records::tc(const Race& r, const QDate& made) const {
  FieldValues f;
  head(f, QStringLiteral("1"), made);
  raceId(f, r);
  // Posted at 855 with the moved and the planned start times.
  put(f, QStringLiteral("HappyoTime"), mdhm(r.date, 855));
  put(f, QStringLiteral("AtoHassoTime"), num(r.hasso, 4));
  put(f, QStringLiteral("MaeHassoTime"), num(r.hassoBefore, 4));
  return f;
}

FieldValues Records::cc(const Race& r, const QDate& made) const {
  FieldValues f;
  head(f, QStringLiteral("1"), made);
  raceId(f, r);
  // Posted at 900 with the actual and the planned distance and track.
  put(f, QStringLiteral("HappyoTime"), mdhm(r.date, 900));
  put(f, QStringLiteral("AtoKyori"), num(r.kyori, 4));
  put(f, QStringLiteral("AtoTrackCD"), two(r.track));
  put(f, QStringLiteral("MaeKyori"), num(r.kyoriBefore, 4));
  put(f, QStringLiteral("MaeTrackCD"), two(r.trackBefore));
  put(f, QStringLiteral("JiyuKubun"), QStringLiteral("1"));
  return f;
}

FieldValues Records::dm(const Race& r, const QDate& made, int hhmm) const {
  FieldValues f;
  head(f, QStringLiteral("2"), made);
  raceId(f, r);
  // hhmm is the make time of the forecast.
  put(f, QStringLiteral("MakeHM"), num(hhmm, 4));
  for (const Runner& run : r.runners) {
    const int u = run.umaban;
    // Scratched runners and numbers over 18 are skipped without ending the loop, unlike wh.
    if (u > 18 || run.scratched) continue;
    put(f, item("DMUma", u, "Umaban"), two(u));
    // Same minute conversion as in se, so 9345 becomes 13345.
    put(f, item("DMUma", u, "DMTime"), num(run.dmTime / 6000 * 10000 + run.dmTime % 6000, 5));
    put(f, item("DMUma", u, "DMGosaP"), num(run.dmGosaP, 4));
    put(f, item("DMUma", u, "DMGosaM"), num(run.dmGosaM, 4));
  }
  return f;
}

// Lists up to three graded races of the day in d.races order, each with its planned course.
FieldValues Records::ys(const Day& d, const QString& kind, const QDate& made) const {
  FieldValues f;
  head(f, kind, made);
  put(f, QStringLiteral("Year"), QString::number(d.date.year()));
  put(f, QStringLiteral("MonthDay"), md(d.date));
  put(f, QStringLiteral("JyoCD"), d.jyo);
  put(f, QStringLiteral("Kaiji"), two(d.kaiji));
  put(f, QStringLiteral("Nichiji"), two(d.nichiji));
  put(f, QStringLiteral("YoubiCD"), youbi(d.date));
  int n = 0;
  for (int index : d.races) {
    const Race& r = w_.races[static_cast<std::size_t>(index)];
    if (!isGraded(r.grade)) continue;
    // n counts graded races, and the fourth one ends the loop before anything is written for it.
    if (++n > 3) break;
    put(f, item("Jyusyo", n, "TokuNum"), r.tokuNum);
    put(f, item("Jyusyo", n, "Hondai"), r.hondai);
    put(f, item("Jyusyo", n, "Ryakusyo10"), r.ryakusyo10);
    put(f, item("Jyusyo", n, "Ryakusyo6"), r.ryakusyo6);
    put(f, item("Jyusyo", n, "Ryakusyo3"), r.ryakusyo3);
    put(f, item("Jyusyo", n, "Nkai"), num(r.nkai, 3));
    put(f, item("Jyusyo", n, "GradeCD"), QString(QLatin1Char(r.grade)));
    put(f, item("Jyusyo", n, "SyubetuCD"), two(r.syubetu));
    put(f, item("Jyusyo", n, "KigoCD"), r.kigo);
    put(f, item("Jyusyo", n, "JyuryoCD"), QString::number(r.jyuryo));
    put(f, item("Jyusyo", n, "Kyori"), num(r.courseChanged ? r.kyoriBefore : r.kyori, 4));
    put(f, item("Jyusyo", n, "TrackCD"), two(r.courseChanged ? r.trackBefore : r.track));
  }
  return f;
}

FieldValues Records::rc(const CourseRecord& rec, const QDate& made) const {
  FieldValues f;
  head(f, QStringLiteral("1"), made);
  put(f, QStringLiteral("RecInfoKubun"), QStringLiteral("1"));
  // A record set in a world race takes its identity, going and winner from that race, so the race
  // must have a placed winner.
  if (rec.race >= 0) {
    const Race& r = w_.races[static_cast<std::size_t>(rec.race)];
    raceId(f, r);
    put(f, QStringLiteral("TokuNum"), r.tokuNum);
    put(f, QStringLiteral("Hondai"), r.hondai);
    put(f, QStringLiteral("GradeCD"), QString(QLatin1Char(r.grade)));
    put(f, QStringLiteral("SyubetuCD"), two(r.syubetu));
    put(f, QStringLiteral("TenkoCD"), QString::number(r.weather));
    put(f, QStringLiteral("SibaBabaCD"), QString::number(r.turfGoing));
    put(f, QStringLiteral("DirtBabaCD"), QString::number(r.dirtGoing));
    const Runner& win = *r.placed(1);
    const Horse& h = w_.horseOf(win);
    const Trainer& t = w_.trainers[static_cast<std::size_t>(h.trainer)];
    const Jockey& j = w_.jockeys[static_cast<std::size_t>(win.jockey)];
    put(f, QStringLiteral("RecUma1.KettoNum"), h.kettoNum);
    put(f, QStringLiteral("RecUma1.Bamei"), h.name);
    put(f, QStringLiteral("RecUma1.UmaKigoCD"), QStringLiteral("00"));
    put(f, QStringLiteral("RecUma1.SexCD"), QString::number(h.sex));
    put(f, QStringLiteral("RecUma1.ChokyosiCode"), t.code);
    put(f, QStringLiteral("RecUma1.ChokyosiName"), t.name);
    put(f, QStringLiteral("RecUma1.Futan"), num(win.futan, 3));
    put(f, QStringLiteral("RecUma1.KisyuCode"), j.code);
    put(f, QStringLiteral("RecUma1.KisyuName"), j.name);
  } else {
    // A record from before the calendar: its race is not in the world.
    put(f, QStringLiteral("Year"), QString::number(rec.date.year()));
    put(f, QStringLiteral("MonthDay"), md(rec.date));
    put(f, QStringLiteral("JyoCD"), rec.jyo);
    put(f, QStringLiteral("Kaiji"), two(1));
    put(f, QStringLiteral("Nichiji"), two(1));
    put(f, QStringLiteral("RaceNum"), two(11));
    put(f, QStringLiteral("TokuNum"), num(0, 4));
    put(f, QStringLiteral("GradeCD"), QStringLiteral(" "));
    put(f, QStringLiteral("SyubetuCD"), two(13));
    put(f, QStringLiteral("TenkoCD"), QStringLiteral("1"));
    put(f, QStringLiteral("SibaBabaCD"), QStringLiteral("1"));
    put(f, QStringLiteral("DirtBabaCD"), QStringLiteral("1"));
    put(f, QStringLiteral("RecUma1.Bamei"), rec.horseName);
  }
  put(f, QStringLiteral("Kyori"), num(rec.kyori, 4));
  put(f, QStringLiteral("TrackCD"), two(rec.track));
  put(f, QStringLiteral("RecKubun"), QStringLiteral("1"));
  put(f, QStringLiteral("RecTime"), raceTime(rec.time));
  return f;
}

// Writes the nominations of a race. Kind "1" leaves weights and the handicap date at zero; other
// kinds show them.
FieldValues Records::tk(const Race& r, const QString& kind, const QDate& made) const {
  FieldValues f;
  head(f, kind, made);
  raceId(f, r);
  raceName(f, r);
  // Shows the planned course, as ys does.
  put(f, QStringLiteral("Kyori"), num(r.courseChanged ? r.kyoriBefore : r.kyori, 4));
  put(f, QStringLiteral("TrackCD"), two(r.courseChanged ? r.trackBefore : r.track));
  // The handicap date is the make date only for jyuryo 1 outside kind "1".
  put(f, QStringLiteral("HandiDate"), r.jyuryo == 1 && kind != u"1" ? ymd(made) : num(0, 8));
  // TorokuTosu counts all nominations, though only the first 300 are listed.
  put(f, QStringLiteral("TorokuTosu"), num(static_cast<int>(r.nominated.size()), 3));
  const bool weights = kind != u"1";
  int slot = 0;
  for (int horse : r.nominated) {
    if (++slot > 300) break;
    const Horse& h = w_.horses[static_cast<std::size_t>(horse)];
    const Trainer& t = w_.trainers[static_cast<std::size_t>(h.trainer)];
    put(f, item("TokuUma", slot, "Num"), num(slot, 3));
    put(f, item("TokuUma", slot, "KettoNum"), h.kettoNum);
    put(f, item("TokuUma", slot, "Bamei"), h.name);
    put(f, item("TokuUma", slot, "UmaKigoCD"), QStringLiteral("00"));
    put(f, item("TokuUma", slot, "SexCD"), QString::number(h.sex));
    put(f, item("TokuUma", slot, "TozaiCD"), QString(QLatin1Char(t.tozai)));
    put(f, item("TokuUma", slot, "ChokyosiCode"), t.code);
    put(f, item("TokuUma", slot, "ChokyosiRyakusyo"), t.shortName);
    int futan = 0;
    // Takes the weight of the runner carrying this horse, the last one if several. A horse not in
    // the field gets 560, less 20 when sex is 2.
    for (const Runner& run : r.runners) futan = run.horse == horse ? run.futan : futan;
    put(f, item("TokuUma", slot, "Futan"), num(weights ? (futan ? futan : 560 - (h.sex == 2 ? 20 : 0)) : 0, 3));
    put(f, item("TokuUma", slot, "Koryu"), QStringLiteral("0"));
  }
  return f;
}

// Writes a horse's registration as of asOf. Retirement counts only once its date has passed;
// pedigree comes from ancestors, and career counts come from careers_ up to asOf.
FieldValues Records::um(int horse, const QString& kind, const QDate& asOf) const {
  const Horse& h = w_.horses[static_cast<std::size_t>(horse)];
  const Trainer& t = w_.trainers[static_cast<std::size_t>(h.trainer)];
  const Owner& o = w_.owners[static_cast<std::size_t>(h.owner)];
  const Breeder& b = w_.breeders[static_cast<std::size_t>(h.breeder)];
  FieldValues f;
  head(f, kind, asOf);
  put(f, QStringLiteral("KettoNum"), h.kettoNum);
  const bool retired = h.retired.isValid() && h.retired <= asOf;
  put(f, QStringLiteral("DelKubun"), flag(retired));
  put(f, QStringLiteral("RegDate"), ymd(h.reg));
  put(f, QStringLiteral("DelDate"), ymd(retired ? h.retired : QDate()));
  put(f, QStringLiteral("BirthDate"), ymd(h.birth));
  put(f, QStringLiteral("Bamei"), h.name);
  put(f, QStringLiteral("BameiKana"), h.kana);
  put(f, QStringLiteral("BameiEng"), h.eng);
  put(f, QStringLiteral("UmaKigoCD"), QStringLiteral("00"));
  put(f, QStringLiteral("SexCD"), QString::number(h.sex));
  put(f, QStringLiteral("HinsyuCD"), QStringLiteral("1"));
  put(f, QStringLiteral("KeiroCD"), two(h.coat));
  const std::array<int, 14> all = ancestors(h);
  for (int i = 0; i < 14; ++i) {
    const int s = all[static_cast<std::size_t>(i)];
    // Unknown ancestors are left out, so each item number keeps its pedigree position.
    if (s < 0) continue;
    put(f, item("Ketto3Info", i + 1, "HansyokuNum"), w_.studs[static_cast<std::size_t>(s)].num);
    put(f, item("Ketto3Info", i + 1, "Bamei"), w_.studs[static_cast<std::size_t>(s)].name);
  }
  put(f, QStringLiteral("TozaiCD"), QString(QLatin1Char(t.tozai)));
  put(f, QStringLiteral("ChokyosiCode"), t.code);
  put(f, QStringLiteral("ChokyosiRyakusyo"), t.shortName);
  put(f, QStringLiteral("BreederCode"), b.code);
  put(f, QStringLiteral("BreederName"), b.name);
  put(f, QStringLiteral("SanchiName"), h.sanchi);
  put(f, QStringLiteral("BanusiCode"), o.code);
  put(f, QStringLiteral("BanusiName"), o.name);
  const CareerCounts c = careers_.horse(horse, asOf);
  put(f, QStringLiteral("RuikeiHonsyoHeiti"), num(c.flatPrize, 9));
  put(f, QStringLiteral("RuikeiHonsyoSyogai"), num(c.jumpPrize, 9));
  put(f, QStringLiteral("RuikeiFukaHeichi"), num(0, 9));
  put(f, QStringLiteral("RuikeiFukaSyogai"), num(0, 9));
  // The Syutoku fields carry half the win prize.
  put(f, QStringLiteral("RuikeiSyutokuHeichi"), num(c.flatWinPrize / 2, 9));
  put(f, QStringLiteral("RuikeiSyutokuSyogai"), num(c.jumpWinPrize / 2, 9));
  // Six counts per group: 7 track groups, 12 going groups and 6 distance groups, all within
  // nested's 20 by 6 table.
  for (int k = 0; k < 6; ++k) {
    put(f, item("SogoChakukaisu", k + 1, nullptr), num(c.all[static_cast<std::size_t>(k)], 3));
    put(f, item("ChuoChakukaisu", k + 1, nullptr), num(c.central[static_cast<std::size_t>(k)], 3));
    for (int i = 0; i < 7; ++i)
      put(f, nested("Ba", i + 1, "Chakukaisu", k + 1),
          num(c.byTrack[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], 3));
    for (int i = 0; i < 12; ++i)
      put(f, nested("Jyotai", i + 1, "Chakukaisu", k + 1),
          num(c.byGoing[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], 3));
    for (int i = 0; i < 6; ++i)
      put(f, nested("Kyori", i + 1, "Chakukaisu", k + 1),
          num(c.byDistance[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)], 3));
  }
  for (int k = 0; k < 4; ++k) put(f, item("Kyakusitu", k + 1, nullptr), num(c.styles[static_cast<std::size_t>(k)], 3));
  put(f, QStringLiteral("RaceCount"), num(c.runs, 3));
  return f;
}

FieldValues Records::sk(int horse, const QDate& made) const {
  const Horse& h = w_.horses[static_cast<std::size_t>(horse)];
  FieldValues f;
  head(f, QStringLiteral("1"), made);
  put(f, QStringLiteral("KettoNum"), h.kettoNum);
  put(f, QStringLiteral("BirthDate"), ymd(h.birth));
  // Sex code 3 is written as 1; other codes pass through unchanged.
  put(f, QStringLiteral("SexCD"), QString::number(h.sex == 3 ? 1 : h.sex));
  put(f, QStringLiteral("HinsyuCD"), QStringLiteral("1"));
  put(f, QStringLiteral("KeiroCD"), two(h.coat));
  put(f, QStringLiteral("SankuMochiKubun"), QStringLiteral("0"));
  put(f, QStringLiteral("ImportYear"), num(0, 4));
  put(f, QStringLiteral("BreederCode"), w_.breeders[static_cast<std::size_t>(h.breeder)].code);
  put(f, QStringLiteral("SanchiName"), h.sanchi);
  const std::array<int, 14> all = ancestors(h);
  for (int i = 0; i < 14; ++i) {
    const int s = all[static_cast<std::size_t>(i)];
    if (s >= 0) put(f, item("AncestorNum", i + 1, nullptr), w_.studs[static_cast<std::size_t>(s)].num);
  }
  return f;
}

FieldValues Records::hn(int stud, const QDate& made) const {
  const Stud& s = w_.studs[static_cast<std::size_t>(stud)];
  FieldValues f;
  head(f, QStringLiteral("1"), made);
  put(f, QStringLiteral("HansyokuNum"), s.num);
  put(f, QStringLiteral("KettoNum"), s.kettoNum);
  put(f, QStringLiteral("DelKubun"), QStringLiteral("0"));
  put(f, QStringLiteral("Bamei"), s.name);
  put(f, QStringLiteral("BameiKana"), s.kana);
  put(f, QStringLiteral("BameiEng"), s.eng);
  put(f, QStringLiteral("BirthYear"), QString::number(s.birthYear));
  put(f, QStringLiteral("SexCD"), QString::number(s.sex));
  put(f, QStringLiteral("HinsyuCD"), QStringLiteral("1"));
  put(f, QStringLiteral("KeiroCD"), two(s.coat));
  put(f, QStringLiteral("HansyokuMochiKubun"), QString(QLatin1Char(s.mochi)));
  put(f, QStringLiteral("ImportYear"), num(s.importYear, 4));
  put(f, QStringLiteral("SanchiName"), s.sanchi);
  // Parents are written only when known.
  if (s.sire >= 0) put(f, QStringLiteral("HansyokuFNum"), w_.studs[static_cast<std::size_t>(s.sire)].num);
  if (s.dam >= 0) put(f, QStringLiteral("HansyokuMNum"), w_.studs[static_cast<std::size_t>(s.dam)].num);
  return f;
}

namespace {

void raceIdText(FieldValues& f, const QString& path, const Race& r) {
  // Joins the race identity into one text: year, MMdd, jyo, then kaiji, nichiji and race number as
  // two digits each. The two-argument arg fills %2 and %3 together, so kaiji 1, nichiji 4 and race
  // 11 end the text in "010411".
  put(f, path,
      QStringLiteral("%1%2%3%4%5%6")
          .arg(r.date.year())
          .arg(md(r.date), r.jyo)
          .arg(r.kaiji, 2, 10, QLatin1Char('0'))
          .arg(r.nichiji, 2, 10, QLatin1Char('0'))
          .arg(r.raceNum, 2, 10, QLatin1Char('0')));
}

// Results of a person's season: flat and jump places, by racecourse and
// distance, prize money; item n of KS and CH.
void seasonItem(FieldValues& f, int n, int year, const SeasonCounts& s) {
  // Each of the six place counts is written for flat, jump, 20 courses and 6 distance bands, and
  // the added-money fields are always zero. These paths are built each call, not cached.
  put(f, item("SeisekiInfo", n, "SetYear"), Records::num(year, 4));
  put(f, item("SeisekiInfo", n, "HonSyokinHeichi"), Records::num(s.flatPrize, 10));
  put(f, item("SeisekiInfo", n, "HonSyokinSyogai"), Records::num(s.jumpPrize, 10));
  put(f, item("SeisekiInfo", n, "FukaSyokinHeichi"), Records::num(0, 10));
  put(f, item("SeisekiInfo", n, "FukaSyokinSyogai"), Records::num(0, 10));
  for (int k = 0; k < 6; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    put(f, QStringLiteral("SeisekiInfo%1.HeichiChakukaisu%2").arg(n).arg(k + 1), Records::num(s.flat[slot], 6));
    put(f, QStringLiteral("SeisekiInfo%1.SyogaiChakukaisu%2").arg(n).arg(k + 1), Records::num(s.jump[slot], 6));
    for (int c = 0; c < 20; ++c)
      put(f, QStringLiteral("SeisekiInfo%1.Jyo%2.Chakukaisu%3").arg(n).arg(c + 1).arg(k + 1),
          Records::num(s.byCourse[static_cast<std::size_t>(c)][slot], 6));
    for (int d = 0; d < 6; ++d)
      put(f, QStringLiteral("SeisekiInfo%1.Kyori%2.Chakukaisu%3").arg(n).arg(d + 1).arg(k + 1),
          Records::num(s.byDistance[static_cast<std::size_t>(d)][slot], 6));
  }
}

// The licence part of KS and CH: code, dates, names and sex, the field
// names led by "Kisyu" or "Chokyosi".
template <class Person>
void licence(FieldValues& f, const QString& prefix, const Person& p) {
  // Only code and the name fields take the prefix. DelKubun is always "0" and DelDate eight zeros.
  put(f, prefix + QStringLiteral("Code"), p.code);
  put(f, QStringLiteral("DelKubun"), QStringLiteral("0"));
  put(f, QStringLiteral("IssueDate"), Records::ymd(p.issue));
  put(f, QStringLiteral("DelDate"), Records::ymd(QDate()));
  put(f, QStringLiteral("BirthDate"), Records::ymd(p.birth));
  put(f, prefix + QStringLiteral("Name"), p.name);
  put(f, prefix + QStringLiteral("NameKana"), p.kana);
  put(f, prefix + QStringLiteral("Ryakusyo"), p.shortName);
  put(f, prefix + QStringLiteral("NameEng"), p.eng);
  put(f, QStringLiteral("SexCD"), QString::number(p.sex));
}

}  // namespace

// The latest three graded races won, newest first (jockeys and trainers).
void Records::latestGradedWins(FieldValues& f, const std::vector<RunRef>& runs, const QDate& asOf) const {
  // runs must be in date order, because the first race after asOf ends the scan. Reversing
  // afterwards lets the first three be the latest graded wins.
  std::vector<const RunRef*> graded;
  for (const RunRef& ref : runs) {
    const Race& r = w_.races[static_cast<std::size_t>(ref.race)];
    if (r.date > asOf) break;
    if (r.runners[static_cast<std::size_t>(ref.runner)].place == 1 && isGraded(r.grade)) graded.push_back(&ref);
  }
  std::reverse(graded.begin(), graded.end());
  for (std::size_t i = 0; i < graded.size() && i < 3; ++i) {
    const Race& r = w_.races[static_cast<std::size_t>(graded[i]->race)];
    const Horse& h = w_.horseOf(r.runners[static_cast<std::size_t>(graded[i]->runner)]);
    const int n = static_cast<int>(i) + 1;
    raceIdText(f, item("SaikinJyusyo", n, "SaikinJyusyoid"), r);
    put(f, item("SaikinJyusyo", n, "Hondai"), r.hondai);
    put(f, item("SaikinJyusyo", n, "Ryakusyo10"), r.ryakusyo10);
    put(f, item("SaikinJyusyo", n, "Ryakusyo6"), r.ryakusyo6);
    put(f, item("SaikinJyusyo", n, "Ryakusyo3"), r.ryakusyo3);
    put(f, item("SaikinJyusyo", n, "GradeCD"), QString(QLatin1Char(r.grade)));
    put(f, item("SaikinJyusyo", n, "SyussoTosu"), two(r.starters()));
    put(f, item("SaikinJyusyo", n, "KettoNum"), h.kettoNum);
    put(f, item("SaikinJyusyo", n, "Bamei"), h.name);
  }
}

FieldValues Records::ks(int jockey, const QString& kind, const QDate& asOf) const {
  const Jockey& j = w_.jockeys[static_cast<std::size_t>(jockey)];
  FieldValues f;
  head(f, kind, asOf);
  licence(f, QStringLiteral("Kisyu"), j);
  // SikakuCD is 1 for a jump licence and 2 otherwise. Trainer fields appear only when the jockey
  // has one.
  put(f, QStringLiteral("SikakuCD"), j.jump ? QStringLiteral("1") : QStringLiteral("2"));
  put(f, QStringLiteral("MinaraiCD"), QString::number(j.minarai));
  put(f, QStringLiteral("TozaiCD"), QString(QLatin1Char(j.tozai)));
  if (j.trainer >= 0) {
    const Trainer& t = w_.trainers[static_cast<std::size_t>(j.trainer)];
    put(f, QStringLiteral("ChokyosiCode"), t.code);
    put(f, QStringLiteral("ChokyosiRyakusyo"), t.shortName);
  }
  // First ride and first win in the calendar, flat then jump.
  bool rode[2] = {false, false}, won[2] = {false, false};
  // Rides are scanned in order up to asOf. k is 0 for flat and 1 for jump, so item 1 is flat and
  // item 2 jump, each set by its first ride or first win.
  for (const RunRef& ref : careers_.ridesOf(jockey)) {
    const Race& r = w_.races[static_cast<std::size_t>(ref.race)];
    if (r.date > asOf) break;
    const Runner& run = r.runners[static_cast<std::size_t>(ref.runner)];
    const int k = r.surface == Surface::Jump ? 1 : 0;
    const Horse& h = w_.horseOf(run);
    if (!rode[k]) {
      rode[k] = true;
      raceIdText(f, item("HatuKiJyo", k + 1, "Hatukijyoid"), r);
      put(f, item("HatuKiJyo", k + 1, "SyussoTosu"), two(r.starters()));
      put(f, item("HatuKiJyo", k + 1, "KettoNum"), h.kettoNum);
      put(f, item("HatuKiJyo", k + 1, "Bamei"), h.name);
      put(f, item("HatuKiJyo", k + 1, "KakuteiJyuni"), two(run.place));
      put(f, item("HatuKiJyo", k + 1, "IJyoCD"), QStringLiteral("0"));
    }
    if (run.place == 1 && !won[k]) {
      won[k] = true;
      raceIdText(f, item("HatuSyori", k + 1, "Hatusyoriid"), r);
      put(f, item("HatuSyori", k + 1, "SyussoTosu"), two(r.starters()));
      put(f, item("HatuSyori", k + 1, "KettoNum"), h.kettoNum);
      put(f, item("HatuSyori", k + 1, "Bamei"), h.name);
    }
  }
  latestGradedWins(f, careers_.ridesOf(jockey), asOf);
  const int year = asOf.year();
  // Items 1 and 2 cover this and last season. Item 3 passes year 0, and its SetYear is written as
  // 0000.
  seasonItem(f, 1, year, careers_.jockey(jockey, year, asOf));
  seasonItem(f, 2, year - 1, careers_.jockey(jockey, year - 1, asOf));
  seasonItem(f, 3, 0, careers_.jockey(jockey, 0, asOf));
  return f;
}

FieldValues Records::ch(int trainer, const QString& kind, const QDate& asOf) const {
  const Trainer& t = w_.trainers[static_cast<std::size_t>(trainer)];
  FieldValues f;
  head(f, kind, asOf);
  licence(f, QStringLiteral("Chokyosi"), t);
  put(f, QStringLiteral("TozaiCD"), QString(QLatin1Char(t.tozai)));
  // Same graded wins and season items as ks, but drawn from the horses trained.
  latestGradedWins(f, careers_.trainedBy(trainer), asOf);
  const int year = asOf.year();
  seasonItem(f, 1, year, careers_.trainer(trainer, year, asOf));
  seasonItem(f, 2, year - 1, careers_.trainer(trainer, year - 1, asOf));
  seasonItem(f, 3, 0, careers_.trainer(trainer, 0, asOf));
  return f;
}

namespace {

void yearItem(FieldValues& f, int n, int year, const Places& p, qint64 prize) {
  put(f, item("SeisekiInfo", n, "SetYear"), Records::num(year, 4));
  put(f, item("SeisekiInfo", n, "HonSyokinTotal"), Records::num(prize, 10));
  put(f, item("SeisekiInfo", n, "Fukasyokin"), Records::num(0, 10));
  for (int k = 0; k < 6; ++k)
    put(f, QStringLiteral("SeisekiInfo%1.Chakukaisu%2").arg(n).arg(k + 1),
        Records::num(p[static_cast<std::size_t>(k)], 6));
}

// Item 1 the results of the year, item 2 those of all years.
void yearItems(FieldValues& f, const QDate& asOf, const std::function<Places(int year, qint64* prize)>& count) {
  qint64 prize = 0;
  // The same prize variable is handed to both calls through its pointer.
  const Places year = count(asOf.year(), &prize);
  yearItem(f, 1, asOf.year(), year, prize);
  const Places all = count(0, &prize);
  yearItem(f, 2, 0, all, prize);
}

}  // namespace

FieldValues Records::br(int breeder, const QString& kind, const QDate& asOf) const {
  const Breeder& b = w_.breeders[static_cast<std::size_t>(breeder)];
  FieldValues f;
  head(f, kind, asOf);
  put(f, QStringLiteral("BreederCode"), b.code);
  put(f, QStringLiteral("BreederName_Co"), b.nameCo);
  put(f, QStringLiteral("BreederName"), b.name);
  put(f, QStringLiteral("BreederNameKana"), b.kana);
  put(f, QStringLiteral("BreederNameEng"), b.eng);
  put(f, QStringLiteral("Address"), b.address);
  // The lambda forwards year and prize to careers_.breeder with asOf fixed.
  yearItems(f, asOf, [&](int year, qint64* prize) { return careers_.breeder(breeder, year, asOf, prize); });
  return f;
}

FieldValues Records::bn(int owner, const QString& kind, const QDate& asOf) const {
  const Owner& o = w_.owners[static_cast<std::size_t>(owner)];
  FieldValues f;
  head(f, kind, asOf);
  put(f, QStringLiteral("BanusiCode"), o.code);
  put(f, QStringLiteral("BanusiName_Co"), o.nameCo);
  put(f, QStringLiteral("BanusiName"), o.name);
  put(f, QStringLiteral("BanusiNameKana"), o.kana);
  put(f, QStringLiteral("BanusiNameEng"), o.eng);
  put(f, QStringLiteral("Fukusyoku"), o.colours);
  // Same as br, with the owner's counts.
  yearItems(f, asOf, [&](int year, qint64* prize) { return careers_.owner(owner, year, asOf, prize); });
  return f;
}

QByteArray Records::hc(const Horse& h, char centre, const QDate& day, int hhmm, const std::array<int, 4>& laps,
                       const QDate& made) {
  // laps: the four 200 m laps in running order; the record gives the last
  // 800, 600 and 400 m and the laps from the far end.
  const int l4 = laps[0], l3 = laps[1], l2 = laps[2], l1 = laps[3];
  // Builds one fixed-width byte line ended by CR LF rather than a field list, using only its
  // arguments and the horse's kettoNum.
  QByteArray rec = "HC1";
  rec += ymd(made).toLatin1();
  rec += centre;
  rec += ymd(day).toLatin1();
  rec += num(hhmm, 4).toLatin1();
  rec += h.kettoNum.toLatin1();
  // Laps 130, 125, 122, 120 give "0497", "130", "0367", "125", "0242", "122", "120". Each split
  // from the far end takes four digits and each single lap three.
  rec += num(l4 + l3 + l2 + l1, 4).toLatin1();
  rec += num(l4, 3).toLatin1();
  rec += num(l3 + l2 + l1, 4).toLatin1();
  rec += num(l3, 3).toLatin1();
  rec += num(l2 + l1, 4).toLatin1();
  rec += num(l2, 3).toLatin1();
  rec += num(l1, 3).toLatin1();
  rec += "\r\n";
  return rec;
}

// index_ maps umaban to the starter's position, or -1 for scratched or unused numbers. It has
// runners.size() + 1 slots, so each umaban must be at most the number of runners.
Pools::Pools(const Race& r) : index_(r.runners.size() + 1, -1) {
  double total = 0;
  for (const Runner& run : r.runners) {
    if (run.scratched) continue;
    index_[static_cast<std::size_t>(run.umaban)] = static_cast<int>(horses.size());
    horses.push_back(run.umaban);
    win.push_back(run.winProb);
    total += run.winProb;
  }
  // Win chances are normalised to add up to 1; if all are zero they stay 0.
  for (double& p : win) p = total > 0 ? p / total : 0;
  m_ = static_cast<int>(win.size());
  const auto m = static_cast<std::size_t>(m_);
  exacta_.assign(m * m, 0);
  trifecta_.assign(m * m * m, 0);
  // top2_ and top3_ start at the win chance, then gain the chance of finishing second, and for
  // top3_ also third.
  top2_ = win;
  top3_ = win;
  wide_.assign(m * m, 0);
  for (int a = 0; a < m_; ++a) {
    const double pa = win[static_cast<std::size_t>(a)];
    for (int b = 0; b < m_; ++b) {
      // A horse holding the whole win chance is skipped to avoid dividing by zero, and its exacta
      // and trifecta entries stay 0.
      if (a == b || pa >= 1) continue;
      // Chance of a then b: b wins among the rest, pa * pb / (1 - pa). With 0.5, 0.3, 0.2 this
      // gives 0.5 * 0.3 / 0.5 = 0.3 for horses 0 then 1.
      const double ab = pa * win[static_cast<std::size_t>(b)] / (1 - pa);
      exacta_[at(a, b)] = ab;
      top2_[static_cast<std::size_t>(b)] += ab;
      top3_[static_cast<std::size_t>(b)] += ab;
      const double rest = 1 - pa - win[static_cast<std::size_t>(b)];
      for (int c = 0; c < m_; ++c) {
        if (c == a || c == b || rest <= 0) continue;
        // Third place is drawn the same way among those left. For the same three, 0.3 * 0.2 / 0.2
        // = 0.3 for the order 0, 1, 2.
        const double abc = ab * win[static_cast<std::size_t>(c)] / rest;
        trifecta_[at(a, b) * m + static_cast<std::size_t>(c)] = abc;
        top3_[static_cast<std::size_t>(c)] += abc;
        // Each trifecta adds to all six ordered pairs of its three horses, so wide_ is symmetric
        // and holds the chance that both horses finish in the first three.
        wide_[at(a, b)] += abc;
        wide_[at(b, a)] += abc;
        wide_[at(a, c)] += abc;
        wide_[at(c, a)] += abc;
        wide_[at(b, c)] += abc;
        wide_[at(c, b)] += abc;
      }
    }
  }
}

// The unordered chance is the sum of the six finishing orders.
double Pools::trio(int a, int b, int c) const {
  return trifecta(a, b, c) + trifecta(a, c, b) + trifecta(b, a, c) + trifecta(b, c, a) + trifecta(c, a, b) +
         trifecta(c, b, a);
}

}  // namespace synthworld
