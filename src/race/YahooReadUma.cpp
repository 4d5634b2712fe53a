// The web reader's horse pages.
#include "race/YahooReadUma.h"

#include <algorithm>

#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "race/RaceFields.h"

namespace YahooReadUma {

WebPage::Table webUmaTable = WebPage::newTable();

using namespace ZA_public;
using WebPage::Table;

namespace {

// The horse page's text; nothing reads it but the scraper keeps it.
QString webUmaHtml;

// Rows examined below the results header, and the run slots filled at most.
constexpr int kRowsExamined = 99;
// The fill stops as soon as the next slot would be 99, so slots 1 to 98 hold runs at most.
constexpr int kSlotEnd = 99;

bool trapOn() { return !kanriMode; }

// A cell's number into a model field, when the cell holds one.
template <class T>
void setNumber(vb::Array2<T>& field, int slot, const QString& text) {
  // A cell that holds no number leaves the field as it stood.
  if (!vb::IsNumeric(text)) return;
  // Float fields take the value as a single; every other field takes it through
  // RaceFields::number.
  if constexpr (std::is_same_v<T, float>)
    field(umaIdx, slot) = vb::CSng(text);
  else
    field(umaIdx, slot) = RaceFields::number(text);
}

// The carried weight: the number, or the number before a trailing mark.
void setFutan(int s, const QString& text) {
  // A numeric text is stored whole; otherwise the last character is dropped and the rest tried, so
  // only one trailing mark is allowed, and any other text leaves the field.
  if (vb::IsNumeric(text))
    zenFutan(umaIdx, s) = vb::CSng(text);
  else if (const QString number = text.left(text.size() - 1); vb::IsNumeric(number))
    zenFutan(umaIdx, s) = vb::CSng(number);
}

// The positions at up to four corners, "3-3-2-1".
void setCorners(int s, const QString& text) {
  // Example "3-3-2-1": pieces "3", "3", "2", "1" go to corners 1 to 4; "5-4" fills corners 1 and 2
  // only; a fifth piece is never read, and a non-numeric piece leaves its corner but still uses
  // its number.
  int from = 0;
  for (int j = 1; j <= 4; ++j) {
    const int dash = text.indexOf(QLatin1Char('-'), from);
    const QString position = dash < 0 ? text.mid(from) : text.mid(from, dash - from);
    if (vb::IsNumeric(position)) zenCorner(umaIdx, s, j) = RaceFields::number(position);
    if (dash < 0) return;
    from = dash + 1;
  }
}

void setRun(const Table& t, int row, int s, const QDate& day) {
  // The cells of one results row: 2 racecourse, 3 weather, 4 race number, 5 race name, 7 field
  // size, 8 and 9 gate and horse numbers, 11 popularity, 12 finish, 13 jockey, 14 weight carried,
  // 15 course, 16 going, 18 time, 21 corners, 23 last three furlongs, 24 body weight.
  const auto cell = [&t, row](int c) { return t(row, c); };
  zenDate(umaIdx, s) = day;
  zenRaceName(umaIdx, s) = cell(5);
  const QString course = cell(15);
  // Turf 1, dirt 0, anything else 2.
  zenSibaDirt(umaIdx, s) = course.startsWith(QStringLiteral("芝"))   ? 1
                           : course.startsWith(QStringLiteral("ダ")) ? 0
                                                                     : 2;
  setNumber(zenKyori, s, WebPage::mid(course, 2, 4));
  zenBaba(umaIdx, s) = ZB_function::getBabaCode(cell(16));
  zenTenko(umaIdx, s) = cell(3);
  setNumber(zenTosu, s, cell(7));
  setNumber(zenWakuban, s, cell(8));
  setNumber(zenUmaban, s, cell(9));
  setNumber(zenNinki, s, cell(11));
  setNumber(zenJyuni, s, cell(12));
  zenKisyu(umaIdx, s) = ZB_function::delSpace(cell(13));
  setFutan(s, cell(14));
  const QString weight = cell(24);
  // Only the part before "(" is the body weight, e.g. "480(+4)" stores 480.
  const int bracket = weight.indexOf(QLatin1Char('('));
  setNumber(zenBaTaijyu, s, bracket < 0 ? weight : weight.left(bracket));
  // A time text that is none leaves zenTime as it stood.
  if (const auto seconds = raceTime(cell(18))) zenTime(umaIdx, s) = *seconds;
  setNumber(zenHaronL3, s, cell(23));
  setCorners(s, cell(21));
  zenJyo(umaIdx, s) = vb::Format(ZB_function::getJyoIndex(WebPage::mid(cell(2), 2, 2)), u"00");
  setNumber(zenRaceNum, s, cell(4));
}

float number(const QString& text) { return static_cast<float>(vb::Val(text)); }

}  // namespace

ZA_public::Long readWebUma(const QString& url) {
  if (url.isEmpty()) return WebPage::kNoTable;
  // The progress caption counts runners, e.g. runner 3 of 12 shows "03/12 " followed by the name.
  const WebPage::Member horse{vb::Format(umaIdx, u"00") + QLatin1Char('/') + vb::Format(umaCount, u"00") +
                                  QLatin1Char(' ') + umaBamei(umaIdx) + QStringLiteral("成績読込み中・・・"),
                              parseHtmlTable,
                              &webUmaTable,
                              50,
                              149,
                              1,
                              QStringLiteral("日付"),
                              setUmaSeiseki};
  return WebPage::loadPage(horse, url);
}

void parseHtmlTable() {
  WebPage::parseHtmlTable(webUmaTable, webUmaHtml, QStringLiteral("WebData読込みエラー(err-AB01)"));
}

void setUmaSeiseki() {
  errtrap::run(trapOn(), QStringLiteral("WebData読込みエラー(err-AB02)"), [] {
    const Table& t = webUmaTable;
    // The owner's row is looked for in rows 0 to 40; running past them reaches 41 and fails the
    // check.
    int a = 0;
    while (a <= 40 && ZB_function::delSpace(t(a, 1)) != u"馬主") ++a;
    if (a >= 40) {
      msgbox::MsgBox(QStringLiteral("）umaデータ読込みエラー"), msgbox::vbOKOnly);
      return;
    }
    // The three pedigree names are cell 1 of the three rows just above the owner's row.
    umaKetto1Bamei(umaIdx) = ZB_function::delSpace(t(a - 4, 1));
    umaKetto2Bamei(umaIdx) = t(a - 3, 1);
    umaKetto5Bamei(umaIdx) = t(a - 2, 1);
    int b = 20;
    while (b <= 200 && t(b, 1) != u"日付") ++b;
    if (b >= 200) return;
    int s = 1;
    for (int r = 1; r <= kRowsExamined; ++r) {
      const int row = b + r;
      const std::optional<QDate> day = vb::dateFromText(t(row, 1));
      // Rows that are no run, and the race day's own run or later ones,
      // take no slot.
      if (!day || *day >= raceDate) continue;
      // maxRunCount follows the row offset, not the slot: two skipped rows then one run gives slot
      // 1 and at least 3.
      maxRunCount = std::max<Long>(maxRunCount, r);
      setRun(t, row, s, *day);
      if (++s == kSlotEnd) return;
    }
  });
}

// Example "1:33.5": colon at 1, dot at 4, 60 × 1 + 33 + 5 / 10 = 93.5. Only the first digit after
// the last dot counts, so "58.95" gives 58.9.
std::optional<float> raceTime(const QString& text) {
  const int colon = text.indexOf(QLatin1Char(':'));
  if (colon >= 0) {
    const int dot = text.indexOf(QLatin1Char('.'), colon + 1);
    if (dot < 0) return std::nullopt;
    return 60 * number(text.left(colon)) + number(text.mid(colon + 1, dot - colon - 1)) +
           number(text.mid(dot + 1, 1)) / 10;
  }
  const int dot = text.indexOf(QLatin1Char('.'));
  if (dot < 0) return std::nullopt;
  // With two dots, "1.33.5", the first stands for the minutes' colon and gives 93.5 as well.
  const int second = text.indexOf(QLatin1Char('.'), dot + 1);
  if (second < 0) return number(text.left(dot)) + number(text.mid(dot + 1, 1)) / 10;
  return 60 * number(text.left(dot)) + number(text.mid(dot + 1, second - dot - 1)) +
         number(text.mid(second + 1, 1)) / 10;
}

}  // namespace YahooReadUma
