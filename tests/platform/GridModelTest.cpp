// The plain grid model the views fill and the widget and printing paint.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/Controls.h"
#include "platform/GridModel.h"
#include "platform/GridWidget.h"
#include "platform/VbError.h"

using controls::CellRange;
using controls::GridModel;

namespace {

// Builds an empty grid of the given size, with every other setting at its default.
GridModel grid(int rows, int cols) {
  GridModel g;
  g.setCols(cols);
  g.setRows(rows);
  return g;
}

// The grid as the screen shows it, on white.
QImage painted(const GridModel& g, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Scaling down by kTwipsPerPixel lets paintGrid draw in twips; 600 twips to 40 pixels makes that
  // 15 twips a pixel.
  painter.scale(1 / controls::kTwipsPerPixel, 1 / controls::kTwipsPerPixel);
  controls::paintGrid(painter, g);
  painter.end();
  return image;
}

}  // namespace

// Row 0 joins columns 1 and 2, whose texts are equal, and column 2 joins rows 1 to 3, which all
// read 75. Cell (3,1) stays alone though its neighbour also reads 75. A CellRange runs top row,
// left column, bottom row, right column.
TEST(GridModel, FreeMergingJoinsEqualTextsOnlyInMergingRowsAndColumns) {
  GridModel g = grid(4, 4);
  g.mergeCells = controls::flexMergeFree;
  g.setMergeRow(0, true);
  g.setMergeCol(2, true);
  g.cell(0, 1).text = QStringLiteral("基本指数");
  g.cell(0, 2).text = QStringLiteral("基本指数");
  g.cell(1, 2).text = QStringLiteral("75");
  g.cell(2, 2).text = QStringLiteral("75");
  g.cell(3, 1).text = QStringLiteral("75");  // row 3 does not merge across
  g.cell(3, 2).text = QStringLiteral("75");

  EXPECT_EQ(g.mergedRange(0, 2), (CellRange{0, 1, 0, 2}));
  EXPECT_EQ(g.mergedRange(2, 2), (CellRange{1, 2, 3, 2}));
  EXPECT_EQ(g.mergedRange(3, 1), (CellRange{3, 1, 3, 1}));
  // With merging off, every cell is its own range whatever the merge flags say.
  g.mergeCells = controls::flexMergeNever;
  EXPECT_EQ(g.mergedRange(0, 2), (CellRange{0, 2, 0, 2}));
}

TEST(GridModel, FixedAndScrollingCellsNeverMerge) {
  GridModel g = grid(3, 3);
  g.FixedRows = 1;
  g.mergeCells = controls::flexMergeFree;
  g.setMergeCol(0, true);
  for (int r = 0; r < 3; ++r) g.cell(r, 0).text = QStringLiteral("x");
  // The fixed row 0 stays alone though it holds the same text; the scrolling rows 1 and 2 still
  // join.
  EXPECT_EQ(g.mergedRange(0, 0), (CellRange{0, 0, 0, 0}));
  EXPECT_EQ(g.mergedRange(2, 0), (CellRange{1, 0, 2, 0}));
}

TEST(GridModel, SizesInTwipsAndRowsThatKeepTheirCells) {
  GridModel g = grid(2, 3);
  g.cell(1, 2).text = QStringLiteral("残る");
  g.setColWidth(0, 250);
  g.setColWidth(1, 1500);
  g.FontSize = 8;
  g.RowHeightMin = 280;
  // A column given no width keeps defaultColWidth, which also counts in totalWidth.
  EXPECT_EQ(g.ColWidth(2), g.defaultColWidth);
  EXPECT_EQ(g.RowHeight(0), 280);  // the font alone needs 240
  g.RowHeightMin = 0;
  // With no minimum, the row height follows the 8-point font: 240 twips.
  EXPECT_EQ(g.RowHeight(0), 240);
  EXPECT_EQ(g.totalWidth(), 250 + 1500 + g.defaultColWidth);

  // Growing the grid keeps every existing cell where it was and gives the new ones empty text.
  g.setRows(5);
  g.setCols(4);
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("残る"));
  EXPECT_TRUE(g.TextMatrix(4, 3).isEmpty());
  g.Clear();
  EXPECT_TRUE(g.TextMatrix(1, 2).isEmpty());
  EXPECT_EQ(g.ColWidth(0), 250);  // Clear keeps the sizes
  // Row 5 is past the last row, 4, so cell throws.
  EXPECT_THROW(g.cell(5, 0), VbError);
}

TEST(GridModel, RepaintsOnlyWhileItsRedrawingIsOn) {
  GridModel g = grid(1, 1);
  int repaints = 0;
  g.changed = [&] { ++repaints; };
  // While redrawing is off, changes do not call changed; turning it back on repaints once for all
  // of them.
  g.setRedraw(false);
  g.setTextMatrix(0, 0, QStringLiteral("a"));
  g.setColWidth(0, 500);
  EXPECT_EQ(repaints, 0);
  g.setRedraw(true);
  EXPECT_EQ(repaints, 1);
}

TEST(GridWidget, AClickMakesTheCellUnderThePointerCurrent) {
  controls::GridWidget w;
  GridModel& g = w.model();
  g.setCols(3);
  g.setRows(4);
  for (int c = 0; c < 3; ++c) g.setColWidth(c, 600);   // 40 pixels
  for (int r = 0; r < 4; ++r) g.setRowHeight(r, 300);  // 20 pixels
  w.resize(200, 200);
  int row = -1, col = -1;
  // With columns of 40 pixels and rows of 20, x 85 falls in column 2 (80 to 119) and y 45 in row 2
  // (40 to 59). x 150 lies past the 120 pixels the three columns cover.
  ASSERT_TRUE(w.cellAt(QPoint(85, 45), row, col));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 2);
  EXPECT_FALSE(w.cellAt(QPoint(150, 10), row, col));
}

TEST(GridPaint, CellColoursAndTextReachThePaper) {
  GridModel g = grid(1, 2);
  g.setColWidth(0, 600);
  g.setColWidth(1, 600);
  g.setRowHeight(0, 300);
  g.cell(0, 0).back = QColor(255, 0, 0);
  g.cell(0, 1).text = QStringLiteral("馬");
  // Each 600-twip cell is 40 pixels wide, so pixel (10,10) lies in the red cell and x 40 to 79 in
  // the text cell.
  const QImage image = painted(g, 80, 20);
  EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
  int dark = 0;
  for (int x = 40; x < 80; ++x)
    for (int y = 0; y < 19; ++y) dark += image.pixelColor(x, y).lightness() < 128;
  EXPECT_GT(dark, 10);  // the glyph
}

TEST(GridPaint, LinesBetweenCellsShowInTheirWidthAndNeverUnderTheNextCell) {
  // Rows of 350 twips end inside a pixel; those of 300 twips on its edge.
  struct Case {
    float rowHeight;
    int lineWidth;
    int grayRows;
  };
  const Case cases[] = {{300, 1, 1}, {350, 1, 1}, {300, 2, 2}, {350, 2, 2}};
  for (const Case& c : cases) {
    GridModel g = grid(3, 2);
    for (int r = 0; r < 3; ++r) g.setRowHeight(r, c.rowHeight);
    g.GridLineWidth = c.lineWidth;
    // Between rows 0 and 1, inside the first column.
    const int border = controls::toPixels(c.rowHeight);
    const auto grayRows = [&] {
      const QImage image = painted(g, 80, 60);
      int gray = 0;
      // Only pixels exactly in GridColor count.
      for (int y = border - 3; y <= border + 3; ++y) gray += image.pixelColor(10, y) == g.GridColor;
      return gray;
    };
    EXPECT_EQ(grayRows(), c.grayRows) << c.rowHeight << " twips, width " << c.lineWidth;
    // Turning the lines off must leave no grey at all.
    g.GridLines = false;
    EXPECT_EQ(grayRows(), 0) << c.rowHeight << " twips, width " << c.lineWidth;
  }
}

// The column texts of a grid, top to bottom.
static QStringList columnTexts(const GridModel& g, int col) {
  QStringList texts;
  for (int r = 0; r < g.Rows(); ++r) texts << g.TextMatrix(r, col);
  return texts;
}

TEST(GridModel, GenericOrderReadsNumbersAndPercentagesAsNumbersAndPutsEmptyTextLowest) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int sign;  // of compareGeneric(a, b)
  } const cases[] = {
      {u"10", u"9", 1},           // numbers by value, not as texts
      {u"-3", u"2.5", -1},        //
      {u"100.0%", u"66.7%", 1},   // percentages by value
      {u"+5.2%", u"-3.1%", 1},    // a signed aptitude
      {u"-0.0%", u"-3.1%", 1},    //
      {u"33.3%", u"33.3%", 0},    //
      {u"-94.5", u"-100000", 1},  // the sort keys of best times
      {u"予想", u"82", 1},        // a label against a figure: as texts
      {u"1600m", u"-94.5", 1},    //
      {u"予想", u"+5.2%", 1},     //
      {u"b", u"a", 1},            //
      {u"", u"-100000", -1},      // the empty text below everything
      {u"", u"-3.1%", -1},        //
      {u"", u"", 0},              //
      {u"5%%", u"6", -1},         // no number: as texts
  };
  for (const Case& c : cases) {
    const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
    const int got = controls::compareGeneric(a, b);
    // (got > 0) - (got < 0) folds any result to -1, 0 or 1, and checking both orders shows the
    // comparison is antisymmetric.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << a.toStdString() << " / " << b.toStdString();
    const int back = controls::compareGeneric(b, a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << b.toStdString() << " / " << a.toStdString();
  }
}

TEST(GridModel, ASortMovesWholeRowsBelowTheFixedOnesLargestFirstAndKeepsEqualOnesInOrder) {
  GridModel g = grid(8, 2);
  g.FixedRows = 1;
  const QStringList names = {"見出し", "ラベル", "A", "B", "C", "D", "E", "F"};
  const QStringList values = {"固定", "総合適性", "-3.1%", "", "+5.2%", "100.0%", "+5.2%", "-0.0%"};
  for (int r = 0; r < 8; ++r) {
    g.cell(r, 0).text = names[r];
    g.cell(r, 1).text = values[r];
  }
  g.cell(3, 0).bold = true;  // B's format moves with it
  // Col picks column 1 as the key; the fixed row 0 never moves.
  g.Col = 1;
  g.Row = 1;
  g.setSort(controls::flexSortGenericDescending);
  // Descending by value gives D at 100.0%, then C and E at +5.2% in their old order, then F at
  // -0.0%, A at -3.1% and B, empty, last; the label row's text sorts above every figure.
  const QStringList sorted = {"見出し", "ラベル", "D", "C", "E", "F", "A", "B"};
  EXPECT_EQ(columnTexts(g, 0), sorted);
  // The bold set on B's row goes to row 7 along with B.
  EXPECT_TRUE(g.cell(7, 0).bold);
  EXPECT_FALSE(g.cell(3, 0).bold);
  // A second sort changes nothing: equal rows stay as they stand.
  g.setSort(controls::flexSortGenericDescending);
  EXPECT_EQ(columnTexts(g, 0), sorted);

  g.setSort(controls::flexSortGenericAscending);
  // Ascending reverses the values but not the tie: C still comes before E.
  EXPECT_EQ(columnTexts(g, 0), (QStringList{"見出し", "B", "A", "F", "C", "E", "D", "ラベル"}));
  // flexSortNone leaves the rows as they stand.
  g.setSort(controls::flexSortNone);
  EXPECT_EQ(columnTexts(g, 0), (QStringList{"見出し", "B", "A", "F", "C", "E", "D", "ラベル"}));
}

TEST(GridModel, ASortOfAnUnknownKindOrOutsideTheColumnsIsAnError) {
  GridModel g = grid(3, 2);
  g.Col = 1;
  try {
    // 9 is no sort kind, so setSort raises error 380.
    g.setSort(9);
    FAIL() << "no error";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), 380);
  }
  // Column 2 is past the two columns 0 and 1.
  g.Col = 2;
  EXPECT_THROW(g.setSort(controls::flexSortGenericDescending), VbError);
}
