// The web reader's scraper: a page's body text cut into rows and cells.
#include <gtest/gtest.h>

#include "race/WebPage.h"

using WebPage::Table;

namespace {

Table cut(const QString& body) {
  Table t = WebPage::newTable();
  WebPage::cutPage(body, t);
  return t;
}

QStringList cellsOf(const Table& t, int row, int from = 1, int to = 6) {
  QStringList cells;
  for (int c = from; c <= to; ++c) cells << t(row, c);
  return cells;
}

QString rows(int count, const QString& row) {
  QString text;
  for (int i = 0; i < count; ++i) text += row;
  return text;
}

}  // namespace

TEST(WebScraper, UpperAndLowerCaseEndTagsGiveTheSameTable) {
  const Table lower = cut("<table><tr><td>馬番</td><td>12</td></tr><tr><td>a</td></tr></table>");
  const Table upper = cut("<TABLE><TR><TD>馬番</TD><TD>12</TD></TR><TR><TD>a</TD></TR></TABLE>");
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(cellsOf(lower, row), cellsOf(upper, row)) << row;
  EXPECT_EQ(cellsOf(lower, 1, 1, 3), QStringList({"馬番", "12", ""}));
  EXPECT_EQ(lower(2, 1), "a");
}

TEST(WebScraper, CellTextsArePlainTextWithReferencesKept) {
  const struct {
    const char* row;  // up to its first cell's end tag
    const char* text;
  } cases[] = {
      {"<tr><td class=\"num\" align=\"right\"><b>12</b>", "12"},
      {"<tr><td>&nbsp;", "&nbsp;"},
      {"<tr><td><a href=\"/horse/1/\">ウマ&amp;ノ</a>", "ウマ&amp;ノ"},
      {"前置き<td> a  b ", " a  b "},  // what stands before the first ">" is dropped
      {"</table>\n<table><tr><td>x", "\nx"},
      {"<tr><td>", ""},
  };
  for (const auto& c : cases) {
    const Table t = cut(QString::fromUtf8(c.row) + "</td></tr>");
    EXPECT_EQ(t(1, 1), QString::fromUtf8(c.text)) << c.row;
  }
}

TEST(WebScraper, ARowHoldsItsRawHtmlAndItsCellsFromOne) {
  const QString first = "<table><tr><td>x</td></tr>";
  const QString second = "<tr class=\"r\"><td>1</td><td>2</td><td>3</td>";
  const Table t = cut(first + second + "</tr></table>");
  EXPECT_EQ(t(1, 0), "<table><tr><td>x</td>");
  // From the end of the previous row, its own start tag included.
  EXPECT_EQ(t(2, 0), second);
  EXPECT_EQ(cellsOf(t, 2), QStringList({"1", "2", "3", "", "", ""}));
  EXPECT_EQ(t(0, 0), "");
  EXPECT_EQ(t(3, 0), "");
}

TEST(WebScraper, RowsPast300AndCellsPast60AreDropped) {
  QString wide = "<tr>";
  for (int c = 1; c <= 65; ++c) wide += QStringLiteral("<td>%1</td>").arg(c);
  const Table t = cut(wide + "</tr>" + rows(310, "<tr><td>r</td></tr>"));
  EXPECT_EQ(t(1, 60), "60");
  EXPECT_EQ(t(300, 1), "r");
  EXPECT_EQ(t.ubound(1), 300);
  EXPECT_EQ(t.ubound(2), 60);
}

TEST(WebScraper, CrLfIsRemovedBeforeTheCutALoneLineFeedStays) {
  Table t = WebPage::newTable();
  const QString text = WebPage::cutPage("<tr><td>a\r\nb</td><td>c\nd</td></tr>\r\n<tr><td>e</td></tr>", t);
  EXPECT_EQ(cellsOf(t, 1, 1, 2), QStringList({"ab", "c\nd"}));
  EXPECT_EQ(t(2, 0), "<tr><td>e</td>");
  EXPECT_FALSE(text.contains("\r\n"));
}

// Two row ends with nothing between make an empty row; the rows after it
// are cut as usual.
TEST(WebScraper, AnEmptyRowIsPassedAndTheCutGoesOn) {
  const Table t = cut("<tr><td>1</td></tr></tr><tr><td>3</td></tr>");
  EXPECT_EQ(t(1, 1), "1");
  EXPECT_EQ(t(2, 0), "");
  EXPECT_EQ(t(3, 1), "3");
}

TEST(WebScraper, TextAfterTheLastRowEndIsNoRow) {
  const Table t = cut("<tr><td>1</td></tr><tr><td>open</td>");
  EXPECT_EQ(t(1, 1), "1");
  EXPECT_EQ(t(2, 0), "");
}

TEST(WebScraper, ACellEndRightAtTheCellStartEndsNoCell) {
  // The second end tag follows the first at once: it ends no cell of its
  // own, the scan goes on to the next one.
  const Table t = cut("<tr><td>a</td></td><td>b</td></tr>");
  EXPECT_EQ(cellsOf(t, 1, 1, 3), QStringList({"a", "b", ""}));
}
