// The runners' horse data and past runs.
#include <QFile>
#include <cstdio>

#include "RaceTestSupport.h"

using namespace ZA_public;
using namespace racetest;

namespace {

// The race day of every test here; earlier runs are placed a whole number of days before it, and
// slot 0 of each runner's history is this day's race itself.
const QDate kDay(2005, 5, 29);

class UmaRace : public RaceTest {
 protected:
  // Hides the shared raceOf so every race here is on kDay, at 東京 and race 11, with `runners`
  // registered.
  static Race raceOf(int runners) { return racetest::raceOf(kDay, runners); }
  // Loads as the program does: the window's six selectors are set from the key, with the race card
  // as kind, and readData then reads what they name.
  void load(const Race& race) {
    window.select(race.key);
    AA_readData::readData();
  }
};

TEST_F(UmaRace, TheFieldsOfARunAreReadAndConverted) {
  const Race race = raceOf(1);
  {
    Batch b;
    Builder build(b);
    Horse horse;
    horse.kettoNum = kettoNum(1);
    horse.bamei = QStringLiteral("テスト　ウマ");
    // Stored as three digits; read back as the number 12.
    horse.raceCount = QStringLiteral("012");
    b.horse(horse);
    build.raceRow(race);
    Entry today;
    today.key = race.key;
    today.kettoNum = kettoNum(1);
    today.barei = QStringLiteral("04");
    b.entry(today);

    Entry e;
    e.time = QStringLiteral("1345");
    e.haronL3 = QStringLiteral("345");
    e.futan = QStringLiteral("575");
    e.timeDiff = QStringLiteral("-012");
    // A blank weight reads as 0, while a run with a default Entry reads as 480.
    e.baTaijyu = QStringLiteral("   ");
    e.ninki = QStringLiteral("03");
    e.jyuni = QStringLiteral("02");
    e.umaban = QStringLiteral("07");
    e.wakuban = QStringLiteral("4");
    // Corners 1 to 4 hold 5, 4, 3 and 2, so corner c reads as 6 - c; corner 0 is not one of them
    // and reads as 0.
    e.corners = {QStringLiteral("05"), QStringLiteral("04"), QStringLiteral("03"), QStringLiteral("02")};
    e.kisyu = QStringLiteral("横山　典");
    e.bamei1 = QStringLiteral("ライバル　ウマ");
    e.barei = QStringLiteral("  ");  // only the age of the race day is read
    Race dirt;
    dirt.ryakusyo10 = QStringLiteral("テスト　ステークス");
    dirt.gradeCD = QStringLiteral("C");
    dirt.trackCD = QStringLiteral("24");
    dirt.kyori = QStringLiteral("1800");
    dirt.tenkoCD = QStringLiteral("2");
    dirt.dirtBabaCD = QStringLiteral("3");
    dirt.syussoTosu = QStringLiteral("14");
    // Slot 1: the newest earlier run, 28 days back, race 09.
    build.run(kettoNum(1), keyOn(kDay.addDays(-28), QStringLiteral("05"), QStringLiteral("09")), e, dirt);

    Race jump;
    jump.trackCD = QStringLiteral("54");
    jump.kyori = QStringLiteral("3000");
    jump.jyokenCD5 = QStringLiteral("999");
    // Slot 2: track code 54 reads as surface 2, and condition code 999 gives the race name "オープン".
    build.run(kettoNum(1), keyOn(kDay.addDays(-56), QStringLiteral("06")), Entry{}, jump);
    // Slot 3: course code "30" is expected back as a course name, not as the code.
    build.run(kettoNum(1), keyOn(kDay.addDays(-70), QStringLiteral("30")));
    // A later race of the horse is not part of this one's history.
    build.run(kettoNum(1), keyOn(kDay.addDays(14)));
  }
  load(race);
  EXPECT_TRUE(messages().isEmpty());

  // The stored name's full-width space is dropped in what is read.
  EXPECT_EQ(umaBamei(1), QStringLiteral("テストウマ"));
  EXPECT_EQ(umaSexAge(1), QStringLiteral("牡馬4歳"));
  // None of these are set in this test, so they come from what the Horse row holds by default.
  EXPECT_EQ(umaKetto1Bamei(1), QStringLiteral("チチウマ"));
  EXPECT_EQ(umaKetto2Bamei(1), QStringLiteral("ハハ"));
  EXPECT_EQ(umaKetto5Bamei(1), QStringLiteral("ハハノチチ"));
  EXPECT_EQ(umaKeiro(1), QStringLiteral("鹿毛"));
  EXPECT_EQ(umaBanusi(1), QStringLiteral("馬主一郎"));
  EXPECT_EQ(umaBreeder(1), QStringLiteral("生産牧場"));
  EXPECT_EQ(umaChokyosi(1), QStringLiteral("調教師"));
  EXPECT_EQ(umaRaceCount(1), 12);

  // Slot 0 is today's race, so its date is kDay.
  EXPECT_EQ(zenDate(1, 0), kDay);
  EXPECT_EQ(zenDate(1, 1), kDay.addDays(-28));
  EXPECT_EQ(zenJyo(1, 1), QStringLiteral("05"));
  EXPECT_EQ(zenRaceNum(1, 1), 9);
  EXPECT_EQ(zenWakuban(1, 1), 4);
  EXPECT_EQ(zenUmaban(1, 1), 7);
  EXPECT_EQ(zenNinki(1, 1), 3);
  EXPECT_EQ(zenJyuni(1, 1), 2);
  // The time "1345" is 1 minute 34.5 seconds, so 60 + 34.5 = 94.5; the other fields shift their
  // point the same way, as 345 to 34.5 and -012 to -1.2.
  EXPECT_EQ(zenTime(1, 1), 94.5f);
  EXPECT_EQ(zenHaronL3(1, 1), 34.5f);
  EXPECT_EQ(zenFutan(1, 1), 57.5f);
  EXPECT_EQ(zenTimeDiff(1, 1), -1.2f);
  EXPECT_EQ(zenBaTaijyu(1, 1), 0);
  EXPECT_EQ(zenKisyu(1, 1), QStringLiteral("横山典"));
  EXPECT_EQ(zenAiteBamei(1, 1), QStringLiteral("ライバルウマ"));
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(zenCorner(1, 1, c), 6 - c);
  EXPECT_EQ(zenCorner(1, 1, 0), 0);
  EXPECT_EQ(zenRaceName(1, 1), QStringLiteral("テストステークス(GIII)"));
  EXPECT_EQ(zenKyori(1, 1), 1800);
  EXPECT_EQ(zenTenko(1, 1), QStringLiteral("曇"));
  EXPECT_EQ(zenSibaDirt(1, 1), 0);
  EXPECT_EQ(zenBaba(1, 1), 3);
  EXPECT_EQ(zenTosu(1, 1), 14);

  EXPECT_EQ(zenDate(1, 2), kDay.addDays(-56));
  EXPECT_EQ(zenSibaDirt(1, 2), 2);
  EXPECT_EQ(zenBaba(1, 2), 0);
  EXPECT_EQ(zenRaceName(1, 2), QStringLiteral("オープン"));
  EXPECT_EQ(zenBaTaijyu(1, 2), 480);
  EXPECT_EQ(zenJyo(1, 3), QStringLiteral("門別"));
  // Only three earlier runs exist, and the run after kDay is not counted, so slot 4 stays empty.
  EXPECT_TRUE(zenDate(1, 4).isNull());
}

TEST_F(UmaRace, AtMost150SlotsTheOldestRunsLeftOut) {
  const Race race = raceOf(1);
  {
    Batch b;
    Builder build(b);
    // 200 runs, one every 14 days, plus today's race: 201 runs in all.
    build.history(build.raceCard(race, 1)[1], kDay, 200);
  }
  load(race);
  EXPECT_TRUE(messages().isEmpty());
  // maxRunCount counts every run found, 201, even though only 150 slots are kept.
  EXPECT_EQ(maxRunCount, 201);
  for (int r = 0; r <= 149; ++r) EXPECT_EQ(zenDate(1, r), kDay.addDays(-14 * r)) << r;
  for (int r = 150; r <= 201; ++r) EXPECT_TRUE(zenDate(1, r).isNull()) << r;
  // 150 slots less slot 0, today's race, gives 149.
  EXPECT_EQ(umaRaceCount(1), 149);
}

TEST_F(UmaRace, TheRunCountIsTheHorsesOwnOrElseTheRunsStored) {
  const Race race = raceOf(3);
  {
    Batch b;
    Builder build(b);
    const QStringList ketto = build.raceCard(race, 3);
    build.history(ketto[1], kDay, 3);
    build.history(ketto[2], kDay, 3);
  }
  {
    // Writes the count straight into the horse table's file, after the batch block has ended.
    db::Connection conn;
    conn.open(store::tableFilePath(QStringLiteral("UMA")));
    conn.execute(QStringLiteral("UPDATE UMA SET RaceCount = '012' WHERE KettoNum = ?"), {kettoNum(1)});
  }
  load(race);
  // Horse 1 takes its own stored count, 12; horse 2 has none and gets its 3 stored runs; horse 3
  // has neither and gets 0.
  EXPECT_EQ(umaRaceCount(1), 12);
  EXPECT_EQ(umaRaceCount(2), 3);
  EXPECT_EQ(umaRaceCount(3), 0);  // run 0 only
}

// A row the reader needs may be missing: the runner or the run is left out,
// the next stored run takes the slot, and the message comes once.
TEST_F(UmaRace, AMissingRowLeavesOutOnlyItsRunnerOrRun) {
  const Race race = raceOf(3);
  {
    Batch b;
    Builder build(b);
    build.raceRow(race);
    for (int h = 1; h <= 3; ++h) {
      Entry e;
      e.key = race.key;
      e.kettoNum = kettoNum(h);
      e.umaban = two(h);
      b.entry(e);
      // Horse 1 is given no Horse row, so its name stays empty, but its runs are still expected to
      // load.
      if (h != 1) {
        Horse horse;
        horse.kettoNum = kettoNum(h);
        horse.bamei = QStringLiteral("ウマ") + two(h);
        b.horse(horse);
      }
    }
    build.history(kettoNum(1), kDay, 2);
    // Horse 2: its newest earlier run lacks its result, the next one its race.
    Entry noResult;
    noResult.key = keyOn(kDay.addDays(-7), QStringLiteral("08"));
    noResult.kettoNum = kettoNum(2);
    // Written only to UMA_RACE_A, so this run has no result row.
    b.add("UMA_RACE_A", noResult.entryFields());
    Race resultless;
    resultless.key = noResult.key;
    build.raceRow(resultless);
    Entry noRace;
    noRace.key = keyOn(kDay.addDays(-10), QStringLiteral("09"));
    noRace.kettoNum = kettoNum(2);
    // An entry whose race key never gets a race row.
    b.entry(noRace);
    build.history(kettoNum(2), kDay, 2);
    build.history(kettoNum(3), kDay, 2);
  }
  load(race);
  // Several rows are missing, yet the message comes only once.
  EXPECT_EQ(messages(), QStringList{QStringLiteral("readData算出エラー(err-AA03)")});

  EXPECT_TRUE(umaBamei(1).isEmpty());
  EXPECT_EQ(zenDate(1, 0), kDay);
  EXPECT_EQ(zenDate(1, 2), kDay.addDays(-28));
  EXPECT_EQ(umaBamei(2), QStringLiteral("ウマ02"));
  EXPECT_EQ(zenDate(2, 1), kDay.addDays(-14));
  EXPECT_EQ(zenDate(2, 2), kDay.addDays(-28));
  // Both broken runs are left out, so the runs at 14 and 28 days fill slots 1 and 2 and nothing
  // comes after them.
  EXPECT_TRUE(zenDate(2, 3).isNull());
  EXPECT_EQ(umaRaceCount(2), 2);
  EXPECT_EQ(umaBamei(3), QStringLiteral("ウマ03"));
  EXPECT_EQ(zenDate(3, 2), kDay.addDays(-28));
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));
  // Sub-connection slots 1 to 4 are all expected closed once the read has finished.
  for (int slot = 1; slot <= 4; ++slot) EXPECT_FALSE(ZB_function::cnSub[size_t(slot)].isOpen()) << slot;
}

TEST_F(UmaRace, AReaderThatCannotOpenItsFilesStopsWithItsMessageAndFreesEverySlot) {
  const Race race = raceOf(2);
  {
    Batch b;
    Builder(b).raceCard(race, 2);
  }
  // The results table's file is removed, so the reader cannot open it.
  QFile::remove(store::tableFilePath(QStringLiteral("UMA_RACE_B")));
  load(race);
  EXPECT_EQ(messages(),
            (QStringList{QStringLiteral("dataファイルが開けません"), QStringLiteral("readData算出エラー(err-AA03)")}));
  for (int slot = 1; slot <= 4; ++slot) EXPECT_FALSE(ZB_function::cnSub[size_t(slot)].isOpen()) << slot;
  // The load went on after the reader.
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));
}

// The readers' files stay open from one load to the next, without a lock:
// a writer is not stopped between loads, and the next load reads what the
// file under the table's name holds now, written in place or replaced whole
// by a rebuilt file.
TEST_F(UmaRace, TheNextLoadReadsTheTableFilesAsTheyAreNow) {
  const Race race = raceOf(1);
  {
    Batch b;
    Builder build(b);
    build.raceCard(race, 1);
    build.history(kettoNum(1), kDay, 2);
  }
  load(race);
  ASSERT_EQ(zenDate(1, 1), kDay.addDays(-14));
  const QString results = store::tableFilePath(QStringLiteral("UMA_RACE_B"));
  // Sets the finishing place of the run 14 days back through a connection of its own; it returns
  // the count of rows changed, so 1 means that one run was hit.
  const auto setPlace = [](const QString& file, const char* place) {
    db::Connection writer;
    writer.commandTimeout = 0;  // a lock left by the load fails at once
    writer.open(file);
    return writer.execute(QStringLiteral("UPDATE UMA_RACE_B SET KakuteiJyuni = ? WHERE B_MonthDay = ?"),
                          {QString::fromLatin1(place), kDay.addDays(-14).toString(QStringLiteral("MMdd"))});
  };
  struct Case {
    const char* place;
    bool replaced;
  };
  // Cases alternate between writing the file in place and replacing it whole, in both orders.
  for (const Case& c : {Case{"07", false}, Case{"11", true}, Case{"03", true}, Case{"05", false}}) {
    SCOPED_TRACE(c.place);
    if (c.replaced) {
      const QString rebuilt = results + QStringLiteral(".rebuilt");
      QFile::remove(rebuilt);
      ASSERT_TRUE(QFile::copy(results, rebuilt));
      ASSERT_EQ(setPlace(rebuilt, c.place), 1);
      // The edited copy is renamed over the table's file, so the next load finds a new file under
      // the same name.
      ASSERT_EQ(std::rename(QFile::encodeName(rebuilt).constData(), QFile::encodeName(results).constData()), 0);
    } else {
      ASSERT_EQ(setPlace(results, c.place), 1);
    }
    load(race);
    // "07" is read as 7, "11" as 11, and so on; each load sees the value written just before it.
    EXPECT_EQ(zenJyuni(1, 1), QString::fromLatin1(c.place).toInt());
    // The untouched run 28 days back is still read after each change.
    EXPECT_EQ(zenDate(1, 2), kDay.addDays(-28));
  }
  EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
