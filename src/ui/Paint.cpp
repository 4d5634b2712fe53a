#include "ui/Paint.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/Vb.h"
#include "ui/GridModel.h"
#include "ui/Picture.h"

namespace ui {

namespace {

// The program's CJK font stands for every Japanese Windows font the views
// name; a Latin name the system knows is kept.
QString familyFor(const QString& name) {
  static const QString cjk = QStringLiteral("Noto Sans CJK JP");
  if (name.isEmpty()) return cjk;
  for (QChar ch : name)
    if (ch.unicode() > 0x7f) return cjk;
  return name;
}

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

// Text inside a cell keeps this distance from the cell's sides.
constexpr double kCellPadding = 30;

Qt::Alignment qtAlignment(int alignment, const QString& text) {
  if (alignment == flexAlignGeneral || alignment < 0 || alignment > flexAlignGeneral)
    return (vb::IsNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
  return horizontal[alignment / 3] | vertical[alignment % 3];
}

class GridPainter {
 public:
  GridPainter(QPainter& painter, const GridModel& grid, int row1, int col1)
      : painter_(painter), grid_(grid), originX_(grid.colLeft(col1)), originY_(grid.rowTop(row1)) {}

  QRectF rectOf(const CellRange& r) const {
    const double x = grid_.colLeft(r.col1) - originX_;
    const double y = grid_.rowTop(r.row1) - originY_;
    return QRectF(x, y, grid_.colLeft(r.col2 + 1) - originX_ - x, grid_.rowTop(r.row2 + 1) - originY_ - y);
  }

  void paintCell(const CellRange& range) {
    const GridCell& cell = grid_.cell(range.row1, range.col1);
    const bool fixed = range.row1 < grid_.FixedRows || range.col1 < grid_.FixedCols;
    const QRectF rect = rectOf(range);
    painter_.fillRect(rect, cell.back.isValid() ? cell.back : fixed ? grid_.BackColorFixed : grid_.BackColor);
    if (grid_.GridLines || fixed) paintLines(rect, fixed);
    if (cell.text.isEmpty()) return;
    const float size = cell.fontSize > 0 ? cell.fontSize : grid_.FontSize;
    painter_.setFont(fontFor(grid_.FontName, size, cell.bold, cell.underline));
    painter_.setPen(cell.fore.isValid() ? cell.fore : grid_.ForeColor);
    const int alignment = cell.alignment >= 0 ? cell.alignment : grid_.ColAlignment(range.col1);
    const QRectF inner = rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
    const int wrap = grid_.WordWrap ? int(Qt::TextWordWrap) : 0;
    painter_.save();
    painter_.setClipRect(rect, Qt::IntersectClip);
    painter_.drawText(inner, int(qtAlignment(alignment, cell.text)) | wrap, cell.text);
    painter_.restore();
  }

 private:
  void paintLines(const QRectF& rect, bool fixed) {
    painter_.setPen(QPen(fixed ? grid_.GridColor.darker(130) : grid_.GridColor, 0));
    painter_.drawLine(rect.topRight(), rect.bottomRight());
    painter_.drawLine(rect.bottomLeft(), rect.bottomRight());
  }

  QPainter& painter_;
  const GridModel& grid_;
  double originX_;
  double originY_;
};

}  // namespace

QFont fontFor(const QString& name, float points, bool bold, bool underline) {
  QFont font(familyFor(name));
  // The painter works in twips: a point is 20 of them.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20.0f))));
  font.setBold(bold);
  font.setUnderline(underline);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void paintPicture(QPainter& painter, const Picture& picture, double twipsPerPenPixel) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(QRectF(0, 0, picture.ScaleWidth(), picture.ScaleHeight()), picture.BackColor);
  for (const DrawItem& item : picture.items()) paintItem(painter, item, twipsPerPenPixel);
  painter.restore();
}

void paintGridPart(QPainter& painter, const GridModel& grid, int row1, int row2, int col1, int col2,
                   const QRectF& clip) {
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing);
  GridPainter cells(painter, grid, row1, col1);
  for (int r = row1; r < row2; ++r) {
    for (int c = col1; c < col2; ++c) {
      CellRange range = grid.mergedRange(r, c);
      // A merged range is painted once, from the first of its cells in this part.
      range.row1 = std::max(range.row1, row1);
      range.col1 = std::max(range.col1, col1);
      range.row2 = std::min(range.row2, row2 - 1);
      range.col2 = std::min(range.col2, col2 - 1);
      if (range.row1 != r || range.col1 != c) continue;
      if (!clip.isEmpty() && !clip.intersects(cells.rectOf(range))) continue;
      cells.paintCell(range);
    }
  }
  painter.restore();
}

void paintGrid(QPainter& painter, const GridModel& grid, const QRectF& clip) {
  paintGridPart(painter, grid, 0, grid.Rows(), 0, grid.Cols(), clip);
}

}  // namespace ui
