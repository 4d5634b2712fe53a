// Every runner's horse data and its runs, newest first.
#include <QStringList>
#include <algorithm>
#include <array>

#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/Progress.h"
#include "platform/Vb.h"
#include "race/AA_readData.h"
#include "race/LoaderDb.h"
#include "race/RaceFields.h"
#include "racemodel/ZA_public.h"

namespace AA_readData {

using namespace ZA_public;

namespace {

// Slots 0..149: run 0 and at most 149 earlier runs per runner.
constexpr Long kLastSlot = 149;

// One run of a runner: its entry, its result and its race, read in full
// before any of it goes into the model.
struct Run {
  QDate date;
  QString jyo;
  QString barei;  // the age, read only for the entry of the race day
  Long raceNum = 0, wakuban = 0, umaban = 0;
  RaceFields::Result result;
  QString raceName, tenko;
  Long kyori = 0, baba = 0, sibaDirt = 0, tosu = 0;
};

QStringList names(std::initializer_list<const char*> columns) {
  QStringList list;
  for (const char* c : columns) list << QString::fromLatin1(c);
  return list;
}

// The reader's four connections and the statements on them, prepared once.
// The entries are read newest first; results and races by their full key.
class Tables {
  // Declared before the statements, so that they end after them however the
  // reader ends.
  std::array<LoaderDb::ReadLock, 4> locks_;

 public:
  Tables() {
    const QString entries = umaRaceTable + QStringLiteral("_A");
    const QString results = umaRaceTable + QStringLiteral("_B");
    const QString races = QStringLiteral("RACE");
    db::Connection& entryConn = open(0, entries);
    db::Connection& resultConn = open(1, results);
    db::Connection& horseConn = open(2, umaTable);
    db::Connection& raceConn = open(3, races);
    runs = db::Statement(
        entryConn, LoaderDb::select(entries, names({"KettoNum"}), QStringLiteral("ORDER BY Year DESC, MonthDay DESC"),
                                    names({"Year", "MonthDay", "JyoCD", "Kaiji", "Nichiji", "RaceNum", "Wakuban",
                                           "Umaban", "Barei"})));
    result = db::Statement(
        resultConn,
        LoaderDb::select(results, names({"B_Year", "B_MonthDay", "B_JyoCD", "B_RaceNum", "B_Umaban", "B_KettoNum"}),
                         QStringLiteral("LIMIT 1"), RaceFields::resultColumns()));
    // A registration row carries no pedigree, coat, owner, breeder or run count.
    const QStringList horseColumns =
        umaTable == u"UMA" ? names({"Bamei", "SexCD", "Ketto3InfoBamei1", "Ketto3InfoBamei2", "Ketto3InfoBamei5",
                                    "KeiroCD", "BanusiName", "BreederName", "ChokyosiRyakusyo", "RaceCount"})
                           : names({"Bamei", "SexCD"});
    // The registration table has no index on the horse: its row is sought
    // in the list of this race, where every runner of the load stands.
    const QString horseSql =
        umaTable == u"UMA"
            ? LoaderDb::select(umaTable, names({"KettoNum"}), QStringLiteral("LIMIT 1"), horseColumns)
            : LoaderDb::selectRace(umaTable, names({"KettoNum"}), QStringLiteral("LIMIT 1"), horseColumns);
    if (umaTable != u"UMA") horseKeyHead = LoaderDb::raceKeyValues();
    horse = db::Statement(horseConn, horseSql);
    race = db::Statement(raceConn,
                         LoaderDb::select(races, names({"Year", "MonthDay", "JyoCD", "Kaiji", "Nichiji", "RaceNum"}),
                                          QStringLiteral("LIMIT 1"),
                                          names({"Ryakusyo10", "GradeCD", "JyokenCD5", "Kyori", "TenkoCD", "TrackCD",
                                                 "DirtBabaCD", "SibaBabaCD", "SyussoTosu"})));
  }

  db::Statement horse, runs, result, race;
  QVariantList horseKeyHead;  // the race key before the horse's, for a registration
  RaceFields::CodeNames codeName;

 private:
  db::Connection& open(size_t which, const QString& table) {
    db::Connection& conn = LoaderDb::keptConnection(table);
    locks_[which].hold(conn);
    return conn;
  }
};

void readEntry(Tables& t, const db::Statement& a, Run& run) {
  run.jyo = RaceFields::racecourse(a.text(2), t.codeName);
  run.raceNum = RaceFields::number(a.text(5));
  run.wakuban = RaceFields::number(a.text(6));
  run.umaban = RaceFields::number(a.text(7));
  run.barei = a.text(8);
}

void readResult(Tables& t, const db::Statement& a, Long h, Run& run) {
  db::Statement& b = t.result;
  if (!LoaderDb::firstRow(b, {a.text(0), a.text(1), a.text(2), a.text(5), a.text(7), umaKettoNum(h)}))
    throw db::DbError(db::kErrNoCurrentRow, QStringLiteral("UMA_RACE_B"));
  run.result = RaceFields::result(b);
}

void readRace(Tables& t, const db::Statement& a, Run& run) {
  db::Statement& r = t.race;
  if (!LoaderDb::firstRow(r, {a.text(0), a.text(1), a.text(2), a.text(3), a.text(4), a.text(5)}))
    throw db::DbError(db::kErrNoCurrentRow, QStringLiteral("RACE"));
  run.raceName = RaceFields::raceTitle(r.text(0), r.text(1), r.text(2), QStringLiteral("(%1)"), t.codeName);
  run.kyori = RaceFields::number(r.text(3));
  run.tenko = t.codeName(QStringLiteral("2011"), r.text(4), 1);
  run.sibaDirt = RaceFields::surface(r.text(5), t.codeName);
  if (run.sibaDirt == 0) run.baba = RaceFields::number(r.text(6));
  if (run.sibaDirt == 1) run.baba = RaceFields::number(r.text(7));
  run.tosu = RaceFields::number(r.text(8));
}

void store(Long h, Long j, const Run& run) {
  // The age belongs to the entry of the race day; read before anything is
  // stored, so that a run left out leaves its slot empty.
  if (j == 0) umaSexAge(h) += vb::Format(RaceFields::number(run.barei), u"0") + QStringLiteral("歳");
  zenDate(h, j) = run.date;
  zenJyo(h, j) = run.jyo;
  zenRaceNum(h, j) = run.raceNum;
  zenWakuban(h, j) = run.wakuban;
  zenUmaban(h, j) = run.umaban;
  storeResult(h, j, run.result);
  zenRaceName(h, j) = run.raceName;
  zenKyori(h, j) = run.kyori;
  zenTenko(h, j) = run.tenko;
  zenSibaDirt(h, j) = run.sibaDirt;
  zenBaba(h, j) = run.baba;
  zenTosu(h, j) = run.tosu;
}

// A horse row or a run that cannot be read is left out and noted; in maker
// mode the error goes to the caller.
template <class F>
void skipOnError(bool& skipped, F&& body) {
  if (kanriMode) {
    body();
    return;
  }
  try {
    body();
  } catch (...) {
    skipped = true;
  }
}

void advance(double step) { progress::sink().setValue(progress::sink().value() + step); }

void showStep(Long h, const char16_t* step) {
  progress::sink().setLabel(vb::Format(h, u"00") + QLatin1Char('/') + vb::Format(umaCount, u"00") + QLatin1Char('.') +
                            umaBamei(h) + QStringLiteral("情報 読込み中･･･") + QString::fromUtf16(step) +
                            QLatin1Char('"'));
  progress::sink().refresh();
}

void readHorse(Tables& t, Long h) {
  db::Statement& s = t.horse;
  if (!LoaderDb::firstRow(s, t.horseKeyHead + QVariantList{umaKettoNum(h)}))
    throw db::DbError(db::kErrNoCurrentRow, umaTable);
  umaBamei(h) = ZB_function::delSpace(s.text(0));
  showStep(h, u"(1/3)");
  umaSexAge(h) = t.codeName(QStringLiteral("2202"), s.text(1), 1);
  if (umaTable != u"UMA") return;
  umaKetto1Bamei(h) = ZB_function::delSpace(s.text(2));
  umaKetto2Bamei(h) = ZB_function::delSpace(s.text(3));
  umaKetto5Bamei(h) = ZB_function::delSpace(s.text(4));
  umaKeiro(h) = t.codeName(QStringLiteral("2203"), s.text(5), 1);
  umaBanusi(h) = ZB_function::delSpace(s.text(6));
  umaBreeder(h) = ZB_function::delSpace(s.text(7));
  umaChokyosi(h) = ZB_function::delSpace(s.text(8));
  umaRaceCount(h) = RaceFields::number(s.text(9));
}

void readRuns(Tables& t, Long h, bool& skipped) {
  db::Statement& a = t.runs;
  // Every slot exists: the model is sized for the most stored runs.
  const Long last = std::min(kLastSlot, zenDate.ubound(2));
  Long j = 0;
  for (bool more = LoaderDb::firstRow(a, {umaKettoNum(h)}); more && j <= last; more = a.step()) {
    skipOnError(skipped, [&] {
      const QDate day = RaceFields::raceDay(a.text(0), a.text(1));
      if (day > raceDate) return;  // a later race of the horse
      // Run 0 is the entry of the race day and nothing else.
      if (j == 0 && day != raceDate) j = 1;
      Run run;
      run.date = day;
      readEntry(t, a, run);
      readResult(t, a, h, run);
      readRace(t, a, run);
      store(h, j, run);
      ++j;
    });
  }
  if (umaRaceCount(h) == 0) umaRaceCount(h) = j - 1;
}

}  // namespace

void storeResult(Long horse, Long run, const RaceFields::Result& result) {
  const Long h = horse, j = run;
  zenNinki(h, j) = result.ninki;
  zenJyuni(h, j) = result.jyuni;
  zenTime(h, j) = result.time;
  zenTimeDiff(h, j) = result.timeDiff;
  zenHaronL3(h, j) = result.haronL3;
  zenBaTaijyu(h, j) = result.baTaijyu;
  zenKisyu(h, j) = result.kisyu;
  zenFutan(h, j) = result.futan;
  zenAiteBamei(h, j) = result.aiteBamei;
  for (int c = 1; c <= 4; ++c) zenCorner(h, j, c) = result.corner[size_t(c)];
}

void readUmaRace() {
  const QString message = QStringLiteral("readData算出エラー(err-AA03)");
  bool skipped = false;
  const bool completed = errtrap::run(!kanriMode, message, [&] {
    Tables tables;
    for (umaIdx = 1; umaIdx <= umaCount; ++umaIdx) {
      advance(1);
      skipOnError(skipped, [&] { readHorse(tables, umaIdx); });
    }
    for (umaIdx = 1; umaIdx <= umaCount; ++umaIdx) {
      advance(5);
      showStep(umaIdx, u"(2/3)");
      skipOnError(skipped, [&] { readRuns(tables, umaIdx, skipped); });
    }
  });
  // One message for the whole load, however many rows were missing.
  if (completed && skipped) errtrap::reportTrapped(message);
}

}  // namespace AA_readData
