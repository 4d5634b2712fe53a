// The graded-race page "重賞成績.html": this year's graded races among the
// stored predictions, named and graded from the store's race rows.
#include "ScoringFixtures.h"
#include "maker/DA_Auto.h"

using namespace scoringtest;

namespace {

// Fixes "this year" as 2010 for the first and third tests, so the rows dated 2009 fall outside it.
const QDate kToday(2010, 6, 20);

// The table's expected first row; the tests expect it, and the rates row after it, only when at
// least one race is counted.
const QString kHeading = QStringLiteral(
    "<TR><TD></TD><TD align='right'></TD><TD align='center'><B>馬連</B></TD><TD align='center'><B>三連複</B></TD></"
    "TR>");

class GradedPage : public ScoringTest {
 protected:
  // A stored prediction of a race with its race row: name and grade code.
  void graded(AnalRow row, const QString& name, const QString& gradeCD) {
    // The race row has the prediction's day, track and race number, and the page takes the race's
    // name and grade from it; a prediction added without one is expected to stay off the page.
    addAnal(row);
    addRace(row.day, row.zyo, row.rno, name, QString(), gradeCD);
  }

  // The table's rows as the page holds them.
  QString tableOf(const QDate& today) {
    DA_Auto::writeZyusyouHtml(today);
    const QString text = page(QStringLiteral("重賞成績.html"));
    const QString open = QStringLiteral("<TABLE border='1'><TBODY>");
    // from points just past the opening tag and the length reaches the closing tag, so both tags
    // are cut away and only the rows between them remain.
    const qsizetype from = text.indexOf(open) + open.size();
    return text.mid(from, text.indexOf(QStringLiteral("</TBODY></TABLE>")) - from);
  }

  static QString raceRow(const QString& day, const QString& name, const QString& uma, const QString& san,
                         const QString& marks) {
    return QStringLiteral(
               "<TR><TD>%1</TD><TD>%2</TD><TD align='right'>%3</TD><TD align='right'>%4</TD><TD>%5</TD></TR>")
        .arg(day, name, uma, san, marks);
  }
};

// A prediction with marks; a quinella payout of 0 also sets the result to "×", and the trio payout
// defaults to 0.
AnalRow scored(const QDate& day, int rno, std::array<int, 3> sirusi, qint64 umaRen, qint64 sanRen = 0) {
  AnalRow r = hit(day, rno, umaRen, sanRen);
  r.sirusi = sirusi;
  if (umaRen == 0) r.tekicyu = QStringLiteral("×");
  return r;
}

}  // namespace

// Four counted graded races paying 0, 2,340, 0 and 0 for the quinella and
// nothing for the trio; one more left out; and races that are no graded
// races of this year.
TEST_F(GradedPage, TheYearsGradedRacesWithWhatTheBoxesPaidAndTheReturnRates) {
  // The expected rates fit 1,000 yen per counted race: 2,340 paid over four races is 2,340 / 4,000
  // = 58.5%, and the trio's 0 shows as ".0%". This miss shows no marks.
  graded(scored(QDate(2010, 5, 30), 10, {1, 2, 4}, 0, 0), QStringLiteral("日本ダービー　　　　"), QStringLiteral("A"));
  graded(scored(QDate(2010, 5, 23), 11, {2, 1, 0}, 2340), QStringLiteral("オークス<優駿牝馬>"), QStringLiteral("A"));
  graded(scored(QDate(2010, 4, 25), 11, {0, 3, 0}, 0), QStringLiteral("フローラＳ"), QStringLiteral("B"));
  graded(scored(QDate(2010, 1, 5), 11, {0, 0, 0}, 0), QStringLiteral("金杯"), QStringLiteral("C"));
  // Marked "out", the race is listed as 対象外 with empty cells and is not among the four races the
  // rates count.
  AnalRow out = scored(QDate(2010, 3, 7), 11, {0, 0, 0}, 0);
  out.tekicyu = QStringLiteral("out");
  graded(out, QStringLiteral("弥生賞"), QStringLiteral("B"));
  // Not graded, a jump grade, last year's, and a row without its race.
  graded(scored(QDate(2010, 5, 30), 9, {1, 2, 0}, 9990), QStringLiteral("むらさき賞"), QStringLiteral("E"));
  graded(scored(QDate(2010, 4, 17), 11, {1, 2, 0}, 9990), QStringLiteral("中山ＧＪ"), QStringLiteral("F"));
  graded(scored(QDate(2009, 12, 27), 10, {1, 2, 0}, 9990), QStringLiteral("有馬記念"), QStringLiteral("A"));
  // addAnal alone stores no race row, so this prediction has no name or grade to be listed by.
  addAnal(scored(QDate(2010, 2, 21), 11, {1, 2, 0}, 9990));

  const QString rows = tableOf(kToday);
  const QString rates =
      QStringLiteral("<TR><TD></TD><TD align='right'><B>回収率</B></TD><TD><B>58.5%</B></TD><TD><B>.0%</B></TD></TR>");
  // Newest day first, the left-out race in its place by date; the name's angle brackets come out
  // escaped, and the one hit's marks {2, 1, 0} read ○◎, the zero dropped.
  EXPECT_EQ(rows, kHeading + rates +
                      raceRow(QStringLiteral("2010/05/30"), QStringLiteral("日本ダービー　　　　"),
                              QStringLiteral("0円"), QStringLiteral("0円"), QString()) +
                      raceRow(QStringLiteral("2010/05/23"), QStringLiteral("オークス&lt;優駿牝馬&gt;"),
                              QStringLiteral("2,340円"), QStringLiteral("0円"), QStringLiteral("○◎")) +
                      raceRow(QStringLiteral("2010/04/25"), QStringLiteral("フローラＳ"), QStringLiteral("0円"),
                              QStringLiteral("0円"), QString()) +
                      QStringLiteral("<TR><TD>2010/03/07</TD><TD>弥生賞</TD><TD>対象外</TD><TD></TD><TD></TD></TR>") +
                      raceRow(QStringLiteral("2010/01/05"), QStringLiteral("金杯"), QStringLiteral("0円"),
                              QStringLiteral("0円"), QString()));

  webtest::expectGolden(QStringLiteral("重賞成績.html"), folder.read(QStringLiteral("重賞成績.html")));
}

// Today is 2 January: 1 January is listed and 27 December is not. One race paying 1,500 and 12,340
// gives 150.0% and 1234.0%.
TEST_F(GradedPage, ATrioHitShowsThreeMarksAndEvenInJanuaryLastYearIsNotListed) {
  graded(scored(QDate(2010, 1, 1), 11, {1, 2, 4}, 1500, 12340), QStringLiteral("元日Ｓ"), QStringLiteral("C"));
  graded(scored(QDate(2009, 12, 27), 10, {1, 2, 0}, 9990), QStringLiteral("有馬記念"), QStringLiteral("A"));
  const QString rows = tableOf(QDate(2010, 1, 2));
  EXPECT_TRUE(rows.endsWith(raceRow(QStringLiteral("2010/01/01"), QStringLiteral("元日Ｓ"), QStringLiteral("1,500円"),
                                    QStringLiteral("12,340円"), QStringLiteral("◎○△"))))
      << rows.toStdString();
  EXPECT_FALSE(rows.contains(QStringLiteral("有馬記念")));
  EXPECT_TRUE(rows.contains(QStringLiteral("<TD><B>150.0%</B></TD><TD><B>1234.0%</B></TD>"))) << rows.toStdString();
}

TEST_F(GradedPage, OnlyRowsLeftOutOrNoneGiveNoHeadingAndRates) {
  // With nothing stored the table is empty, yet the page keeps its heading and footer.
  EXPECT_EQ(tableOf(kToday), QString());
  const QString text = page(QStringLiteral("重賞成績.html"));
  EXPECT_TRUE(text.contains(QStringLiteral("<H3>スピード指数予想－重賞回収率</H3>"))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("https://maker.example.jp</A><BR></P>\r\n"))) << text.toStdString();

  AnalRow out = scored(QDate(2010, 3, 7), 11, {0, 0, 0}, 0);
  out.tekicyu = QStringLiteral("out");
  graded(out, QStringLiteral("弥生賞"), QStringLiteral("B"));
  // A race left out on its own gives its row without the heading and rates rows.
  EXPECT_EQ(tableOf(kToday),
            QStringLiteral("<TR><TD>2010/03/07</TD><TD>弥生賞</TD><TD>対象外</TD><TD></TD><TD></TD></TR>"));
}
