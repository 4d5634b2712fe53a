/*
 * Draws and scrolls a GridModel that it owns; the model's changed callback refits the scroll bars
 * and repaints. Sizes come from the model in twips and are turned into pixels only for the scroll
 * bars, while painting scales the painter so that it works in twips. The fixed rows and columns
 * form bands that the scroll offset leaves out, both in painting and in cellAt, which turns a
 * press into the model's Row and Col before clicked is emitted.
 */
#include "ui/GridWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "ui/Paint.h"

namespace ui {

GridWidget::GridWidget(QWidget* parent) : QAbstractScrollArea(parent) {
  model_.changed = [this] { modelChanged(); };
  setFrameShape(QFrame::StyledPanel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void GridWidget::modelChanged() {
  updateScrollBars();
  viewport()->update();
}

// The left edge of the first scrolling column, with FixedCols clamped to the number of columns
// there are.
double GridWidget::fixedWidth() const { return model_.colLeft(std::min(model_.FixedCols, model_.Cols())); }
double GridWidget::fixedHeight() const { return model_.rowTop(std::min(model_.FixedRows, model_.Rows())); }

void GridWidget::updateScrollBars() {
  const QSize view = viewport()->size();
  const int contentW = toPixels(model_.totalWidth() - fixedWidth());
  const int contentH = toPixels(model_.totalHeight() - fixedHeight());
  const int viewW = view.width() - toPixels(fixedWidth());
  const int viewH = view.height() - toPixels(fixedHeight());
  // The range is whatever does not fit beside the fixed band. For example, 5000 twips of scrolling
  // columns (333 pixels) in a 233-pixel space scroll 100 pixels.
  horizontalScrollBar()->setRange(0, std::max(0, contentW - viewW));
  horizontalScrollBar()->setPageStep(std::max(1, viewW));
  verticalScrollBar()->setRange(0, std::max(0, contentH - viewH));
  verticalScrollBar()->setPageStep(std::max(1, viewH));
  // One wheel or arrow step is the height of the first row, or 240 twips when there are no rows.
  verticalScrollBar()->setSingleStep(toPixels(model_.Rows() > 0 ? model_.RowHeight(0) : 240));
}

void GridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void GridWidget::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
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
    paintGridPart(painter, model_, r1, r2, c1, c2, area.translated(-x, -y));
    painter.restore();
  };
  const QRectF body(fw, fh, view.width() - fw, view.height() - fh);
  // Painted in this order so that the top band, then the left band and last the corner cover
  // whatever scrolled under them.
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
  // A point inside a fixed band is not shifted by the scroll offset.
  const double gx = x < fw ? x : x + toTwips(horizontalScrollBar()->value());
  const double gy = y < fh ? y : y + toTwips(verticalScrollBar()->value());
  row = -1;
  col = -1;
  // Takes the first column whose right edge lies past the point; past the last column, col stays
  // -1 and the method returns false.
  for (int c = 0; c < model_.Cols() && col < 0; ++c)
    if (gx < model_.colLeft(c + 1)) col = c;
  for (int r = 0; r < model_.Rows() && row < 0; ++r)
    if (gy < model_.rowTop(r + 1)) row = r;
  return row >= 0 && col >= 0;
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
  int row = 0, col = 0;
  if (event->button() != Qt::LeftButton || !cellAt(event->position().toPoint(), row, col)) return;
  model_.Row = row;
  model_.Col = col;
  emit clicked();
}

}  // namespace ui
