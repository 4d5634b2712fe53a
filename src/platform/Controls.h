#pragma once
// Small adjustments that make Qt controls keep the measures the forms were
// designed with, and behave as the forms expect.

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>

class QComboBox;
class QWidget;

namespace controls {

// The forms measure in twips: 15 to a pixel of the screen. The conversions
// round to the nearest pixel.
inline constexpr double kTwipsPerPixel = 15.0;
inline int toPixels(double twips) { return static_cast<int>(twips / kTwipsPerPixel + (twips >= 0 ? 0.5 : -0.5)); }
inline double toTwips(int pixels) { return pixels * kTwipsPerPixel; }
// A control's place, given in twips, in pixels of the screen.
inline QRect pixelRect(double left, double top, double width, double height) {
  return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

// Places a control by twips and remembers them, so that a form's layout can
// be read back exactly (its pixels are the whole ones the twips cover).
void placeTwips(QWidget* widget, int left, int top, int width, int height);
// The twips a control was placed at: left, top, width, height.
QRect twipsOf(const QWidget* widget);

// The font to paint a text in: the Japanese Windows fonts the forms name are
// shown in the program's CJK font. `points` is converted to twips, the unit
// of a painter scaled as the grids and pictures paint.
QFont fontFor(const QString& name, float points, bool bold = false, bool underline = false);

// The forms' combo boxes are narrow (a date such as "12/20（日）" in 90 pixels):
// a slim arrow and no inner padding leave the text its room.
void slimComboBox(QComboBox* combo);

// An editable combo box whose `activated` handlers run only when an item is
// chosen from its list: typed text stands as typed, Enter adds no item, and
// neither Enter nor leaving the box after typing fires them.
void chooseFromListOnly(QComboBox* combo);

// Opens the list of a combo box at least as wide as its widest item, beside
// the scroll bar of a long list; called after the items are filled in.
void fitListToItems(QComboBox* combo);

// Shows a modeless form, or brings the one already open to the front.
void showInFront(QWidget* form);

// The one form of its kind, shown modeless and owned by `owner`: made and
// loaded (its Form_Load) the first time and kept in `open` until it closes,
// afterwards only brought to the front.
template <class Form>
Form* showSingle(QPointer<Form>& open, QWidget* owner) {
  if (!open) {
    auto form = std::make_unique<Form>(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Form_Load();
    open = form.release();
  }
  showInFront(open);
  return open;
}

}  // namespace controls
