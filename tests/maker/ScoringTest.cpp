// The scoring of the stored predictions against the stored payouts, and the
// period the two runs take from the form's year and month.
#include "ScoringFixtures.h"
#include "maker/DA_Auto.h"
#include "maker/DC_calTekicyu.h"
#include "support/FullDisk.h"

using namespace scoringtest;

namespace {

// Each test starts from the folder that ScoringTest prepares, in maker mode. Its destructor turns
// maker mode and database sharing back off, so no test leaks either setting into the next.
class Scoring : public ScoringTest {};

// A day in May 2009, the month the later tests choose with setPeriod("2009", "05"). A row on it
// therefore falls inside both the chosen month and the chosen year.
const QDate kDay(2009, 5, 3);

}  // namespace

TEST_F(Scoring, ThePeriodIsTheMonthAndTheYearOfTheTextsAndNoMonthIsRefused) {
  struct Case {
    const char* year;
    const char* month;
    QDate monthEnd;
  };
  // The cases cover a leap February (2008 ends on the 29th), a common one (2009 ends on the 28th),
  // and a one-digit month "5" that is read as May.
  for (const Case& c : {Case{"2009", "12", QDate(2009, 12, 31)}, Case{"2008", "02", QDate(2008, 2, 29)},
                        Case{"2009", "02", QDate(2009, 2, 28)}, Case{"2009", "5", QDate(2009, 5, 31)}}) {
    ASSERT_TRUE(DC_calTekicyu::setPeriod(QString::fromLatin1(c.year), QString::fromLatin1(c.month))) << c.month;
    // setPeriod fills four static dates: the month runs from its first day to its last, and the
    // year from 1 January to 31 December.
    EXPECT_EQ(DC_calTekicyu::tekiMonthStart, QDate(c.monthEnd.year(), c.monthEnd.month(), 1));
    EXPECT_EQ(DC_calTekicyu::tekiMonthEnd, c.monthEnd);
    EXPECT_EQ(DC_calTekicyu::tekiYearStart, QDate(c.monthEnd.year(), 1, 1));
    EXPECT_EQ(DC_calTekicyu::tekiYearEnd, QDate(c.monthEnd.year(), 12, 31));
  }
  // An accepted period shows no message.
  EXPECT_TRUE(host->shown.empty());

  // The combo boxes take any text: what forms no month changes no row.
  addAnal({kDay});
  // This payout matches the default row's first three picks (3, 7, 1). A run that got past the
  // period check would therefore change the row, and the unchanged rows below prove it stopped.
  addPayout(kDay, QStringLiteral("05"), 11, {QStringLiteral("03"), QStringLiteral("07"), QStringLiteral("01")},
            QStringLiteral("000001230"), QStringLiteral("000004560"));
  const QStringList before = analRows();
  // The refused texts are month 13, a two-digit year, an empty month, a month that is not a number
  // and an empty year. Each gives exactly one prompt that repeats the year and month as typed.
  for (const auto& [year, month] : {std::pair{"2009", "13"}, std::pair{"09", "05"}, std::pair{"2009", ""},
                                    std::pair{"2009", "x"}, std::pair{"", "05"}}) {
    host->shown.clear();
    EXPECT_FALSE(DC_calTekicyu::runTekicyu(QString::fromLatin1(year), QString::fromLatin1(month)));
    EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("対象の年月が正しくありません：%1/%2").arg(year, month)});
  }
  // A refused period writes neither Anal nor the page.
  EXPECT_EQ(analRows(), before);
  EXPECT_FALSE(QFileInfo::exists(DC_calTekicyu::kaisyuPath()));
}

// The picks are horses 3, 7, 1, 12 and 5 in predicted order.
TEST_F(Scoring, EachRowGetsThePredictedRanksOfThePlaceHorsesAndWhatTheBoxesPaid) {
  struct Case {
    const char* name;
    std::array<QString, 3> places;
    const char* expected;  // state|sirusi(1)|sirusi(2)|sirusi(3)|UmaRen|SanRen
  };
  // Two blanks are how the store keeps an empty place slot.
  const QString blank = QStringLiteral("  ");
  // The expected fields show the rule: a row is paid the quinella when the horses of places 1 and
  // 2 are both among the five picks, at any rank. In the trio case they are picks 3 and 5, with
  // place 3 as pick 4, giving ranks 3|5|4.
  const Case cases[] = {
      // Places 1 and 2 picked second and first, place 3 not: the quinella;
      // sirusi(3) and SanRen keep what they held.
      {"quinella", {QStringLiteral("07"), QStringLiteral("03"), QStringLiteral("09")}, "○|2|1|0|2340|111"},
      {"trio", {QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("12")}, "◎|3|5|4|2340|45670"},
      {"place 1 only", {QStringLiteral("03"), QStringLiteral("09"), QStringLiteral("10")}, "×|1|0|0|0|111"},
      {"place 3 only", {QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("05")}, "×|0|0|5|0|111"},
      // A small field pays two places: the empty slot is no horse, and the
      // prediction's empty places (horse 0) are no picks.
      {"two places", {QStringLiteral("07"), QStringLiteral("03"), blank}, "○|2|1|0|2340|111"},
      {"zero slot", {QStringLiteral("07"), QStringLiteral("03"), QStringLiteral("00")}, "○|2|1|0|2340|111"},
  };
  // Each case is its own race, numbered 1 to 6. The rows then come back in the cases' order.
  int rno = 0;
  for (const Case& c : cases) {
    AnalRow row;
    row.day = kDay;
    row.rno = ++rno;
    // A SanRen that starts at 111 shows which cases leave it alone.
    row.sanRen = 111;
    // In the two-place cases the prediction has only two picks, horses 3 and 7, and zeros for the
    // empty picks. The empty or "00" place must then not be matched against horse 0.
    if (c.places[2] == blank || c.places[2] == u"00") row.picks = {3, 7, 0, 0, 0};
    addAnal(row);
    addPayout(kDay, QStringLiteral("05"), rno, c.places, QStringLiteral("000002340"), QStringLiteral("000045670"));
  }
  ASSERT_TRUE(DC_calTekicyu::setPeriod(QStringLiteral("2009"), QStringLiteral("05")));
  // calTekicyu takes no arguments and scores over the period that setPeriod stored just before.
  DC_calTekicyu::calTekicyu();
  const QStringList rows = analRows();
  ASSERT_EQ(rows.size(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(rows[int(i)], QStringLiteral("2009-05-03|05|%1|").arg(i + 1) + QString::fromUtf8(cases[i].expected))
        << cases[i].name;
}

TEST_F(Scoring, TheWholeYearIsScoredOnceAndNothingElseIsTouched) {
  // Horses 3 and 7 are the first two picks and horse 8 is not picked. A scored row therefore reads
  // ○|1|2|0 with UmaRen 1500.
  const std::array<QString, 3> places = {QStringLiteral("03"), QStringLiteral("07"), QStringLiteral("08")};
  const QString umaren = QStringLiteral("000001500");
  const QString sanren = QStringLiteral("000009990");
  // A row after the chosen month, one before the year, one after it, one
  // left out of the counts, one whose payouts are not stored yet and one
  // whose racecourse text holds a quote: the first and the last are scored.
  AnalRow later{QDate(2009, 11, 29)};
  // lastYear and nextYear lie outside 2009; November 2009 is after May yet still inside the year.
  AnalRow lastYear{QDate(2008, 12, 28)};
  AnalRow nextYear{QDate(2010, 1, 5)};
  AnalRow out{QDate(2009, 3, 1)};
  // A row whose state is already something other than "No" keeps it and is not scored.
  out.tekicyu = QStringLiteral("out");
  AnalRow unpaid{QDate(2009, 4, 5)};
  AnalRow quote{QDate(2009, 4, 12)};
  // A quote in the course text still reaches its payout and is scored.
  quote.zyo = QStringLiteral("0'");
  for (const AnalRow& r : {later, lastYear, nextYear, out, unpaid, quote}) {
    addAnal(r);
    // The unpaid row has no HARAI row, so it stays "No".
    if (r.day != unpaid.day) addPayout(r.day, r.zyo, r.rno, places, umaren, sanren);
  }
  ASSERT_TRUE(DC_calTekicyu::setPeriod(QStringLiteral("2009"), QStringLiteral("05")));
  DC_calTekicyu::calTekicyu();
  const QStringList scored = analRows();
  EXPECT_EQ(scored,
            (QStringList{
                QStringLiteral("2008-12-28|05|11|No|0|0|0|0|0"), QStringLiteral("2009-03-01|05|11|out|0|0|0|0|0"),
                QStringLiteral("2009-04-05|05|11|No|0|0|0|0|0"), QStringLiteral("2009-04-12|0'|11|○|1|2|0|1500|0"),
                QStringLiteral("2009-11-29|05|11|○|1|2|0|1500|0"), QStringLiteral("2010-01-05|05|11|No|0|0|0|0|0")}));

  // A row once scored is not scored again.
  DC_calTekicyu::calTekicyu();
  // The scored rows are ○ now, so the second run finds nothing left to do.
  EXPECT_EQ(analRows(), scored);
}

TEST_F(Scoring, TheRunsWriteThePageAndSayWhereAndTheWebRunScoresNothing) {
  addAnal({kDay});
  addPayout(kDay, QStringLiteral("05"), 11, {QStringLiteral("03"), QStringLiteral("07"), QStringLiteral("01")},
            QStringLiteral("000001230"), QStringLiteral("000004560"));
  const QStringList before = analRows();

  // runKaisyuOut writes the page without scoring. The row is still "No", so the month shows 0.0%
  // twice over its one race.
  ASSERT_TRUE(DC_calTekicyu::runKaisyuOut(QStringLiteral("2009"), QStringLiteral("05")));
  EXPECT_EQ(analRows(), before);
  EXPECT_EQ(DC_calTekicyu::kaisyuPath(), folder.file(QStringLiteral("01回収率.html")));
  EXPECT_EQ(host->prompts(),
            QStringList{folder.file(QStringLiteral("01回収率.html")) + QStringLiteral(" へ出力しました")});
  EXPECT_TRUE(page(QStringLiteral("01回収率.html"))
                  .contains(QStringLiteral("<TD>2009/05単月</TD><TD>0.0%</TD><TD>0.0%</TD><TD>1</TD>")))
      << page(QStringLiteral("01回収率.html")).toStdString();

  host->shown.clear();
  // runTekicyu scores first and then writes the same page. The row becomes ◎ with both payouts,
  // and the page's percentages change with it.
  ASSERT_TRUE(DC_calTekicyu::runTekicyu(QStringLiteral("2009"), QStringLiteral("05")));
  EXPECT_EQ(analRows(), QStringList{QStringLiteral("2009-05-03|05|11|◎|1|2|3|1230|4560")});
  EXPECT_EQ(host->prompts(),
            QStringList{folder.file(QStringLiteral("01回収率.html")) + QStringLiteral(" へ出力しました")});
  EXPECT_TRUE(
      page(QStringLiteral("01回収率.html"))
          .contains(QStringLiteral("<TD>2009/05単月</TD><TD>129.2%</TD><TD>105.0%</TD><TD>1</TD><TD>478.8%</TD>")))
      << page(QStringLiteral("01回収率.html")).toStdString();
}

TEST_F(Scoring, AFullDiskStopsTheScoringNamingTheDiskNotInSQLitesWords) {
  addAnal({kDay});
  addPayout(kDay, QStringLiteral("05"), 11, {QStringLiteral("03"), QStringLiteral("07"), QStringLiteral("01")},
            QStringLiteral("000001230"), QStringLiteral("000004560"));
  const QStringList before = analRows();
  {
    // While the FullDisk scope lasts, writes to Anal fail. The failure must leave runTekicyu as a
    // VbError, not a message box.
    const FullDisk disk(MakerFiles::analPath());
    try {
      DC_calTekicyu::runTekicyu(QStringLiteral("2009"), QStringLiteral("05"));
      ADD_FAILURE() << "the scoring went on";
    } catch (const VbError& e) {
      // The description names the application folder and the step 的中・払い戻し計算・出力 rather than
      // SQLite's own error text.
      EXPECT_EQ(e.description(), fullDiskWords(folder.path(), QStringLiteral("的中・払い戻し計算・出力")));
    }
  }
  // After the disk is freed, Anal is as it was, no page exists and nothing was shown.
  EXPECT_EQ(analRows(), before);
  EXPECT_FALSE(QFileInfo::exists(DC_calTekicyu::kaisyuPath()));
  EXPECT_TRUE(host->shown.empty());
}

// The maker's tools read the application folder's own store even when the
// race loader reads the shared one (database sharing: the folder named with
// "Pendrikol" in place of "Murasvek", missing here).
TEST_F(Scoring, TheApplicationFoldersOwnStoreIsReadWhateverDatabaseSharingSays) {
  // The application path moves into a Murasvek subfolder, and prepareFolder builds its store
  // there. Turning on database sharing afterwards must not send the scoring or the graded-race
  // page elsewhere.
  ZB_function::appPath = folder.path() + QStringLiteral("Murasvek/");
  prepareFolder();
  ZA_public::useSiblingDB = true;
  addAnal({kDay});
  addPayout(kDay, QStringLiteral("05"), 11, {QStringLiteral("03"), QStringLiteral("07"), QStringLiteral("01")},
            QStringLiteral("000005230"), QStringLiteral("000014560"));
  addRace(kDay, QStringLiteral("05"), 11, QStringLiteral("ＮＨＫマイルＣ"), QStringLiteral("ＮＨＫマイル"),
          QStringLiteral("A"));
  const bool scored = DC_calTekicyu::runTekicyu(QStringLiteral("2009"), QStringLiteral("05"));
  DA_Auto::writeZyusyouHtml(QDate(2009, 6, 1));
  ASSERT_TRUE(scored);
  EXPECT_EQ(analRows(), QStringList{QStringLiteral("2009-05-03|05|11|◎|1|2|3|5230|14560")});
  // The results page names the race by Ryakusyo6, while 重賞成績.html uses Ryakusyo10.
  EXPECT_TRUE(page(QStringLiteral("01回収率.html")).contains(QStringLiteral("<TD>ＮＨＫマイル</TD><TD>◎○</TD>")));
  EXPECT_TRUE(page(QStringLiteral("重賞成績.html")).contains(QStringLiteral("<TD>ＮＨＫマイルＣ</TD>")));
}

TEST(ScoringMarks, ARankGivesItsMarkAndAnythingElseNone) {
  // Ranks 1 to 3 give ◎, ○ and ▲, ranks 4 and 5 share △, and 0, 6 and negatives give no mark.
  const std::pair<int, const char*> marks[] = {{0, ""},  {1, "◎"}, {2, "○"}, {3, "▲"},
                                               {4, "△"}, {5, "△"}, {6, ""},  {-1, ""}};
  for (const auto& [rank, mark] : marks) EXPECT_EQ(DC_calTekicyu::sirusiMark(rank), QString::fromUtf8(mark)) << rank;
}
