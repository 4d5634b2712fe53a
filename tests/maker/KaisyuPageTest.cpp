// The return-rate page "01回収率.html": the year-to-date and month figures
// of the scored rows, and the month's high payouts.
#include "ScoringFixtures.h"
#include "maker/DC_calTekicyu.h"

using namespace scoringtest;

namespace {

class KaisyuPage : public ScoringTest {
 protected:
  // Writes the page of the month without scoring.
  QString pageOf(const QString& year, const QString& month) {
    EXPECT_TRUE(DC_calTekicyu::runKaisyuOut(year, month));
    return page(QStringLiteral("01回収率.html"));
  }

  // `count` counted races without a hit, scored or not.
  void misses(const QDate& day, int count) {
    for (int n = 0; n < count; ++n) {
      AnalRow r;
      r.day = day;
      r.rno = 1 + n;
      r.tekicyu = n % 2 ? QStringLiteral("No") : QStringLiteral("×");
      addAnal(r);
    }
  }

  static QString rateRow(const QString& label, const QStringList& cells) {
    return QStringLiteral("<TR><TD>") + label + QStringLiteral("</TD><TD>") + cells.join(QStringLiteral("</TD><TD>")) +
           QStringLiteral("</TD></TR>");
  }
};

}  // namespace

// May 2009: 20 counted races (a race left out does not count, a race not
// yet scored counts without a hit) with 4 quinella hits paying 30,000 yen
// and one trio hit; April adds 5 races with one hit to the year.
TEST_F(KaisyuPage, TheFiguresOfTheYearAndTheMonthAndTheMonthsHighPayouts) {
  const QDate may3(2009, 5, 3), may31(2009, 5, 31), april(2009, 4, 12);
  AnalRow third = hit(may31, 3, 5000);
  third.sirusi = {1, 3, 0};  // the places were picked first and third
  addAnal(third);
  addAnal(hit(may31, 10, 12000, 45670));
  addAnal(hit(may3, 11, 8010));
  addAnal(hit(may3, 12, 4990));
  misses(QDate(2009, 5, 10), 16);
  AnalRow out = hit(may3, 20, 0);
  out.tekicyu = QStringLiteral("out");
  addAnal(out);
  addAnal(hit(april, 11, 20000, 30000));
  misses(april, 4);
  addRace(may31, QStringLiteral("05"), 3, QStringLiteral("テスト<特別>"), QStringLiteral("テスト<特"));
  addRace(may31, QStringLiteral("05"), 10, QStringLiteral("日本ダービー"), QStringLiteral("ダービー"));
  // The race row of 3 May 11R is missing: the list shows no name.

  const QString text = pageOf(QStringLiteral("2009"), QStringLiteral("05"));
  EXPECT_TRUE(text.contains(QStringLiteral("<H3>Taskoren回収率実績  2009/05月</H3>"))) << text.toStdString();
  // The year to date stands first; both rates carry the factor 1.05, the
  // hit rate too (4 hits in 20 races show as 21.0%, 1 in 20 as 5.3%).
  const QString year =
      rateRow(QStringLiteral("2009年累計"), {QStringLiteral("210.0%"), QStringLiteral("21.0%"), QStringLiteral("25"),
                                             QStringLiteral("317.8%"), QStringLiteral("8.4%"), QStringLiteral("25")});
  const QString month =
      rateRow(QStringLiteral("2009/05単月"), {QStringLiteral("157.5%"), QStringLiteral("21.0%"), QStringLiteral("20"),
                                              QStringLiteral("239.8%"), QStringLiteral("5.3%"), QStringLiteral("20")});
  EXPECT_TRUE(text.contains(year + month + QStringLiteral("</TBODY></TABLE>"))) << text.toStdString();
  // 5000 yen is listed, 4,990 not; the newer day first, then the race
  // number; the quinella list with two marks, the trio list with three.
  const QString quinella = QStringLiteral(
      "<P>□馬連5000円以上<TABLE border='0'>"
      "<TR><TD>09/05/31（日）</TD><TD>東京</TD><TD>03R</TD><TD>テスト&lt;特</TD><TD>◎▲</TD><TD>5,000円</TD>"
      "<TR><TD>09/05/31（日）</TD><TD>東京</TD><TD>10R</TD><TD>ダービー</TD><TD>◎○</TD><TD>12,000円</TD>"
      "<TR><TD>09/05/03（日）</TD><TD>東京</TD><TD>11R</TD><TD></TD><TD>◎○</TD><TD>8,010円</TD></TABLE>");
  const QString trio = QStringLiteral(
      "<P>□三連複5000円以上<TABLE border='0'>"
      "<TR><TD>09/05/31（日）</TD><TD>東京</TD><TD>10R</TD><TD>ダービー</TD><TD>◎○▲</TD><TD>45,670円</TD></TABLE>");
  EXPECT_TRUE(text.contains(quinella + trio)) << text.toStdString();

  webtest::expectGolden(QStringLiteral("01回収率.html"), folder.read(QStringLiteral("01回収率.html")));
}

TEST_F(KaisyuPage, InJanuaryTheYearIsTheMonthAndAMonthWithoutRacesHasNoRates) {
  addAnal(hit(QDate(2009, 1, 4), 11, 6000));
  misses(QDate(2009, 1, 5), 3);
  const QString january = pageOf(QStringLiteral("2009"), QStringLiteral("01"));
  const QStringList figures = {QStringLiteral("157.5%"), QStringLiteral("26.3%"), QStringLiteral("4"),
                               QStringLiteral("0.0%"),   QStringLiteral("0.0%"),  QStringLiteral("4")};
  EXPECT_TRUE(january.contains(rateRow(QStringLiteral("2009年累計"), figures) +
                               rateRow(QStringLiteral("2009/01単月"), figures)))
      << january.toStdString();

  // March has no race: its rates stay empty, as does its count.
  const QString march = pageOf(QStringLiteral("2009"), QStringLiteral("03"));
  EXPECT_TRUE(march.contains(rateRow(QStringLiteral("2009/03単月"), QStringList(6, QString())))) << march.toStdString();
  EXPECT_TRUE(march.contains(rateRow(QStringLiteral("2009年累計"), figures))) << march.toStdString();
}

TEST_F(KaisyuPage, ASecondRunForAnotherMonthListsOnlyItsOwnHits) {
  addAnal(hit(QDate(2009, 5, 3), 11, 9000, 21000));
  addAnal(hit(QDate(2009, 6, 7), 11, 7000, 15000));
  EXPECT_TRUE(pageOf(QStringLiteral("2009"), QStringLiteral("05")).contains(QStringLiteral("9,000円")));
  const QString june = pageOf(QStringLiteral("2009"), QStringLiteral("06"));
  EXPECT_TRUE(june.contains(QStringLiteral("7,000円")));
  EXPECT_TRUE(june.contains(QStringLiteral("15,000円")));
  EXPECT_FALSE(june.contains(QStringLiteral("9,000円"))) << june.toStdString();
  EXPECT_FALSE(june.contains(QStringLiteral("21,000円"))) << june.toStdString();
}
