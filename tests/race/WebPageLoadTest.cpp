// The web reader's page loads: a page from the loopback site into its
// table, the header tests, cancel, failed fetches and the web window.
#include <QLabel>
#include <QPushButton>
#include <limits>

#include "WebTestSupport.h"
#include "platform/WebBrowser.h"
#include "race/YahooReadRace.h"
#include "race/YahooReadUma.h"
#include "support/Charsets.h"

using namespace webtest;
using ZA_public::Long;

namespace {

// A page whose row `row` (counted by row ends) holds `cells`, after rows of
// filler.
QString pageWithRowAt(int row, const QStringList& cells) {
  QString body = "<html><body><table>";
  for (int r = 1; r < row; ++r) body += "<tr><td>-</td></tr>";
  body += "<tr>";
  for (const QString& c : cells) body += "<td>" + c + "</td>";
  return body + "</tr></table></body></html>";
}

class PageLoad : public WebTest {
 protected:
  void servePage(const QString& target, const QString& html, const QByteArray& type = websim::kContentType) {
    server.setPage(target, websim::encoded(html), type);
  }
};

}  // namespace

// The race card holds its runners when cell 2 of a row from 40 to 69 is
// "馬番"; a horse page its results when cell 1 of a row from 50 to 149 is
// "日付". Elsewhere, or another text: 1.
TEST_F(PageLoad, TheHeaderTestsFindTheirRowOnlyInTheirRange) {
  const struct {
    bool race;
    int row;
    const char* text;
    Long result;
  } cases[] = {
      {true, 39, "馬番", 1},  {true, 40, "馬番", 0},   {true, 69, "馬番", 0},
      {true, 70, "馬番", 1},  {true, 45, "馬番 ", 1},  {false, 49, "日付", 1},
      {false, 50, "日付", 0}, {false, 149, "日付", 0}, {false, 150, "日付", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.race ? "race card row " : "horse page row ") << c.row);
    const QStringList cells =
        c.race ? QStringList{"1", QString::fromUtf8(c.text)} : QStringList{QString::fromUtf8(c.text)};
    servePage("/page", pageWithRowAt(c.row, cells));
    const QString url = server.address() + "/page";
    const Long result = c.race ? YahooReadRace::readShutubaPage(url) : YahooReadUma::readWebUma(url);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(webWindows(), 0);
    EXPECT_EQ(frmWebBrowser::loaded(), nullptr);
  }
}

TEST_F(PageLoad, ThePageIsReadThroughTheBrowserAndCutIntoItsTable) {
  serveRace(3, 2);
  ASSERT_EQ(YahooReadRace::readShutubaPage(cardUrl()), 0);
  const WebPage::Table& t = YahooReadRace::webRaceTable;
  EXPECT_EQ(t(45, 2), "馬番");
  EXPECT_EQ(t(47, 3), horseName(1));
  EXPECT_EQ(t(30, 1), "&nbsp;");
  // The browser's serialization: lower-case tags, the table's body made
  // explicit, every row end written.
  EXPECT_TRUE(YahooReadRace::webRaceHtml.contains("<tbody><tr><td><a href=\"/\">"));
  EXPECT_FALSE(YahooReadRace::webRaceHtml.contains("<TR"));
  EXPECT_EQ(ZA_public::umaCount, 3);
  EXPECT_EQ(ZA_public::umaUrl(2), horseUrl(2));
}

TEST_F(PageLoad, TheWindowShowsTheMembersProgressAndTakesInput) {
  serveRace(2, 1);
  QStringList seen;
  server.onRequest = [&](const QString&) {
    frmWebBrowser* w = frmWebBrowser::loaded();
    ASSERT_NE(w, nullptr);
    seen << w->windowTitle() + "|" + w->lblSincyoku->text() + "|" + (w->isVisible() ? "shown" : "hidden") + "|" +
                (w->cmdCancel->isEnabled() ? "enabled" : "disabled");
  };
  YahooReadRace::readShutubaPage(cardUrl());
  ZA_public::umaIdx = 2;
  YahooReadUma::readWebUma(horseUrl(2));
  EXPECT_EQ(seen, QStringList({"Webから読込み|出馬表読込み中・・・|shown|enabled",
                               "Webから読込み|02/02 " + horseName(2) + "成績読込み中・・・|shown|enabled"}));
  EXPECT_EQ(webWindows(), 0);
}

// A cancel while the page is still on its way: 2, the flag cleared, the
// table as it was, the window gone, the transfer dropped.
TEST_F(PageLoad, ACancelWhileBusyLeavesTheTableUntouched) {
  serveRace(2, 1);
  server.hold(websim::raceCardTarget(kRaceId));
  YahooReadRace::webRaceTable(5, 1) = "before";
  server.onRequest = [](const QString&) { frmWebBrowser::loaded()->cmdCancel->click(); };
  EXPECT_EQ(YahooReadRace::readShutubaPage(cardUrl()), 2);
  EXPECT_FALSE(ZA_public::webCancel);
  EXPECT_EQ(YahooReadRace::webRaceTable(5, 1), "before");
  EXPECT_EQ(webWindows(), 0);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PageLoad, ClosingTheWindowCancelsAsTheButtonDoes) {
  serveRace(1, 1);
  server.hold(websim::horseTarget(horseId(1)));
  server.onRequest = [](const QString&) { frmWebBrowser::loaded()->close(); };
  ZA_public::umaIdx = 1;
  EXPECT_EQ(YahooReadUma::readWebUma(horseUrl(1)), 2);
  EXPECT_FALSE(ZA_public::webCancel);
}

// A page that does not come is its own outcome, with the cause and the
// address; the table keeps the previous page.
TEST_F(PageLoad, AFailedFetchNamesItsCause) {
  // Port 1 of loopback: nothing listens there.
  const QString refused = "http://127.0.0.1:1/page";
  server.hold("/slow");
  writeSettings(server.address(), server.address(), "PageTimeout=0.05\r\n");
  const struct {
    QString url;
    QString cause;
  } cases[] = {
      {server.address() + "/missing", "HTTP 404"},
      {refused, "接続できません"},
      {server.address() + "/slow", "時間切れです（0.05秒）"},
      {"ftp://127.0.0.1/x", "http・https以外のアドレスです"},
  };
  YahooReadRace::webRaceTable(5, 1) = "before";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    EXPECT_EQ(YahooReadRace::readShutubaPage(c.url), 3);
    EXPECT_EQ(WebPage::lastFailure, c.cause + "\r" + c.url);
    EXPECT_EQ(webWindows(), 0);
  }
  EXPECT_EQ(YahooReadRace::webRaceTable(5, 1), "before");
  EXPECT_TRUE(messages().isEmpty());
}

// A user who asks for a wait longer than the clock can count (2^63
// nanoseconds, some 292 years) asks for no limit: the page is read, not
// timed out at once by a deadline that wrapped into the past. Values either
// side of that bound.
TEST_F(PageLoad, APageTimeOutTooLongForTheClockIsNoLimit) {
  serveRace(1, 1);
  for (const char* seconds : {"1e308", "9.3e9", "9223372037", "9.2e9", "1e13"}) {
    SCOPED_TRACE(seconds);
    writeSettings(server.address(), server.address(), QStringLiteral("PageTimeout=%1\r\n").arg(seconds));
    YahooReadRace::webRaceTable.clear();
    EXPECT_EQ(YahooReadRace::readShutubaPage(cardUrl()), 0) << WebPage::lastFailure.toStdString();
    EXPECT_EQ(YahooReadRace::webRaceTable(45, 2), "馬番");
  }
}

// The settings never give the browser an infinite or undefined time-out;
// the browser still reads a page with one.
TEST_F(PageLoad, TheBrowserReadsAPageWithATimeOutOfAnyDouble) {
  serveRace(1, 1);
  const double inf = std::numeric_limits<double>::infinity();
  for (const double seconds :
       {inf, -inf, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::max(), -1e308}) {
    SCOPED_TRACE(seconds);
    controls::WebBrowser browser;
    browser.timeoutSeconds = seconds;
    browser.Navigate2(cardUrl());
    while (browser.Busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(browser.failure(), QString());
    EXPECT_TRUE(browser.bodyInnerHtml().contains("馬番"));
  }
}

// A page that is not HTML has no document body: the scraper's trap, an
// empty table, and the header test's 1.
TEST_F(PageLoad, APageWithoutABodyIsTheScrapersError) {
  servePage("/plain", pageWithRowAt(45, {"1", "馬番"}), "text/plain; charset=Shift_JIS");
  YahooReadRace::webRaceTable(45, 2) = "馬番";
  EXPECT_EQ(YahooReadRace::readShutubaPage(server.address() + "/plain"), 1);
  EXPECT_EQ(YahooReadRace::webRaceTable(45, 2), "");
  ZA_public::umaIdx = 1;
  EXPECT_EQ(YahooReadUma::readWebUma(server.address() + "/plain"), 1);
  EXPECT_EQ(messages(), QStringList({"WebData読込みエラー(err-AA01)", "WebData読込みエラー(err-AB01)"}));
}

TEST_F(PageLoad, AnEmptyHorseAddressIsNotFetched) {
  ZA_public::umaIdx = 1;
  EXPECT_EQ(YahooReadUma::readWebUma(QString()), 1);
  EXPECT_TRUE(server.requests.isEmpty());
  EXPECT_EQ(webWindows(), 0);
}

TEST_F(PageLoad, TheBrowserDecodesTheDeclaredCharset) {
  // EUC-JP named only in the HTTP header, Shift_JIS only in a meta.
  const QString html = pageWithRowAt(45, {"1", "馬番", "ｶﾀｶﾅ～①"});
  const QByteArray euc = encodeAs("EUC-JP-MS", html);
  server.setPage("/euc", euc, "text/html; charset=EUC-JP");
  QString withMeta = html;
  withMeta.replace("<html>", "<html><head><meta charset=\"Shift_JIS\"></head>");
  server.setPage("/sjis", websim::encoded(withMeta), "text/html");
  for (const char* page : {"/euc", "/sjis"}) {
    SCOPED_TRACE(page);
    YahooReadRace::webRaceTable.clear();
    EXPECT_EQ(YahooReadRace::readShutubaPage(server.address() + page), 0);
    EXPECT_EQ(YahooReadRace::webRaceTable(45, 3), "ｶﾀｶﾅ～①");
  }
}
