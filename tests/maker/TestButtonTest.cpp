// The control form's "Test": the meeting table of the current year rebuilt
// from the store under the progress window, the form left hidden.
#include <gtest/gtest.h>

#include <QDate>
#include <QPushButton>

#include "KaisaiStore.h"
#include "maker/DA_Auto.h"
#include "support/FullDisk.h"

using namespace racetest;

namespace {

class TestButton : public MeetingTest {
 protected:
  // The constructor turns maker mode on. The destructor deletes whatever form DA_Auto::loaded()
  // returns and then turns maker mode off.
  TestButton() { ZA_public::kanriMode = true; }
  ~TestButton() override {
    delete DA_Auto::loaded();
    ZA_public::kanriMode = false;
  }
};

TEST_F(TestButton, RebuildsThisYearsMeetingTableUnderTheProgressWindow) {
  const QDate today = QDate::currentDate();
  {
    Batch b;
    const Race thisYear = meetingRace(today, "05", "11", "7");
    b.race(thisYear);
    addRunners(b, thisYear.key, 2);
    // Last year's meeting is in the store too, and the rebuild must leave it out.
    const Race lastYear = meetingRace(today.addYears(-1), "06", "11", "7");
    b.race(lastYear);
    addRunners(b, lastYear.key, 2);
  }
  DA_Auto* form = DA_Auto::showForm(nullptr);
  form->cmdTest->click();

  const QString year = today.toString(QStringLiteral("yyyy"));
  // Only this year's meeting appears, as year/MMdd/course/race/0.
  EXPECT_EQ(kaisaiRows(), QStringList{year + today.toString(QStringLiteral("/MMdd")) + QStringLiteral("/05/11/0")});
  EXPECT_FALSE(form->isVisible());
  // The progress window was shown once and closed again.
  EXPECT_EQ(sink.shows, 1);
  EXPECT_FALSE(sink.visible());
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(TestButton, AFullDiskIsToldAsTheDiskOfTheMeetingTableNotInSQLitesWords) {
  {
    Batch b;
    const Race thisYear = meetingRace(QDate::currentDate(), "05", "11", "7");
    b.race(thisYear);
    addRunners(b, thisYear.key, 2);
  }
  DA_Auto* form = DA_Auto::showForm(nullptr);
  {
    // While the disk is full, the rebuild fails. It tells the message in the words of the
    // application path and the step 開催データの取得, and it leaves the table empty.
    const FullDisk disk(kaisaiPath());
    form->cmdTest->click();
  }
  EXPECT_EQ(messages(), QStringList{fullDiskWords(ZB_function::getAppPath(), QStringLiteral("開催データの取得"))});
  EXPECT_TRUE(kaisaiRows().isEmpty());
  EXPECT_FALSE(sink.visible());
}

TEST_F(TestButton, WithoutTheMeetingTableFileTheRebuildSaysSo) {
  QFile::remove(kaisaiPath());
  // Here maker mode is off, and the meeting table's file is gone. The rebuild reports that the
  // data file cannot be opened.
  ZA_public::kanriMode = false;
  DA_Auto* form = DA_Auto::showForm(nullptr);
  form->cmdTest->click();
  EXPECT_TRUE(messages().contains(QStringLiteral("dataファイルが開けません"))) << messages().join(u'|').toStdString();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(sink.visible());
}

}  // namespace
