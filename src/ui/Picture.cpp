/*
 * Records drawing calls as DrawItems instead of painting them, and calls changed after each one so
 * that a view can repaint. Each item takes the pen width, style and colours that are current when
 * it is drawn, so later property changes leave earlier items as they were.
 */
#include "ui/Picture.h"

#include "platform/VbError.h"

namespace ui {

Picture::Picture()
    : BackColor(Qt::white), ForeColor(Qt::black), FillColor(Qt::black), FontName(QStringLiteral("ＭＳ Ｐゴシック")) {}

void Picture::setSize(float width, float height) {
  // A negative side raises kInvalidPropertyValue before the size changes or changed is called.
  if (width < 0 || height < 0) vberr::raise(vberr::kInvalidPropertyValue);
  width_ = width;
  height_ = height;
  if (changed) changed();
}

void Picture::Cls() {
  items_.clear();
  CurrentX = 0;
  CurrentY = 0;
  if (changed) changed();
}

DrawItem Picture::pen(DrawItem::Kind kind, const QColor& color) const {
  DrawItem item;
  item.kind = kind;
  item.color = color;
  item.width = DrawWidth;
  item.style = DrawStyle;
  return item;
}

void Picture::add(DrawItem item) {
  items_.push_back(std::move(item));
  if (changed) changed();
}

void Picture::Line(float x1, float y1, float x2, float y2, const QColor& color) {
  DrawItem item = pen(DrawItem::Kind::Line, color);
  item.x1 = x1;
  item.y1 = y1;
  item.x2 = x2;
  item.y2 = y2;
  CurrentX = x2;
  CurrentY = y2;
  add(std::move(item));
}

void Picture::Box(float x1, float y1, float x2, float y2, const QColor& color, bool filled) {
  DrawItem item = pen(DrawItem::Kind::Box, color);
  item.x1 = x1;
  item.y1 = y1;
  item.x2 = x2;
  item.y2 = y2;
  // A filled box uses its own colour, whatever fillStyle and FillColor say.
  if (filled) item.fill = color;
  CurrentX = x2;
  CurrentY = y2;
  add(std::move(item));
}

void Picture::Circle(float x, float y, float radius, const QColor& color) {
  DrawItem item = pen(DrawItem::Kind::Circle, color);
  item.x1 = x;
  item.y1 = y;
  item.r = radius;
  // Unlike Box, only the fill style decides here, and the fill is FillColor rather than the
  // outline colour.
  if (fillStyle == FillStyle::Solid) item.fill = FillColor;
  CurrentX = x;
  CurrentY = y;
  add(std::move(item));
}

void Picture::Print(const QString& text) {
  DrawItem item;
  item.kind = DrawItem::Kind::Text;
  item.x1 = CurrentX;
  item.y1 = CurrentY;
  item.color = ForeColor;
  item.text = text;
  item.fontName = FontName;
  item.fontSize = FontSize;
  item.bold = FontBold;
  CurrentX = 0;
  // A point is 20 twips; the line pitch leaves a fifth of the size between lines.
  CurrentY += FontSize * 24.0f;
  add(std::move(item));
}

}  // namespace ui
