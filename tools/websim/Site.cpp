/*
 * Builds the fixture site's pages as HTML strings and turns the loaded race model into the data
 * they show. raceCardPage and horsePage each start with the navigation table and put a filler
 * table before the table the reader looks for, so that table's header falls at a fixed row count;
 * every table row comes from cells, and page wraps the body with a Shift_JIS head. cardOfModel and
 * horsesOfModel read the ZA_public globals, so they give a race only after a load has filled them.
 * encoded turns a finished page into the bytes served.
 */
#include "Site.h"

#include <cmath>

#include "app/ZB_function.h"
#include "platform/Cp932.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"

namespace websim {

namespace {

// Rows of navigation at the top of every page: the reader counts rows of
// the whole page, so the tables it reads stand where a real site has them.
constexpr int kNavRows = 25;
// Rows between the race header and the runners, and between the owner and
// the results.
constexpr int kCardInfoRows = 15;
// On a horse page, 25 navigation rows, 3 pedigree rows and 2 profile rows put the owner in row 30;
// these 24 filler rows then put the results header in row 55.
constexpr int kHorseInfoRows = 24;

// Every model text that goes into a cell is escaped here, so a name holding & or < cannot break
// the table tags.
QString esc(const QString& text) { return text.toHtmlEscaped(); }

// Texts go in as given, so callers escape them; no line breaks are written, so the reader's row
// count rests on the rows alone.
QString cells(const QStringList& texts) {
  QString row = QStringLiteral("<tr>");
  for (const QString& t : texts) row += QStringLiteral("<td>") + t + QStringLiteral("</td>");
  return row + QStringLiteral("</tr>");
}

QString page(const QString& title, const QString& body) {
  return QStringLiteral(
             "<!DOCTYPE html>\n<html><head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
             "charset=Shift_JIS\">\n<title>%1</title></head>\n<body>")
             .arg(esc(title)) +
         body + QStringLiteral("</body></html>\n");
}

// Row i links items[i % 5], so the 25 rows repeat the five labels five times; every link points at
// "/".
QString navigation() {
  static const char16_t* const items[] = {u"トップ", u"ニュース", u"出馬表", u"結果", u"データ"};
  QString nav = QStringLiteral("<table class=\"nav\">");
  for (int i = 0; i < kNavRows; ++i)
    nav += cells({QStringLiteral("<a href=\"/\">%1</a>").arg(QString::fromUtf16(items[i % 5]))});
  return nav + QStringLiteral("</table>");
}

// Only the number of rows matters to the reader; the same text fills each one.
QString filler(int rows, const QString& text) {
  QString out = QStringLiteral("<table class=\"info\">");
  for (int i = 0; i < rows; ++i) out += cells({text});
  return out + QStringLiteral("</table>");
}

// A zero or negative value gives an empty cell instead of "0"; tenths prints one decimal, so a
// futan of 57 shows as "57.0".
QString number(int n) { return n > 0 ? QString::number(n) : QString(); }
QString tenths(float v) { return v > 0 ? QString::number(double(v), 'f', 1) : QString(); }

// Only 1 and 2 have their own names; 0 and any other value show as dirt.
QString surfaceName(int surface) {
  return surface == 1 ? QStringLiteral("芝") : surface == 2 ? QStringLiteral("障") : QStringLiteral("ダ");
}

// The time is rounded to tenths first: 65.0 s gives 650, so 1 minute and "05.0", padded to two
// digits, making "1:05.0"; 59.6 s gives 596, no minutes and "59.6". Zero or less gives an empty
// cell.
QString timeText(float seconds) {
  if (seconds <= 0) return QString();
  const int tenthsAll = static_cast<int>(std::lround(seconds * 10));
  const int minutes = tenthsAll / 600;
  const QString rest =
      QStringLiteral("%1.%2").arg(tenthsAll % 600 / 10, minutes > 0 ? 2 : 1, 10, QLatin1Char('0')).arg(tenthsAll % 10);
  return minutes > 0 ? QString::number(minutes) + QLatin1Char(':') + rest : rest;
}

// Corners of zero or less are left out, so {3, 3, 2, 0} gives "3-3-2" and all zeros give an empty
// cell.
QString cornersText(const std::array<int, 4>& corners) {
  QStringList shown;
  for (int c : corners)
    if (c > 0) shown << QString::number(c);
  return shown.join(QLatin1Char('-'));
}

// A past run fills all 24 columns of horsePage's results header, in its order; an upcoming run
// stops after the 15th (the distance), leaving weather, popularity and place empty. A place of 0
// or less shows 中止, a going outside 0..4 shows empty, and a weight of 0 or less shows 計不, while
// 480 shows "480(0)".
QStringList runCells(const PastRun& r) {
  static const char16_t* const going[] = {u"", u"良", u"稍", u"重", u"不"};
  const QString date = vb::Format(r.date, u"yyyy/mm/dd");
  const QString meeting = QStringLiteral("-") + esc(r.racecourse) + QStringLiteral("-");
  const QString course = surfaceName(r.surface) + number(r.kyori);
  if (r.upcoming)
    return {date,      meeting,        QString(),      number(r.raceNum), esc(r.raceName),
            QString(), number(r.tosu), number(r.waku), number(r.umaban),  QString(),
            QString(), QString(),      esc(r.jockey),  tenths(r.futan),   course};
  return {date,
          meeting,
          esc(r.weather),
          number(r.raceNum),
          esc(r.raceName),
          QString(),
          number(r.tosu),
          number(r.waku),
          number(r.umaban),
          QString(),
          number(r.ninki),
          r.jyuni > 0 ? QString::number(r.jyuni) : QStringLiteral("中止"),
          esc(r.jockey),
          tenths(r.futan),
          course,
          QString::fromUtf16(going[r.baba >= 0 && r.baba <= 4 ? r.baba : 0]),
          QString(),
          timeText(r.time),
          QString(),
          QString(),
          cornersText(r.corners),
          QString(),
          tenths(r.l3),
          r.weight > 0 ? QString::number(r.weight) + QStringLiteral("(0)") : QStringLiteral("計不")};
}

}  // namespace

QString raceCardTarget(const QString& raceId) {
  return QStringLiteral("/?pid=race&id=c") + raceId + QStringLiteral("&mode=shutuba");
}

QString horseTarget(const QString& id) { return QStringLiteral("/horse/") + id + QLatin1Char('/'); }

// Tables come in a fixed order: navigation, one row of race links, three rows of race header,
// filler, then the runners under two header rows. The start time is fixed text.
QString raceCardPage(const RaceCard& card, const QString& horseSite) {
  QString body = navigation();
  body += QStringLiteral("<table class=\"raceNo\">");
  QStringList numbers;
  for (int n = 1; n <= 12; ++n) numbers << QStringLiteral("<a href=\"#r%1\">%1R</a>").arg(n);
  body += cells(numbers) + QStringLiteral("</table><table class=\"raceHead\">");
  body += cells({esc(card.meeting), vb::Format(card.day, u"m/d(aaa)")});
  body += cells({QStringLiteral("%1R %2").arg(card.raceNum).arg(esc(card.name))});
  body += cells({esc(card.course), QStringLiteral("発走 15:40")}) + QStringLiteral("</table>");
  // 25 navigation rows, 1 race-link row and 3 header rows make 29; these 15 rows bring it to 44,
  // so the runners' first header row is row 45.
  body += filler(kCardInfoRows, QStringLiteral("&nbsp;"));
  body += QStringLiteral("<table class=\"shutuba\">");
  body += cells({QStringLiteral("枠"), QStringLiteral("馬番"), QStringLiteral("馬名"), QStringLiteral("性齢"),
                 QStringLiteral("斤量"), QStringLiteral("騎手")});
  body += cells({QStringLiteral("枠番"), QStringLiteral("番号"), QStringLiteral("名前"), QStringLiteral("性別"),
                 QStringLiteral("負担"), QStringLiteral("騎乗")});
  for (const Runner& r : card.runners)
    body += cells({QString::number(r.waku), QString::number(r.umaban),
                   QStringLiteral("<a href=\"%1%2\">%3</a>").arg(horseSite, horseTarget(r.id), esc(r.name)),
                   esc(r.sexAge), QString::number(double(r.futan), 'f', 1), esc(r.jockey)});
  body += QStringLiteral("</table>");
  return page(card.name + QStringLiteral(" 出馬表"), body);
}

// Only navigation and one paragraph: no runner table, so the reader finds no runners.
QString pendingCardPage(const QString& meeting, int raceNum) {
  return page(meeting,
              navigation() + QStringLiteral("<p>%1 %2R の出馬表は発表前です。</p>").arg(esc(meeting)).arg(raceNum));
}

// Pedigree rows are sire, dam and dam's sire; the two profile rows are fixed placeholders; the
// filler repeats the horse's name.
QString horsePage(const Horse& horse) {
  QString body = navigation();
  body += QStringLiteral("<table class=\"pedigree\">") + cells({esc(horse.sire)}) + cells({esc(horse.dam)}) +
          cells({esc(horse.damSire)}) + QStringLiteral("</table>");
  body += QStringLiteral("<table class=\"profile\">") + cells({QStringLiteral("生産者"), QStringLiteral("牧場")}) +
          cells({QStringLiteral("馬　主"), QStringLiteral("オーナー")}) + QStringLiteral("</table>");
  body += filler(kHorseInfoRows, esc(horse.name));
  body += QStringLiteral("<table class=\"results\">");
  body +=
      cells({QStringLiteral("日付"),     QStringLiteral("開催"),   QStringLiteral("天気"), QStringLiteral("R"),
             QStringLiteral("レース名"), QStringLiteral("映像"),   QStringLiteral("頭数"), QStringLiteral("枠番"),
             QStringLiteral("馬番"),     QStringLiteral("オッズ"), QStringLiteral("人気"), QStringLiteral("着順"),
             QStringLiteral("騎手"),     QStringLiteral("斤量"),   QStringLiteral("距離"), QStringLiteral("馬場"),
             QStringLiteral("指数"),     QStringLiteral("タイム"), QStringLiteral("着差"), QStringLiteral("ﾀｲﾑ指数"),
             QStringLiteral("通過"),     QStringLiteral("ペース"), QStringLiteral("上り"), QStringLiteral("馬体重")});
  // Runs are written in vector order; horsesOfModel puts the upcoming race first.
  for (const PastRun& r : horse.runs) body += cells(runCells(r));
  body += QStringLiteral("</table>");
  return page(horse.name, body);
}

// Served with kContentType; the page's own meta tag names Shift_JIS as well.
QByteArray encoded(const QString& html) { return cp932::encode(html); }

// Column 0 of the zen arrays gives the carded race's entry (frame, weight, jockey); horsesOfModel
// reads past runs from column 1 on. Horses are numbered 1..umaCount, so an umaCount below 1 gives
// a card without runners.
RaceCard cardOfModel(const QString& meeting) {
  using namespace ZA_public;
  RaceCard card;
  card.day = raceDate;
  card.meeting = meeting;
  card.raceNum = raceNum;
  card.name = raceName.trimmed();
  // A surface of 1 and a kyori of 2400 give "芝2400m".
  card.course = surfaceName(raceSibaDirt) + QString::number(raceKyori) + QLatin1Char('m');
  for (Long h = 1; h <= umaCount; ++h)
    card.runners.push_back(
        {int(zenWakuban(h, 0)), int(h), umaKettoNum(h), umaBamei(h), umaSexAge(h), zenFutan(h, 0), zenKisyu(h, 0)});
  return card;
}

std::vector<Horse> horsesOfModel() {
  using namespace ZA_public;
  std::vector<Horse> horses;
  for (Long h = 1; h <= umaCount; ++h) {
    // The id is umaKettoNum, the same value cardOfModel gives each runner, so the card's links
    // reach these pages.
    Horse horse{umaKettoNum(h), umaBamei(h), umaKetto1Bamei(h), umaKetto2Bamei(h), umaKetto5Bamei(h), {}};
    PastRun entry;
    entry.date = raceDate;
    entry.racecourse = ZB_function::getJyoName(raceJyo);
    entry.raceNum = raceNum;
    entry.raceName = raceName.trimmed();
    entry.surface = raceSibaDirt;
    entry.kyori = raceKyori;
    entry.waku = zenWakuban(h, 0);
    entry.umaban = h;
    entry.jockey = zenKisyu(h, 0);
    entry.futan = zenFutan(h, 0);
    // This first entry is the race being carded; marking it upcoming makes runCells write only its
    // card columns.
    entry.upcoming = true;
    horse.runs.push_back(entry);
    // Past runs stop at maxRunCount, at the array's upper bound, or at the first null date,
    // whichever comes first; runs after a gap are never read.
    for (Long r = 1; r <= maxRunCount && r <= zenDate.ubound(2); ++r) {
      if (zenDate(h, r).isNull()) break;
      PastRun run;
      run.date = zenDate(h, r);
      const QString jyo = zenJyo(h, r);
      // A numeric course code becomes its name; any other text, such as a local course's name, is
      // kept as it stands.
      run.racecourse = vb::IsNumeric(jyo) ? ZB_function::getJyoName(jyo) : jyo;
      run.weather = zenTenko(h, r);
      run.raceNum = zenRaceNum(h, r);
      run.raceName = zenRaceName(h, r);
      run.tosu = zenTosu(h, r);
      run.waku = zenWakuban(h, r);
      run.umaban = zenUmaban(h, r);
      run.ninki = zenNinki(h, r);
      run.jyuni = zenJyuni(h, r);
      run.jockey = zenKisyu(h, r);
      run.futan = zenFutan(h, r);
      run.surface = zenSibaDirt(h, r);
      run.kyori = zenKyori(h, r);
      run.baba = zenBaba(h, r);
      run.time = zenTime(h, r);
      // Corners 1..4 go to array slots 0..3.
      for (int c = 1; c <= 4; ++c) run.corners[size_t(c - 1)] = zenCorner(h, r, c);
      run.l3 = zenHaronL3(h, r);
      run.weight = zenBaTaijyu(h, r);
      horse.runs.push_back(run);
    }
    horses.push_back(horse);
  }
  return horses;
}

}  // namespace websim
