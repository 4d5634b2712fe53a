#include "ui/Paint.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/Picture.h"

namespace ui {

namespace {

Qt::PenStyle qtStyle(PenStyle style) {
  switch (style) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Solid: break;
  }
  return Qt::SolidLine;
}

QPen penFor(const DrawItem& item, double twipsPerPenPixel) {
  QPen pen(item.color);
  pen.setWidthF(std::max(1, item.width) * twipsPerPenPixel);
  pen.setStyle(qtStyle(item.style));
  pen.setCapStyle(item.style == PenStyle::Solid ? Qt::RoundCap : Qt::FlatCap);
  return pen;
}

// The ascent, in ems, of the Japanese Windows fonts the drawings were laid
// out for. The CJK font's own ascent is 0.3 em larger: a text placed by it
// would sink onto what stands under it (the runner line onto the graph's
// frame, a course initial onto its marker).
constexpr double kDesignAscent = 0.86;

void paintText(QPainter& painter, const DrawItem& item) {
  const QFont font = fontFor(item.fontName, item.fontSize, item.bold);
  painter.setFont(font);
  painter.setPen(item.color);
  // The text's top, not its base line, stands at the given point.
  painter.drawText(QPointF(item.x1, item.y1 + kDesignAscent * font.pixelSize()), item.text);
}

}  // namespace

void paintItem(QPainter& painter, const DrawItem& item, double twipsPerPenPixel) {
  if (item.kind == DrawItem::Kind::Text) return paintText(painter, item);
  painter.setPen(penFor(item, twipsPerPenPixel));
  painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : Qt::NoBrush);
  switch (item.kind) {
    case DrawItem::Kind::Line: painter.drawLine(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2)); break;
    case DrawItem::Kind::Box: painter.drawRect(QRectF(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2))); break;
    case DrawItem::Kind::Circle: painter.drawEllipse(QPointF(item.x1, item.y1), item.r, item.r); break;
    case DrawItem::Kind::Text: break;
  }
}

void paintPicture(QPainter& painter, const Picture& picture, double twipsPerPenPixel) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(QRectF(0, 0, picture.ScaleWidth(), picture.ScaleHeight()), picture.BackColor);
  for (const DrawItem& item : picture.items()) paintItem(painter, item, twipsPerPenPixel);
  painter.restore();
}

}  // namespace ui
