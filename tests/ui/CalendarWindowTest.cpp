// The meeting calendar reached from the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>

#include "RaceTestSupport.h"
#include "UiFixtures.h"
#include "platform/GridWidget.h"
#include "platform/Vb.h"
#include "race/AE_drawGraph.h"
#include "race/BA_readKaisai.h"

using namespace ZA_public;

namespace {

// Today's date, read once. It dates the race that is built and is checked against the calendar's
// first row.
const QDate kToday = QDate::currentDate();

class CalendarWindow : public uitest::WindowTest {
 protected:
  // The calendar database is copied from the build's bin folder into the test's folder before each
  // test.
  CalendarWindow() {
    QFile::copy(QStringLiteral(VELTRANO_BINARY_DIR "/bin/Kaisai.mdb"), folder.path(QStringLiteral("Kaisai.mdb")));
  }
  // `calendar` is a `QPointer`, so it is null if the window was already destroyed. Sending the
  // deferred deletes destroys the closed window before the next test starts.
  ~CalendarWindow() override {
    if (calendar) calendar->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Finds the calendar among the top-level windows, because the menu opens it without a parent.
  // Returns null if none is open.
  BA_readKaisai* openedCalendar() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = qobject_cast<BA_readKaisai*>(w)) return c;
    return nullptr;
  }

  QPointer<BA_readKaisai> calendar;
};

TEST_F(CalendarWindow, TheMenuOpensTheCalendarWhoseRaceClickLoadsTheRaceIntoTheWindow) {
  writeTrackFile(7);
  AA_main& w = window();
  // Default routines, so the menu opens the real calendar. The other test replaces
  // `showReadKaisai` with one that fails.
  ui::routines() = ui::defaultRoutines();
  {
    // The race data is written in a block that ends before the menu is used.
    racetest::Batch b;
    racetest::Builder(b).raceWithHistory(kToday, 4, 5);
  }
  w.menu_kaisai->trigger();
  calendar = openedCalendar();
  ASSERT_TRUE(calendar);
  EXPECT_TRUE(calendar->isVisible());
  EXPECT_EQ(calendar->parentWidget(), nullptr);
  EXPECT_EQ(calendar->cmbYear->currentText(), QString::number(kToday.year()));
  controls::GridModel& g = calendar->gridKaisai->model();
  ASSERT_GE(g.Rows(), 3);
  // The first data row begins with today's date in yy/mm/dd form.
  EXPECT_EQ(g.TextMatrix(1, 0).left(8), vb::Format(kToday, u"yy/mm/dd"));

  g.Row = 1;
  g.Col = 13;  // race 11
  // The click must hide the calendar, load that race into the main window's selectors and grid,
  // and raise no prompt.
  calendar->gridKaisai_Click();
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(calendar->isVisible());
  EXPECT_EQ(w.Combo1[0]->currentText(), QStringLiteral("東京"));
  EXPECT_EQ(w.Combo1[4]->currentText(), QStringLiteral("11"));
  EXPECT_EQ(umaCount, 4);
  EXPECT_TRUE(w.MSFlexGrid3->isVisible());
  EXPECT_EQ(w.MSFlexGrid3->model().TextMatrix(1, 2), QStringLiteral("ウマ01"));

  // Shown again it keeps its year and grid; another year is rebuilt under
  // the window's progress window.
  w.showReadKaisai();
  EXPECT_EQ(openedCalendar(), calendar.data());
  EXPECT_TRUE(calendar->isVisible());
  calendar->cmbYear->setCurrentIndex(0);  // next year
  emit calendar->cmbYear->activated(0);
  // The rebuild runs under a progress window owned by the main window. That window is hidden again
  // once the grid is rebuilt.
  auto* progressWindow = w.findChild<AE_drawGraph*>();
  ASSERT_NE(progressWindow, nullptr);
  EXPECT_EQ(progressWindow->windowTitle(), QStringLiteral("開催データ取得中"));
  EXPECT_FALSE(progressWindow->isVisible());
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CalendarWindow, AFailureToOpenTheCalendarIsReported) {
  writeTrackFile(7);
  AA_main& w = window();
  ASSERT_TRUE(host->shown.empty());
  // Opening now throws a subscript error. The menu handler must catch it and show its own prompt.
  ui::routines().showReadKaisai = [] { vberr::raise(vberr::kSubscript); };
  w.menu_kaisai->trigger();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-AA_main-23")});
}

}  // namespace
