#pragma once
// One way to paint the plain models, for the screen and for paper alike: the
// painter's coordinates are twips, so the caller scales it to its device
// (1/15 for a screen at 96 dpi, the printer's resolution for a page).

#include "platform/Controls.h"

class QPainter;

namespace ui {

class Picture;
struct DrawItem;

// Twips per pixel on the screen, the conversions the window uses, and the
// fonts: those of the forms' controls.
using controls::fontFor;
using controls::kTwipsPerPixel;
using controls::pixelRect;
using controls::toPixels;
using controls::toTwips;

// Paints the picture's background and drawing. Pen widths are counted in
// pixels of the device: `twipsPerPenPixel` twips each.
void paintPicture(QPainter& painter, const Picture& picture, double twipsPerPenPixel = kTwipsPerPixel);
// Paints one drawn line, box, circle or text, as paintPicture paints it.
void paintItem(QPainter& painter, const DrawItem& item, double twipsPerPenPixel = kTwipsPerPixel);

}  // namespace ui
