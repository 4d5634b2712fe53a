/*
 * Paints a GridModel in twips and shows it in a scroll area. paintGridPart walks a rectangle of
 * rows and columns, paints each merged range once through GridPainter, and then draws the lines of
 * all the ranges it painted over every background. GridWidget owns its model and connects the
 * model's changed callback to recomputing the scroll bars and repainting. Its paintEvent paints
 * four parts: the scrolling body, the frozen top band, the frozen left band and the frozen corner.
 * Each part is clipped and translated, so only the body moves with the scroll bars, whose values
 * are in pixels and are turned into twips for painting and for cellAt.
 */
#include "platform/GridWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <vector>

#include "platform/Controls.h"
#include "platform/Vb.h"

namespace controls {

namespace {

// Text inside a cell keeps this distance from the cell's sides.
constexpr double kCellPadding = 30;

Qt::Alignment qtAlignment(int alignment, const QString& text) {
  // Any value outside 0 to 9 is treated as general as well.
  if (alignment == flexAlignGeneral || alignment < 0 || alignment > flexAlignGeneral)
    return (vb::IsNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
  // alignment / 3 picks the side and alignment % 3 the height: 7 gives 2 (right) and 1 (centre),
  // flexAlignRightCenter.
  return horizontal[alignment / 3] | vertical[alignment % 3];
}

class GridPainter {
 public:
  // The origin is the twips position of the part's first cell, so that cell lands at (0, 0).
  GridPainter(QPainter& painter, const GridModel& grid, int row1, int col1)
      : painter_(painter), grid_(grid), originX_(grid.colLeft(col1)), originY_(grid.rowTop(row1)) {}

  QRectF rectOf(const CellRange& r) const {
    const double x = grid_.colLeft(r.col1) - originX_;
    const double y = grid_.rowTop(r.row1) - originY_;
    // The width runs to the left edge of col2 + 1, so a merged range covers all its columns.
    return QRectF(x, y, grid_.colLeft(r.col2 + 1) - originX_ - x, grid_.rowTop(r.row2 + 1) - originY_ - y);
  }

  void paintCell(const CellRange& range) {
    const GridCell& cell = grid_.cell(range.row1, range.col1);
    const QRectF rect = rectOf(range);
    // The cell's own colour wins, then the fixed colour for fixed cells, then the grid's. A cell
    // with empty text gets only its background.
    painter_.fillRect(rect, cell.back.isValid() ? cell.back : fixed(range) ? grid_.BackColorFixed : grid_.BackColor);
    if (cell.text.isEmpty()) return;
    const float size = cell.fontSize > 0 ? cell.fontSize : grid_.FontSize;
    painter_.setFont(fontFor(grid_.FontName, size, cell.bold, cell.underline));
    painter_.setPen(cell.fore.isValid() ? cell.fore : grid_.ForeColor);
    // The column is the range's first one, the cell whose text is shown.
    const int alignment = cell.alignment >= 0 ? cell.alignment : grid_.ColAlignment(range.col1);
    const QRectF inner = rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
    const int wrap = grid_.WordWrap ? int(Qt::TextWordWrap) : 0;
    painter_.save();
    // The clip keeps long text inside its cell; the restore drops the clip again.
    painter_.setClipRect(rect, Qt::IntersectClip);
    painter_.drawText(inner, int(qtAlignment(alignment, cell.text)) | wrap, cell.text);
    painter_.restore();
  }

  // The lines on the right and at the bottom of a cell. They lie on the
  // border to the next cell, whose background would cover them.
  void paintLines(const CellRange& range) {
    const bool isFixed = fixed(range);
    // Fixed cells get their lines even with GridLines off, in a darker colour.
    if (!grid_.GridLines && !isFixed) return;
    const QRectF rect = rectOf(range);
    // Width 0 is the painter's own one-pixel line; wider ones count pixels
    // of the device too, whatever the painter's scale.
    QPen pen(isFixed ? grid_.GridColor.darker(130) : grid_.GridColor,
             grid_.GridLineWidth > 1 ? grid_.GridLineWidth : 0);
    pen.setCosmetic(true);
    painter_.setPen(pen);
    painter_.drawLine(rect.topRight(), rect.bottomRight());
    painter_.drawLine(rect.bottomLeft(), rect.bottomRight());
  }

 private:
  // A range counts as fixed by its first row and column.
  bool fixed(const CellRange& range) const { return range.row1 < grid_.FixedRows || range.col1 < grid_.FixedCols; }

  QPainter& painter_;
  const GridModel& grid_;
  double originX_;
  double originY_;
};

}  // namespace

void paintGridPart(QPainter& painter, const GridModel& grid, int row1, int row2, int col1, int col2,
                   const QRectF& clip) {
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  GridPainter cells(painter, grid, row1, col1);
  std::vector<CellRange> painted;
  for (int r = row1; r < row2; ++r) {
    for (int c = col1; c < col2; ++c) {
      // For a range over columns 2 to 5 in a part starting at column 4, the clamp gives 4 to 5; it
      // is painted at c = 4 and skipped at c = 5, where col1 is 4.
      CellRange range = grid.mergedRange(r, c);
      // A merged range is painted once, from the first of its cells in this part.
      range.row1 = std::max(range.row1, row1);
      range.col1 = std::max(range.col1, col1);
      range.row2 = std::min(range.row2, row2 - 1);
      range.col2 = std::min(range.col2, col2 - 1);
      if (range.row1 != r || range.col1 != c) continue;
      // The clip test uses the clamped range, so only the part's share of a merged range is
      // tested.
      if (!clip.isEmpty() && !clip.intersects(cells.rectOf(range))) continue;
      cells.paintCell(range);
      painted.push_back(range);
    }
  }
  // The lines last, over every background.
  for (const CellRange& range : painted) cells.paintLines(range);
  painter.restore();
}

void paintGrid(QPainter& painter, const GridModel& grid, const QRectF& clip) {
  paintGridPart(painter, grid, 0, grid.Rows(), 0, grid.Cols(), clip);
}

GridWidget::GridWidget(QWidget* parent) : QAbstractScrollArea(parent) {
  // The model is a member, so the callback never outlives the widget it captures.
  model_.changed = [this] { modelChanged(); };
  setFrameShape(QFrame::StyledPanel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void GridWidget::modelChanged() {
  updateScrollBars();
  viewport()->update();
}

// The min keeps a FixedCols beyond the column count from reaching past the last column.
double GridWidget::fixedWidth() const { return model_.colLeft(std::min(model_.FixedCols, model_.Cols())); }
double GridWidget::fixedHeight() const { return model_.rowTop(std::min(model_.FixedRows, model_.Rows())); }

void GridWidget::updateScrollBars() {
  const QSize view = viewport()->size();
  const int contentW = toPixels(model_.totalWidth() - fixedWidth());
  const int contentH = toPixels(model_.totalHeight() - fixedHeight());
  const int viewW = view.width() - toPixels(fixedWidth());
  const int viewH = view.height() - toPixels(fixedHeight());
  // The range is how far the scrolling content extends beyond its visible area: 1000 pixels of
  // content in 600 visible give 0 to 400.
  horizontalScrollBar()->setRange(0, std::max(0, contentW - viewW));
  horizontalScrollBar()->setPageStep(std::max(1, viewW));
  verticalScrollBar()->setRange(0, std::max(0, contentH - viewH));
  verticalScrollBar()->setPageStep(std::max(1, viewH));
  // One step is the first row's height, or 240 twips when there are no rows.
  verticalScrollBar()->setSingleStep(toPixels(model_.Rows() > 0 ? model_.RowHeight(0) : 240));
}

void GridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void GridWidget::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // The background is filled before the empty check, so an empty grid shows blank.
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
  if (model_.Rows() == 0 || model_.Cols() == 0) return;
  const int fr = std::min(model_.FixedRows, model_.Rows());
  const int fc = std::min(model_.FixedCols, model_.Cols());
  const double fw = fixedWidth();
  const double fh = fixedHeight();
  const double sx = toTwips(horizontalScrollBar()->value());
  const double sy = toTwips(verticalScrollBar()->value());
  const QRectF view(0, 0, toTwips(viewport()->width()), toTwips(viewport()->height()));
  // From here on the painter's units are twips.
  painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);

  // Scrolling cells first, then the frozen bands over them.
  auto part = [&](int r1, int r2, int c1, int c2, double x, double y, const QRectF& area) {
    if (r1 >= r2 || c1 >= c2 || area.isEmpty()) return;
    painter.save();
    painter.setClipRect(area);
    painter.translate(x, y);
    // The clip is moved by -x, -y so that it is in the part's own coordinates, as paintGridPart
    // expects.
    paintGridPart(painter, model_, r1, r2, c1, c2, area.translated(-x, -y));
    painter.restore();
  };
  const QRectF body(fw, fh, view.width() - fw, view.height() - fh);
  // The body first, then the top and left bands over it, and the corner last over both.
  part(fr, model_.Rows(), fc, model_.Cols(), fw - sx, fh - sy, body);
  part(0, fr, fc, model_.Cols(), fw - sx, 0, QRectF(fw, 0, view.width() - fw, fh));
  part(fr, model_.Rows(), 0, fc, 0, fh - sy, QRectF(0, fh, fw, view.height() - fh));
  part(0, fr, 0, fc, 0, 0, QRectF(0, 0, fw, fh));
}

bool GridWidget::cellAt(const QPoint& viewportPos, int& row, int& col) const {
  const double x = toTwips(viewportPos.x());
  const double y = toTwips(viewportPos.y());
  const double fw = fixedWidth();
  const double fh = fixedHeight();
  // Points in the frozen bands are not shifted by scrolling, since those bands do not move.
  const double gx = x < fw ? x : x + toTwips(horizontalScrollBar()->value());
  const double gy = y < fh ? y : y + toTwips(verticalScrollBar()->value());
  row = -1;
  col = -1;
  // The first column whose right edge lies beyond the point; a point past the last column leaves
  // col at -1.
  for (int c = 0; c < model_.Cols() && col < 0; ++c)
    if (gx < model_.colLeft(c + 1)) col = c;
  for (int r = 0; r < model_.Rows() && row < 0; ++r)
    if (gy < model_.rowTop(r + 1)) row = r;
  return row >= 0 && col >= 0;
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
  int row = 0, col = 0;
  // Only a left click inside a cell changes the current cell. It calls no notify, so nothing is
  // repainted.
  if (event->button() != Qt::LeftButton || !cellAt(event->position().toPoint(), row, col)) return;
  model_.Row = row;
  model_.Col = col;
  emit clicked();
}

}  // namespace controls
