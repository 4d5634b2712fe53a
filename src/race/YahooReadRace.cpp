// The web race-card reader: the race card and the whole read.
#include "race/YahooReadRace.h"

#include <QApplication>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <vector>

#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/AG_Nar.h"
#include "race/RaceFields.h"
#include "race/YahooReadUma.h"
#include "race/frmWebBrowser.h"

namespace YahooReadRace {

WebPage::Table webRaceTable = WebPage::newTable();
QString webRaceHtml;

using namespace ZA_public;
using WebPage::Table;

namespace {

const QString kCancelled = QStringLiteral("処理を中止します（ユーザーキャンセル）");
const QString kNoCard =
    QStringLiteral("出馬表がまだアップされていません。枠番確定の出馬表がアップされる前日午後までお待ち下さい");
const QString kNoRunners = QStringLiteral("出走データ読込みエラー");
const QString kUrlError = QStringLiteral("U_Url読込みエラー(err-AA03)");

// The rows the race card's header rows are looked for in.
constexpr int kLastHeaderRow = 70;

bool trapOn() { return !kanriMode; }

void say(const QString& text) { msgbox::MsgBox(text, msgbox::vbOKOnly); }

// A site as its setting gives it, without a closing "/": the paths follow.
QString site(QString address) {
  address = address.trimmed();
  while (address.endsWith(QLatin1Char('/'))) address.chop(1);
  return address;
}

// The race in the selectors, as the addresses and raceCode name it.
struct SelectedRace {
  QString jyoCode, year, kaiji, nichiji, raceNum;
  QString id() const { return year + jyoCode + kaiji + nichiji + raceNum; }
};

SelectedRace selectedRace() {
  const AA_mainLink& w = mainWindow();
  return {vb::Format(ZB_function::getJyoIndex(w.comboText(0)), u"00"), w.comboText(1), w.comboText(2), w.comboText(3),
          w.comboText(4)};
}

// While the reader runs the main window takes no input, nor does any other
// window open when it started (the meeting calendar would load a race into
// the model being filled): the reader's loop counter is the window's
// selected horse, and a click on a horse between two pages would send the
// pages to the wrong runner. Windows that come up during the read (the web
// window with its cancel button, the reader's messages) take input. One
// read at a time.
bool reading = false;

class ReadScope {
 public:
  ReadScope() {
    reading = true;
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    if (QWidget* main = mainWindow().widget()) windows.prepend(main);
    for (QWidget* w : windows)
      if (w->isEnabled() && (w->isVisible() || w == mainWindow().widget()) && !qobject_cast<frmWebBrowser*>(w)) {
        w->setEnabled(false);
        disabled_ << w;
      }
  }
  ~ReadScope() {
    for (const QPointer<QWidget>& w : disabled_)
      if (w) w->setEnabled(true);
    reading = false;
  }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  QList<QPointer<QWidget>> disabled_;
};

// The row of the race's header: the first row whose cell 1 begins with the
// label, or, when that cell is the label alone (a link of a race-number
// bar), the next row that begins with it. kLastHeaderRow + 1 when none.
int labelRow(const Table& t, const QString& label) {
  for (int k = 0; k <= kLastHeaderRow; ++k) {
    if (!t(k, 1).startsWith(label)) continue;
    if (t(k, 1) != label) return k;
    for (int next = k + 1; next <= kLastHeaderRow; ++next)
      if (t(next, 1).startsWith(label)) return next;
    break;
  }
  return kLastHeaderRow + 1;
}

int runnerHeaderRow(const Table& t) {
  for (int d = 20; d <= kLastHeaderRow; ++d)
    if (t(d, 2).startsWith(QStringLiteral("馬番"))) return d;
  return kLastHeaderRow + 1;
}

// The distance before the first "m" of the course line: four digits when
// the fourth character before it is one, else three.
Long distanceOf(const QString& course) {
  const int m = course.indexOf(QLatin1Char('m')) + 1;
  if (m == 0) vberr::raise(vberr::kInvalidCall);
  const QString fourth = WebPage::mid(course, m - 4, 1);
  if (fourth.size() == 1 && fourth[0].isDigit()) return RaceFields::number(WebPage::mid(course, m - 4, 4));
  return RaceFields::number(WebPage::mid(course, m - 3, 3));
}

Long surfaceOf(const QString& course) {
  Long surface = 0;
  if (course.contains(QStringLiteral("ダ"))) surface = 0;
  if (course.contains(QStringLiteral("芝"))) surface = 1;
  if (course.contains(QStringLiteral("障"))) surface = 2;
  return surface;
}

void readRunners(const Table& t, int d) {
  // Pages with an extra column before the name show it by an empty cell in
  // the row under the header.
  int f = 0;
  for (int i = 1; i <= 5; ++i)
    if (t(d + 1, i).isEmpty()) {
      f = i - 1;
      break;
    }
  for (umaIdx = 1; umaIdx <= 18; ++umaIdx) {
    const int row = d + umaIdx + 1;
    const QString number = t(row, 2);
    if (!vb::IsNumeric(number) || vb::CDbl(number) != umaIdx) {
      umaCount = umaIdx - 1;
      return;
    }
    if (umaIdx == 18) umaCount = 18;
    umaBamei(umaIdx) = ZB_function::delSpace(t(row, f + 3));
    umaSexAge(umaIdx) = t(row, f + 4);
    zenFutan(umaIdx, 0) = vb::CSng(t(row, f + 5));
    zenKisyu(umaIdx, 0) = t(row, f + 6);
    zenKyori(umaIdx, 0) = raceKyori;
    zenDate(umaIdx, 0) = raceDate;
    zenWakuban(umaIdx, 0) = RaceFields::number(t(row, 1));
  }
}

struct Link {
  QString address;
  QString text;
};

// The horse-page links of the race card in page order: each address up to
// the "/" after the id, and the text of the link.
std::vector<Link> horseLinks() {
  const QString prefix = site(ZB_function::webUmaSite()) + QStringLiteral("/horse/");
  std::vector<Link> links;
  for (int a = webRaceHtml.indexOf(prefix); a >= 0;) {
    const int e = webRaceHtml.indexOf(QLatin1Char('/'), a + prefix.size());
    if (e < 0) break;
    const QString window = webRaceHtml.mid(a + prefix.size() + 1, 80);
    const int open = window.indexOf(QLatin1Char('>'));
    QString text;
    if (open >= 0) {
      const int close = window.indexOf(QLatin1Char('<'), open + 1);
      text = window.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    links.push_back({webRaceHtml.mid(a, e - a + 1), text});
    a = webRaceHtml.indexOf(prefix, e + 1);
  }
  return links;
}

// Reads every runner's horse page; false when the user cancelled.
bool readHorsePages() {
  const Long count = umaCount;
  for (umaIdx = 1; umaIdx <= count; ++umaIdx) {
    const QString runner = QString::number(umaIdx);
    switch (YahooReadUma::readWebUma(umaUrl(umaIdx))) {
      case WebPage::kNoTable: say(runner + QStringLiteral("番の馬情報が正常に読み込めません")); break;
      case WebPage::kFailed: say(runner + QStringLiteral("番の馬情報を読み込めません：") + WebPage::lastFailure); break;
      case WebPage::kCancelled: say(kCancelled); return false;
      default:
        if (makerDBExists) AG_Nar::readNar();
    }
  }
  return true;
}

// The race card, read a second time when it shows no runners yet; false
// when the reader is to end here.
bool readRaceCard(const QString& url) {
  Long result = readShutubaPage(url);
  if (result == WebPage::kNoTable) {
    result = readShutubaPage(url);
    if (result == WebPage::kNoTable) {
      say(kNoCard);
      return false;
    }
  }
  if (result == WebPage::kCancelled) {
    say(kCancelled);
    return false;
  }
  if (result == WebPage::kFailed) {
    say(QStringLiteral("出馬表のページを読み込めません：") + WebPage::lastFailure);
    return false;
  }
  return true;
}

}  // namespace

QString raceCardAddress() {
  // The texts go into the address as they stand in the selectors, encoded
  // so that none can add to the query.
  const QByteArray id = QUrl::toPercentEncoding(selectedRace().id());
  return site(ZB_function::webRaceSite()) + QStringLiteral("/?pid=race&id=c") + QString::fromLatin1(id) +
         QStringLiteral("&mode=shutuba");
}

void readWebRace() {
  if (reading) return;
  if (site(ZB_function::webRaceSite()).isEmpty() || site(ZB_function::webUmaSite()).isEmpty()) {
    say(
        QStringLiteral("Webの出馬表と馬情報のアドレスが設定されていません（Veltrano.ini の [Web] RaceCardSite と "
                       "HorsePageSite）"));
    return;
  }
  ReadScope scope;
  iniRaceData();
  const SelectedRace race = selectedRace();
  raceJyo = race.jyoCode;
  raceCode = race.jyoCode + race.year + race.kaiji + race.nichiji + race.raceNum;
  if (!readRaceCard(raceCardAddress())) return;
  if (!readHorsePages()) return;
  AA_mainLink& w = mainWindow();
  if (!babaFileFresh) {
    w.showNoticeFile();
    return;
  }
  AA_readData::analyseAndShow([&w] {
    w.initWindow();
    w.drawBacyu();
  });
}

ZA_public::Long readShutubaPage(const QString& url) {
  const WebPage::Member race{
      QStringLiteral("出馬表読込み中・・・"), parseHtmlTable, &webRaceTable, 40, 69, 2, QStringLiteral("馬番"), [] {
        setShutuba();
        getUmaUrl();
      }};
  return WebPage::loadPage(race, url);
}

void parseHtmlTable() {
  WebPage::parseHtmlTable(webRaceTable, webRaceHtml, QStringLiteral("WebData読込みエラー(err-AA01)"));
}

void setShutuba() {
  errtrap::run(trapOn(), QStringLiteral("WebData読込みエラー(err-AA02)"), [] {
    redimRaceData(18, 100);
    maxRunCount = 5;
    const Table& t = webRaceTable;
    const AA_mainLink& w = mainWindow();
    const QString label = vb::Format(RaceFields::number(w.comboText(4)), u"##") + QLatin1Char('R');
    const int k = labelRow(t, label);
    if (k >= kLastHeaderRow) {
      say(kNoRunners);
      return;
    }
    const QString day = t(k - 1, 2);
    if (day.contains(QLatin1Char('(')))
      raceDate = vb::CDate(w.comboText(1) + QLatin1Char('/') + day.left(day.indexOf(QLatin1Char('('))));
    raceName = t(k, 1);
    raceCourse = t(k + 1, 1);
    raceSibaDirt = surfaceOf(raceCourse);
    raceKyori = distanceOf(raceCourse);
    const int d = runnerHeaderRow(t);
    if (d >= kLastHeaderRow) {
      say(kNoRunners);
      return;
    }
    readRunners(t, d);
  });
}

void getUmaUrl() {
  errtrap::run(trapOn(), kUrlError, [] {
    const std::vector<Link> links = horseLinks();
    bool missing = false;
    // Every runner is looked for among all links: a name that matches none
    // leaves that runner alone without its page.
    for (Long i = 1; i <= umaCount; ++i) {
      umaUrl(i).clear();
      for (const Link& link : links)
        if (!link.text.isEmpty() && link.text == umaBamei(i)) {
          umaUrl(i) = link.address;
          break;
        }
      if (umaUrl(i).isEmpty()) missing = true;
    }
    if (missing) say(kUrlError);
  });
}

}  // namespace YahooReadRace
