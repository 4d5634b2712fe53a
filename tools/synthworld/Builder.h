#pragma once
// How the world is made, step by step: calendar, people and horses, then
// every race day in date order. Internal to the generator.

#include <QHash>
#include <map>

#include "Names.h"
#include "Rng.h"
#include "World.h"

namespace synthworld {

class Builder {
 public:
  explicit Builder(const Params& p);
  World take() { return std::move(w_); }
  void run();

 private:
  // Calendar.cpp
  void buildCalendar();
  void addWeekendDays(const QDate& saturday, const QString& jyo, int kaiji, int firstNichiji, const QDate& lastResult,
                      const QDate& lastCard, const QDate& lastNomination, const QDate& cycleFrom);
  void setWeather(Day& d);
  // The first day whose races go through their whole life cycle.
  QDate lifeCycleFrom() const;
  void buildLocalDays();

  // Population.cpp
  void makePeople();
  template <class Person>
  void licensed(Person& p, int index, int sex, int youngest, int oldest, int from, int to);
  void makeStuds();
  int newStud(int generation, int sex, int sire, int dam);
  int damFor(int birthYear);
  void makeBootstrapHorses();
  void makeCrop(int year);
  int newHorse(int birthYear, const QDate& reg);
  void retireAtYearStart(int year);
  void retireMaidens(const QDate& day);

  // Racing.cpp
  void runDay(int dayIndex);
  void runLocalRace(Race r);
  struct Slot;
  Slot programme(const Day& d, int raceNum, bool jumpDay, bool gradedDay);
  void setConditions(Race& r, const Slot& s);
  void nameRace(Race& r, const Slot& s);
  bool eligible(const Horse& h, const Race& r, int year, int minRest) const;
  double preference(const Horse& h, const Race& r) const;
  bool enoughFor(const Race& base, const Slot& s, int need) const;
  std::vector<int> chooseHorses(const Race& r, int count, int minRest, const std::vector<int>& exclude);
  int transferIn(const Race& r);
  void fillField(Race& r, int fieldSize, int extra);
  void assignJockeys(Race& r, const std::vector<int>& atCourse);
  void setWeights(Race& r);
  double expectedPerf(const Horse& h, const Race& r, const Runner& run) const;
  void forecast(Race& r);
  void runRace(Race& r);
  void setTimes(Race& r, std::vector<int>& order);
  void setCorners(Race& r, const std::vector<int>& order);
  void setLaps(Race& r);
  void settle(Race& r, const std::vector<int>& order);
  void raceDayChanges(Race& r, const std::vector<int>& atCourse);
  bool changeNow(int kind, double p, bool possible);
  void checkRecord(Race& r, int raceIndex);
  // The day's riders shared out over its racecourses.
  std::vector<std::vector<int>> jockeysByCourse(int courses);
  void addDraws();
  double drawFactor(const Race& r, int wakuban) const;

  Params p_;
  World w_;
  Rng rng_;
  Names names_;
  // Graded and named races recur at the same racecourse and time of year.
  std::map<QString, int> namedRaces_;  // key -> index into namedRaceDefs_
  struct NamedRace {
    RaceName name;
    QString tokuNum;
    char grade = 'E';
    int firstYear = 0;
  };
  std::vector<NamedRace> namedRaceDefs_;
  QHash<QString, int> drawIndex_;
  int crop_ = 0;                           // 2-year-olds registered a year
  std::map<int, std::vector<int>> mares_;  // by year of birth
  std::vector<int> sires_, grandSires_, grandDams_;
  std::map<int, int> kettoSerial_;             // last registration number by year of birth
  std::vector<std::vector<int>> dateJockeys_;  // riders at each racecourse of the day being run
  std::vector<Race> localPlan_;
  int shownChanges_ = 0;  // kinds of change a race with a life cycle has had
  bool raceHasCycle_ = false;
  std::vector<int> active_;  // horses not retired, in the order they were made
  void pruneRetired();       // local races, made before the horses exist
};

}  // namespace synthworld
