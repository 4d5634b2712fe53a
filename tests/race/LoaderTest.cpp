// The race loader as a whole: selectors, table choice, race row, runners,
// model size, progress, the analysis and what the main window is told.
#include <optional>

#include "RaceTestSupport.h"
#include "analysis/AC_anaSisuu02.h"

using namespace ZA_public;
using namespace racetest;

namespace {

const QDate kDay(2005, 5, 29);  // a Sunday

// Every value a load leaves in the model, for comparing two loads.
QStringList snapshot() {
  QStringList s;
  s << raceDate.toString() << raceJyo << QString::number(raceNum) << raceName << raceJyoken << raceCourse
    << QString::number(raceSibaDirt) << QString::number(raceKyori) << QString::number(raceBabaCD)
    << QString::number(umaCount) << QString::number(maxRunCount) << QString::number(rentaiLine);
  for (int h = 0; h <= umaCount; ++h) {
    s << umaKettoNum(h) << umaBamei(h) << umaSexAge(h) << umaKetto1Bamei(h) << umaKeiro(h) << umaSirusi(h)
      << QString::number(umaRaceCount(h)) << QString::number(kisoSisuu(h)) << QString::number(yosouSisuu(h));
    for (int r = 0; r <= maxRunCount; ++r) {
      s << zenDate(h, r).toString() << zenJyo(h, r) << zenRaceName(h, r) << zenKisyu(h, r) << zenTenko(h, r);
      for (double v :
           {double(zenTime(h, r)), double(zenHaronL3(h, r)), double(zenFutan(h, r)), double(zenTimeDiff(h, r)),
            double(zenSisuu(h, r)), double(zenAgariSisuu(h, r)), double(zenHoseiSisuu(h, r))})
        s << QString::number(v);
      for (Long v : {zenKyori(h, r), zenBaba(h, r), zenSibaDirt(h, r), zenUmaban(h, r), zenJyuni(h, r),
                     zenBaTaijyu(h, r), zenCorner(h, r, 1), zenTosu(h, r)})
        s << QString::number(v);
    }
  }
  return s;
}

// Base times of every distance on the racecourse of the tests, so that runs
// get indices and the prediction marks horses.
anatest::TrackRows baseTimes() { return tokyoBaseTimes(kDay); }

class Loader : public RaceTest {
 protected:
  // A race card of `runners` horses on kDay, each horse h with h earlier runs.
  Race card(int runners) {
    const Race race = raceOf(kDay, runners);
    Batch b;
    Builder build(b);
    const QStringList ketto = build.raceCard(race, runners);
    for (int h = 1; h <= runners; ++h) build.history(ketto[h], kDay, h);
    return race;
  }
};

TEST_F(Loader, SelectorsAtTheirPlaceholdersStopTheLoadWithTheirMessage) {
  const Race race = card(2);
  struct Case {
    int selector;
    const char16_t* placeholder;
    const char16_t* message;
  };
  const Case cases[] = {{0, u"場選択", u"場を選択してください"},
                        {2, u"回", u"開催回を選択してください"},
                        {3, u"日", u"開催日を選択してください"},
                        {4, u"RaceNo", u"Raceを選択してください"}};
  for (const Case& c : cases) {
    window.select(race.key);
    // A selector left at its placeholder, the later ones too, as in a fresh window.
    const std::array<const char16_t*, 5> placeholders = {u"場選択", u"年", u"回", u"日", u"RaceNo"};
    for (int i = c.selector; i <= 4; ++i) window.setComboText(i, QString::fromUtf16(placeholders[size_t(i)]));
    host->shown.clear();
    EXPECT_FALSE(AA_readData::readData()) << c.selector;
    EXPECT_EQ(messages(), QStringList{QString::fromUtf16(c.message)}) << c.selector;
  }
  EXPECT_EQ(sink.shows, 0);
  EXPECT_TRUE(window.calls.isEmpty());
  EXPECT_EQ(umaIdx, 0);
}

TEST_F(Loader, ARaceThatIsNotStoredOrLacksARunnerGivesTheMissingDataMessage) {
  Race race = card(3);
  const QString missing = AA_readData::missingDataMessage();
  EXPECT_EQ(
      missing,
      QStringList({QStringLiteral("必要データがありません。今週開催の場合、DataLabより読込みして下さい"),
                   QStringLiteral("本ソフトはDataLabの今週データのみ対応の為、未読込みの過去レースは表示できません"),
                   QStringLiteral("但し、DB初期化を行わない限り一度読込んだデータは表示できます")})
          .join(QLatin1Char('\r')));

  // A year for which nothing is stored.
  RaceKey otherYear = race.key;
  otherYear.year = QStringLiteral("1999");
  window.select(otherYear);
  EXPECT_FALSE(AA_readData::readData());
  EXPECT_EQ(messages(), QStringList{missing});

  // 16 registered, 15 stored.
  const Race short16 = raceOf(kDay, 16, QStringLiteral("12"));
  {
    Batch b;
    Builder(b).raceCard(short16, 15, 50);
  }
  host->shown.clear();
  window.select(short16.key);
  EXPECT_FALSE(AA_readData::readData());
  EXPECT_EQ(messages(), QStringList{missing});
  EXPECT_EQ(umaCount, 16);
  EXPECT_EQ(zenDate.ubound(1), 1) << "no runner was read";
  EXPECT_FALSE(sink.visible());
  EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(Loader, LoadsARaceCardReportsProgressAnalysesAndRedrawsTheView) {
  world.setTrack(baseTimes());
  const Race race = card(3);
  babaFileFresh = false;
  graphOffsetDays = 40;
  window.select(race.key);
  EXPECT_TRUE(AA_readData::readData());

  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(sink.caption(), QStringLiteral("データ読み込み中"));
  EXPECT_EQ(sink.max(), 3 * 9 + 3);
  EXPECT_FALSE(sink.visible());
  const QString q = QStringLiteral("\"");
  const std::vector<SpySink::Step> expected = {
      {QStringLiteral("基本情報 読込み中･･･"), 1},
      {QStringLiteral("レースデータ 読込み中･･･"), 2},
      {QStringLiteral("01/03.ウマ01情報 読込み中･･･(1/3)") + q, 3},
      {QStringLiteral("02/03.ウマ02情報 読込み中･･･(1/3)") + q, 4},
      {QStringLiteral("03/03.ウマ03情報 読込み中･･･(1/3)") + q, 5},
      {QStringLiteral("01/03.ウマ01情報 読込み中･･･(2/3)") + q, 10},
      {QStringLiteral("02/03.ウマ02情報 読込み中･･･(2/3)") + q, 15},
      {QStringLiteral("03/03.ウマ03情報 読込み中･･･(2/3)") + q, 20},
      {QStringLiteral("01/03.ウマ01指数算出中･･･(3/3)") + q, 20},
  };
  ASSERT_GE(sink.steps.size(), expected.size());
  EXPECT_EQ(std::vector<SpySink::Step>(sink.steps.begin(), sink.steps.begin() + long(expected.size())), expected);
  EXPECT_EQ(sink.value(), 2 + 3 * 9);

  EXPECT_EQ(umaIdx, 1);
  EXPECT_EQ(graphOffsetDays, 0);
  EXPECT_EQ(window.calls,
            (QStringList{QStringLiteral("lblRaceName=未勝利  サラ系３歳上  馬齢 芝2000m 05/29（日） 15:40発走予定"),
                         QStringLiteral("initWindow"), QStringLiteral("drawBacyu"), QStringLiteral("tabMain.enabled"),
                         QStringLiteral("frmNoticeFile")}));

  // Runners by horse number, each with its runs; the analysis and the
  // prediction have run over them.
  EXPECT_EQ(umaCount, 3);
  EXPECT_EQ(maxRunCount, 4);
  for (int h = 1; h <= 3; ++h) {
    EXPECT_EQ(umaKettoNum(h), kettoNum(h));
    EXPECT_EQ(zenUmaban(h, 0), h);
    EXPECT_EQ(zenDate(h, 0), kDay);
    EXPECT_EQ(zenDate(h, h), kDay.addDays(-14 * h));
    EXPECT_TRUE(zenDate(h, h + 1).isNull());
    EXPECT_EQ(umaRunEnd(h), h + 1);
    EXPECT_GT(zenSisuu(h, 1), 0);
  }
  EXPECT_EQ(umaSirusi(yosouRank(1, 0)), QStringLiteral("◎"));
  EXPECT_EQ(AC_anaSisuu02::hoseiCount.ubound(), 3);
}

TEST_F(Loader, RedrawsTheViewOfViewModeAndPlacesTheStressCombosUnderTheGraphList) {
  const Race race = card(2);
  window.select(race.key);
  struct Case {
    const char* mode;
    QStringList redraw;
  };
  const Case cases[] = {
      {"", {"initWindow", "drawBacyu"}},
      {"bacyu", {"drawBacyu"}},
      // Grid at 1200/2400, 3000 x 4000; the first combo 300 high.
      {"drawGraph", {"drawGraph", "cmbGraphStress(0)=1200,6500,3000", "cmbGraphStress(1)=1200,6900,3000"}},
      {"anaSisuuTekisei", {"setAnaCombo", "anaSisuuTekisei"}},
      {"anaSisuuTekiseiUma", {"setAnaCombo", "anaSisuuTekiseiUma(1)"}},
      {"anaMochiTime", {"setAnaCombo", "setMochiTimeCombo", "anaMochiTime"}},
      {"drawTaisen", {"drawTaisen"}},
      {"WriteGridTekiseiYosou", {"writeGridTekiseiYosou"}},
      {"somethingElse", {}},
  };
  for (const Case& c : cases) {
    viewMode = QString::fromLatin1(c.mode);
    window.calls.clear();
    AA_readData::readData();
    ASSERT_GE(window.calls.size(), 2) << c.mode;
    EXPECT_EQ(window.calls.mid(1, window.calls.size() - 2), c.redraw) << c.mode;
    EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));
  }
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Loader, TheSameRaceLoadedTwiceGivesTheSameModel) {
  world.setTrack(baseTimes());
  const Race race = card(4);
  window.select(race.key);
  AA_readData::readData();
  const QStringList first = snapshot();
  AA_readData::readData();
  EXPECT_EQ(snapshot(), first);
  EXPECT_TRUE(messages().isEmpty());
}

// The analysis of a load reads the track file through the connection its
// first step opened: the file taken away while the second runner's index is
// worked out costs no figure and shows no message.
TEST_F(Loader, TheAnalysisReadsTheTrackFileThroughOneConnection) {
  world.setTrack(baseTimes());
  const Race race = card(3);
  window.select(race.key);
  AA_readData::readData();
  const QStringList whole = snapshot();
  ASSERT_GT(zenSisuu(3, 3), 0.0f);

  struct RemovingSink : SpySink {
    void setLabel(const QString& text) override {
      SpySink::setLabel(text);
      if (text.startsWith(u"02/03.") && text.contains(u"指数算出中")) QFile::remove(TrackFile::defaultPath());
    }
  } removing;
  AA_readData::readData();
  EXPECT_FALSE(QFile::exists(TrackFile::defaultPath()));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(snapshot(), whole);
  EXPECT_FALSE(ZB_function::cnBaba.isOpen());
}

TEST_F(Loader, TheRunDimensionKeepsItsLargestSizeAcrossLoads) {
  const Race big = raceOf(kDay.addDays(-7), 1);
  Race small = raceOf(kDay, 1);
  small.key.nichiji = QStringLiteral("04");  // the next meeting day
  {
    Batch b;
    Builder build(b);
    build.history(build.raceCard(big, 1, 1)[1], kDay.addDays(-7), 59);
    const QStringList ketto = build.raceCard(small, 1, 2);
    build.history(ketto[1], kDay, 20);
  }
  window.select(big.key);
  AA_readData::readData();
  EXPECT_EQ(maxRunCount, 60);
  window.select(small.key);
  AA_readData::readData();
  EXPECT_EQ(maxRunCount, 60);
  EXPECT_EQ(zenDate.ubound(2), 60);
  EXPECT_FALSE(zenDate(1, 20).isNull());
  for (int r = 21; r <= 60; ++r) EXPECT_TRUE(zenDate(1, r).isNull()) << r;
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Loader, ASpecialRegistrationKnownOnlyFromItsListReadsTheListInRowOrder) {
  const Race race = raceOf(kDay, 3);
  {
    Batch b;
    Builder build(b);
    b.tokuRace(race);
    // Four rows for three places: the fourth is not loaded. The row order is
    // that of the list, not of the registration numbers.
    build.registrations(race.key, {7, 3, 9, 1});
    build.history(kettoNum(7), kDay, 2);
    build.history(kettoNum(9), kDay, 1);
  }
  window.select(race.key, QStringLiteral("特別登録"));
  AA_readData::readData();

  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(AA_readData::raceTable, QStringLiteral("TOKU_RACE"));
  EXPECT_EQ(AA_readData::umaTable, QStringLiteral("TOKU"));
  EXPECT_EQ(raceCourse, QStringLiteral("芝2000m 05/29（日） "));
  EXPECT_EQ(raceBabaCD, 0);
  EXPECT_EQ(umaCount, 3);
  EXPECT_EQ(umaKettoNum(1), kettoNum(7));
  EXPECT_EQ(umaKettoNum(2), kettoNum(3));
  EXPECT_EQ(umaKettoNum(3), kettoNum(9));
  EXPECT_EQ(umaBamei(1), QStringLiteral("ウマ07"));
  // No entry of the race day: run 0 stays empty, the runs start at slot 1.
  EXPECT_TRUE(zenDate(1, 0).isNull());
  EXPECT_EQ(zenDate(1, 1), kDay.addDays(-14));
  EXPECT_EQ(zenDate(1, 2), kDay.addDays(-28));
  EXPECT_EQ(umaSexAge(1), QStringLiteral("牝馬"));
  EXPECT_TRUE(umaKetto1Bamei(1).isEmpty());
  EXPECT_TRUE(umaKeiro(1).isEmpty());
  EXPECT_TRUE(umaBanusi(1).isEmpty());
  EXPECT_TRUE(umaBreeder(1).isEmpty());
  EXPECT_TRUE(umaChokyosi(1).isEmpty());
  EXPECT_EQ(umaRaceCount(1), 2);
  EXPECT_EQ(umaRaceCount(2), -1);
  EXPECT_EQ(umaRaceCount(3), 1);
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));
}

TEST_F(Loader, ASpecialRegistrationWithItsRaceCardStoredTakesTheHeaderFromTheRaceCard) {
  Race race = card(2);
  {
    Batch b;
    // Registered in the other order than the horse numbers.
    Builder(b).registrations(race.key, {2, 1});
  }
  window.select(race.key, QStringLiteral("特別登録"));
  AA_readData::readData();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(AA_readData::raceTable, QStringLiteral("RACE"));
  EXPECT_EQ(raceCourse, QStringLiteral("芝2000m 05/29（日） 15:40発走予定"));
  EXPECT_EQ(umaKettoNum(1), kettoNum(2));
  EXPECT_EQ(zenUmaban(1, 0), 2);
  EXPECT_EQ(umaSexAge(1), QStringLiteral("牝馬3歳"));
}

// A race put off to a later day keeps its key (year, racecourse, meeting,
// day, race number) under a new date; the store then holds it under both.
class PostponedRace : public Loader {
 protected:
  const QDate firstDay{2005, 5, 28};
  const QDate laterDay{2005, 5, 30};

  static Race on(const QDate& day, int runners) {
    Race race = raceOf(day, runners);
    race.key.nichiji = QStringLiteral("07");
    return race;
  }
  // Horse `horse` with number `umaban` in `race`, with its horse row.
  static void enter(Batch& b, const Race& race, int umaban, int horse) {
    Horse h;
    h.kettoNum = kettoNum(horse);
    h.bamei = QStringLiteral("ウマ") + two(horse);
    b.horse(h);
    Entry e;
    e.key = race.key;
    e.kettoNum = h.kettoNum;
    e.umaban = two(umaban);
    b.entry(e);
  }
};

TEST_F(PostponedRace, ARaceCardTakesTheEntriesOfBothDaysTheLaterDayLast) {
  const Race first = on(firstDay, 3);
  const Race later = on(laterDay, 3);
  {
    Batch b;
    b.race(first);
    b.race(later);
    // Neither day alone holds all three numbers; number 2 changed horse.
    enter(b, first, 1, 1);
    enter(b, first, 2, 2);
    enter(b, later, 2, 12);
    enter(b, later, 3, 13);
  }
  window.select(first.key);
  AA_readData::readData();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(umaCount, 3);
  EXPECT_EQ(umaKettoNum(1), kettoNum(1));
  EXPECT_EQ(umaKettoNum(2), kettoNum(12));
  EXPECT_EQ(umaKettoNum(3), kettoNum(13));
  EXPECT_EQ(umaBamei(3), QStringLiteral("ウマ13"));
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));
}

TEST_F(PostponedRace, ASpecialRegistrationListedUnderTheFirstDayLoadsWithTheCardOfTheLaterDay) {
  const Race first = on(firstDay, 2);
  const Race later = on(laterDay, 2);
  {
    Batch b;
    b.tokuRace(first);
    Builder(b).registrations(first.key, {7, 3});
    // The race card came after the race was put off.
    b.race(later);
    enter(b, later, 1, 3);
    enter(b, later, 2, 7);
  }
  window.select(first.key, QStringLiteral("特別登録"));
  AA_readData::readData();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(AA_readData::raceTable, QStringLiteral("RACE"));
  EXPECT_EQ(raceDate, laterDay);
  EXPECT_EQ(umaCount, 2);
  EXPECT_EQ(umaKettoNum(1), kettoNum(7));
  EXPECT_EQ(umaKettoNum(2), kettoNum(3));
  // The horse rows come from the list, run 0 from the card of the race day.
  EXPECT_EQ(umaBamei(1), QStringLiteral("ウマ07"));
  EXPECT_EQ(umaSexAge(1), QStringLiteral("牝馬3歳"));
  EXPECT_EQ(zenUmaban(1, 0), 2);
  EXPECT_EQ(zenDate(2, 0), laterDay);
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));
}

TEST_F(Loader, ASpecialRegistrationListShorterThanRegisteredEndsTheLoad) {
  const Race race = raceOf(kDay, 3, QStringLiteral("05"));
  {
    Batch b;
    b.tokuRace(race);
    Builder(b).registrations(race.key, {1});
  }
  window.select(race.key, QStringLiteral("特別登録"));
  AA_readData::readData();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("readData算出エラー(err-AA01)")});
  EXPECT_FALSE(sink.visible());
  EXPECT_TRUE(window.calls.isEmpty());

  // Nor do the runners of the race loaded before stand in for a list that
  // has no rows yet.
  const Race empty = raceOf(kDay, 2, QStringLiteral("06"));
  {
    Batch b;
    b.tokuRace(empty);
  }
  const Race before = card(3);
  window.select(before.key);
  AA_readData::readData();
  host->shown.clear();
  window.calls.clear();
  window.select(empty.key, QStringLiteral("特別登録"));
  AA_readData::readData();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("readData算出エラー(err-AA01)")});
  EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(Loader, AnotherRaceKindKeepsTheTablesOfThePreviousLoad) {
  const Race race = card(2);
  // Before any load there are no tables: nothing can be read. (Another test
  // of this program may have loaded before.)
  AA_readData::raceTable.clear();
  AA_readData::umaRaceTable.clear();
  AA_readData::umaTable.clear();
  window.select(race.key, QStringLiteral("出走表"));
  AA_readData::readData();
  EXPECT_EQ(messages(),
            (QStringList{QStringLiteral("dataファイルが開けません"), QStringLiteral("readData算出エラー(err-AA01)")}));

  window.select(race.key);
  AA_readData::readData();
  host->shown.clear();
  window.calls.clear();
  window.select(race.key, QStringLiteral("出走表"));
  AA_readData::readData();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(AA_readData::raceTable, QStringLiteral("RACE"));
  EXPECT_EQ(AA_readData::umaRaceTable, QStringLiteral("UMA_RACE"));
  EXPECT_EQ(AA_readData::umaTable, QStringLiteral("UMA"));
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));
}

TEST_F(Loader, MakerModeWithSharingReadsTheSiblingInstallation) {
  struct Case {
    bool kanri, sharing;
    const char* app;
    const char* folder;
  };
  const Case cases[] = {
      {true, true, "/opt/Murasvek/bin/Murasvek/", "/opt/Pendrikol/bin/Pendrikol/"},
      {true, true, "/opt/murasvek/", "/opt/murasvek/"},  // the name is matched exactly
      {true, true, "/opt/other/", "/opt/other/"},
      {true, false, "/opt/Murasvek/", "/opt/Murasvek/"},
      {false, true, "/opt/Murasvek/", "/opt/Murasvek/"},
  };
  for (const Case& c : cases) {
    kanriMode = c.kanri;
    useSiblingDB = c.sharing;
    ZB_function::appPath = QString::fromLatin1(c.app);
    EXPECT_EQ(AA_readData::dbFolder(), QString::fromLatin1(c.folder)) << c.app;
    EXPECT_EQ(AA_readData::tableFile(QStringLiteral("RACE")), QString::fromLatin1(c.folder) + "dataDB/subRACE.mdb");
  }
}

TEST_F(Loader, AfterAReadersMessageTheLoadGoesOn) {
  const Race race = card(2);
  {
    db::Connection conn;
    conn.open(store::tableFilePath(QStringLiteral("RACE")));
    conn.execute(QStringLiteral("UPDATE RACE SET Kyori = '20m0' WHERE MonthDay = ? AND RaceNum = '11'"),
                 {race.key.monthDay});
  }
  window.select(race.key);
  AA_readData::readData();
  // The past-run reader meets the same row as the race of every run 0.
  EXPECT_EQ(messages(), (QStringList{QStringLiteral("readData算出エラー(err-AA02)"),
                                     QStringLiteral("readData算出エラー(err-AA03)")}));
  EXPECT_TRUE(zenDate(2, 0).isNull());
  EXPECT_EQ(zenDate(2, 2), kDay.addDays(-28));
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));

  // Nineteen runners and weights for eighteen.
  const Race big = raceOf(kDay, 19, QStringLiteral("12"));
  QStringList weights;
  for (int n = 1; n <= 18; ++n) weights << QString::number(400 + n);
  {
    Batch b;
    Builder(b).raceCard(big, 19, 10);
    b.weights(big.key, weights);
  }
  host->shown.clear();
  window.calls.clear();
  window.select(big.key);
  AA_readData::readData();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("readData算出エラー(err-AA04)")});
  EXPECT_EQ(zenBaTaijyu(18, 0), 418);
  EXPECT_EQ(zenBaTaijyu(19, 0), 480);
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));
}

TEST_F(Loader, InMakerModeAnErrorReachesTheCallerAndTheNextLoadStillRuns) {
  const Race race = card(2);
  window.select(race.key);
  kanriMode = true;
  const QString results = store::tableFilePath(QStringLiteral("UMA_RACE_B"));
  ASSERT_TRUE(QFile::rename(results, results + QStringLiteral(".away")));
  EXPECT_THROW(AA_readData::readData(), VbError);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(sink.visible());
  for (int slot = 1; slot <= 4; ++slot) EXPECT_FALSE(ZB_function::cnSub[size_t(slot)].isOpen()) << slot;

  ASSERT_TRUE(QFile::rename(results + QStringLiteral(".away"), results));
  AA_readData::readData();
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));
  EXPECT_EQ(zenDate(2, 2), kDay.addDays(-28));
}

// Every runner's steps open the track information file; without one the
// load says so once, not once per runner and step, and so does each step
// that computed nothing for it: the speed index and the aptitudes.
TEST_F(Loader, WithoutATrackFileTheLoadReportsTheFileOnceAndShowsTheRace) {
  const Race race = card(4);
  ASSERT_TRUE(QFile::remove(TrackFile::defaultPath()));
  babaFileFresh = false;
  window.select(race.key);
  AA_readData::readData();
  const QStringList once = {QStringLiteral("dataファイルが開けません"), QStringLiteral("U_sisuu算出エラー(err-AC01)"),
                            QStringLiteral("最新の馬場情報ファイルをお使い下さい")};
  EXPECT_EQ(messages(), once);
  EXPECT_EQ(umaCount, 4);
  EXPECT_EQ(zenDate(4, 4), kDay.addDays(-56));
  EXPECT_EQ(zenSisuu(4, 4), 0.0f);
  EXPECT_EQ(window.calls.mid(window.calls.size() - 2),
            (QStringList{QStringLiteral("tabMain.enabled"), QStringLiteral("frmNoticeFile")}));

  // The next load reports it again.
  host->shown.clear();
  AA_readData::readData();
  EXPECT_EQ(messages(), once);
}

// Today a slot past run 0 must exist for every horse: the prediction reads
// the previous run of each. Debutants have none stored.
TEST_F(Loader, DebutantsLoadAnalyseAndPredictWithoutAMessage) {
  maxRunCount = 0;  // as the program starts
  Race special = raceOf(kDay, 2, QStringLiteral("01"));
  special.jyokenCD5 = QStringLiteral("701");
  const Race mixed = raceOf(kDay, 3, QStringLiteral("02"));
  {
    Batch b;
    Builder build(b);
    b.tokuRace(special);
    build.registrations(special.key, {101, 102});
    const QStringList ketto = build.raceCard(mixed, 3, 200);
    build.history(ketto[2], kDay, 3);
  }
  world.setTrack(baseTimes());

  window.select(special.key, QStringLiteral("特別登録"));
  AA_readData::readData();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_GE(maxRunCount, 1);
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));

  window.select(mixed.key);
  AA_readData::readData();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(umaSirusi(2), QStringLiteral("◎"));
  EXPECT_TRUE(umaSirusi(1).isEmpty());
  EXPECT_EQ(yosouSisuu(1), 0.0f);
}

// A load lets the window messages run; nothing may start a second load on
// the model meanwhile.
TEST_F(Loader, ALoadStartedWhileOneRunsDoesNothing) {
  const Race race = card(2);
  struct Reentering : SpyWindow {
    std::optional<bool> inner;
    void drawBacyu() override {
      SpyWindow::drawBacyu();
      inner = AA_readData::readData();
    }
  } reentering;
  reentering.select(race.key);
  EXPECT_TRUE(AA_readData::readData());
  EXPECT_EQ(reentering.inner, false) << "the load inside loaded nothing";
  EXPECT_EQ(reentering.calls.count(QStringLiteral("tabMain.enabled")), 1);
  EXPECT_EQ(sink.shows, 1);
  EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
