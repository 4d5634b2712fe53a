// The web reader's race choice: the coming meeting days of the store, and a
// click that writes the selectors and starts the reader.
#include <QLabel>

#include "KaisaiStore.h"
#include "platform/GridWidget.h"
#include "race/frmYahooKaisai.h"

using namespace racetest;
using controls::GridModel;

namespace {

// Computed once when the tests load, so the races the fixture stores and the heading date a test
// expects come from the same day.
const QDate kTomorrow = QDate::currentDate().addDays(1);
// The only message the reader raises in these tests: with no sites set it stops here, so this
// message is how a test sees that the reader was started.
const QString kNoSites = QStringLiteral(
    "Webの出馬表と馬情報のアドレスが設定されていません（Veltrano.ini の [Web] RaceCardSite と HorsePageSite）");

class RaceChoice : public RaceTest {
 protected:
  RaceChoice() {
    {
      // Batch commits when it ends, so this scope closes before Form_Load reads the store.
      Batch b;
      const auto race = [&](const QDate& day, const char* jyo, const char* kaiji, const char* nichiji, const char* num,
                            const char* name = "") {
        Race r = meetingRace(day, QString::fromUtf8(jyo), QString::fromUtf8(num), QStringLiteral("2"));
        r.key.kaiji = QString::fromUtf8(kaiji);
        r.key.nichiji = QString::fromUtf8(nichiji);
        r.ryakusyo10 = QString::fromUtf8(name);
        b.race(r);
      };
      // Racecourse 05 with meeting 03 and day 08 becomes the heading 3回東京8日. Race 01 fills row 2,
      // since a race's row is its number plus one.
      race(kTomorrow, "05", "03", "08", "01");
      // The trailing full-width space of the name is dropped in the cell: 11R ダービー.
      race(kTomorrow, "05", "03", "08", "11", "ダービー　");
      race(kTomorrow, "08", "02", "04", "01");
      race(kTomorrow, "30", "01", "01", "01");  // not a central racecourse
      // Yesterday is not a coming day, so this race gets no column.
      race(QDate::currentDate().addDays(-1), "06", "01", "01", "01");
    }
    // The year comes from tomorrow, and the other five texts are placeholders. A test can then see
    // which selectors a click rewrote and that the year stayed.
    selectors = {"場選択", kTomorrow.toString("yyyy"), "回", "日", "RaceNo", "出馬表"};
    for (int i = 0; i < 6; ++i) window.setComboText(i, selectors[i]);
    // Form_Load fills the grid from the store before the form is shown.
    form.Form_Load();
    form.show();
  }

  // Sets the current cell and calls the handler, as a mouse click on that cell would.
  void click(int row, int col) {
    GridModel& g = form.gridYahooKaisai->model();
    g.Row = row;
    g.Col = col;
    form.gridYahooKaisai_Click();
  }
  QStringList selectorTexts() {
    QStringList texts;
    for (int i = 0; i < 6; ++i) texts << window.comboText(i);
    return texts;
  }
  const GridModel& grid() { return form.gridYahooKaisai->model(); }

  QStringList selectors;
  frmYahooKaisai form;
};

}  // namespace

TEST_F(RaceChoice, OneColumnPerComingDayAndRacecourse) {
  EXPECT_EQ(form.windowTitle(), "表示レースの選択");
  EXPECT_EQ(form.lblCyuui->text(), "※表示したいレースをクリックして下さい");
  ASSERT_EQ(grid().Cols(), 2);
  // Row 0 holds the date, row 1 the meeting, and rows 2 to 13 races 1 to 12. Two columns means
  // tomorrow's 05 and 08; course 30 and yesterday's race are left out.
  EXPECT_EQ(grid().Rows(), 14);
  static const char* const weekdays[] = {"月", "火", "水", "木", "金", "土", "日"};
  const QString date = kTomorrow.toString("MM/dd") + "(" + QString::fromUtf8(weekdays[kTomorrow.dayOfWeek() - 1]) + ")";
  EXPECT_EQ(grid().TextMatrix(0, 0), date);
  EXPECT_EQ(grid().TextMatrix(1, 0), "3回東京8日");
  EXPECT_EQ(grid().TextMatrix(2, 0), "1R");
  EXPECT_EQ(grid().TextMatrix(12, 0), "11R ダービー");
  // Row 3 is race 2, which is not stored, so the cell stays empty.
  EXPECT_EQ(grid().TextMatrix(3, 0), "");
  EXPECT_EQ(grid().TextMatrix(1, 1), "2回京都4日");
  EXPECT_EQ(grid().TextMatrix(2, 1), "1R");
}

// The heading of the clicked column gives the racecourse, meeting and day,
// the row the race; the year stays. Then the window goes and the reader
// starts (here it finds no sites set).
TEST_F(RaceChoice, AClickOnARaceSetsTheSelectorsAndStartsTheReader) {
  // Row 12 of column 0 is race 11 at 東京, meeting 03, day 08.
  click(12, 0);
  EXPECT_EQ(selectorTexts(), QStringList({"東京", selectors[1], "03", "08", "11", "出馬表"}));
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(messages(), QStringList({kNoSites}));
}

TEST_F(RaceChoice, ATwoDigitDay) {
  // The heading is overwritten with two-digit meeting and day numbers, and row 5 gives race 04.
  form.gridYahooKaisai->model().setTextMatrix(1, 1, "12回阪神12日");
  click(5, 1);
  EXPECT_EQ(selectorTexts(), QStringList({"阪神", selectors[1], "12", "12", "04", "出馬表"}));
}

TEST_F(RaceChoice, ClicksOnTheHeadingsOrAnEmptyColumnDoNothing) {
  GridModel& g = form.gridYahooKaisai->model();
  // A third column with no heading or races; (5, 2) clicks inside it, and the other cells are
  // headings.
  g.setCols(3);
  for (const auto& [row, col] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{5, 2}}) {
    click(row, col);
    EXPECT_TRUE(form.isVisible());
  }
  EXPECT_EQ(selectorTexts(), selectors);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RaceChoice, AHeadingWithoutMeetingOrDayStartsTheReaderOnTheSelectorsAsTheyWere) {
  for (const char* heading : {"東京開催", "3回東京"}) {
    frmYahooKaisai other;
    other.Form_Load();
    other.gridYahooKaisai->model().setTextMatrix(1, 0, QString::fromUtf8(heading));
    other.gridYahooKaisai->model().Row = 4;
    other.gridYahooKaisai->model().Col = 0;
    // Empties the recorded messages, so each heading is checked against its own message only.
    host->shown.clear();
    other.gridYahooKaisai_Click();
    EXPECT_EQ(selectorTexts(), selectors);
    EXPECT_EQ(messages(), QStringList({kNoSites}));
  }
}
