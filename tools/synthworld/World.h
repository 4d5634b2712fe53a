#pragma once
// A synthetic racing world: people, horses, a calendar of central meetings
// and every race with its field and result, held in memory. It is built from
// a few parameters and a seed, and nothing in it depends on the clock: the
// same parameters give the same world. Publish.h turns it into data-service
// files, TrackFiles.h into the track information file and the maker's files.
//
// Times are whole tenths of a second, weights carried tenths of a kilogram,
// money hundreds of yen: the units the records carry.

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace synthworld {

struct Params {
  std::uint64_t seed = 1;
  // The last day whose races have results. Race days after it up to the
  // following Sunday are at the card stage, the weekend after that has its
  // graded races nominated.
  QDate endDate;
  int years = 3;
  // First year of the calendar; 0 takes the end date's year minus years - 1.
  int firstYear = 0;
  // Central meetings of eight race days per year (1 to 39): blocks of four
  // weekends with two or three racecourses each.
  int meetingsPerYear = 8;
  // Weeks before the end date whose races go through every stage of their
  // life cycle with odds and race-day notices; older races come as final
  // results only, as a first download of history does. -1: every week.
  int lifeCycleWeeks = -1;
  // Runs of central horses at local racecourses per year.
  int localRacesPerYear = 4;
};

// The demo world: three years, eight meetings a year, every race with its
// whole life cycle.
Params demoParams(const QDate& end);
// Ten years at full size: 36 meetings a year, the last 52 weeks with the
// whole life cycle.
Params fullParams(const QDate& end);

// "" when the parameters can make a world, else why not.
QString checkParams(const Params& p);

enum class Surface { Dirt = 0, Turf = 1, Jump = 2 };
enum class Stage { Result, Card, Nomination };

// Class of a race, in the order of ability: the condition code JyokenCD5
// follows from it (Race::jyoken5).
enum Level { kNewcomer = 0, kMaiden, k500, k1000, k1600, kOpen };

struct Jockey {
  QString code, name, kana, shortName, eng;
  int sex = 1;
  QDate birth, issue;
  char tozai = '1';
  int minarai = 0;  // apprentice allowance in kilograms, 0 to 3
  bool jump = false;
  double skill = 0;  // in index points
  int trainer = -1;  // the stable the jockey belongs to
};

struct Trainer {
  QString code, name, kana, shortName, eng;
  int sex = 1;
  QDate birth, issue;
  char tozai = '1';
};

struct Owner {
  QString code, nameCo, name, kana, eng, colours;
};

struct Breeder {
  QString code, nameCo, name, kana, eng, address;
};

// A breeding horse: the parents and ancestors of the racehorses.
struct Stud {
  QString num, kettoNum, name, kana, eng;
  int birthYear = 0;
  int sex = 1;
  int coat = 3;
  char mochi = '0';
  int importYear = 0;
  QString sanchi;
  int sire = -1, dam = -1;
};

struct RunRef {
  int race = 0;
  int runner = 0;
};

struct Horse {
  QString kettoNum, name, kana, eng;
  int sex = 1;  // 1 colt, 2 filly, 3 gelding
  int coat = 3;
  QDate birth, reg, retired;
  int birthYear = 0;
  int sire = 0, dam = 0, trainer = 0, owner = 0, breeder = 0;
  QString sanchi;
  // Ability: peak index, turf against dirt (-1 to 1), best distance, early
  // speed (0 leads, 1 comes late), steadiness, jumping.
  double peak = 60, turfPref = 0, distOpt = 1600, style = 0.5, sd = 4, jumpAbility = 55;
  bool jumper = false;
  int preLevel = 0;  // class earned before the calendar began
  bool preRaced = false;
  double baseWeight = 470;
  int jockey = 0;  // the usual rider
  // Career in the calendar, filled while the world is run.
  int wins = 0, jumpWins = 0;
  int preJumpWins = 0;
  QDate lastRun, busyUntil;
  int lastWeight = 0;
  std::vector<RunRef> runs;  // in date order, scratches included

  int level() const;
  int ageIn(int year) const { return year - birthYear; }
};

struct Runner {
  int horse = 0;
  int umaban = 0, wakuban = 0;
  int jockey = 0, jockeyBefore = -1;  // jockeyBefore: the card's rider after a change
  int futan = 0, futanBefore = 0;     // tenths of a kilogram
  int minarai = 0, minaraiBefore = 0;
  bool blinker = false;
  int weight = 0, weightDiff = 0;  // kilograms; weight 0 = not weighed
  bool firstWeight = false;        // no earlier weight to compare with
  bool scratched = false;
  int place = 0;  // 0 without a placing
  int time = 0;   // tenths
  int diff = 0;   // tenths behind the winner; the winner: minus its lead
  QString chakusa = QStringLiteral("   ");
  int l3 = 0, l4 = 0;
  std::array<int, 4> corner{};
  int style = 0;        // KyakusituKubun 1 to 4
  double perf = 0;      // the run in index points
  double expected = 0;  // what the market expects of it
  double winProb = 0;
  int odds = 0;  // tenths
  int ninki = 0;
  int prize = 0;                                         // hundreds of yen
  int aite = -1;                                         // horse index of the rival shown
  int dmTime = 0, dmGosaP = 0, dmGosaM = 0, dmRank = 0;  // hundredths
  bool record = false;
};

// Graded stakes: grade codes "A" (GI), "B" (GII) and "C" (GIII).
inline bool isGraded(char grade) { return grade == 'A' || grade == 'B' || grade == 'C'; }

struct Race {
  QDate date;
  QString jyo;  // "01" .. "10", or a local racecourse code above "30"
  int kaiji = 1, nichiji = 1, raceNum = 1;
  int day = -1;  // index into World::days; -1 for a local race
  bool local = false;
  Stage stage = Stage::Result;
  bool lifeCycle = true;
  int syubetu = 13;
  QString kigo = QStringLiteral("A00");
  int jyuryo = 3;
  int level = k500;
  std::array<QString, 5> jyoken;
  char grade = ' ';
  QString tokuNum = QStringLiteral("0000");
  QString hondai, hondaiEng, ryakusyo10, ryakusyo6, ryakusyo3;
  int nkai = 0;
  int kyori = 1600, track = 17;
  Surface surface = Surface::Turf;
  int kyoriBefore = 0, trackBefore = 0;  // set when the course was changed
  int hasso = 1000, hassoBefore = 0;     // hhmm; hassoBefore set when the start was moved
  int weather = 1, turfGoing = 1, dirtGoing = 1;
  double variant = 0;  // the day's track variant S in seconds per 1600 m
  std::array<int, 7> prize{};
  std::vector<Runner> runners;  // by horse number
  std::vector<int> dropped;     // entered horses that did not make the card
  std::vector<int> nominated;   // special registrations of a graded race
  int scratch = -1;             // runner scratched on the day
  int jockeyChange = -1;        // runner whose jockey changed on the day
  bool courseChanged = false, startMoved = false;
  std::vector<int> laps;  // tenths, first to last
  std::array<QString, 4> cornerOrder;
  bool record = false;

  bool fillies() const { return kigo.size() > 1 && kigo[1] == u'2'; }
  QString jyoken5() const { return jyoken[4]; }
  int starters() const;
  int finishers() const;
  const Runner* placed(int place) const;
};

struct Day {
  QDate date;
  QString jyo;
  int kaiji = 1, nichiji = 1;
  Stage stage = Stage::Result;
  bool lifeCycle = true;
  int weather = 1, turfGoing = 1, dirtGoing = 1;
  // Going announced later in the day, from race goingChangeRace on (0: none).
  int goingChangeRace = 0, laterTurfGoing = 1, laterDirtGoing = 1;
  double turfVariant = 0, dirtVariant = 0;
  std::vector<int> races;
};

// A course or race record: the one standing when the calendar began, or one
// broken by a race of the world.
struct CourseRecord {
  QString jyo;
  int track = 0, kyori = 0;
  int time = 0;
  int race = -1;  // the race that set it; -1 before the calendar
  QDate date;
  QString horseName, kettoNum;
};

struct World {
  Params params;
  QDate firstDay, lastResultDay;
  std::vector<Jockey> jockeys;
  std::vector<Trainer> trainers;
  std::vector<Owner> owners;
  std::vector<Breeder> breeders;
  std::vector<Stud> studs;
  std::vector<Horse> horses;
  std::vector<Day> days;    // central meeting days in date order
  std::vector<Race> races;  // central and local races in date order
  std::vector<CourseRecord> records;
  // Draw bias per racecourse, distance, surface and draw group (0 inner,
  // 1 middle, 2 outer), as a factor around 1.
  struct Draw {
    QString jyo;
    int kyori = 0, surface = 0;
    std::array<double, 3> factor{1, 1, 1};
  };
  std::vector<Draw> draws;

  const Horse& horseOf(const Runner& r) const { return horses[static_cast<std::size_t>(r.horse)]; }
  const Day* dayOf(const Race& r) const { return r.day < 0 ? nullptr : &days[static_cast<std::size_t>(r.day)]; }
};

// Builds the world. Throws std::invalid_argument when checkParams refuses.
World generate(const Params& params);

// The base time of a racecourse, surface and distance: what a horse of
// index 70 runs on a day of variant 0, in seconds.
double parTime(const QString& jyo, Surface surface, int kyori);

// Draw group of a bracket: 0 for brackets 1 to 3, 1 for 4 to 6, 2 for 7 and 8.
int drawGroup(int wakuban);

// The short name of a local racecourse as the code table gives it ("44" ->
// "大井").
QString localName(const QString& jyo);

}  // namespace synthworld
