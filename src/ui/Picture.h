#pragma once
// What a picture box shows, apart from the widget that shows it: a list of
// lines, boxes, circles and texts in twips. The graphs draw into it the way
// they would draw on a picture box (pen width and style, fill, a current
// point for text), the window's picture widget paints the list, printing
// paints the same list onto paper, and tests read it.

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

namespace ui {

// Pen styles with the values of the picture box's DrawStyle.
enum class PenStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };
// FillStyle: 0 fills closed shapes with FillColor, 1 leaves them empty.
enum class FillStyle : int { Solid = 0, Transparent = 1 };

struct DrawItem {
  enum class Kind { Line, Box, Circle, Text };
  Kind kind = Kind::Line;
  // Line and box: from (x1, y1) to (x2, y2). Circle: centre (x1, y1), radius
  // r. Text: its upper left corner at (x1, y1).
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;
  QColor color;  // outline, line or text colour
  QColor fill;   // invalid: not filled
  int width = 1;
  PenStyle style = PenStyle::Solid;
  QString text;
  QString fontName;
  float fontSize = 0;
  bool bold = false;
};

class Picture {
 public:
  Picture();

  // Called after every change, so the widget can repaint.
  std::function<void()> changed;

  // The drawing area in twips.
  float ScaleWidth() const { return width_; }
  float ScaleHeight() const { return height_; }
  void setSize(float width, float height);

  QColor BackColor;
  QColor ForeColor;
  int DrawWidth = 1;
  PenStyle DrawStyle = PenStyle::Solid;
  FillStyle fillStyle = FillStyle::Transparent;
  QColor FillColor;
  QString FontName;
  float FontSize = 9;
  bool FontBold = false;
  float CurrentX = 0;
  float CurrentY = 0;

  // Empties the drawing and puts the current point at the origin.
  void Cls();
  void Line(float x1, float y1, float x2, float y2, const QColor& color);
  // A rectangle between two corners; `filled` fills it with its colour.
  void Box(float x1, float y1, float x2, float y2, const QColor& color, bool filled = false);
  // Filled with FillColor unless the fill style is transparent.
  void Circle(float x, float y, float radius, const QColor& color);
  // Text at the current point in the current font and ForeColor; the current
  // point then moves to the start of the next line.
  void Print(const QString& text);

  const std::vector<DrawItem>& items() const { return items_; }

 private:
  DrawItem pen(DrawItem::Kind kind, const QColor& color) const;
  void add(DrawItem item);

  float width_ = 0;
  float height_ = 0;
  std::vector<DrawItem> items_;
};

}  // namespace ui
