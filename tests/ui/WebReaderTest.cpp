// The web reader in the running program: from the menu entry through the
// race choice to the race read from a loopback fixture site and shown like
// a stored race; and the cancel button during a slow page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

#include "RaceTestSupport.h"
#include "Site.h"
#include "SiteServer.h"
#include "UiFixtures.h"
#include "platform/GridWidget.h"
#include "platform/Profile.h"
#include "race/BA_readKaisai.h"
#include "race/frmWebBrowser.h"
#include "race/frmYahooKaisai.h"

using namespace ZA_public;

namespace {

// Read once when the tests start. The stored race, the site's race card and every past run are
// placed relative to this day, and its year feeds both the year combo and the card's address.
const QDate kTomorrow = QDate::currentDate().addDays(1);

// Pads n to two digits after a fixed prefix: horseId(3) gives "2021000003". The card's runner rows
// and the horse pages use the same id, so each runner leads to its own page.
QString horseId(int n) { return QStringLiteral("20210000%1").arg(n, 2, 10, QLatin1Char('0')); }

class WebReader : public uitest::WindowTest {
 protected:
  // Starts the loopback server and writes its address under both site keys in the program's
  // settings file, so every page the reader asks for is served by server.
  WebReader() {
    server.listen();
    for (const char* key : {"RaceCardSite", "HorsePageSite"})
      profile::writeString("Web", key, server.address(), folder.path("Veltrano.ini"));
  }
  // Closes every top-level window except the main window, then runs deferred deletes so that forms
  // closed with deleteLater are destroyed before the next test starts.
  ~WebReader() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!qobject_cast<AA_main*>(w)) w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The program's window, its store holding tomorrow's race card at 東京
  // (11R, third meeting, eighth day), the site serving the same race.
  AA_main& windowWithComingRace() {
    AA_main& w = programWindow();
    {
      // The braces end the batch before the year combo is set.
      racetest::Batch b;
      racetest::Race race;
      // Course "05" and race "11", with kaiji "03" and nichiji "08" set below. These match the
      // card's meeting text and the card address built further down.
      race.key = racetest::keyOn(kTomorrow, "05", "11");
      race.key.kaiji = "03";
      race.key.nichiji = "08";
      race.ryakusyo10 = "ダービー";
      b.race(race);
    }
    // Combo 1 takes the race's year, the same year that starts the card address.
    mainWindow().setComboText(1, kTomorrow.toString("yyyy"));
    websim::RaceCard card{kTomorrow, "3回東京8日", 11, "日本ダービー", "芝2400m", {}};
    for (int n = 1; n <= 3; ++n) {
      const QString name = QString::fromUtf16(uitest::kHorses[n - 1].name);
      // Runner numbers 1 to 3 go in both number columns. The names come from uitest::kHorses so
      // the grid check can compare the first row with kHorses[0].
      card.runners.push_back({n, n, horseId(n), name, "牡3", 57, "騎手"});
      websim::Horse horse{horseId(n), name, "チチ", "ハハ", "ハハノチチ", {}};
      // Six past runs per horse, each 21 days before the previous one, with finishing place r and
      // a time that differs by horse. Run 1 is the most recent and is named with suffix 1.
      for (int r = 1; r <= 6; ++r) {
        websim::PastRun run;
        run.date = kTomorrow.addDays(-21 * r);
        run.racecourse = "東京";
        run.raceName = QStringLiteral("前走%1").arg(r);
        run.raceNum = 11;
        run.surface = 1;
        run.kyori = 2000;
        run.baba = 1;
        run.jyuni = r;
        run.time = 120.5f + float(n);
        run.l3 = 34.5f;
        run.weight = 480;
        horse.runs.push_back(run);
      }
      server.setPage(websim::horseTarget(horse.id), websim::encoded(websim::horsePage(horse)), websim::kContentType);
    }
    // The key is the year followed by course, kaiji, nichiji and race in that order: year + "05" +
    // "03" + "08" + "11", which are the stored race's own key fields.
    cardTarget = websim::raceCardTarget(kTomorrow.toString("yyyy") + "05030811");
    // The card page gets the server's address so that its links to the horse pages point back to
    // this server.
    server.setPage(cardTarget, websim::encoded(websim::raceCardPage(card, server.address())), websim::kContentType);
    return w;
  }

  frmYahooKaisai* openRaceChoice(AA_main& w) {
    w.menu_webRace->trigger();
    // Null when the menu opened no choice form; every caller asserts on this.
    auto* choice = w.findChild<frmYahooKaisai*>();
    if (choice) {
      choice->gridYahooKaisai->model().Row = 12;  // race 11
      choice->gridYahooKaisai->model().Col = 0;
    }
    return choice;
  }

  websim::SiteServer server;
  QString cardTarget;
};

}  // namespace

TEST_F(WebReader, ARaceReadFromTheWebIsShownLikeAStoredRace) {
  AA_main& w = windowWithComingRace();
  // A window of its own, open beside the main window: it takes no input
  // during the read either.
  w.menu_kaisai->trigger();
  BA_readKaisai* calendar = BA_readKaisai::showForm();
  QStringList during;
  // Runs on each request while the reader waits. It notes whether the main window, the calendar
  // and the web form take input at that moment, and whether the web form is owned by the main
  // window.
  server.onRequest = [&](const QString&) {
    const frmWebBrowser* web = frmWebBrowser::loaded();
    during << QStringLiteral("main %1, calendar %2, web %3 %4 %5")
                  .arg(w.isEnabled() ? "enabled" : "disabled", calendar->isEnabled() ? "enabled" : "disabled",
                       web && web->isVisible() ? "shown" : "missing", web && web->isEnabled() ? "enabled" : "disabled",
                       web && web->parentWidget() == &w ? "owned" : "alone");
  };
  frmYahooKaisai* choice = openRaceChoice(w);
  ASSERT_NE(choice, nullptr);
  EXPECT_TRUE(choice->isVisible());
  EXPECT_EQ(choice->gridYahooKaisai->model().TextMatrix(1, 0), "3回東京8日");
  // Watches the choice form so that the check after the posted deletes can see it was destroyed.
  QPointer<frmYahooKaisai> gone = choice;
  choice->gridYahooKaisai_Click();

  EXPECT_TRUE(host->shown.empty()) << host->prompts().join('|').toStdString();
  // Four requests: the race card and one page for each of the three horses.
  EXPECT_EQ(during, QStringList(4, "main disabled, calendar disabled, web shown enabled owned"));
  EXPECT_TRUE(calendar->isEnabled());
  EXPECT_EQ(w.Combo1[4]->currentText(), "11");
  EXPECT_EQ(umaCount, 3);
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(w.tabMain->isEnabled());
  EXPECT_TRUE(w.lblRaceName->text().startsWith("11R 日本ダービー")) << w.lblRaceName->text().toStdString();
  EXPECT_TRUE(w.MSFlexGrid3->isVisible());
  EXPECT_EQ(w.MSFlexGrid3->model().TextMatrix(1, 2), QString::fromUtf16(uitest::kHorses[0].name));
  EXPECT_EQ(umaIdx, 1);
  EXPECT_EQ(zenRaceName(2, 1), "前走1");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(frmWebBrowser::loaded(), nullptr);
}

TEST_F(WebReader, TheCancelButtonDuringASlowPageEndsTheRead) {
  AA_main& w = windowWithComingRace();
  // Holds the card page unanswered so the request stays open. The request handler then presses the
  // web form's cancel button while the read waits.
  server.hold(cardTarget);
  bool mainTookInput = true;
  server.onRequest = [&](const QString&) {
    mainTookInput = w.isEnabled();
    frmWebBrowser::loaded()->cmdCancel->click();
  };
  frmYahooKaisai* choice = openRaceChoice(w);
  ASSERT_NE(choice, nullptr);
  choice->gridYahooKaisai_Click();
  EXPECT_EQ(host->prompts(), QStringList({"処理を中止します（ユーザーキャンセル）"}));
  EXPECT_FALSE(mainTookInput);
  EXPECT_TRUE(w.isEnabled());
  // After the cancel the main window takes input again, but its tabs stay disabled.
  EXPECT_FALSE(w.tabMain->isEnabled());
  EXPECT_FALSE(webCancel);
  EXPECT_EQ(frmWebBrowser::loaded(), nullptr);
}
