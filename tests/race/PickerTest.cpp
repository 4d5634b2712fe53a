// The race picker.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "RaceTestSupport.h"
#include "platform/Controls.h"
#include "platform/GridWidget.h"
#include "race/frmKaisai.h"
#include "support/ComboInput.h"

using namespace ZA_public;
using namespace racetest;
using controls::GridModel;
using controls::twipsOf;

namespace {

// The year comes from today's date because the picker opens at the current year's newest day; its
// year list runs from next year down to four years back, so in that list index 0 is next year, 1
// is this year and 2 is last year.
const int kYear = QDate::currentDate().year();
const QDate kNewest(kYear, 3, 5);
const QDate kEarlier(kYear, 3, 4);
// On this day races are held but none is complete: its one race registers 3 runners and stores
// only 1.
const QDate kNoneComplete(kYear, 2, 1);
const QDate kLastYear(kYear - 1, 12, 24);

// QDate::dayOfWeek gives 1 for Monday through 7 for Sunday, so subtracting 1 indexes the array; a
// Sunday gives 7, index 6, "（日）".
QString weekday(const QDate& d) {
  static const char16_t* const names[] = {u"（月）", u"（火）", u"（水）", u"（木）", u"（金）", u"（土）", u"（日）"};
  return QString::fromUtf16(names[d.dayOfWeek() - 1]);
}

// Builds the day selector's item text the way the picker shows it, e.g. kLastYear becomes "12/24"
// followed by its weekday.
QString dayItem(const QDate& d) { return d.toString(QStringLiteral("MM/dd")) + weekday(d); }

QStringList itemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// The three cells of a grid row.
QStringList rowOf(const GridModel& g, int row) {
  // The picker's grids have exactly three columns: race number, track with distance, and short
  // race name.
  return {g.TextMatrix(row, 0), g.TextMatrix(row, 1), g.TextMatrix(row, 2)};
}

// Chooses an item from a selector's list, as the user does.
void choose(QComboBox* box, int index) {
  // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction, so the
  // signal is emitted by hand to run the picker's handler as a real choice would.
  box->setCurrentIndex(index);
  emit box->activated(index);
}

void clickCell(controls::GridWidget* grid, int row) {
  QWidget* view = grid->viewport();
  // 350 twips is about 23 pixels at 15 twips to the pixel, so row 11 is pressed at y 263, ten
  // pixels into the row; only the press is sent.
  const QPointF at(10, row * 23 + 10);  // rows of 350 twips
  QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(view, &press);
}

class Picker : public RaceTest {
 protected:
  // Each race is keyed by day, racecourse code and race number; the running horse counter gives
  // every race its own horse numbers, e.g. the first race takes 1 and 2 and the next starts at 3;
  // registered is the count the card claims, stored the count of runner rows written.
  Picker() {
    Batch b;
    Builder build(b);
    int horse = 1;
    const auto race = [&](const QDate& day, const char* jyo, const char* num, const char* track, const char* kyori,
                          int registered, int stored, const char* kubun = "7") {
      Race r;
      r.key = keyOn(day, QString::fromLatin1(jyo), QString::fromLatin1(num));
      r.trackCD = QString::fromLatin1(track);
      r.kyori = QString::fromLatin1(kyori);
      r.torokuTosu = two(registered);
      r.dataKubun = QString::fromLatin1(kubun);
      r.ryakusyo10 = QStringLiteral("テスト　") + QString::fromLatin1(num);
      build.raceCard(r, stored, horse);
      horse += stored;
      return r;
    };
    // The newest day spreads over three racecourse codes, 05, 08 and 10, which fill the three
    // grids in code order; race n appears in grid row n-1.
    race(kNewest, "05", "01", "24", "1200", 2, 2);
    race(kNewest, "05", "11", "11", "1600", 2, 2);
    race12 = race(kNewest, "05", "12", "54", "3000", 2, 2);
    race(kNewest, "08", "01", "17", "2000", 2, 2);
    // Registers 16 runners but stores 15, so the race counts as incomplete and is left out of the
    // grid.
    race(kNewest, "08", "02", "17", "2000", 16, 15);     // a runner missing
    race(kNewest, "08", "03", "17", "2000", 2, 2, "1");  // only the runners' names so far
    race(kNewest, "08", "04", "17", "2000", 2, 2, "A");  // no data kind
    race(kNewest, "10", "05", "24", "1700", 2, 2, "2");
    race(kEarlier, "06", "01", "24", "1800", 2, 2);
    race(kNoneComplete, "07", "01", "24", "1800", 3, 1);
    race(kLastYear, "09", "07", "11", "2200", 2, 2);
  }

  Race race12;
};

TEST_F(Picker, OpensAtThisYearsNewestDayLaidOutInTwips) {
  frmKaisai picker;
  picker.Form_Load();
  QStringList years;
  for (int y = kYear + 1; y >= kYear - 4; --y) years << QString::number(y);
  EXPECT_EQ(itemsOf(picker.cmbTarNen), years);
  EXPECT_EQ(picker.cmbTarNen->currentText(), QString::number(kYear));
  EXPECT_EQ(itemsOf(picker.cmbTokubetu), (QStringList{QStringLiteral("出馬表"), QStringLiteral("特別登録")}));
  EXPECT_EQ(picker.cmbTokubetu->currentText(), QStringLiteral("出馬表"));
  EXPECT_FALSE(picker.cmbTokubetu->isHidden());
  EXPECT_EQ(itemsOf(picker.cmbTarHi), (QStringList{dayItem(kNewest), dayItem(kEarlier), dayItem(kNoneComplete)}));
  EXPECT_EQ(picker.cmbTarHi->currentText(), dayItem(kNewest));
  EXPECT_EQ(picker.windowTitle(), QStringLiteral("レース選択"));

  // Each grid sits 3100 twips right of the one before: 3000 twips of width plus a gap of 100.
  const int lefts[] = {120, 3220, 6320};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(twipsOf(picker.gridKaisai[k]), QRect(lefts[k], 1160, 3000, 4200)) << k;
    EXPECT_EQ(twipsOf(picker.txtGrid[k]), QRect(lefts[k], 840, 3000, 270)) << k;
    const GridModel& g = picker.gridKaisai[k]->model();
    EXPECT_EQ(g.Rows(), 12);
    EXPECT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.FixedRows + g.FixedCols, 0);
    EXPECT_EQ(g.ColWidth(0), 500);
    EXPECT_EQ(g.ColWidth(1), 800);
    EXPECT_EQ(g.ColWidth(2), 1700);
    for (int r = 0; r < 12; ++r) {
      EXPECT_EQ(g.RowHeight(r), 350);
      for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(g.cell(r, c).bold);
        EXPECT_EQ(g.cell(r, c).fore, QColor(0, 0, 255));
      }
      EXPECT_EQ(g.cell(r, 0).alignment, controls::flexAlignCenterCenter);
      EXPECT_EQ(g.cell(r, 1).alignment, controls::flexAlignCenterCenter);
    }
  }
  EXPECT_EQ(picker.lblCyuui->text(), QStringLiteral("※予想・分析するレースをクリックして下さい"));
  EXPECT_EQ(twipsOf(picker.lblCyuui), QRect(240, 5560, 4575, 255));
  EXPECT_EQ(picker.property("twips").toRect().size(), QSize(9620, 6415));
  EXPECT_TRUE(messages().isEmpty());
}

// Rows for race numbers that were not stored stay empty, as row 1 of the first grid shows; the
// track prefix depends on the track code, as rows 0, 10 and 11 show.
TEST_F(Picker, ListsTheCompleteRacesOfEachRacecourseInCodeOrder) {
  frmKaisai picker;
  picker.Form_Load();
  EXPECT_EQ(picker.txtGrid[0]->text(), QStringLiteral("01回東京02日"));
  EXPECT_EQ(picker.txtGrid[1]->text(), QStringLiteral("01回京都02日"));
  EXPECT_EQ(picker.txtGrid[2]->text(), QStringLiteral("01回小倉02日"));
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_FALSE(picker.gridKaisai[k]->isHidden()) << k;
    EXPECT_FALSE(picker.txtGrid[k]->isHidden()) << k;
  }
  const GridModel& tokyo = picker.gridKaisai[0]->model();
  EXPECT_EQ(rowOf(tokyo, 0), (QStringList{"01R", "D1200", "テスト01"}));
  EXPECT_EQ(rowOf(tokyo, 10), (QStringList{"11R", "芝1600", "テスト11"}));
  EXPECT_EQ(rowOf(tokyo, 11), (QStringList{"12R", "3000", "テスト12"}));
  EXPECT_EQ(rowOf(tokyo, 1), (QStringList{"", "", ""}));
  const GridModel& kyoto = picker.gridKaisai[1]->model();
  EXPECT_EQ(rowOf(kyoto, 0), (QStringList{"01R", "芝2000", "テスト01"}));
  // A runner missing, data kind 1, no data kind: not listed.
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(rowOf(kyoto, r), (QStringList{"", "", ""})) << r;
  EXPECT_EQ(rowOf(picker.gridKaisai[2]->model(), 4), (QStringList{"05R", "D1700", "テスト05"}));
}

// Row 11 of the first grid is race 12 at code 05; the click copies the race into the main window's
// six selectors and schedules the picker's deletion, so deferred deletes are flushed before the
// picker is checked as gone.
TEST_F(Picker, AClickOnARaceSetsTheSelectorsClosesThePickerAndLoadsTheRace) {
  QPointer<frmKaisai> picker = frmKaisai::showForm(nullptr);
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->isVisible());
  clickCell(picker->gridKaisai[0], 11);
  EXPECT_EQ(window.comboText(0), QStringLiteral("東京"));
  EXPECT_EQ(window.comboText(1), QString::number(kYear));
  EXPECT_EQ(window.comboText(2), QStringLiteral("01"));
  EXPECT_EQ(window.comboText(3), QStringLiteral("02"));
  EXPECT_EQ(window.comboText(4), QStringLiteral("12"));
  EXPECT_EQ(window.comboText(5), QStringLiteral("出馬表"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(picker.isNull());
  EXPECT_EQ(raceNum, 12);
  EXPECT_EQ(raceKyori, 3000);
  EXPECT_EQ(umaCount, 2);
  EXPECT_EQ(window.last(), QStringLiteral("tabMain.enabled"));
  EXPECT_TRUE(messages().isEmpty());
}

// Row 2 of the second grid is race 3, whose data kind keeps it unlisted; the click still moves the
// grid's current row but loads nothing, so the main window gets no calls.
TEST_F(Picker, AClickOnAnEmptyRowDoesNothing) {
  frmKaisai picker;
  picker.Form_Load();
  picker.show();
  const QStringList before = {window.comboText(0), window.comboText(4)};
  clickCell(picker.gridKaisai[1], 2);
  EXPECT_EQ(picker.gridKaisai[1]->model().Row, 2);
  EXPECT_EQ((QStringList{window.comboText(0), window.comboText(4)}), before);
  EXPECT_TRUE(picker.isVisible());
  EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(Picker, OtherDaysAndYearsShowTheirRacecoursesAndHideTheRest) {
  frmKaisai picker;
  picker.Form_Load();
  const auto shown = [&picker] {
    QList<bool> v;
    for (size_t k = 0; k < 3; ++k) v << (!picker.gridKaisai[k]->isHidden() && !picker.txtGrid[k]->isHidden());
    return v;
  };

  // Day index 1 is kEarlier, which has races only at code 06, so just the first grid shows.
  choose(picker.cmbTarHi, 1);
  EXPECT_EQ(shown(), (QList<bool>{true, false, false}));
  EXPECT_EQ(picker.txtGrid[0]->text(), QStringLiteral("01回中山02日"));

  // Races held, none complete: the grid shows, empty, under an empty caption.
  choose(picker.cmbTarHi, 2);
  EXPECT_EQ(shown(), (QList<bool>{true, false, false}));
  EXPECT_TRUE(picker.txtGrid[0]->text().isEmpty());
  EXPECT_TRUE(picker.gridKaisai[0]->model().TextMatrix(0, 0).isEmpty());

  // Year index 2 is last year, which holds a single day, so the day list is rebuilt with that one
  // item and it is selected.
  choose(picker.cmbTarNen, 2);  // last year
  EXPECT_EQ(itemsOf(picker.cmbTarHi), QStringList{dayItem(kLastYear)});
  EXPECT_EQ(picker.cmbTarHi->currentText(), dayItem(kLastYear));
  EXPECT_EQ(picker.cmbTarHi->currentText().left(5), QStringLiteral("12/24"));
  EXPECT_EQ(picker.txtGrid[0]->text(), QStringLiteral("01回阪神02日"));
  EXPECT_EQ(rowOf(picker.gridKaisai[0]->model(), 6), (QStringList{"07R", "芝2200", "テスト07"}));

  // Next year has no stored races, so the day list is empty and every grid and caption is hidden.
  choose(picker.cmbTarNen, 0);  // next year: nothing stored
  EXPECT_EQ(picker.cmbTarHi->count(), 0);
  EXPECT_TRUE(picker.cmbTarHi->currentText().isEmpty());
  EXPECT_EQ(shown(), (QList<bool>{false, false, false}));
  EXPECT_TRUE(messages().isEmpty());
}

// Typed text followed by Enter or by leaving the selector: the text stands
// as typed, the list keeps its items, the grids what they show.
TEST_F(Picker, TextTypedIntoASelectorChoosesNothing) {
  frmKaisai picker;
  picker.Form_Load();
  picker.show();
  const QStringList years = itemsOf(picker.cmbTarNen);
  const QStringList days = itemsOf(picker.cmbTarHi);
  // The window is activated and events are processed so the selectors can take keyboard focus
  // before text is typed into them.
  picker.activateWindow();
  QCoreApplication::processEvents();
  struct Case {
    QComboBox* box;
    QString text;
    bool leave;
  };
  const Case cases[] = {
      {picker.cmbTarNen, QString::number(kYear - 1), false},  // an item of the list
      {picker.cmbTarNen, QStringLiteral("1999"), false},
      {picker.cmbTarNen, QString::number(kYear - 1), true},
      {picker.cmbTarHi, dayItem(kEarlier), false},
      {picker.cmbTarHi, dayItem(kEarlier), true},
      {picker.cmbTokubetu, QStringLiteral("特別登録"), false},
  };
  for (const Case& c : cases) {
    // When leave is set, focus moves to the first grid after typing instead of Enter being
    // pressed.
    comboinput::typeInto(c.box, c.text, c.leave ? picker.gridKaisai[0] : nullptr);
    EXPECT_EQ(c.box->currentText(), c.text) << c.text.toStdString();
    EXPECT_EQ(itemsOf(picker.cmbTarNen), years) << c.text.toStdString();
    EXPECT_EQ(itemsOf(picker.cmbTarHi), days) << c.text.toStdString();
    EXPECT_EQ(picker.cmbTokubetu->count(), 2) << c.text.toStdString();
    EXPECT_EQ(picker.txtGrid[0]->text(), QStringLiteral("01回東京02日")) << c.text.toStdString();
    EXPECT_FALSE(picker.gridKaisai[2]->isHidden()) << c.text.toStdString();
  }
  EXPECT_TRUE(messages().isEmpty());
  // Chosen from the list, an item still fires its handler.
  choose(picker.cmbTokubetu, 0);
  choose(picker.cmbTarNen, 1);
  choose(picker.cmbTarHi, 1);
  EXPECT_EQ(picker.txtGrid[0]->text(), QStringLiteral("01回中山02日"));
}

// The open day list shows each item whole, also beside the scroll bar of a
// long list.
TEST_F(Picker, TheOpenDayListIsWideEnoughForItsLongestItem) {
  {
    // Twenty more days in December of last year, added to the existing 12/24, give that year 21
    // days, enough for the popup list to need a scroll bar.
    Batch b;
    for (int d = 1; d <= 20; ++d) {
      Race r;
      r.key = keyOn(QDate(kYear - 1, 12, d));
      b.race(r);
    }
  }
  // QApplication::setFont is process-wide, so the old font is kept and restored at the end, so
  // later tests keep their font.
  const QFont before = QApplication::font();
  QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));  // the program's font
  frmKaisai picker;
  picker.Form_Load();
  picker.show();
  choose(picker.cmbTarNen, 2);  // last year
  ASSERT_EQ(picker.cmbTarHi->count(), 21);
  QAbstractItemView* list = picker.cmbTarHi->view();
  picker.cmbTarHi->showPopup();
  ASSERT_TRUE(list->isVisible());
  for (int i = 0; i < picker.cmbTarHi->count(); ++i) {
    const QModelIndex item = picker.cmbTarHi->model()->index(i, 0);
    // The viewport excludes the scroll bar, so every item's size hint must fit inside what is
    // left.
    EXPECT_GE(list->viewport()->width(), list->sizeHintForIndex(item).width()) << i;
  }
  picker.cmbTarHi->hidePopup();
  QApplication::setFont(before);
}

TEST_F(Picker, OpeningAgainStartsAtThisYearsNewestDayWhileAnOpenPickerOnlyComesForward) {
  QPointer<frmKaisai> first = frmKaisai::showForm(nullptr);
  choose(first->cmbTarHi, 1);
  // While the first picker is open, showForm returns the same window and keeps its chosen day
  // instead of building a new one.
  EXPECT_EQ(frmKaisai::showForm(nullptr), first.data());
  EXPECT_EQ(first->cmbTarHi->currentText(), dayItem(kEarlier));

  first->close();
  // close schedules deletion; flushing the deferred deletes lets the next showForm build a fresh
  // picker.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(first.isNull());
  QPointer<frmKaisai> second = frmKaisai::showForm(nullptr);
  EXPECT_EQ(second->cmbTarHi->currentText(), dayItem(kNewest));
  EXPECT_EQ(second->txtGrid[0]->text(), QStringLiteral("01回東京02日"));
  delete second.data();
}

TEST_F(Picker, SpecialRegistrationsArePickedFromTheirLists) {
  Race toku;
  // A special-registration race on kEarlier at code 09, race 11, with runners 901 and 902
  // registered.
  toku.key = keyOn(kEarlier, QStringLiteral("09"), QStringLiteral("11"));
  toku.torokuTosu = QStringLiteral("002");
  toku.ryakusyo10 = QStringLiteral("トクベツ");
  {
    Batch b;
    b.tokuRace(toku);
    Builder(b).registrations(toku.key, {901, 902});
  }
  frmKaisai picker;
  picker.Form_Load();
  choose(picker.cmbTokubetu, 1);
  EXPECT_EQ(itemsOf(picker.cmbTarHi), QStringList{dayItem(kEarlier)});
  EXPECT_EQ(picker.txtGrid[0]->text(), QStringLiteral("01回阪神02日"));
  EXPECT_EQ(rowOf(picker.gridKaisai[0]->model(), 10), (QStringList{"11R", "芝2000", "トクベツ"}));
  // Setting the current row to 10, race 11, and calling the click handler directly avoids
  // depending on pixel positions.
  picker.gridKaisai[0]->model().Row = 10;
  picker.gridKaisai_Click(0);
  EXPECT_EQ(window.comboText(5), QStringLiteral("特別登録"));
  EXPECT_EQ(AA_readData::umaTable, QStringLiteral("TOKU"));
  // The second runner slot takes horse 902's ketto number.
  EXPECT_EQ(umaKettoNum(2), kettoNum(902));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Picker, AFailedQueryIsReportedAndThePickerStaysUsable) {
  frmKaisai picker;
  picker.Form_Load();
  picker.show();
  const QString file = store::tableFilePath(QStringLiteral("RACE"));
  // Moving the RACE table's file away makes the year change's query fail; the failure is reported
  // and the sub connection is left closed.
  ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
  choose(picker.cmbTarNen, 2);
  EXPECT_EQ(messages(), (QStringList{QStringLiteral("dataファイルが開けません"), QStringLiteral("Error-frmKaisai-1")}));
  EXPECT_TRUE(picker.isVisible());
  EXPECT_FALSE(ZB_function::cnSub[1].isOpen());

  ASSERT_TRUE(QFile::rename(file + QStringLiteral(".away"), file));
  // Clearing what was shown so far lets the final messages check cover only the retry after the
  // file is restored.
  host->shown.clear();
  choose(picker.cmbTarNen, 1);  // this year again
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(picker.cmbTarHi->currentText(), dayItem(kNewest));
  EXPECT_EQ(picker.txtGrid[0]->text(), QStringLiteral("01回東京02日"));
}

}  // namespace
