// Loading a race as the user does, with the analysis and the prediction that
// every load runs, on a store that holds ten years of races: an 18-runner
// field of 6 to 40 runs a runner (the usual field), and one of 37 to 156
// (older horses; the loader keeps at most 150 slots a runner), and the first
// field again as a special registration among ten years of nomination lists.
//
// A change to the load is checked against the code before it on the same
// store: `bench_race --model_dump=FILE` in a build of the code before, then
// `bench_race --model_check=FILE` in the build after, which names the first
// field of the model that differs (or exits 0 when every one is bit for bit
// the same).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <memory>
#include <utility>

#include "RaceStore.h"
#include "analysis/AC_anaSisuu.h"
#include "analysis/AC_anaSisuu02.h"
#include "analysis/AnalysisFixtures.h"
#include "analysis/TrackFileSession.h"
#include "platform/MsgBox.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/frmKaisai.h"
#include "racemodel/ZA_public.h"

namespace {

using racetest::RaceKey;

// The race day of the track file's daily variants, so their lookups hit.
const QDate kRaceDay = anatest::kRaceDay;
constexpr int kYears = 10;
constexpr int kCourses = 3;
constexpr int kRacesPerDay = 12;
constexpr int kFieldSize = 14;
constexpr int kHorsePool = 24000;
constexpr int kRunners = 18;
// Horses on the nomination list of each Sunday's main race per racecourse.
constexpr int kNominated = 30;

const char* const kCourseCodes[] = {"05", "06", "08"};

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
// Runs of benchmark horse h before the race day.
int historyOf(int h) { return h <= kRunners ? 4 + 2 * h : 30 + 7 * (h - kRunners); }

QString ketto(int horse) { return QStringLiteral("20%1").arg(horse, 8, 10, QLatin1Char('0')); }

RaceKey keyOf(const QDate& day, int course, int race) {
  RaceKey k;
  k.year = day.toString(QStringLiteral("yyyy"));
  k.monthDay = day.toString(QStringLiteral("MMdd"));
  k.jyo = QString::fromLatin1(kCourseCodes[course]);
  k.kaiji = two(1 + day.month() / 3);
  k.nichiji = two(1 + day.day() % 8);
  k.raceNum = two(race);
  return k;
}

racetest::Race raceRow(const RaceKey& key, int index, int runners) {
  racetest::Race r;
  r.key = key;
  r.dataKubun = QStringLiteral("7");
  r.trackCD = index % 2 ? QStringLiteral("11") : QStringLiteral("24");
  r.kyori = QString::number(1200 + 200 * (index % 7));
  r.ryakusyo10 = index % 5 ? QString() : QStringLiteral("ベンチ特別");
  r.gradeCD = QStringLiteral(" ");
  r.torokuTosu = two(runners);
  r.syussoTosu = two(runners);
  return r;
}

racetest::Entry entry(const RaceKey& key, const QString& horse, int umaban, int seed) {
  racetest::Entry e;
  e.key = key;
  e.kettoNum = horse;
  e.umaban = two(umaban);
  e.wakuban = QString::number((umaban + 1) / 2 > 8 ? 8 : (umaban + 1) / 2);
  e.jyuni = two(1 + seed % 14);
  e.ninki = two(1 + (seed * 7) % 14);
  e.time = QStringLiteral("1%1%2").arg(10 + seed % 40).arg(seed % 10);
  e.haronL3 = QStringLiteral("3%1%2").arg(4 + seed % 3).arg(seed % 10);
  e.baTaijyu = QString::number(440 + seed % 60);
  // Jockeys of the track file's table, and two it does not know.
  e.kisyu = QString::fromUtf16(anatest::kBigJockeys[size_t(seed % 12)]);
  return e;
}

racetest::Toku nomination(const RaceKey& key, int n, const QString& horse) {
  racetest::Toku t;
  t.key = key;
  t.num = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
  t.kettoNum = horse;
  t.bamei = QStringLiteral("ベンチ　ウマ");
  return t;
}

// Every weekend of kYears years: three racecourses, twelve races, fourteen
// runners from a pool. The runners of the two benchmark races run among them
// every third race day: horses 1..18 their last 4 + 2h runs (race 11 of the
// race day), horses 19..36 their last 30 + 7(h - 18) (race 12). Every
// Sunday's race 11 has a nomination list; so has the race day's, with horses
// 1..18 in the reverse order of their numbers.
void buildStore() {
  std::vector<QDate> days;
  for (QDate d = kRaceDay.addDays(-7); d > kRaceDay.addYears(-kYears); d = d.addDays(-7)) {
    days.push_back(d);
    days.push_back(d.addDays(-1));
  }
  racetest::Batch b;
  int index = 0;
  for (size_t di = 0; di < days.size(); ++di) {
    for (int c = 0; c < kCourses; ++c) {
      for (int r = 1; r <= kRacesPerDay; ++r, ++index) {
        const RaceKey key = keyOf(days[di], c, r);
        b.race(raceRow(key, index, kFieldSize));
        for (int s = 1; s <= kFieldSize; ++s)
          b.entry(entry(key, ketto(100 + (index * 5 + s * 997) % kHorsePool), s, index + s));
        if (r == 11 && days[di].dayOfWeek() == Qt::Sunday)
          for (int n = 1; n <= kNominated; ++n)
            b.toku(nomination(key, n, ketto(100 + (index * 3 + n * 613) % kHorsePool)));
      }
    }
    for (int h = 1; h <= 2 * kRunners; ++h)
      if (int(di) % 3 == h % 3 && int(di) / 3 < historyOf(h))
        b.entry(entry(keyOf(days[di], h % 3, 1 + h % 12), ketto(h), 15 + (h / 6) % 4, int(di) + h));
  }
  for (int h = 1; h <= kHorsePool + 100; ++h) {
    racetest::Horse horse;
    horse.kettoNum = ketto(h);
    horse.bamei = QStringLiteral("ベンチ　ウマ%1").arg(h);
    b.horse(horse);
  }
  for (int race : {11, 12}) {
    const RaceKey today = keyOf(kRaceDay, 0, race);
    b.race(raceRow(today, race, kRunners));
    QStringList weights;
    for (int n = 1; n <= kRunners; ++n) {
      b.entry(entry(today, ketto((race - 11) * kRunners + n), n, n));
      weights << QString::number(450 + n);
    }
    b.weights(today, weights);
  }
  const RaceKey listed = keyOf(kRaceDay, 0, 11);
  for (int n = 1; n <= kRunners; ++n) b.toku(nomination(listed, n, ketto(kRunners + 1 - n)));
}

const char16_t* const kRaceCard = u"出馬表";
const char16_t* const kSpecial = u"特別登録";

struct World {
  racetest::RaceWorld store;
  msgbox::ScopedScriptedHost host;

  World() {
    anatest::defaultSettings();
    QElapsedTimer clock;
    clock.start();
    buildStore();
    store.setTrack(anatest::bigTrackRows(kYears));
    std::fprintf(stderr, "store built in %.1f s\n", clock.elapsed() / 1000.0);
    ZA_public::iniRaceData();
    for (const auto& [race, kind] : {std::pair{12, kRaceCard}, std::pair{11, kRaceCard}, std::pair{11, kSpecial}}) {
      select(race, kind);
      AA_readData::readData();
      if (!host->shown.empty() || ZA_public::umaCount != kRunners) {
        std::fprintf(stderr, "race %d did not load: %s\n", race, qPrintable(host->prompts().join(u'|')));
        std::abort();
      }
    }
  }

  // The selectors of race `race` of the race day at 東京.
  static void select(int race, const char16_t* kind = kRaceCard) {
    const RaceKey key = keyOf(kRaceDay, 0, race);
    const QString texts[] = {QStringLiteral("東京"),  key.year, key.kaiji, key.nichiji, key.raceNum,
                             QString::fromUtf16(kind)};
    for (int i = 0; i < 6; ++i) mainWindow().setComboText(i, texts[i]);
  }
};

World& world() {
  static World w;
  return w;
}

// race 11: the usual field; race 12: the long histories.
void BM_ReadData(benchmark::State& state) {
  World& w = world();
  World::select(int(state.range(0)));
  // As after start-up: the run dimension grows to this race's longest history.
  ZA_public::maxRunCount = 0;
  for (auto _ : state) AA_readData::readData();
  int runs = 0;
  for (int h = 1; h <= ZA_public::umaCount; ++h)
    for (int r = 1; r <= ZA_public::maxRunCount; ++r) runs += ZA_public::zenDate(h, r).isNull() ? 0 : 1;
  state.counters["pastRuns"] = runs;
  if (!w.host->shown.empty()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_ReadData)->Arg(11)->Arg(12)->Unit(benchmark::kMillisecond);

// The analysis and the prediction of a load alone, on the runners the load
// read, as the load runs them: the track file through one connection. They
// must leave the model the load left, bit for bit.
void BM_AnalysisOfALoad(benchmark::State& state) {
  World& w = world();
  World::select(int(state.range(0)));
  ZA_public::maxRunCount = 0;
  AA_readData::readData();
  const anatest::ModelFields loaded = anatest::modelFields();
  for (auto _ : state) {
    TrackFile::Session load;
    AC_anaSisuu::anaSisuuAll();
    AC_anaSisuu02::calYosou();
  }
  const QString difference = anatest::firstDifference(anatest::modelFields(), loaded);
  if (!difference.isEmpty()) state.SkipWithError(qPrintable(QStringLiteral("the model differs: ") + difference));
  if (!w.host->shown.empty()) state.SkipWithError("a message was shown");
}
BENCHMARK(BM_AnalysisOfALoad)->Arg(11)->Arg(12)->Unit(benchmark::kMillisecond);

// Race 11 as a special registration: the runners from its nomination list,
// each horse's row sought among all the lists stored.
void BM_ReadSpecialRegistration(benchmark::State& state) {
  World& w = world();
  World::select(11, kSpecial);
  ZA_public::maxRunCount = 0;
  for (auto _ : state) AA_readData::readData();
  if (!w.host->shown.empty() || ZA_public::umaBamei(1).isEmpty()) state.SkipWithError("the race did not load");
}
BENCHMARK(BM_ReadSpecialRegistration)->Unit(benchmark::kMillisecond);

// The readers alone: header, horse rows and runs, body weights.
void BM_Readers(benchmark::State& state) {
  world();
  World::select(int(state.range(0)));
  ZA_public::maxRunCount = 0;
  AA_readData::readData();
  for (auto _ : state) {
    AA_readData::readRaceInfo();
    AA_readData::readUmaRace();
    AA_readData::readBataijyu();
  }
}
BENCHMARK(BM_Readers)->Arg(11)->Arg(12)->Unit(benchmark::kMillisecond);

// The picker filling the benchmark race's day: one runner count per race.
void BM_PickerFillsADay(benchmark::State& state) {
  world();
  frmKaisai picker;
  picker.Form_Load();
  picker.cmbTarNen->setCurrentText(QString::number(kRaceDay.year()));
  for (auto _ : state) {
    picker.setDayList(picker.cmbTarNen->currentText());
    picker.initGrid();
    picker.setGridRace();
  }
}
BENCHMARK(BM_PickerFillsADay)->Unit(benchmark::kMillisecond);

// The model after loading each benchmark race, field by field, one line a
// field: two builds write theirs on the same store (the store is built
// alike by every build), so the model of one can be checked against the
// other's.
QStringList modelLines() {
  world();
  QStringList lines;
  for (const auto& [race, kind] : {std::pair{11, kRaceCard}, std::pair{12, kRaceCard}, std::pair{11, kSpecial}}) {
    World::select(race, kind);
    ZA_public::maxRunCount = 0;
    AA_readData::readData();
    const QString prefix = QStringLiteral("%1 %2: ").arg(race).arg(QString::fromUtf16(kind));
    for (const auto& [field, value] : anatest::modelFields()) lines << prefix + field + QStringLiteral(" = ") + value;
  }
  return lines;
}

// --model_dump=FILE writes the lines into FILE.
int dumpModels(const QString& path) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return 2;
  }
  for (const QString& line : modelLines()) out.write((line + QLatin1Char('\n')).toUtf8());
  return 0;
}

// --model_check=FILE compares the lines with those another build wrote into
// FILE: the first field that differs, or how many fields are equal.
int checkModels(const QString& path) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    return 2;
  }
  QStringList theirs = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
  if (!theirs.isEmpty() && theirs.last().isEmpty()) theirs.removeLast();
  const QStringList mine = modelLines();
  for (qsizetype i = 0; i < mine.size() && i < theirs.size(); ++i) {
    if (mine[i] == theirs[i]) continue;
    std::printf("the models differ:\n  this build:  %s\n  %s: %s\n", qPrintable(mine[i]), qPrintable(path),
                qPrintable(theirs[i]));
    return 1;
  }
  if (mine.size() != theirs.size()) {
    std::printf("the models differ: %lld fields here, %lld in %s\n", qlonglong(mine.size()), qlonglong(theirs.size()),
                qPrintable(path));
    return 1;
  }
  std::printf("the models are equal: %lld fields, bit for bit\n", qlonglong(mine.size()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    const auto valueOf = [&](const char* flag) { return QString::fromLocal8Bit(arg.mid(qsizetype(qstrlen(flag)))); };
    if (arg.startsWith("--model_dump=")) return dumpModels(valueOf("--model_dump="));
    if (arg.startsWith("--model_check=")) return checkModels(valueOf("--model_check="));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
