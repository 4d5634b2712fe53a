// The scraper's cut of a page's body text into its table: the part of the
// web reader that reads the page's text itself.
#include "race/WebPage.h"

namespace WebPage {

namespace {

const QString kRowEnd = QStringLiteral("</tr>");
const QString kRowEndUpper = QStringLiteral("</TR>");
const QString kCellEnd = QStringLiteral("</td>");
const QString kCellEndUpper = QStringLiteral("</TD>");
constexpr int kEndTagLength = 5;

// The first of the two spellings of an end tag at or after `from`; -1 when
// neither comes.
int findEnd(const QString& text, const QString& lower, const QString& upper, int from) {
  const int a = text.indexOf(lower, from);
  const int b = text.indexOf(upper, from);
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

// A cell's plain text: what follows each ">" up to the next "<".
QString plainText(const QString& cell) {
  QString out;
  for (int i = cell.indexOf(QLatin1Char('>')); i >= 0; i = cell.indexOf(QLatin1Char('>'), i + 1)) {
    const int next = cell.indexOf(QLatin1Char('<'), i + 1);
    out += cell.mid(i + 1, next < 0 ? -1 : next - i - 1);
  }
  return out;
}

void cutCells(Table& table, int row) {
  const QString text = table(row, 0);
  int s = 0;
  for (int cell = 1; cell <= kCells; ++cell) {
    // An end tag right at the start ends no cell: the scan goes on past it.
    const int k = findEnd(text, kCellEnd, kCellEndUpper, s + 1);
    if (k < 0) return;
    table(row, cell) = plainText(text.mid(s, k - s));
    s = k + kEndTagLength;
  }
}

}  // namespace

Table newTable() { return Table(0, kRows, 0, kCells); }

QString cutPage(const QString& body, Table& table) {
  QString text = body;
  text.remove(QStringLiteral("\r\n"));
  int s = 0;
  for (int row = 1; row <= kRows; ++row) {
    const int k = findEnd(text, kRowEnd, kRowEndUpper, s);
    // Once no row end follows, every later row stays empty.
    if (k < 0) break;
    // Two row ends with nothing between them make an empty row.
    if (k > s) table(row, 0) = text.mid(s, k - s);
    s = k + kEndTagLength;
  }
  for (int row = 1; row <= kRows; ++row)
    if (!table(row, 0).isEmpty()) cutCells(table, row);
  return text;
}

int findRow(const Table& table, int first, int last, int cell, const QString& text) {
  for (int row = first; row <= last; ++row)
    if (table(row, cell) == text) return row;
  return -1;
}

}  // namespace WebPage
