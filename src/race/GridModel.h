#pragma once
// A grid as the windows fill it and the tests read it: rows and columns with
// their sizes in twips, and per cell a text, an alignment, bold and a text
// colour; a current cell that a click sets. GridView shows one on screen.

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

struct GridCell {
  QString text;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool bold = false;
  QColor foreColor = Qt::black;
};

class GridModel {
 public:
  // Empties every cell and resets its format; sizes stay.
  void clear();
  // A new shape; the cells keep what they hold where they still exist.
  void setRows(int rows);
  void setCols(int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int fixedRows = 0;
  int fixedCols = 0;

  // In twips.
  void setColWidth(int col, int twips);
  int colWidth(int col) const;
  void setRowHeight(int row, int twips);
  int rowHeight(int row) const;
  int totalWidth() const;
  int totalHeight() const;

  // VbError 9 outside the grid.
  GridCell& cell(int row, int col);
  const GridCell& cell(int row, int col) const;
  const QString& textMatrix(int row, int col) const { return cell(row, col).text; }

  // The current cell, set by a click.
  int row = 0;
  int col = 0;

 private:
  void reshape(int rows, int cols);
  int rows_ = 0;
  int cols_ = 0;
  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  std::vector<GridCell> cells_;
};

// Draws a GridModel at 15 twips per pixel. A click on a cell makes it the
// current cell and then reports it.
class GridView : public QWidget {
  Q_OBJECT

 public:
  explicit GridView(GridModel& model, QWidget* parent = nullptr);
  // The cell under a point of the widget; false outside every cell.
  bool cellAt(const QPoint& point, int& row, int& col) const;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  GridModel& model_;
};

// Places a control by twips and remembers them, so that a window's layout
// can be read back exactly (pixels round).
void placeTwips(QWidget* widget, int left, int top, int width, int height);
// The twips a control was placed at: left, top, width, height.
QRect twipsOf(const QWidget* widget);
