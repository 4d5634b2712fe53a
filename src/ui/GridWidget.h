#pragma once
// Shows a grid model in the window: fixed rows and columns stay in place,
// the rest scrolls; a click makes the clicked cell the current one.

#include <QAbstractScrollArea>

#include "ui/GridModel.h"

namespace ui {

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

}  // namespace ui
