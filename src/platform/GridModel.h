#pragma once
// What a grid of a form shows, apart from the widget that shows it: rows and
// columns, fixed rows and columns, widths and heights in twips, and per cell
// its text, alignment, colours, weight, underline and font size. The grid
// widget paints it, printing paints the same model onto paper, and tests read
// it. The interface follows the flexible grid the forms were written against,
// so a form fills it the way it would fill that grid: clear, redraw off, set
// sizes and cells, redraw on.

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

namespace controls {

// Cell and column alignment, with the grid's own values.
enum Alignment : int {
  flexAlignLeftTop = 0,
  flexAlignLeftCenter = 1,
  flexAlignLeftBottom = 2,
  flexAlignCenterTop = 3,
  flexAlignCenterCenter = 4,
  flexAlignCenterBottom = 5,
  flexAlignRightTop = 6,
  flexAlignRightCenter = 7,
  flexAlignRightBottom = 8,
  flexAlignGeneral = 9,  // text left, numbers right, vertically centred
};

// How equal neighbouring cells are shown as one.
enum MergeCells : int { flexMergeNever = 0, flexMergeFree = 1 };

// The grid's sorts of its rows, with the grid's own values.
enum SortSetting : int { flexSortNone = 0, flexSortGenericAscending = 1, flexSortGenericDescending = 2 };

// The generic order of two cell texts: as numbers when both read as numbers,
// else as texts. A number followed by "%" ("+5.2%", "33.3%") reads as that
// number, so percentages order by their values, and the empty text is below
// every other. Negative when `a` comes below `b`.
int compareGeneric(const QString& a, const QString& b);

struct GridCell {
  QString text;
  QColor back;        // invalid: the grid's background
  QColor fore;        // invalid: the grid's text colour
  bool bold = false;  // on top of the grid's font
  bool underline = false;
  float fontSize = 0;  // 0: the grid's size
  int alignment = -1;  // -1: the column's alignment
};

// A rectangle of cells, inclusive.
struct CellRange {
  int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
  bool operator==(const CellRange&) const = default;
};

class GridModel {
 public:
  GridModel();

  // Called whenever what the grid shows may have changed while its redrawing
  // is on; the widget repaints from it.
  std::function<void()> changed;

  // Empties every cell's text and format; sizes and settings stay.
  void Clear();

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // Growing keeps the cells there are; new cells are empty.
  void setRows(int rows);
  void setCols(int cols);
  int FixedRows = 0;
  int FixedCols = 0;

  float ColWidth(int col) const;
  void setColWidth(int col, float twips);
  // The row's height: its own when set, else the default for the grid's
  // font, never below RowHeightMin.
  float RowHeight(int row) const;
  void setRowHeight(int row, float twips);
  float RowHeightMin = 0;
  float defaultColWidth = 960;

  int ColAlignment(int col) const;
  void setColAlignment(int col, int alignment);

  QString FontName;
  float FontSize = 8;
  QColor ForeColor;
  QColor BackColor;
  QColor BackColorFixed;
  QColor GridColor;
  bool GridLines = true;
  int GridLineWidth = 1;  // in pixels of the device
  bool WordWrap = false;

  MergeCells mergeCells = flexMergeNever;
  bool MergeRow(int row) const;
  void setMergeRow(int row, bool on);
  bool MergeCol(int col) const;
  void setMergeCol(int col, bool on);

  bool Redraw() const { return redraw_; }
  void setRedraw(bool on);

  // The current cell: where the user clicked last.
  int Row = 0;
  int Col = 0;

  // Sorts the rows below the fixed ones by the current column Col, with
  // every cell of a row moving with it. The sort is stable: rows that compare
  // equal keep their order, so sorting twice gives the same order. Any
  // setting but the generic ones raises VbError 380.
  void setSort(int setting);

  GridCell& cell(int row, int col);
  const GridCell& cell(int row, int col) const;
  const QString& TextMatrix(int row, int col) const { return cell(row, col).text; }
  void setTextMatrix(int row, int col, const QString& text);

  // The cells shown as one with (row, col) by the merge settings: equal
  // texts side by side in a merging row, or one above the other in a merging
  // column. A cell that merges nowhere is its own range.
  CellRange mergedRange(int row, int col) const;

  // Sums in twips.
  float totalWidth() const;
  float totalHeight() const;
  float colLeft(int col) const;
  float rowTop(int row) const;

  // Raised by every change the widget should show.
  void notify();

 private:
  void checkRow(int row) const;
  void checkCol(int col) const;
  size_t index(int row, int col) const;
  bool mergesAcross(int row, int col1, int col2) const;
  bool mergesDown(int col, int row1, int row2) const;

  int rows_ = 0;
  int cols_ = 0;
  bool redraw_ = true;
  std::vector<GridCell> cells_;
  std::vector<float> colWidths_;  // < 0: default
  std::vector<float> rowHeights_;
  std::vector<int> colAlignments_;
  std::vector<bool> mergeRows_;
  std::vector<bool> mergeCols_;
};

}  // namespace controls
