/*
 * Turns a finished World into timed data files. Plan::build walks the world and queues Events,
 * each a moment, a spec, a label and a closure; no record is made until publish runs the closures.
 * publish sorts the stored events by moment and gives each a strictly increasing stamp no later
 * than the end moment. It runs each closure into a fresh Emitter, which groups records by kind,
 * and passes each non-empty file to the sink. The real-time files come after, with an empty stamp
 * and a date key, and writeFiles is the sink that writes every file into a folder.
 */
#include "Publish.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <set>
#include <stdexcept>

#include "Careers.h"
#include "Records.h"
#include "Rng.h"

namespace synthworld {
namespace {

// Collects the records of one file. A file holds its records kind by kind,
// in the order the kinds first come, each kind's records in the order made:
// the download run opens and closes an importer at every change of kind, so
// records of one kind stand together, as in the service's own files.
class Emitter {
 public:
  // Holds references only, so the hook and stats must outlive the Emitter; publish keeps both for
  // the whole run.
  Emitter(const RecordHook& hook, PublishStats& stats) : hook_(hook), stats_(stats) {}

  // A record that cannot be built throws, which ends the whole publish run.
  void add(const QString& kind, const FieldValues& values) {
    QString error;
    std::optional<QByteArray> record = jvdata::buildRecord(kind, values, &error);
    if (!record) throw std::runtime_error(("cannot build a " + kind + " record: " + error).toStdString());
    keep(kind, values, std::move(*record));
  }
  // For records that are already built; the hook sees them with empty field values.
  void addRaw(const QString& kind, QByteArray record) { keep(kind, {}, std::move(record)); }

  // Flattens kind by kind in order of first appearance and empties the Emitter.
  std::vector<QByteArray> take() {
    std::vector<QByteArray> out;
    for (auto& [kind, records] : byKind_)
      for (QByteArray& r : records) out.push_back(std::move(r));
    byKind_.clear();
    return out;
  }

 private:
  void keep(const QString& kind, const FieldValues& values, QByteArray record) {
    // The hook sees each record as it is made, before it is grouped; stats count every record
    // kept.
    if (hook_) hook_(kind, values, record);
    ++stats_.records;
    stats_.bytes += record.size();
    ++stats_.byKind[kind];
    // A linear search is enough, given the handful of kinds one file holds.
    auto it = std::find_if(byKind_.begin(), byKind_.end(), [&](const auto& k) { return k.first == kind; });
    if (it == byKind_.end()) it = byKind_.insert(byKind_.end(), {kind, {}});
    it->second.push_back(std::move(record));
  }
  const RecordHook& hook_;
  PublishStats& stats_;
  // A vector of pairs rather than a map, so kinds keep the order they first came in rather than
  // sorting.
  std::vector<std::pair<QString, std::vector<QByteArray>>> byKind_;
};

// key is empty for stored events; real-time events carry a date key and a null moment.
struct Event {
  QDateTime when;
  QString spec, label, key;
  std::function<void(Emitter&)> make;
};

QDateTime at(const QDate& d, int hour, int minute = 0) { return QDateTime(d, QTime(hour, minute)); }

// What the world publishes, as events in time, built from the world before
// any record is made.
class Plan {
 public:
  // Seeded from the world seed mixed with a constant, so the corrections and late copies drawn
  // here repeat for the same seed without sharing other streams. careers_ is declared before rec_,
  // so it is built first and is ready when rec_ takes it.
  Plan(const World& w) : w_(w), careers_(w), rec_(w, careers_), rng_(w.params.seed ^ 0x5EEDF11E5ULL) {}

  // Call order sets the order of stored, which the stable sort keeps for equal moments. weekend
  // must come before finalMasters because finalMasters reads the lastUm_ dates that weeklyMasters
  // fills.
  void build() {
    setup();
    yearly();
    registrations();
    for (const auto& [saturday, days] : weekends()) weekend(saturday, days);
    localRaces();
    finalMasters();
    realTime();
  }

  std::vector<Event> stored, realTimeFiles;

 private:
  // Three weeks before the first day.
  QDate setupDay() const { return w_.firstDay.addDays(-21); }
  QDate lastMonday() const { return mondayAfter(w_.lastResultDay); }
  // With Monday as 1 and Sunday as 7, a Saturday moves 2 days forward, a Sunday 1, and a Monday to
  // the next Monday.
  static QDate mondayAfter(const QDate& d) { return d.addDays(8 - d.dayOfWeek()); }

  void add(const QDateTime& when, const QString& spec, const QString& label, std::function<void(Emitter&)> make) {
    stored.push_back(Event{when, spec, label, QString(), std::move(make)});
  }

  // The full snapshot: every stud, all people, the horses registered by that day, and the course
  // records not tied to a race (race < 0). The first year's schedule follows an hour later.
  void setup() {
    const QDate day = setupDay();
    add(at(day, 9), QStringLiteral("RCOV"), QStringLiteral("setup"), [this, day](Emitter& e) {
      for (std::size_t i = 0; i < w_.studs.size(); ++i) e.add(QStringLiteral("HN"), rec_.hn(static_cast<int>(i), day));
      peopleMasters(e, QStringLiteral("1"), day);
      for (std::size_t i = 0; i < w_.horses.size(); ++i) {
        if (w_.horses[i].reg > day) continue;
        e.add(QStringLiteral("SK"), rec_.sk(static_cast<int>(i), day));
        e.add(QStringLiteral("UM"), rec_.um(static_cast<int>(i), QStringLiteral("1"), day));
      }
      for (const CourseRecord& r : w_.records)
        if (r.race < 0) e.add(QStringLiteral("RC"), rec_.rc(r, day));
    });
    schedule(w_.firstDay.year(), day);
  }

  void peopleMasters(Emitter& e, const QString& kind, const QDate& asOf) {
    for (std::size_t i = 0; i < w_.jockeys.size(); ++i)
      e.add(QStringLiteral("KS"), rec_.ks(static_cast<int>(i), kind, asOf));
    for (std::size_t i = 0; i < w_.trainers.size(); ++i)
      e.add(QStringLiteral("CH"), rec_.ch(static_cast<int>(i), kind, asOf));
    for (std::size_t i = 0; i < w_.breeders.size(); ++i)
      e.add(QStringLiteral("BR"), rec_.br(static_cast<int>(i), kind, asOf));
    for (std::size_t i = 0; i < w_.owners.size(); ++i)
      e.add(QStringLiteral("BN"), rec_.bn(static_cast<int>(i), kind, asOf));
  }

  // The year's meeting days, announced before the year begins.
  void schedule(int year, const QDate& day) {
    add(at(day, 10), QStringLiteral("RACE"), QStringLiteral("schedule"), [this, year, day](Emitter& e) {
      for (const Day& d : w_.days)
        if (d.date.year() == year) e.add(QStringLiteral("YS"), rec_.ys(d, QStringLiteral("1"), day));
    });
  }

  // For each later year, the schedule comes on December 20 of the year before. People masters as
  // of December 31 come on January 6, but only while that December 31 is before the last result
  // day.
  void yearly() {
    for (int year = w_.firstDay.year() + 1; year <= w_.days.back().date.year(); ++year) {
      schedule(year, QDate(year - 1, 12, 20));
      const QDate asOf(year - 1, 12, 31);
      if (asOf >= w_.lastResultDay) continue;
      add(at(QDate(year, 1, 6), 10), QStringLiteral("RCOV"), QStringLiteral("yearly"),
          [this, asOf](Emitter& e) { peopleMasters(e, QStringLiteral("2"), asOf); });
    }
  }

  // New horses, published on the Monday after they were registered (they
  // run at the earliest a week after).
  void registrations() {
    std::map<QDate, std::vector<int>> byMonday;
    for (std::size_t i = 0; i < w_.horses.size(); ++i) {
      const Horse& h = w_.horses[i];
      // Horses registered by the setup day are already in the setup file.
      if (h.reg <= setupDay()) continue;
      // A horse registered on a Monday is published that day; any other comes the next Monday.
      const QDate monday = h.reg.dayOfWeek() == 1 ? h.reg : mondayAfter(h.reg);
      // Horses registered after the last calendar day get no event.
      if (h.reg > w_.days.back().date) continue;  // not yet registered when the calendar ends
      byMonday[monday].push_back(static_cast<int>(i));
    }
    for (const auto& [monday, horses] : byMonday)
      add(at(monday, 10), QStringLiteral("RCOV"), QStringLiteral("registration"), [this, horses](Emitter& e) {
        for (int h : horses) {
          const QDate reg = w_.horses[static_cast<std::size_t>(h)].reg;
          e.add(QStringLiteral("SK"), rec_.sk(h, reg));
          e.add(QStringLiteral("UM"), rec_.um(h, QStringLiteral("1"), reg));
        }
      });
  }

  // Keys each day by the Saturday of its week, d + (6 - dayOfWeek): a Sunday maps to the day
  // before, and a Monday forward five days to the coming Saturday.
  std::map<QDate, std::vector<int>> weekends() const {
    std::map<QDate, std::vector<int>> by;
    for (std::size_t i = 0; i < w_.days.size(); ++i) {
      const QDate d = w_.days[i].date;
      by[d.addDays(6 - d.dayOfWeek())].push_back(static_cast<int>(i));
    }
    return by;
  }

  // Keeps day order, then each day's race order.
  std::vector<int> racesOf(const std::vector<int>& days, const std::function<bool(const Race&)>& keep) const {
    std::vector<int> out;
    for (int d : days)
      for (int r : w_.days[static_cast<std::size_t>(d)].races)
        if (keep(w_.races[static_cast<std::size_t>(r)])) out.push_back(r);
    return out;
  }

  void weekend(const QDate& saturday, const std::vector<int>& days) {
    // Only graded races get nomination events, and nominations() skips those with nobody
    // nominated.
    for (int r : racesOf(days, [](const Race& r) { return isGraded(r.grade); })) nominations(r);
    // Races with a life cycle: those run in the weeks the cycle covers, and
    // every race still to be run.
    const auto cycled = [](const Race& r) {
      return r.stage == Stage::Card || (r.stage == Stage::Result && r.lifeCycle);
    };
    const std::vector<int> cycle = racesOf(days, cycled);
    // Entries at 15:00 and training at 18:00 come three days before the Saturday.
    const QDate wednesday = saturday.addDays(-3);
    if (!cycle.empty()) {
      add(at(wednesday, 15), QStringLiteral("RACE"), QStringLiteral("entries"), [this, cycle, wednesday](Emitter& e) {
        for (int i : cycle) entries(e, w_.races[static_cast<std::size_t>(i)], wednesday);
      });
      add(at(wednesday, 18), QStringLiteral("TCOV"), QStringLiteral("training"), [this, cycle, wednesday](Emitter& e) {
        for (int i : cycle) training(e, w_.races[static_cast<std::size_t>(i)], wednesday);
      });
      // Only Saturday and Sunday races get a card: Saturday's on Thursday, Sunday's on Friday,
      // both at 17:00.
      for (int dow : {6, 7}) {
        std::vector<int> ofDay;
        for (int i : cycle)
          if (w_.races[static_cast<std::size_t>(i)].date.dayOfWeek() == dow) ofDay.push_back(i);
        if (ofDay.empty()) continue;
        const QDate made = saturday.addDays(dow == 6 ? -2 : -1);
        add(at(made, 17), QStringLiteral("RACE"), QStringLiteral("card"), [this, ofDay, made](Emitter& e) {
          for (int i : ofDay) card(e, w_.races[static_cast<std::size_t>(i)], made);
        });
      }
    }
    // Only result days with a life cycle get a race-day sequence; the set holds each date once
    // even if several days share it.
    std::set<QDate> resultDates;
    for (int d : days)
      if (w_.days[static_cast<std::size_t>(d)].stage == Stage::Result && w_.days[static_cast<std::size_t>(d)].lifeCycle)
        resultDates.insert(w_.days[static_cast<std::size_t>(d)].date);
    for (const QDate& date : resultDates) raceDay(date, days);
    // Every run race counts here, with or without a life cycle.
    const std::vector<int> run = racesOf(days, [](const Race& r) { return r.stage == Stage::Result; });
    if (run.empty()) return;
    const QDate monday = saturday.addDays(2);
    // On the Monday at 12:00: results with kind "7" and payouts "2", each result day's schedule
    // with kind "3", and the course records set in these races.
    add(at(monday, 12), QStringLiteral("RACE"), QStringLiteral("final"), [this, run, days, monday](Emitter& e) {
      for (int i : run)
        result(e, w_.races[static_cast<std::size_t>(i)], QStringLiteral("7"), QStringLiteral("2"), monday);
      for (int d : days)
        if (w_.days[static_cast<std::size_t>(d)].stage == Stage::Result)
          e.add(QStringLiteral("YS"), rec_.ys(w_.days[static_cast<std::size_t>(d)], QStringLiteral("3"), monday));
      for (const CourseRecord& cr : w_.records)
        if (cr.race >= 0 && std::find(run.begin(), run.end(), cr.race) != run.end())
          e.add(QStringLiteral("RC"), rec_.rc(cr, monday));
    });
    weeklyMasters(run, monday);
  }

  // For example, a Sunday race gets kind "1" on the Monday 13 days before and kind "2" on the
  // Monday 6 days before. The race is looked up by index when the closure runs.
  void nominations(int index) {
    const Race& r = w_.races[static_cast<std::size_t>(index)];
    if (r.nominated.empty()) return;
    // Two weeks ahead, then with the weights a week ahead.
    for (const auto& [kind, made] :
         {std::pair{QStringLiteral("1"), r.date.addDays(-13)}, std::pair{QStringLiteral("2"), r.date.addDays(-6)}})
      add(at(made, 15), QStringLiteral("TOKU"), QStringLiteral("nominations"), [this, index, kind, made](Emitter& e) {
        e.add(QStringLiteral("TK"), rec_.tk(w_.races[static_cast<std::size_t>(index)], kind, made));
      });
  }

  void entries(Emitter& e, const Race& r, const QDate& made) {
    e.add(QStringLiteral("RA"), rec_.ra(r, RaceStage::Entries, QStringLiteral("1"), made));
    for (const Runner& run : r.runners)
      e.add(QStringLiteral("SE"), rec_.se(r, run, RaceStage::Entries, QStringLiteral("1"), made));
    // Horses in dropped get entry rows of their own, after the runners.
    for (int h : r.dropped) e.add(QStringLiteral("SE"), rec_.seEntry(r, h, QStringLiteral("1"), made));
  }

  // A race's result: race, runners and payouts.
  void result(Emitter& e, const Race& r, const QString& kind, const QString& payoutKind, const QDate& made) {
    e.add(QStringLiteral("RA"), rec_.ra(r, RaceStage::Result, kind, made));
    for (const Runner& run : r.runners) e.add(QStringLiteral("SE"), rec_.se(r, run, RaceStage::Result, kind, made));
    e.add(QStringLiteral("HR"), rec_.hr(r, payoutKind, made));
  }

  void card(Emitter& e, const Race& r, const QDate& made) {
    e.add(QStringLiteral("RA"), rec_.ra(r, RaceStage::Card, QStringLiteral("2"), made));
    for (const Runner& run : r.runners)
      e.add(QStringLiteral("SE"), rec_.se(r, run, RaceStage::Card, QStringLiteral("2"), made));
  }

  // One timed gallop up the slope for each runner, on the Wednesday.
  void training(Emitter& e, const Race& r, const QDate& day) {
    // Each race seeds its own generator from its date, race number and jyo, so gallop times do not
    // depend on the order events run.
    Rng rng(w_.params.seed ^ static_cast<std::uint64_t>(r.date.toJulianDay() * 1000 + r.raceNum * 10 + r.jyo.toInt()));
    for (const Runner& run : r.runners) {
      const Horse& h = w_.horseOf(run);
      // Trainer tozai '1' gives centre '0'; any other value gives '1'.
      const char centre = w_.trainers[static_cast<std::size_t>(h.trainer)].tozai == '1' ? '0' : '1';
      // A peak of 60 gives 13.6 and a peak of 100 gives 12.6; a higher peak means a lower pace.
      const double pace = 13.6 - (h.peak - 60) / 40;
      std::array<int, 4> laps{};
      // Each later lap is 0.25 lower, plus noise, stored in tenths: peak 60 with no noise gives
      // 136, 134, 131 and 129, since lround rounds 133.5 up to 134 and 128.5 up to 129.
      for (int k = 0; k < 4; ++k)
        laps[static_cast<std::size_t>(k)] = static_cast<int>(std::lround((pace - k * 0.25 + rng.normal(0, 0.3)) * 10));
      // The time argument is 600 + 0, 100 or 200, plus 0 to 59, so it runs from 600 to 859 with
      // the last two digits below 60.
      e.addRaw(QStringLiteral("HC"),
               Records::hc(h, centre, day, 600 + rng.range(0, 2) * 100 + rng.range(0, 59), laps, day));
    }
  }

  // Lays out one race day: notices at 8:30, going changes at 13:00 when a day has one, results at
  // 17:00, and corrections at 17:30.
  void raceDay(const QDate& date, const std::vector<int>& days) {
    std::vector<int> dayIdx;
    for (int d : days)
      if (w_.days[static_cast<std::size_t>(d)].date == date) dayIdx.push_back(d);
    const std::vector<int> races = racesOf(dayIdx, [](const Race& r) { return r.stage == Stage::Result; });
    add(at(date, 8, 30), QStringLiteral("RACE"), QStringLiteral("raceday"),
        [this, dayIdx, races, date](Emitter& e) { notices(e, dayIdx, races, date); });
    bool change = false;
    for (int d : dayIdx) change = change || w_.days[static_cast<std::size_t>(d)].goingChangeRace;
    if (change)
      add(at(date, 13), QStringLiteral("RACE"), QStringLiteral("going"), [this, dayIdx, date](Emitter& e) {
        for (int d : dayIdx)
          if (w_.days[static_cast<std::size_t>(d)].goingChangeRace)
            e.add(QStringLiteral("WE"), rec_.we(w_.days[static_cast<std::size_t>(d)], 3, date));
      });
    // Now and then a runner row names the wrong horse, or a payout is wrong:
    // the row is withdrawn and the right one sent half an hour later.
    std::vector<std::pair<int, int>> wrongRunner;  // race, horse named by mistake
    std::vector<int> wrongPayout;
    // The first race day with a life cycle has one of each.
    for (int i : races) {
      const Race& r = w_.races[static_cast<std::size_t>(i)];
      // Until a wrong runner has actually been shown, every race tries; after that, each race
      // tries with chance 0.006. It needs an earlier race index whose runner list is not empty,
      // and takes that race's first horse.
      if ((!shownWrongRunner_ || rng_.chance(0.006)) && i > 0 &&
          !w_.races[static_cast<std::size_t>(i - 1)].runners.empty()) {
        const int other = w_.races[static_cast<std::size_t>(i - 1)].runners.front().horse;
        bool inRace = false;
        for (const Runner& run : r.runners) inRace = inRace || run.horse == other;
        // A horse already in this race would not be wrong, so it is skipped and the flag stays
        // unset.
        if (!inRace) wrongRunner.emplace_back(i, other);
        shownWrongRunner_ = shownWrongRunner_ || !inRace;
      }
      // The first race of the first life-cycle day always gets a wrong payout; later races get one
      // with chance 0.004.
      if (!shownWrongPayout_ || rng_.chance(0.004)) wrongPayout.push_back(i);
      shownWrongPayout_ = true;
    }
    add(at(date, 17), QStringLiteral("RACE"), QStringLiteral("results"),
        [this, races, date, wrongRunner, wrongPayout](Emitter& e) {
          for (int i : races) results(e, w_.races[static_cast<std::size_t>(i)], date, wrongRunner, wrongPayout, i);
        });
    if (!wrongRunner.empty() || !wrongPayout.empty())
      add(at(date, 17, 30), QStringLiteral("RACE"), QStringLiteral("corrections"),
          [this, date, wrongRunner, wrongPayout](Emitter& e) {
            // Each wrong row is sent again with kind "0", followed by the right row with kind "5";
            // wrong payouts get kind "0", then the right one with kind "1".
            for (const auto& [i, horse] : wrongRunner) {
              const Race& r = w_.races[static_cast<std::size_t>(i)];
              e.add(QStringLiteral("SE"), wrongSe(r, horse, QStringLiteral("0"), date));
              e.add(QStringLiteral("SE"), rec_.se(r, r.runners.front(), RaceStage::Result, QStringLiteral("5"), date));
            }
            for (int i : wrongPayout) {
              const Race& r = w_.races[static_cast<std::size_t>(i)];
              e.add(QStringLiteral("HR"), wrongHr(r, QStringLiteral("0"), date));
              e.add(QStringLiteral("HR"), rec_.hr(r, QStringLiteral("1"), date));
            }
          });
  }

  // The first runner's row under another horse's registration number.
  FieldValues wrongSe(const Race& r, int horse, const QString& kind, const QDate& made) const {
    // Only KettoNum and Bamei are swapped; every other field stays the first runner's.
    FieldValues f = rec_.se(r, r.runners.front(), RaceStage::Result, kind, made);
    for (auto& [path, value] : f) {
      if (path == u"KettoNum") value = w_.horses[static_cast<std::size_t>(horse)].kettoNum;
      if (path == u"Bamei") value = w_.horses[static_cast<std::size_t>(horse)].name;
    }
    return f;
  }

  FieldValues wrongHr(const Race& r, const QString& kind, const QDate& made) const {
    FieldValues f = rec_.hr(r, kind, made);
    for (auto& [path, value] : f)
      if (path == u"PayTansyo1.Pay") value = Records::num(value.toLongLong() * 10, 9);
    return f;
  }

  void notices(Emitter& e, const std::vector<int>& dayIdx, const std::vector<int>& races, const QDate& date) {
    // Weather and going for each day come first, then the per-race notices, but only for races
    // with the matching flag set.
    for (int d : dayIdx) e.add(QStringLiteral("WE"), rec_.we(w_.days[static_cast<std::size_t>(d)], 1, date));
    for (int i : races) {
      const Race& r = w_.races[static_cast<std::size_t>(i)];
      if (r.scratch >= 0) e.add(QStringLiteral("AV"), rec_.av(r, date));
      if (r.jockeyChange >= 0) e.add(QStringLiteral("JC"), rec_.jc(r, date));
      if (r.startMoved) e.add(QStringLiteral("TC"), rec_.tc(r, date));
      if (r.courseChanged) e.add(QStringLiteral("CC"), rec_.cc(r, date));
    }
    // Every race gets these whether or not a notice above was sent.
    for (int i : races) e.add(QStringLiteral("DM"), rec_.dm(w_.races[static_cast<std::size_t>(i)], date, 800));
    for (int i : races) e.add(QStringLiteral("WH"), rec_.wh(w_.races[static_cast<std::size_t>(i)], date));
  }

  void results(Emitter& e, const Race& r, const QDate& date, const std::vector<std::pair<int, int>>& wrongRunner,
               const std::vector<int>& wrongPayout, int index) {
    e.add(QStringLiteral("RA"), rec_.ra(r, RaceStage::Result, QStringLiteral("5"), date));
    for (const Runner& run : r.runners)
      e.add(QStringLiteral("SE"), rec_.se(r, run, RaceStage::Result, QStringLiteral("5"), date));
    // The wrong row goes out alongside the right one for the same race; the right one stands, as
    // the 17:30 correction shows.
    for (const auto& [i, horse] : wrongRunner)
      if (i == index) e.add(QStringLiteral("SE"), wrongSe(r, horse, QStringLiteral("5"), date));
    const bool badPayout = std::find(wrongPayout.begin(), wrongPayout.end(), index) != wrongPayout.end();
    e.add(QStringLiteral("HR"),
          badPayout ? wrongHr(r, QStringLiteral("1"), date) : rec_.hr(r, QStringLiteral("1"), date));
    // Kinds are first added in this order, so the file holds RA, SE, HR, O1 to O5 and then H1.
    e.add(QStringLiteral("O1"), rec_.o1(r, date));
    for (const char* kind : {"O2", "O3", "O4", "O5"})
      e.add(QString::fromLatin1(kind), rec_.odds(r, QString::fromLatin1(kind), date));
    e.add(QStringLiteral("H1"), rec_.h1(r, date));
  }

  // The horses that ran brought up to date on Monday; the next day, now and
  // then, an older copy of a record that must not win over the newer one.
  void weeklyMasters(const std::vector<int>& run, const QDate& monday) {
    std::vector<int> horses;
    std::vector<int> lateRaces;
    for (int i : run) {
      const Race& r = w_.races[static_cast<std::size_t>(i)];
      // Races without a life cycle get neither a weekly master nor a late copy.
      if (!r.lifeCycle) continue;
      for (const Runner& x : r.runners) horses.push_back(x.horse);
      // The first such race always gets a late winner row; later ones get one with chance 0.03.
      if (!shownLate_ || rng_.chance(0.03)) lateRaces.push_back(i);
      shownLate_ = true;
    }
    if (horses.empty()) return;
    // A horse that ran twice in the weekend gets one copy.
    std::sort(horses.begin(), horses.end());
    horses.erase(std::unique(horses.begin(), horses.end()), horses.end());
    // finalMasters compares against this date to decide which horses still need a copy.
    for (int h : horses) lastUm_[h] = monday;
    add(at(monday, 12, 30), QStringLiteral("RCOV"), QStringLiteral("masters"), [this, horses, monday](Emitter& e) {
      for (int h : horses) e.add(QStringLiteral("UM"), rec_.um(h, QStringLiteral("2"), monday));
    });
    std::vector<int> lateHorses;
    // The first horse always gets a stale copy; each other horse gets one with chance 0.01.
    for (int h : horses)
      if (lateHorses.empty() || rng_.chance(0.01)) lateHorses.push_back(h);
    if (lateRaces.empty() && lateHorses.empty()) return;
    // Comes on Tuesday at 10:00: the winner's row dated the race day, and the master as of the
    // Friday before, both older than what went out on the Monday.
    add(at(monday.addDays(1), 10), QStringLiteral("RACE"), QStringLiteral("late"),
        [this, lateRaces, lateHorses, monday](Emitter& e) {
          for (int i : lateRaces) {
            const Race& r = w_.races[static_cast<std::size_t>(i)];
            // placed(1) can give null, and then no row is sent.
            const Runner* winner = r.placed(1);
            if (winner)
              e.add(QStringLiteral("SE"), rec_.se(r, *winner, RaceStage::Result, QStringLiteral("5"), r.date));
          }
          for (int h : lateHorses) e.add(QStringLiteral("UM"), rec_.um(h, QStringLiteral("2"), monday.addDays(-3)));
        });
  }

  void localRaces() {
    for (std::size_t i = 0; i < w_.races.size(); ++i) {
      const Race& r = w_.races[i];
      if (!r.local) continue;
      // A local race comes the day after it is run, with race and runner rows of kind "A" and no
      // payouts.
      const QDate made = r.date.addDays(1);
      add(at(made, 12), QStringLiteral("RACE"), QStringLiteral("local"), [this, i, made](Emitter& e) {
        const Race& race = w_.races[i];
        e.add(QStringLiteral("RA"), rec_.ra(race, RaceStage::Result, QStringLiteral("A"), made));
        for (const Runner& run : race.runners)
          e.add(QStringLiteral("SE"), rec_.se(race, run, RaceStage::Result, QStringLiteral("A"), made));
      });
    }
  }

  // Every master as of the last Monday, for the horses whose last copy is
  // out of date: they ran in weeks without a weekly copy, or retired since.
  void finalMasters() {
    const QDate monday = lastMonday();
    std::vector<int> horses;
    for (std::size_t i = 0; i < w_.horses.size(); ++i) {
      const Horse& h = w_.horses[i];
      // Horses registered after the last Monday are left out.
      if (h.reg > monday) continue;
      QDate last;
      // Takes the date of the race of the last entry in runs.
      for (const RunRef& ref : h.runs) last = w_.races[static_cast<std::size_t>(ref.race)].date;
      if (h.retired.isValid() && h.retired <= monday) last = std::max(last, h.retired);
      // A horse that never ran and has not retired keeps its setup or registration copy.
      if (!last.isValid()) continue;
      const auto it = lastUm_.find(static_cast<int>(i));
      // Skipped when a weekly copy is as new as the last change.
      if (it != lastUm_.end() && it->second >= last) continue;
      horses.push_back(static_cast<int>(i));
    }
    // At 13:00, so it follows a 12:30 weekly master of the same Monday.
    add(at(monday, 13), QStringLiteral("RCOV"), QStringLiteral("masters"), [this, horses, monday](Emitter& e) {
      for (int h : horses) e.add(QStringLiteral("UM"), rec_.um(h, QStringLiteral("2"), monday));
      peopleMasters(e, QStringLiteral("2"), monday);
    });
  }

  // Quick data of the last race day and the card days: what the quick-data
  // run fetches for the day of a loaded race.
  void realTime() {
    // The last result day, plus every day still at the card stage.
    std::set<QDate> dates;
    for (const Day& d : w_.days)
      if (d.date == w_.lastResultDay || d.stage == Stage::Card) dates.insert(d.date);
    for (const QDate& date : dates) {
      std::vector<int> dayIdx;
      for (std::size_t i = 0; i < w_.days.size(); ++i)
        if (w_.days[i].date == date) dayIdx.push_back(static_cast<int>(i));
      const std::vector<int> races = racesOf(dayIdx, [](const Race&) { return true; });
      // A results file is made only for dates already run; card days get weights, mining and
      // meeting files only.
      const bool run = date <= w_.lastResultDay;
      const QString key = date.toString(QStringLiteral("yyyyMMdd"));
      if (run)
        realTimeFiles.push_back(
            Event{QDateTime(), QStringLiteral("0B12"), QStringLiteral("results"), key, [this, races, date](Emitter& e) {
                    for (int i : races)
                      result(e, w_.races[static_cast<std::size_t>(i)], QStringLiteral("4"), QStringLiteral("1"), date);
                  }});
      realTimeFiles.push_back(
          Event{QDateTime(), QStringLiteral("0B11"), QStringLiteral("weights"), key, [this, races, date](Emitter& e) {
                  for (int i : races) e.add(QStringLiteral("WH"), rec_.wh(w_.races[static_cast<std::size_t>(i)], date));
                }});
      realTimeFiles.push_back(
          Event{QDateTime(), QStringLiteral("0B13"), QStringLiteral("mining"), key, [this, races, date](Emitter& e) {
                  for (int i : races)
                    e.add(QStringLiteral("DM"), rec_.dm(w_.races[static_cast<std::size_t>(i)], date, 800));
                }});
      realTimeFiles.push_back(Event{QDateTime(), QStringLiteral("0B14"), QStringLiteral("meeting"), key,
                                    [this, dayIdx, races, date, run](Emitter& e) {
                                      // On a day already run, the meeting file holds the full
                                      // notices; a card day gets only the first weather and going
                                      // row per day.
                                      if (run) {
                                        notices(e, dayIdx, races, date);
                                        return;
                                      }
                                      for (int d : dayIdx)
                                        e.add(QStringLiteral("WE"),
                                              rec_.we(w_.days[static_cast<std::size_t>(d)], 1, date));
                                    }});
    }
  }

  const World& w_;
  Careers careers_;
  Records rec_;
  Rng rng_;
  // Maps a horse index to the Monday of its latest weekly master.
  std::map<int, QDate> lastUm_;
  // Each flag makes sure the first chance of its kind always happens, before falling back to the
  // small random chances.
  bool shownWrongRunner_ = false, shownWrongPayout_ = false, shownLate_ = false;
};

}  // namespace

QString DataFile::fileName() const {
  // Gives, for example, RACE_<stamp>_results.jvd; real-time files put the date key where the stamp
  // goes.
  return spec + u'_' + (realTime() ? key : stamp) + (label.isEmpty() ? QString() : u'_' + label) +
         QStringLiteral(".jvd");
}

// The last second of the end date; no stamp goes past it.
QDateTime endMoment(const World& w) { return QDateTime(w.params.endDate, QTime(23, 59, 59)); }

namespace {

// The stamps of the events, in their order: each its moment, one second
// after the stamp before it when that is taken, and none after `end`, the
// last ones moved back before it in turn.
std::vector<QDateTime> stampsOf(const std::vector<Event>& events, const QDateTime& end) {
  std::vector<QDateTime> stamps;
  stamps.reserve(events.size());
  for (const Event& ev : events)
    stamps.push_back(stamps.empty() || ev.when > stamps.back() ? ev.when : stamps.back().addSecs(1));
  QDateTime latest = end;
  for (auto it = stamps.rbegin(); it != stamps.rend(); ++it) {
    if (*it > latest) *it = latest;
    latest = it->addSecs(-1);
  }
  return stamps;
}

}  // namespace

PublishStats publish(const World& w, const FileSink& sink, const RecordHook& hook) {
  Plan plan(w);
  plan.build();
  // stable_sort keeps build order for events at the same moment, which stampsOf then turns into
  // one-second steps.
  std::stable_sort(plan.stored.begin(), plan.stored.end(),
                   [](const Event& a, const Event& b) { return a.when < b.when; });
  PublishStats stats;
  // Stamps strictly increase, so the order of the files is the order of
  // their stamps whatever else the reader sorts by.
  const auto emitFile = [&](const Event& ev, const QString& stamp) {
    DataFile file;
    file.spec = ev.spec;
    file.label = ev.label;
    file.stamp = stamp;
    file.key = ev.key;
    file.published = ev.when;
    Emitter emitter(hook, stats);
    ev.make(emitter);
    file.records = emitter.take();
    // An empty file is neither counted nor sent, but its stamp is still used up, leaving a gap.
    if (file.records.empty()) return;
    ++stats.files;
    if (stamp.isEmpty()) stats.realTimeRecords += static_cast<qint64>(file.records.size());
    // Ends as the stamp of the last non-empty stored file.
    if (!stamp.isEmpty()) stats.lastStamp = stamp;
    sink(file);
  };
  // Stamps are worked out over all stored events, including those that turn out empty.
  const std::vector<QDateTime> stamps = stampsOf(plan.stored, endMoment(w));
  for (std::size_t i = 0; i < plan.stored.size(); ++i)
    emitFile(plan.stored[i], stamps[i].toString(QStringLiteral("yyyyMMddHHmmss")));
  // Real-time files come after every stored file, with no stamp.
  for (const Event& ev : plan.realTimeFiles) emitFile(ev, QString());
  return stats;
}

PublishStats writeFiles(const World& w, const QString& folder) {
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make the folder " + folder.toStdString());
  return publish(w, [&](DataFile& f) {
    QFile out(QDir(folder).filePath(f.fileName()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw std::runtime_error("cannot write " + out.fileName().toStdString());
    // Records are written back to back with nothing between them; a failure throws out of the sink
    // and ends publish.
    for (const QByteArray& r : f.records) out.write(r);
    if (!out.flush()) throw std::runtime_error("cannot write " + out.fileName().toStdString());
  });
}

}  // namespace synthworld
