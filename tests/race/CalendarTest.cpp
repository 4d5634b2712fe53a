// The meeting calendar.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <map>

#include "KaisaiStore.h"
#include "platform/Controls.h"
#include "platform/GridWidget.h"
#include "race/BA_readKaisai.h"
#include "support/ComboInput.h"

using namespace racetest;
using controls::GridModel;

namespace {

const QDate kMay10(2008, 5, 10);  // a Saturday: the newest result day of 2008
// The text of the last column on lines that come from nominated races, and of the last selector
// when such a meeting or race is chosen.
const QString kSpecial = QStringLiteral("特別登録");

// Builds a QString from the UTF-8 bytes of a literal so that Japanese literals compare as written.
QString s(const char* text) { return QString::fromUtf8(text); }

// The texts of a line: day, meeting, racecourse code, 1R .. 12R, mark.
QStringList lineOf(const GridModel& g, int row) {
  QStringList cells;
  for (int c = 0; c < g.Cols(); ++c) cells << g.TextMatrix(row, c);
  return cells;
}

// A line with these first three cells, these race cells (race number ->
// text) and this mark.
QStringList line(const char* day, const char* meeting, const char* jyo, std::map<int, QString> races,
                 const QString& mark = QString()) {
  // Race cells left out stay empty: the map is a copy, and indexing it adds an empty QString for
  // each missing number.
  QStringList cells = {s(day), s(meeting), s(jyo)};
  for (int n = 1; n <= 12; ++n) cells << races[n];
  cells << mark;
  return cells;
}

// The list entries in order, whatever the current text of the box is.
QStringList itemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// A message box host that also notes whether the busy pointer showed.
class PointerHost : public msgbox::ScriptedHost {
 public:
  // Installs itself as the message box host for its lifetime and puts the previous host back when
  // it is destroyed.
  PointerHost() : previous_(&msgbox::host()) { msgbox::setHost(this); }
  ~PointerHost() override { msgbox::setHost(previous_); }
  std::vector<bool> busy;
  int show(const QString& prompt, int style, const QString& title) override {
    // Records whether an override cursor was set at the moment each message box showed, then hands
    // the box to the scripted host.
    busy.push_back(QApplication::overrideCursor() != nullptr);
    return ScriptedHost::show(prompt, style, title);
  }

 private:
  msgbox::Host* previous_;
};

class Calendar : public MeetingTest {
 protected:
  // Fills the race tables for every test: each card call builds a race with 2 runners and moves
  // the horse counter on by 2, so no horse is shared between races.
  Calendar() {
    Batch b;
    Builder build(b);
    int horse = 1;
    const auto card = [&](const Race& r) {
      build.raceCard(r, 2, horse);
      horse += 2;
    };
    const auto race = [&](const QDate& day, const char* jyo, const char* kaiji, const char* nichiji, const char* num,
                          const char* kubun, const char* name = "") {
      Race r = meetingRace(day, s(jyo), s(num), s(kubun));
      r.key.kaiji = s(kaiji);
      r.key.nichiji = s(nichiji);
      r.ryakusyo10 = s(name);
      return r;
    };
    // Races 01, 08 and 10 have no short name; the grid shows 1R and 8R for them and 未勝利 for race
    // 10.
    for (const char* num : {"01", "08", "10"}) card(race(kMay10, "05", "02", "05", num, "7"));
    card(race(kMay10, "05", "02", "05", "09", "7", "テスト９　"));
    card(race(kMay10, "05", "02", "05", "11", "7", "ダービー"));
    card(race(kMay10, "05", "02", "05", "12", "1"));  // runner list only
    card(race(kMay10, "05", "02", "05", "07", "0"));  // deleted
    card(race(kMay10, "05", "02", "05", "06", "A"));  // no data kind
    card(race(kMay10, "08", "03", "04", "01", "7"));
    card(race(kMay10.addDays(-6), "06", "01", "02", "01", "7"));
    card(race(kMay10.addDays(1), "30", "01", "01", "01", "7"));  // not a central racecourse
    // Of the four nominations, only オークス and ニチヨウ reach the grid; トウジツ and ショキ do not.
    b.tokuRace(race(kMay10.addDays(7), "05", "02", "07", "11", "2", "オークス"));
    // After the newest results at the central racecourses, on the day of those elsewhere.
    b.tokuRace(race(kMay10.addDays(1), "05", "02", "06", "11", "2", "ニチヨウ"));
    b.tokuRace(race(kMay10, "05", "02", "05", "11", "2", "トウジツ"));           // on the newest result day
    b.tokuRace(race(kMay10.addDays(8), "05", "02", "08", "11", "1", "ショキ"));  // first nomination list
    // Every test draws this year unless it chooses another.
    form.cmbYear->setCurrentText(QStringLiteral("2008"));
  }
  // kanriMode is a global, so it is put back here for the tests that set it.
  ~Calendar() override { ZA_public::kanriMode = false; }

  const GridModel& grid() { return form.gridKaisai->model(); }
  std::vector<QStringList> lines() {
    std::vector<QStringList> all;
    // Row 0 is the header, so lines start at row 1.
    for (int r = 1; r < grid().Rows(); ++r) all.push_back(lineOf(grid(), r));
    return all;
  }
  // Sets the current cell on the model and calls the click handler directly, with no mouse events.
  void click(int row, int col) {
    GridModel& g = form.gridKaisai->model();
    g.Row = row;
    g.Col = col;
    form.gridKaisai_Click();
  }
  // The selectors as the user left them.
  void selectorsAt(const QStringList& texts) {
    // Indexes 0 to 5 are the window stub's six selectors: racecourse, year, kaiji, nichiji, race
    // number and table, as the click expectations show.
    for (int i = 0; i < 6; ++i) window.setComboText(i, texts[i]);
  }
  QStringList selectors() {
    QStringList texts;
    for (int i = 0; i < 6; ++i) texts << window.comboText(i);
    return texts;
  }

  // Built for each test after the race tables above, and shown only where a test calls show.
  BA_readKaisai form;
};

// The year list runs from the year after the given day's year down to two years before it.
TEST(CalendarYears, NextYearThisYearAndTheTwoBefore) {
  EXPECT_EQ(BA_readKaisai::yearItems(QDate(2008, 5, 10)), (QStringList{"2009", "2008", "2007", "2006"}));
}

TEST_F(Calendar, OpensOnThisYearDrawnFromTheRaceTablesAlone) {
  // The form opens on the current year, so this test puts a race into the current year and does
  // not use the fixture's fixed year.
  const QString year = QString::number(QDate::currentDate().year());
  {
    Batch b;
    b.race(meetingRace(QDate(QDate::currentDate().year(), 1, 5), "06", "01", "7"));
  }
  QFile::remove(kaisaiPath());  // the meeting table plays no part
  form.Form_Load();
  EXPECT_EQ(itemsOf(form.cmbYear), BA_readKaisai::yearItems(QDate::currentDate()));
  EXPECT_EQ(form.cmbYear->currentText(), year);
  EXPECT_EQ(form.windowTitle(), s("開催情報取得"));
  EXPECT_EQ(form.Label1->text(), s("レースをクリックすると、グラフが表示されます"));
  // The one race line, the header and the empty last line make three rows.
  ASSERT_EQ(grid().Rows(), 3);
  EXPECT_EQ(grid().TextMatrix(1, 2), QStringLiteral("06"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Calendar, TheGridIsLaidOutOnSixteenColumnsAndWidensTheForm) {
  form.setGridRace();
  const GridModel& g = grid();
  ASSERT_EQ(g.Cols(), 16);
  EXPECT_EQ(g.FixedRows, 1);
  EXPECT_EQ(g.FixedCols, 0);
  // Column 2, the racecourse code, has width 0 and so is not seen.
  const int widths[16] = {1200, 1200, 0, 500, 500, 500, 500, 500, 500, 500, 500, 1500, 1500, 1500, 500, 1000};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(g.ColWidth(c), widths[c]) << c;
  EXPECT_EQ(lineOf(g, 0), (QStringList{s("開催日"), s("開催場"), "", "1R", "2R", "3R", "4R", "5R", "6R", "7R", "8R",
                                       "9R", "10R", "11R", "12R", ""}));
  for (int c = 0; c < 16; ++c) EXPECT_EQ(g.cell(0, c).alignment, controls::flexAlignCenterCenter) << c;
  EXPECT_EQ(g.RowHeight(1), 300);
  EXPECT_TRUE(g.Redraw());
  // Laying out the grid also resizes the grid control and the form, both checked in twips.
  EXPECT_EQ(controls::twipsOf(form.gridKaisai), QRect(60, 480, 12880, 5295));
  EXPECT_EQ(form.property("twips").toRect(), QRect(0, 0, 13180, 5835));
}

TEST_F(Calendar, TheRaceTablesGiveComingNominationsAboveTheMeetingsUpToTheNewestResults) {
  form.setGridRace();
  // Lines run newest day first: the coming nominated meetings, then the result days, then one
  // empty line.
  EXPECT_EQ(lines(), (std::vector<QStringList>{
                         line("08/05/17(土)", "02回東京07日", "05", {{11, s("オークス")}}, kSpecial),
                         line("08/05/11(日)", "02回東京06日", "05", {{11, s("ニチヨウ")}}, kSpecial),
                         line("08/05/10(土)", "03回京都04日", "08", {{1, "1R"}}),
                         line("08/05/10(土)", "02回東京05日", "05",
                              {{1, "1R"}, {8, "8R"}, {9, s("テスト９　")}, {10, s("未勝利")}, {11, s("ダービー")}}),
                         line("08/05/04(日)", "01回中山02日", "06", {{1, "1R"}}),
                         line("", "", "", {}),
                     }));
  const GridModel& g = grid();
  // Races and meetings are blue links; races by number are centred.
  for (const auto& [row, col] : std::vector<std::pair<int, int>>{{1, 1}, {1, 13}, {4, 3}, {4, 11}, {4, 12}}) {
    EXPECT_TRUE(g.cell(row, col).underline) << row << "," << col;
    EXPECT_EQ(g.cell(row, col).fore, QColor(0, 0, 255)) << row << "," << col;
  }
  EXPECT_FALSE(g.cell(4, 0).underline);
  EXPECT_EQ(g.cell(4, 3).alignment, controls::flexAlignCenterCenter);
  // A race shown by name, here ダービー in column 13, keeps the unset alignment; only races shown by
  // number are centred.
  EXPECT_EQ(g.cell(4, 13).alignment, -1);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(Calendar, AYearWithoutResultsShowsItsNominatedMeetingsOnly) {
  {
    Batch b;
    // The one race of the year is runner-list only, so the year shows just its two nominated
    // meetings.
    b.race(meetingRace(QDate(2007, 6, 2), "05", "01", "1"));
    b.tokuRace(meetingRace(QDate(2007, 6, 3), "05", "11", "2"));
    b.tokuRace(meetingRace(QDate(2007, 6, 2), "09", "11", "3"));
  }
  form.cmbYear->setCurrentText(QStringLiteral("2007"));
  form.setGridRace();
  ASSERT_EQ(grid().Rows(), 4);
  EXPECT_EQ(lineOf(grid(), 1).mid(0, 3), (QStringList{s("07/06/03(日)"), s("01回東京02日"), "05"}));
  EXPECT_EQ(lineOf(grid(), 2).mid(0, 3), (QStringList{s("07/06/02(土)"), s("01回阪神02日"), "09"}));
  EXPECT_EQ(grid().TextMatrix(2, 15), kSpecial);
}

TEST_F(Calendar, AYearWithMeetingRowsIsDrawnFromThemWithoutARebuild) {
  // Each meeting row gives a race key, a flag and a name; the expected lines show the flag 1 rows
  // under the kSpecial mark, the flag 0 row at 07 as a result line, and no line for the row at
  // racecourse 30.
  addKaisaiRows({{keyOn(kMay10.addDays(7), "05", "11"), "1", s("オークス")},
                 {keyOn(kMay10.addDays(7), "05", "10"), "1", s("")},
                 {keyOn(kMay10, "30", "01"), "0", s("")},
                 {keyOn(kMay10, "07", "02"), "0", s("")}});
  form.cmbYear_Click();
  // No progress window: the year already has meeting rows, so no rebuild ran.
  EXPECT_EQ(sink.shows, 0);
  EXPECT_EQ(lines(), (std::vector<QStringList>{
                         line("08/05/17(土)", "01回東京02日", "05", {{10, s("未勝利")}, {11, s("オークス")}}, kSpecial),
                         line("08/05/10(土)", "01回中京02日", "07", {{2, "2R"}}),
                         line("", "", "", {}),
                     }));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(Calendar, AYearWithoutMeetingRowsIsRebuiltUnderTheProgressWindowFirst) {
  // The year has no meeting rows yet, so choosing it rebuilds the meeting table under a progress
  // window that is hidden again afterwards.
  form.cmbYear_Click();
  EXPECT_EQ(sink.shows, 1);
  EXPECT_FALSE(sink.visible());
  EXPECT_EQ(sink.caption(), s("開催データ取得中"));
  // The newest results are at a racecourse other than the central ten: every
  // nomination counts as coming (4), and the races past the runner list
  // with their runners complete (8) come in.
  EXPECT_EQ(kaisaiRows().size(), 12u);
  ASSERT_EQ(grid().Rows(), 8);
  EXPECT_EQ(lineOf(grid(), 1).mid(0, 3), (QStringList{s("08/05/18(日)"), s("02回東京08日"), "05"}));
  EXPECT_EQ(grid().TextMatrix(1, 15), kSpecial);
  EXPECT_EQ(grid().TextMatrix(6, 2), QStringLiteral("06"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

  // Chosen again, the year has its rows.
  form.cmbYear_Click();
  // Still 1: the rows written by the first choice keep a second choice from rebuilding.
  EXPECT_EQ(sink.shows, 1);
}

// The year box offers its four years: a text typed into it, a year or not,
// followed by Enter or by leaving the box, is added to nothing, draws
// nothing and rebuilds no meeting table. A year picked from the list is
// drawn.
TEST_F(Calendar, OnlyAYearPickedFromTheListIsDrawn) {
  form.Form_Load();
  form.show();
  form.activateWindow();
  QCoreApplication::processEvents();
  const QStringList years = itemsOf(form.cmbYear);
  const QString marker = QStringLiteral("drawn before");
  // A marker in the first line shows whether anything redrew the grid.
  form.gridKaisai->model().setTextMatrix(1, 0, marker);
  const struct {
    QString text;
    bool leave;
  } cases[] = {{"2031", false}, {"abcd", false}, {"2031", true}, {years.at(0), false}, {years.at(3), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + (c.leave ? " left" : " Enter"));
    comboinput::typeInto(form.cmbYear, c.text, c.leave ? form.gridKaisai : nullptr);
    EXPECT_EQ(form.cmbYear->currentText(), c.text);
    EXPECT_EQ(itemsOf(form.cmbYear), years);
    EXPECT_EQ(grid().TextMatrix(1, 0), marker);
    EXPECT_EQ(sink.shows, 0);
    EXPECT_TRUE(kaisaiRows().isEmpty());
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

  // Picking from the drop-down is what draws: that year had no rows, so the progress window shows
  // once.
  comboinput::pickFromList(form.cmbYear, 0);
  EXPECT_EQ(form.cmbYear->currentText(), years.at(0));
  EXPECT_EQ(sink.shows, 1);
  EXPECT_EQ(grid().TextMatrix(0, 0), s("開催日"));
  EXPECT_NE(grid().TextMatrix(1, 0), marker);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(Calendar, ARaceClickSetsTheSelectorsHidesTheCalendarAndLoadsTheRace) {
  form.setGridRace();
  form.show();
  // Through the grid widget, as the user clicks: race 10 of the 東京 line.
  const GridModel& g = grid();
  // Positions in the grid model are in twips at 15 per pixel; the point is 5 pixels into column 12
  // of row 4, race 10 of the 東京 line.
  const QPoint at(int(g.colLeft(12) / 15) + 5, int(g.rowTop(4) / 15) + 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, form.gridKaisai->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.gridKaisai->viewport(), &press);
  // The line's racecourse name, year, kaiji, nichiji and race number go into the selectors, with
  // 出馬表 as the table.
  EXPECT_EQ(selectors(), (QStringList{s("東京"), "2008", "02", "05", "10", s("出馬表")}));
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(window.calls.contains(QStringLiteral("showWindow")));
  EXPECT_EQ(ZA_public::raceNum, 10);
  EXPECT_EQ(ZA_public::umaCount, 2);
  // Loading the race ends by enabling the main tab, the last call made on the window stub.
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(Calendar, AMeetingClickSetsAllButTheRaceNumberAndLoadsNothing) {
  form.setGridRace();
  form.show();
  selectorsAt({s("京都"), "2024", "01", "01", "07", s("出馬表")});
  // Column 1 of the first line is the nominated 東京 meeting: every selector but the race number
  // changes, the table becomes kSpecial, and showWindow is the only call.
  click(1, 1);
  EXPECT_EQ(selectors(), (QStringList{s("東京"), "2008", "02", "07", "07", kSpecial}));
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(window.calls, QStringList{"showWindow"});
}

TEST_F(Calendar, ADayOrMarkClickSetsTheSelectorsAndKeepsTheCalendarOpen) {
  form.setGridRace();
  form.show();
  // Column 0 is the day and 15 the mark; on the 京都 line both set the meeting and the 出馬表 table,
  // keep the race number and leave the form open.
  for (const int col : {0, 15}) {
    selectorsAt({s("京都"), "2024", "01", "01", "07", kSpecial});
    click(3, col);
    EXPECT_EQ(selectors(), (QStringList{s("京都"), "2008", "03", "04", "07", s("出馬表")})) << col;
    EXPECT_TRUE(form.isVisible()) << col;
  }
  EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(Calendar, ANominatedRaceOfTheMeetingTableIsLoadedAsANomination) {
  // Three registrations are made, so loading the nomination gives 3 runners.
  const Race oaks = meetingRace(kMay10.addDays(7), "05", "11", "2", 3);
  {
    Batch b;
    b.tokuRace(oaks);
    Builder(b).registrations(oaks.key, {901, 902, 903});
  }
  addKaisaiRows({{oaks.key, "1", s("オークス")}});
  form.cmbYear_Click();
  // Column 13 of the first line is race 11.
  click(1, 13);
  EXPECT_EQ(selectors(), (QStringList{s("東京"), "2008", "01", "02", "11", kSpecial}));
  // A nomination loads from the TOKU table.
  EXPECT_EQ(AA_readData::umaTable, QStringLiteral("TOKU"));
  EXPECT_EQ(ZA_public::umaCount, 3);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(Calendar, TheEmptyLastLineLeavesItToTheLoaderToReport) {
  form.setGridRace();
  const int last = grid().Rows() - 1;
  // On the empty last line a meeting click fills the selectors with blanks and defaults, and a
  // race click then sets only the race number, leaving the loader to report the missing data.
  click(last, 1);
  EXPECT_EQ(selectors(), (QStringList{"", "20", "", "", "RaceNo", s("出馬表")}));
  click(last, 5);
  // Column 5 is race 3, so the race selector becomes 03.
  EXPECT_EQ(window.comboText(4), QStringLiteral("03"));
  EXPECT_EQ(messages(), QStringList{AA_readData::missingDataMessage()});
}

TEST_F(Calendar, AClickOnTheHeaderChangesNothing) {
  form.setGridRace();
  form.show();
  const QStringList before = selectors();
  // Row 0 is the header; clicking it leaves the selectors, the form and the window stub untouched.
  click(0, 5);
  EXPECT_EQ(selectors(), before);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(Calendar, EachProcedureReportsItsOwnError) {
  const QString cannotOpen = s("dataファイルが開けません");
  const QString listError = s("開催リストエラー(err-kai01)");
  const struct {
    const char* name;
    QString missing;  // a file taken away
    std::function<void(BA_readKaisai&)> run;
    QStringList messages;
  } cases[] = {
      {"race filler", store::tableFilePath("RACE"), [](BA_readKaisai& f) { f.setGridRace(); }, {cannotOpen, listError}},
      {"meeting filler", kaisaiPath(), [](BA_readKaisai& f) { f.setGridKaisai(); }, {cannotOpen, listError}},
      {"year", kaisaiPath(), [](BA_readKaisai& f) { f.cmbYear_Click(); }, {cannotOpen, "Error-frmBA-1"}},
      {"click",
       QString(),
       [](BA_readKaisai& f) {
         f.gridKaisai->model().Row = 40;  // no such line
         f.gridKaisai_Click();
       },
       {s("開催リストエラー(err-kai02)")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case renames one table file away and back, so a missing file does not carry over into
    // the next case.
    if (!c.missing.isEmpty()) {
      ASSERT_TRUE(QFile::rename(c.missing, c.missing + ".away"));
    }
    // Clears the messages of earlier cases so each case sees only its own.
    host->shown.clear();
    c.run(form);
    EXPECT_EQ(messages(), c.messages);
    // After every error the data connection is closed and the busy pointer is gone.
    EXPECT_FALSE(ZB_function::cnData.isOpen());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (!c.missing.isEmpty()) {
      ASSERT_TRUE(QFile::rename(c.missing + ".away", c.missing));
    }
  }
}

TEST_F(Calendar, AFailedRaceFillerDoesNotStopTheYearFromBeingDrawnFromTheMeetingTable) {
  // A meeting row exists, so the year is still drawn from the meeting table after the race filler
  // fails and reports.
  addKaisaiRows({{keyOn(kMay10, "07", "02"), "0", s("")}});
  const QString race = store::tableFilePath("RACE");
  ASSERT_TRUE(QFile::rename(race, race + ".away"));
  form.cmbYear_Click();
  EXPECT_EQ(messages(), (QStringList{s("dataファイルが開けません"), s("開催リストエラー(err-kai01)")}));
  ASSERT_EQ(grid().Rows(), 3);
  EXPECT_EQ(grid().TextMatrix(1, 4), QStringLiteral("2R"));
  // Drawing is switched back on after the failure.
  EXPECT_TRUE(grid().Redraw());
}

TEST_F(Calendar, TheRaceFillerHoldsTheBusyPointerAndGivesItBack) {
  // Without the code table every name lookup reports, in the middle of the fill.
  QFile::remove(ZB_function::getAppPath() + "CodeTable.csv");
  PointerHost pointer;
  form.setGridRace();
  // At least one message showed during the fill, and the busy pointer was set for every one of
  // them.
  ASSERT_FALSE(pointer.busy.empty());
  EXPECT_TRUE(std::all_of(pointer.busy.begin(), pointer.busy.end(), [](bool b) { return b; }));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Calendar, InMakerModeNothingIsTrapped) {
  const QString race = store::tableFilePath("RACE");
  ASSERT_TRUE(QFile::rename(race, race + ".away"));
  // With kanriMode on, the failures come out of the form as exceptions with no message shown, and
  // the pointer is still given back.
  ZA_public::kanriMode = true;
  EXPECT_ANY_THROW(form.cmbYear_Click());
  EXPECT_ANY_THROW(form.setGridRace());
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
