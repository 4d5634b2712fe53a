// The web race card: its header and runners, the horse-page links, and the
// whole read from the loopback site.
#include "WebTestSupport.h"
#include "race/YahooReadRace.h"

using namespace webtest;
using namespace ZA_public;
using YahooReadRace::webRaceTable;

namespace {

class RaceCard : public WebTest {
 protected:
  RaceCard() { webRaceTable.clear(); }

  // A race card's rows: the race's header from row `k` - 1, the runners'
  // header at `d`, the row under it, and `runners` runners.
  void fillCard(int k, int d, int runners, const QStringList& under = {"枠番", "番号", "名前", "性別", "負担"},
                const QString& label = "11R") {
    setRow(webRaceTable, k - 1, {"3回東京8日", "6/2(日)"});
    setRow(webRaceTable, k, {label + " 日本ダービー"});
    setRow(webRaceTable, k + 1, {"芝・左 2400m", "発走 15:40"});
    setRow(webRaceTable, d, {"枠", "馬番", "馬名"});
    setRow(webRaceTable, d + 1, under);
    const int f = under.indexOf(QString()) < 0 ? 0 : int(under.indexOf(QString()));
    for (int n = 1; n <= runners; ++n) {
      QStringList cells = {QString::number((n + 1) / 2), QString::number(n)};
      for (int i = 0; i < f; ++i) cells << "印";
      cells << QStringLiteral("ウマ %1").arg(n) << "牡3"
            << "57.0" << QStringLiteral("騎手%1").arg(n);
      setRow(webRaceTable, d + n + 1, cells);
    }
  }
};

}  // namespace

TEST_F(RaceCard, TheHeaderAndTwelveRunnersFromTheTable) {
  fillCard(28, 45, 12);
  YahooReadRace::setShutuba();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(raceDate, kDay);
  EXPECT_EQ(raceName, "11R 日本ダービー");
  EXPECT_EQ(raceCourse, "芝・左 2400m");
  EXPECT_EQ(raceSibaDirt, 1);
  EXPECT_EQ(raceKyori, 2400);
  EXPECT_EQ(umaCount, 12);
  EXPECT_EQ(maxRunCount, 5);
  EXPECT_EQ(zenDate.ubound(2), 100);
  EXPECT_EQ(umaBamei.ubound(), 18);
  EXPECT_EQ(umaBamei(12), "ウマ12");
  EXPECT_EQ(umaSexAge(1), "牡3");
  EXPECT_EQ(zenFutan(3, 0), 57.0f);
  EXPECT_EQ(zenKisyu(3, 0), "騎手3");
  EXPECT_EQ(zenWakuban(12, 0), 6);
  EXPECT_EQ(zenKyori(5, 0), 2400);
  EXPECT_EQ(zenDate(5, 0), kDay);
  // What the race card does not give keeps the cleared value.
  EXPECT_EQ(raceNum, 0);
  EXPECT_EQ(raceJyoken, "");
}

// An empty cell in the row under the runners' header marks columns before
// the name: their count is its position among cells 1 to 5, from 0.
TEST_F(RaceCard, TheColumnOffsetComesFromTheRowUnderTheHeader) {
  fillCard(28, 45, 3, {"枠番", "番号", "", "名前", "性別"});
  YahooReadRace::setShutuba();
  EXPECT_EQ(umaCount, 3);
  EXPECT_EQ(umaBamei(2), "ウマ2");
  EXPECT_EQ(zenKisyu(2, 0), "騎手2");
}

TEST_F(RaceCard, TheRaceLabelPassesOverARaceNumberBar) {
  window.setComboText(4, "01");
  setRow(webRaceTable, 20, {"1R", "2R", "3R"});  // the bar: cell 1 is the label alone
  fillCard(28, 45, 2, {"枠番", "番号", "名前", "性別", "負担"}, "1R");
  YahooReadRace::setShutuba();
  EXPECT_EQ(raceName, "1R 日本ダービー");
  EXPECT_EQ(raceDate, kDay);
}

TEST_F(RaceCard, SurfaceAndDistanceOfTheCourseLine) {
  const struct {
    const char* course;
    Long surface;
    Long kyori;
  } lines[] = {{"ダ1200m", 0, 1200},
               {"芝 900m", 1, 900},
               {"障害 芝3000m", 2, 3000},
               {"ダート・芝 1600m", 1, 1600},
               {"直線 1000m", 0, 1000}};
  for (const auto& c : lines) {
    SCOPED_TRACE(c.course);
    fillCard(28, 45, 1);
    setRow(webRaceTable, 29, {QString::fromUtf8(c.course)});
    YahooReadRace::setShutuba();
    EXPECT_EQ(raceSibaDirt, c.surface);
    EXPECT_EQ(raceKyori, c.kyori);
  }
}

TEST_F(RaceCard, DatesOfTheRaceCard) {
  const struct {
    const char* cell;
    QDate day;
  } cases[] = {{"6/2(日)", kDay}, {"06/02(日)", kDay}, {"12/28(土)", QDate(2024, 12, 28)}, {"第3回", QDate()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    iniRaceData();
    fillCard(28, 45, 1);
    setRow(webRaceTable, 27, {"3回東京8日", QString::fromUtf8(c.cell)});
    YahooReadRace::setShutuba();
    EXPECT_EQ(raceDate, c.day);
    EXPECT_EQ(zenDate(1, 0), c.day);
  }
}

TEST_F(RaceCard, MissingHeaderRowsEndWithAnEmptyRace) {
  for (const int k : {0, 70}) {
    webRaceTable.clear();
    fillCard(k == 0 ? 28 : 71, 45, 3);
    if (k == 0) setRow(webRaceTable, 45, {"枠", "番号"});  // no runners' header
    iniRaceData();
    host->shown.clear();
    YahooReadRace::setShutuba();
    EXPECT_EQ(messages(), QStringList({"出走データ読込みエラー"}));
    EXPECT_EQ(umaCount, 0);
  }
}

// A bracket or carried weight that is no number, a distance line without
// "m" or too short to hold the distance: the trap, and umaCount as it was.
TEST_F(RaceCard, ValuesThatAreNoNumbersAreTheTrapsError) {
  const struct {
    int row, cell;
    const char* text;
    Long umaCount;
  } cases[] = {
      {48, 1, "外", 0}, {48, 5, "57.0☆", 0}, {29, 1, "芝二四〇〇", 0}, {29, 1, "900m", 0}, {64, 5, "?", 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    webRaceTable.clear();
    iniRaceData();
    fillCard(28, 45, 18);
    webRaceTable(c.row, c.cell) = QString::fromUtf8(c.text);
    host->shown.clear();
    YahooReadRace::setShutuba();
    EXPECT_EQ(messages(), QStringList({"WebData読込みエラー(err-AA02)"}));
    EXPECT_EQ(umaCount, c.umaCount);
  }
}

// Every runner is matched against every link: a name that matches none
// leaves that runner alone without its page.
TEST_F(RaceCard, EachRunnerFindsItsLinkAmongAll) {
  const QString site = server.address();
  auto link = [&](const QString& id, const QString& text) {
    return QStringLiteral("<td><a href=\"%1/horse/%2/\">%3</a></td>").arg(site, id, text);
  };
  YahooReadRace::webRaceHtml = "<table><tr>" + link("3", "ウマ3") + link("1", "ウマ1") + "</tr><tr>" +
                               link("2", "ウマ ニ") + link("4", "ウマ4") + "</tr></table>";
  redimRaceData(18, 100);
  umaCount = 4;
  for (int n : {1, 3, 4}) umaBamei(n) = QStringLiteral("ウマ%1").arg(n);
  umaBamei(2) = "ウマニ";  // the card's name without its blank
  YahooReadRace::getUmaUrl();
  EXPECT_EQ(umaUrl(1), site + "/horse/1/");
  EXPECT_EQ(umaUrl(2), "");
  EXPECT_EQ(umaUrl(3), site + "/horse/3/");
  EXPECT_EQ(umaUrl(4), site + "/horse/4/");
  EXPECT_EQ(messages(), QStringList({"U_Url読込みエラー(err-AA03)"}));
}

TEST_F(RaceCard, TheAddressAndTheRaceCode) {
  const struct {
    const char* course;
    const char* raceNum;
    const char* id;
  } cases[] = {{"東京", "11", "202405030811"}, {"大井", "01", "202400030801"}, {"小倉", "12", "202410030812"}};
  for (const auto& c : cases) {
    window.setComboText(0, QString::fromUtf8(c.course));
    window.setComboText(4, c.raceNum);
    EXPECT_EQ(YahooReadRace::raceCardAddress(),
              server.address() + "/?pid=race&id=c" + QString::fromUtf8(c.id) + "&mode=shutuba");
    YahooReadRace::readWebRace();  // no page there: the address is asked for all the same
    EXPECT_EQ(raceCode,
              QString::fromUtf8(c.id).mid(4, 2) + QString::fromUtf8(c.id).left(4) + QString::fromUtf8(c.id).mid(6));
    EXPECT_EQ(raceJyo, QString::fromUtf8(c.id).mid(4, 2));
  }
}

// --- The whole read ---------------------------------------------------------

TEST_F(RaceCard, AFullReadFillsTheModelAndShowsThePastPerformanceTable) {
  serveRace(3, 4);
  umaIdx = 3;
  graphOffsetDays = 9;
  YahooReadRace::readWebRace();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(umaCount, 3);
  EXPECT_EQ(raceCode, "052024030811");
  EXPECT_EQ(umaKetto1Bamei(2), "チチ2");
  EXPECT_EQ(zenDate(2, 1), kDay.addDays(-28));
  EXPECT_EQ(zenDate(2, 4), kDay.addDays(-112));
  EXPECT_EQ(zenTime(1, 2), 93.5f);
  // The analysis ran over the runs read.
  EXPECT_EQ(umaRunEnd(3), 5);
  EXPECT_EQ(umaIdx, 1);
  EXPECT_EQ(graphOffsetDays, 0);
  EXPECT_EQ(window.calls,
            QStringList({"lblRaceName=11R 日本ダービー  芝2400m", "initWindow", "drawBacyu", "tabMain.enabled"}));
  EXPECT_FALSE(sink.visible());
  EXPECT_EQ(server.requests.size(), 4);
}

TEST_F(RaceCard, ACardNotYetUpIsAskedTwiceThenTheReaderSaysSo) {
  server.setPage(websim::raceCardTarget(kRaceId), websim::encoded("<html><body>準備中</body></html>"),
                 websim::kContentType);
  YahooReadRace::readWebRace();
  EXPECT_EQ(messages(),
            QStringList({"出馬表がまだアップされていません。枠番確定の出馬表がアップされる前日午後までお待ち下さい"}));
  EXPECT_EQ(server.requests.size(), 2);
  EXPECT_EQ(raceCode, "052024030811");
  EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(RaceCard, ACancelEndsTheReadWithItsMessage) {
  serveRace(3, 1);
  server.hold(websim::horseTarget(horseId(2)));
  server.onRequest = [](const QString& target) {
    if (target.contains(horseId(2))) frmWebBrowser::loaded()->cmdCancel->click();
  };
  YahooReadRace::readWebRace();
  EXPECT_EQ(messages(), QStringList({"処理を中止します（ユーザーキャンセル）"}));
  EXPECT_FALSE(webCancel);
  EXPECT_TRUE(window.calls.isEmpty());
  // What was read so far stays.
  EXPECT_EQ(zenDate(1, 1), kDay.addDays(-28));
  EXPECT_EQ(server.requests.size(), 3);
}

TEST_F(RaceCard, AHorsePageThatFailsIsReportedAndTheOthersAreRead) {
  serveRace(3, 1);
  server.setPage(websim::horseTarget(horseId(2)), websim::encoded(websim::raceCardPage(card(1), server.address())),
                 websim::kContentType);
  server.removePage(websim::horseTarget(horseId(3)));
  YahooReadRace::readWebRace();
  EXPECT_EQ(messages(), QStringList({"2番の馬情報が正常に読み込めません",
                                     "3番の馬情報を読み込めません：HTTP 404\r" + horseUrl(3)}));
  EXPECT_EQ(zenDate(1, 1), kDay.addDays(-28));
  EXPECT_TRUE(zenDate(2, 1).isNull());
  EXPECT_EQ(window.calls.size(), 4);
}

TEST_F(RaceCard, ACardThatDoesNotComeEndsTheReadNamingAddressAndCause) {
  YahooReadRace::readWebRace();
  EXPECT_EQ(messages(), QStringList({"出馬表のページを読み込めません：HTTP 404\r" + cardUrl()}));
  EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(RaceCard, WithoutTheSitesTheReaderSaysSoAndStops) {
  for (const auto& [race, horse] : {std::pair{QString(), server.address()}, std::pair{server.address(), QString()}}) {
    writeSettings(race, horse);
    host->shown.clear();
    raceName = "前のレース";
    YahooReadRace::readWebRace();
    EXPECT_EQ(messages(), QStringList({"Webの出馬表と馬情報のアドレスが設定されていません（Veltrano.ini の [Web] "
                                       "RaceCardSite と HorsePageSite）"}));
    EXPECT_EQ(raceName, "前のレース");
  }
  EXPECT_TRUE(server.requests.isEmpty());
}

// A stale track information file ends the read with the notice, before the
// analysis and without the view.
TEST_F(RaceCard, AStaleTrackFileShowsTheNoticeInsteadOfTheRace) {
  serveRace(2, 1);
  babaFileFresh = false;
  YahooReadRace::readWebRace();
  EXPECT_EQ(window.calls, QStringList({"frmNoticeFile"}));
  EXPECT_EQ(umaCount, 2);
}
