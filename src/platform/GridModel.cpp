/*
 * Keeps every cell in one vector, row after row, with per-row heights and merge flags and
 * per-column widths, alignments and merge flags, which setRows and setCols keep at the grid's
 * current counts. Each cell access goes through index, which checks both subscripts and raises a
 * VbError when either is out of range. Most setters end in notify, which calls changed only while
 * redraw is on; the merge flag setters do not notify. setSort reorders whole rows below the fixed
 * ones, and mergedRange with the colLeft and rowTop sums serve the painting code.
 */
#include "platform/GridModel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/Vb.h"
#include "platform/VbError.h"

namespace controls {

namespace {

// A negative n counts as 0; entries already there are kept and new ones get fill.
template <class T>
void resizeKeeping(std::vector<T>& v, int n, const T& fill) {
  v.resize(static_cast<size_t>(std::max(n, 0)), fill);
}

// The number a cell text stands for: a number, or a number followed by "%".
std::optional<double> numberOf(const QString& text) {
  QStringView number(text);
  if (number.endsWith(u'%')) number.chop(1);
  if (!vb::IsNumeric(number)) return std::nullopt;
  return vb::CDbl(number);
}

template <class T>
int threeWay(const T& a, const T& b) {
  // Uses only operator<, so it also orders bools (threeWay(true, false) is 1) and normalizes any
  // compare result to -1, 0 or 1.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

GridModel::GridModel()
    : FontName(QStringLiteral("ＭＳ Ｐゴシック")),
      ForeColor(Qt::black),
      BackColor(Qt::white),
      BackColorFixed(QColor(240, 240, 240)),
      GridColor(QColor(192, 192, 192)) {}

void GridModel::Clear() {
  for (GridCell& c : cells_) c = GridCell{};
  notify();
}

void GridModel::setRows(int rows) {
  if (rows < 0) vberr::raise(30009);
  // Rows are contiguous runs of cols_ cells, so copying the first keep * cols_ cells keeps the
  // surviving rows whole: 3 rows of 4 cut to 2 copies 8 cells.
  std::vector<GridCell> next(static_cast<size_t>(rows) * static_cast<size_t>(cols_));
  const int keep = std::min(rows, rows_);
  std::copy_n(cells_.begin(), static_cast<size_t>(keep) * static_cast<size_t>(cols_), next.begin());
  cells_ = std::move(next);
  rows_ = rows;
  resizeKeeping(rowHeights_, rows, -1.0f);
  resizeKeeping(mergeRows_, rows, false);
  // The current row stays inside the grid, and is 0 when no rows are left.
  Row = std::min(Row, std::max(rows - 1, 0));
  notify();
}

void GridModel::setCols(int cols) {
  if (cols < 0) vberr::raise(30010);
  std::vector<GridCell> next(static_cast<size_t>(rows_) * static_cast<size_t>(cols));
  const int keep = std::min(cols, cols_);
  // The row stride changes, so each cell moves to r * cols + c: cutting 4 columns to 3 moves cell
  // (1, 2) from index 6 to 5. cols_ is set only after the copy, because index must still address
  // the old layout.
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < keep; ++c)
      next[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] = cells_[index(r, c)];
  cells_ = std::move(next);
  cols_ = cols;
  resizeKeeping(colWidths_, cols, -1.0f);
  resizeKeeping(colAlignments_, cols, static_cast<int>(flexAlignGeneral));
  resizeKeeping(mergeCols_, cols, false);
  Col = std::min(Col, std::max(cols - 1, 0));
  notify();
}

float GridModel::ColWidth(int col) const {
  checkCol(col);
  const float w = colWidths_[static_cast<size_t>(col)];
  // A negative width means none of its own, so setting -1 brings the default back.
  return w < 0 ? defaultColWidth : w;
}

void GridModel::setColWidth(int col, float twips) {
  checkCol(col);
  colWidths_[static_cast<size_t>(col)] = twips;
  notify();
}

float GridModel::RowHeight(int row) const {
  checkRow(row);
  const float own = rowHeights_[static_cast<size_t>(row)];
  // Without a height of its own a row is as high as its font needs: 30
  // twips per point leaves room above and below the glyphs.
  const float natural = own >= 0 ? own : std::ceil(FontSize * 30.0f);
  return std::max(natural, RowHeightMin);
}

void GridModel::setRowHeight(int row, float twips) {
  checkRow(row);
  rowHeights_[static_cast<size_t>(row)] = twips;
  notify();
}

int GridModel::ColAlignment(int col) const {
  checkCol(col);
  return colAlignments_[static_cast<size_t>(col)];
}

void GridModel::setColAlignment(int col, int alignment) {
  checkCol(col);
  colAlignments_[static_cast<size_t>(col)] = alignment;
  notify();
}

bool GridModel::MergeRow(int row) const {
  checkRow(row);
  return mergeRows_[static_cast<size_t>(row)];
}

void GridModel::setMergeRow(int row, bool on) {
  checkRow(row);
  mergeRows_[static_cast<size_t>(row)] = on;
}

bool GridModel::MergeCol(int col) const {
  checkCol(col);
  return mergeCols_[static_cast<size_t>(col)];
}

void GridModel::setMergeCol(int col, bool on) {
  checkCol(col);
  mergeCols_[static_cast<size_t>(col)] = on;
}

// An empty text is below any other and two empty texts are equal. "10" against "9" compares as
// numbers (10 > 9), which text order would reverse; as soon as one side is not a number, both
// compare as case-sensitive texts.
int compareGeneric(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return threeWay(!a.isEmpty(), !b.isEmpty());
  const std::optional<double> x = numberOf(a);
  const std::optional<double> y = numberOf(b);
  if (x && y) return threeWay(*x, *y);
  return threeWay(QStringView(a).compare(QStringView(b)), 0);
}

void GridModel::setSort(int setting) {
  // flexSortNone returns before the setting or Col is checked.
  if (setting == flexSortNone) return;
  if (setting != flexSortGenericAscending && setting != flexSortGenericDescending)
    vberr::raise(vberr::kInvalidPropertyValue);
  checkCol(Col);
  const int sign = setting == flexSortGenericDescending ? -1 : 1;
  std::vector<int> order;
  // order holds row numbers only. cells_ stays untouched until the end, so every cell() read while
  // sorting sees the unsorted layout.
  for (int r = FixedRows; r < rows_; ++r) order.push_back(r);
  // An insertion sort: it needs no strict order of the texts, which the mixed
  // comparison of numbers and texts does not promise, and a row goes before
  // another only when it compares strictly before it.
  for (size_t i = 1; i < order.size(); ++i) {
    const int row = order[i];
    size_t j = i;
    // With sign -1 the comparison flips for descending. Equal rows give 0 and stop the loop, so a
    // row never passes an equal one, which keeps the sort stable.
    while (j > 0 && sign * compareGeneric(cell(row, Col).text, cell(order[j - 1], Col).text) < 0) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = row;
  }
  std::vector<GridCell> sorted;
  sorted.reserve(cells_.size());
  // Fixed rows are copied first, in place, and the bound on rows_ covers FixedRows beyond the row
  // count, when order is empty.
  for (int r = 0; r < FixedRows && r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) sorted.push_back(cell(r, c));
  for (int r : order)
    for (int c = 0; c < cols_; ++c) sorted.push_back(cell(r, c));
  cells_ = std::move(sorted);
  notify();
}

void GridModel::setRedraw(bool on) {
  // Turning redraw off makes notify do nothing, so only turning it on again repaints.
  redraw_ = on;
  notify();
}

void GridModel::checkRow(int row) const {
  if (row < 0 || row >= rows_) vberr::raise(vberr::kSubscript);
}

void GridModel::checkCol(int col) const {
  if (col < 0 || col >= cols_) vberr::raise(vberr::kSubscript);
}

size_t GridModel::index(int row, int col) const {
  checkRow(row);
  checkCol(col);
  return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
}

GridCell& GridModel::cell(int row, int col) { return cells_[index(row, col)]; }
const GridCell& GridModel::cell(int row, int col) const { return cells_[index(row, col)]; }

void GridModel::setTextMatrix(int row, int col, const QString& text) {
  cell(row, col).text = text;
  notify();
}

bool GridModel::mergesAcross(int row, int col1, int col2) const {
  // Fixed and scrolling cells are never shown as one.
  if ((col1 < FixedCols) != (col2 < FixedCols)) return false;
  // Two empty cells also count as equal here.
  return cell(row, col1).text == cell(row, col2).text;
}

bool GridModel::mergesDown(int col, int row1, int row2) const {
  if ((row1 < FixedRows) != (row2 < FixedRows)) return false;
  return cell(row1, col).text == cell(row2, col).text;
}

CellRange GridModel::mergedRange(int row, int col) const {
  CellRange range{row, col, row, col};
  // Every setting other than flexMergeNever merges.
  if (mergeCells == flexMergeNever) return range;
  if (MergeRow(row)) {
    while (range.col1 > 0 && mergesAcross(row, range.col1 - 1, range.col1)) --range.col1;
    while (range.col2 + 1 < cols_ && mergesAcross(row, range.col2, range.col2 + 1)) ++range.col2;
    // A merge across the row wins; the column is tried only when the row left the cell alone.
    if (range.col1 != range.col2) return range;
  }
  if (MergeCol(col)) {
    while (range.row1 > 0 && mergesDown(col, range.row1 - 1, range.row1)) --range.row1;
    while (range.row2 + 1 < rows_ && mergesDown(col, range.row2, range.row2 + 1)) ++range.row2;
  }
  return range;
}

float GridModel::colLeft(int col) const {
  float x = 0;
  // Linear in col on each call; col may be cols_ (the total), but any greater value raises through
  // ColWidth.
  for (int c = 0; c < col; ++c) x += ColWidth(c);
  return x;
}

float GridModel::rowTop(int row) const {
  float y = 0;
  for (int r = 0; r < row; ++r) y += RowHeight(r);
  return y;
}

float GridModel::totalWidth() const { return colLeft(cols_); }
float GridModel::totalHeight() const { return rowTop(rows_); }

void GridModel::notify() {
  if (redraw_ && changed) changed();
}

}  // namespace controls
