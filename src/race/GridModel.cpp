/*
 * Keeps a grid's cells in one row-major vector, with one size per row and one per column in twips.
 * GridView paints that model at 15 twips per pixel and turns a left click inside a cell into the
 * model's current row and column before emitting clicked. placeTwips and twipsOf keep a widget's
 * exact twips in a property next to its pixel geometry.
 */
#include "race/GridModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <numeric>

#include "platform/VbError.h"

namespace {

constexpr int kTwipsPerPixel = 15;
// These are the sizes reshape gives to newly added columns and rows.
constexpr int kDefaultColWidth = 960;
constexpr int kDefaultRowHeight = 240;
const char* const kTwipsProperty = "twips";

// Integer division truncates: 280 twips give 18 pixels, not 18.67.
int px(int twips) { return twips / kTwipsPerPixel; }

void requireIndex(int i, int size) {
  // Any index below 0 or at or past the size raises the subscript error.
  if (i < 0 || i >= size) vberr::raise(vberr::kSubscript);
}

}  // namespace

void GridModel::clear() {
  // Sizes, the shape and the current cell all stay.
  for (GridCell& c : cells_) c = GridCell();
}

void GridModel::setRows(int rows) { reshape(rows, cols_); }

void GridModel::setCols(int cols) { reshape(rows_, cols); }

void GridModel::reshape(int rows, int cols) {
  // Cells keep their (row, column) position rather than their flat index. Example: going from 2×3
  // to 3×2, cell (1,1) moves from old index 4 to new index 3. Cells outside the overlap are
  // dropped.
  std::vector<GridCell> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c)
      cells[static_cast<size_t>(r * cols + c)] = std::move(cells_[static_cast<size_t>(r * cols_ + c)]);
  cells_ = std::move(cells);
  rows_ = rows;
  cols_ = cols;
  // resize keeps existing widths and heights and gives only new entries the defaults.
  colWidths_.resize(static_cast<size_t>(cols), kDefaultColWidth);
  rowHeights_.resize(static_cast<size_t>(rows), kDefaultRowHeight);
}

void GridModel::setColWidth(int col, int twips) {
  requireIndex(col, cols_);
  colWidths_[static_cast<size_t>(col)] = twips;
}

int GridModel::colWidth(int col) const {
  requireIndex(col, cols_);
  return colWidths_[static_cast<size_t>(col)];
}

void GridModel::setRowHeight(int row, int twips) {
  requireIndex(row, rows_);
  rowHeights_[static_cast<size_t>(row)] = twips;
}

int GridModel::rowHeight(int row) const {
  requireIndex(row, rows_);
  return rowHeights_[static_cast<size_t>(row)];
}

int GridModel::totalWidth() const { return std::accumulate(colWidths_.begin(), colWidths_.end(), 0); }

int GridModel::totalHeight() const { return std::accumulate(rowHeights_.begin(), rowHeights_.end(), 0); }

GridCell& GridModel::cell(int row, int col) {
  requireIndex(row, rows_);
  requireIndex(col, cols_);
  return cells_[static_cast<size_t>(row * cols_ + col)];
}

// The non-const overload changes nothing, so casting away const to share its checks is harmless.
const GridCell& GridModel::cell(int row, int col) const { return const_cast<GridModel*>(this)->cell(row, col); }

GridView::GridView(GridModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

// A point below the last row or right of the last column leaves row == rows() or col == cols(),
// and the result is false. Edges are summed from truncated pixels, the same way paintEvent draws
// them.
bool GridView::cellAt(const QPoint& point, int& row, int& col) const {
  int top = 0;
  for (row = 0; row < model_.rows(); ++row) {
    const int bottom = top + px(model_.rowHeight(row));
    if (point.y() >= top && point.y() < bottom) break;
    top = bottom;
  }
  int left = 0;
  for (col = 0; col < model_.cols(); ++col) {
    const int right = left + px(model_.colWidth(col));
    if (point.x() >= left && point.x() < right) break;
    left = right;
  }
  return row < model_.rows() && col < model_.cols();
}

void GridView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  int top = 0;
  for (int r = 0; r < model_.rows(); ++r) {
    const int height = px(model_.rowHeight(r));
    int left = 0;
    for (int c = 0; c < model_.cols(); ++c) {
      const int width = px(model_.colWidth(c));
      const QRect box(left, top, width, height);
      painter.setPen(Qt::lightGray);
      // The rectangle is drawn one pixel short on the right and bottom so it stays inside its box.
      painter.drawRect(box.adjusted(0, 0, -1, -1));
      const GridCell& cell = model_.cell(r, c);
      QFont font = painter.font();
      font.setBold(cell.bold);
      painter.setFont(font);
      painter.setPen(cell.foreColor);
      // The text is inset 2 pixels on each side and drawn with the cell's alignment flags.
      painter.drawText(box.adjusted(2, 0, -2, 0), static_cast<int>(cell.alignment), cell.text);
      left += width;
    }
    top += height;
  }
}

void GridView::mousePressEvent(QMouseEvent* event) {
  int row = 0, col = 0;
  // Right and middle clicks, and clicks outside every cell, leave the current cell unchanged and
  // emit nothing.
  if (event->button() != Qt::LeftButton || !cellAt(event->position().toPoint(), row, col)) return;
  // The current cell is set before clicked is emitted, so a handler reads the clicked cell.
  model_.row = row;
  model_.col = col;
  emit clicked();
}

void placeTwips(QWidget* widget, int left, int top, int width, int height) {
  widget->setProperty(kTwipsProperty, QRect(left, top, width, height));
  // The twips stay exact in the property even though the pixel geometry truncates.
  widget->setGeometry(px(left), px(top), px(width), px(height));
}

QRect twipsOf(const QWidget* widget) { return widget->property(kTwipsProperty).toRect(); }
