#pragma once
// The web reader's tests: the race tests' store and spies, a fixture site on
// a loopback server the test starts (nothing reaches the network), the
// program's settings pointing at it, and page tables filled row by row.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "RaceTestSupport.h"
#include "Site.h"
#include "SiteServer.h"
#include "platform/Vb.h"
#include "race/WebPage.h"
#include "race/frmWebBrowser.h"

namespace webtest {

// The race of the fixture site: 東京 11R of the third meeting's eighth day,
// Sunday 2 June 2024.
inline const QDate kDay(2024, 6, 2);
inline const QString kRaceId = QStringLiteral("202405030811");

// Cells 1.. of a row of a page table.
inline void setRow(WebPage::Table& t, int row, const QStringList& cells) {
  for (int c = 0; c < cells.size(); ++c) t(row, c + 1) = cells[c];
}

inline QString horseId(int n) { return QStringLiteral("20210%1").arg(n, 5, 10, QLatin1Char('0')); }
inline QString horseName(int n) { return QStringLiteral("ウマ%1").arg(QChar(u'ア' + n)); }

// A run `daysAgo` days before the race at 東京, turf 1600 m.
inline websim::PastRun pastRun(int daysAgo, int jyuni = 3) {
  websim::PastRun r;
  r.date = kDay.addDays(-daysAgo);
  r.racecourse = QStringLiteral("東京");
  r.weather = QStringLiteral("晴");
  r.raceNum = 10;
  r.raceName = QStringLiteral("むらさき賞");
  r.tosu = 16;
  r.waku = 4;
  r.umaban = 7;
  r.ninki = 2;
  r.jyuni = jyuni;
  r.jockey = QStringLiteral("武 豊");
  r.futan = 57;
  r.surface = 1;
  r.kyori = 1600;
  r.baba = 1;
  r.time = 93.5f;
  r.corners = {5, 5, 4, 0};
  r.l3 = 33.9f;
  r.weight = 480;
  return r;
}

inline websim::Horse horse(int n, int runs) {
  websim::Horse h{horseId(n),
                  horseName(n),
                  QStringLiteral("チチ %1").arg(n),
                  QStringLiteral("ハハ%1").arg(n),
                  QStringLiteral("ハハノチチ%1").arg(n),
                  {}};
  websim::PastRun today = pastRun(0);
  today.upcoming = true;
  h.runs.push_back(today);
  for (int r = 1; r <= runs; ++r) h.runs.push_back(pastRun(28 * r, r));
  return h;
}

inline websim::RaceCard card(int runners) {
  websim::RaceCard c{kDay, QStringLiteral("3回東京8日"), 11, QStringLiteral("日本ダービー"), QStringLiteral("芝2400m"),
                     {}};
  for (int n = 1; n <= runners; ++n)
    c.runners.push_back({(n + 1) / 2, n, horseId(n), horseName(n), QStringLiteral("牡3"), 57, QStringLiteral("騎手")});
  return c;
}

// The web windows left on the screen.
inline int webWindows() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<frmWebBrowser*>(w)) ++n;
  return n;
}

class WebTest : public racetest::RaceTest {
 protected:
  WebTest() {
    server.listen();
    writeSettings(server.address(), server.address());
    const QStringList race = {QStringLiteral("東京"), QStringLiteral("2024"), QStringLiteral("03"),
                              QStringLiteral("08"),   QStringLiteral("11"),   QStringLiteral("出馬表")};
    for (int i = 0; i < 6; ++i) window.setComboText(i, race[i]);
  }
  ~WebTest() override {
    ZA_public::makerDBExists = false;
    ZA_public::kanriMode = false;
  }

  void writeSettings(const QString& raceSite, const QString& horseSite, const QString& more = QString()) {
    QFile ini(ZB_function::getAppPath() + QStringLiteral("Veltrano.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        (QStringLiteral("[Database]\r\nTrackFilePassword=qiso\r\n[Web]\r\nRaceCardSite=%1\r\nHorsePageSite=%2\r\n")
             .arg(raceSite, horseSite) +
         more)
            .toUtf8());
  }

  void serveCard(const websim::RaceCard& c) {
    server.setPage(websim::raceCardTarget(kRaceId), websim::encoded(websim::raceCardPage(c, server.address())),
                   websim::kContentType);
  }
  void serveHorse(const websim::Horse& h) {
    server.setPage(websim::horseTarget(h.id), websim::encoded(websim::horsePage(h)), websim::kContentType);
  }
  // The race card of `runners` runners and their horse pages with `runs` runs.
  void serveRace(int runners, int runs) {
    serveCard(card(runners));
    for (int n = 1; n <= runners; ++n) serveHorse(horse(n, runs));
  }

  QString cardUrl() const { return server.address() + websim::raceCardTarget(kRaceId); }
  QString horseUrl(int n) const { return server.address() + websim::horseTarget(horseId(n)); }

  websim::SiteServer server;
};

}  // namespace webtest
