#pragma once
// One way to paint the plain models, for the screen and for paper alike: the
// painter's coordinates are twips, so the caller scales it to its device
// (1/15 for a screen at 96 dpi, the printer's resolution for a page).

#include <QFont>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;

namespace ui {

class GridModel;
class Picture;

// Twips per pixel on the screen; and the conversions the window uses.
inline constexpr double kTwipsPerPixel = 15.0;
inline int toPixels(double twips) { return static_cast<int>(twips / kTwipsPerPixel + (twips >= 0 ? 0.5 : -0.5)); }
inline double toTwips(int pixels) { return pixels * kTwipsPerPixel; }
// A control's place, given in twips, in pixels of the screen.
inline QRect pixelRect(double left, double top, double width, double height) {
  return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

// The font to paint a text in: the Japanese Windows fonts the views name are
// shown in the program's CJK font. `points` is converted to twips, the
// painter's unit.
QFont fontFor(const QString& name, float points, bool bold = false, bool underline = false);

// Paints the picture's background and drawing. Pen widths are counted in
// pixels of the device: `twipsPerPenPixel` twips each.
void paintPicture(QPainter& painter, const Picture& picture, double twipsPerPenPixel = kTwipsPerPixel);

// Paints the whole grid with its top left cell at (0, 0). `clip`, in twips,
// leaves out the cells outside it (the whole grid when empty).
void paintGrid(QPainter& painter, const GridModel& grid, const QRectF& clip = QRectF());
// Paints the cells of rows [row1, row2) and columns [col1, col2), the first
// of them at (0, 0): the frozen and the scrolled parts of a grid on screen.
void paintGridPart(QPainter& painter, const GridModel& grid, int row1, int row2, int col1, int col2,
                   const QRectF& clip = QRectF());

}  // namespace ui
