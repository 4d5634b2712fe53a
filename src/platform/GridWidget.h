#pragma once
// Shows a grid model in a window: fixed rows and columns stay in place, the
// rest scrolls; a click makes the clicked cell the current one. The same
// painting serves the screen and paper: the painter's coordinates are twips,
// so the caller scales it to its device (1/15 for the screen, the printer's
// resolution for a page).

#include <QAbstractScrollArea>
#include <QRectF>

#include "platform/GridModel.h"

class QPainter;

namespace controls {

// Paints the whole grid with its top left cell at (0, 0). `clip`, in twips,
// leaves out the cells outside it (the whole grid when empty).
void paintGrid(QPainter& painter, const GridModel& grid, const QRectF& clip = QRectF());
// Paints the cells of rows [row1, row2) and columns [col1, col2), the first
// of them at (0, 0): the frozen and the scrolled parts of a grid on screen.
void paintGridPart(QPainter& painter, const GridModel& grid, int row1, int row2, int col1, int col2,
                   const QRectF& clip = QRectF());

class GridWidget : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit GridWidget(QWidget* parent = nullptr);

  GridModel& model() { return model_; }
  const GridModel& model() const { return model_; }

  // The cell at a point of the viewport, or false outside every cell.
  bool cellAt(const QPoint& viewportPos, int& row, int& col) const;

 signals:
  // The user clicked a cell; the model's Row and Col name it.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void modelChanged();
  void updateScrollBars();
  double fixedWidth() const;
  double fixedHeight() const;

  GridModel model_;
};

}  // namespace controls
