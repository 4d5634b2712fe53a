#pragma once
// What the two page loads of the web reader share: the race-card page
// (YahooReadRace) and a runner's horse page (YahooReadUma) are each loaded
// in the small window frmWebBrowser, waited for, cut into a page table of
// rows and cells of plain text, and tested for the row that shows the page
// holds what the member expects. The members differ only in what is
// described by a Member.
//
// Page table: rows 0..300, cells 0..60. Cell 0 of a row is the row's raw
// HTML, from the end of the previous row (its start tag included) up to its
// own end tag "</tr>" or "</TR>"; cells 1..60 are the plain texts of the
// row's cells, each ended by "</td>" or "</TD>". Row 0 is never filled; the
// text above the page's first row end is row 1.

#include <QString>
#include <functional>

#include "platform/VbArray.h"
#include "racemodel/ZA_public.h"

namespace WebPage {

using Table = vb::Array2<QString>;
inline constexpr int kRows = 300;
inline constexpr int kCells = 60;

// A table of the page tables' size, every entry empty.
Table newTable();

// The results of a page load.
enum Result : ZA_public::Long {
  kRead = 0,       // the page was read and its table filled
  kNoTable = 1,    // the page holds no table of the expected kind
  kCancelled = 2,  // the user cancelled
  kFailed = 3,     // no page came: see lastFailure
};

// Why the last page load ended with kFailed (the cause and the address).
extern QString lastFailure;

// The body text with every CR LF pair removed, cut into `table` (which the
// caller has emptied): rows, their cells, and each cell's plain text (the
// text after every ">" up to the next "<"; character references stay).
// Returns the text the table was cut from.
QString cutPage(const QString& body, Table& table);

// The first row from `first` to `last` whose cell `cell` is exactly `text`;
// -1 when none is.
int findRow(const Table& table, int first, int last, int cell, const QString& text);

// What makes one member of the page loads.
struct Member {
  QString progress;                 // the text of the window's label
  std::function<void()> parse;      // the member's scraper
  const Table* table;               // what the scraper fills
  int headerFirst, headerLast;      // rows searched for the header,
  int headerCell;                   // the cell tested,
  QString headerText;               // and the text it must be
  std::function<void()> readTable;  // what a page with the header is used for
};

// Loads `url` in the web window (shown, owned by the main window), waits for
// it while letting the messages run, and with a page runs the member's
// scraper, its header test and its steps. The window is unloaded on every
// return. A cancel request found while waiting is cleared and gives
// kCancelled, with the table untouched.
ZA_public::Long loadPage(const Member& member, const QString& url);

// The scraper of a member: empties `table`, takes the body of the page in
// the web window, and cuts it (cutPage) into `table`; `html` receives the
// text it was cut from. Outside maker mode a failure shows `error` and ends
// the scraper, the table keeping what it received.
void parseHtmlTable(Table& table, QString& html, const QString& error);

// The characters of `text` from the 1-based position `start`, at most
// `length` of them (all the rest when length < 0); VbError 5 for a start
// before the first character, as the pages' cuts must never reach before it.
QString mid(const QString& text, int start, int length = -1);

}  // namespace WebPage
