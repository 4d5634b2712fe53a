#include "platform/Controls.h"

#include <QComboBox>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace controls {

namespace {

const char* const kTwipsProperty = "twips";

// The whole pixels a length in twips covers.
int wholePixels(int twips) { return static_cast<int>(twips / kTwipsPerPixel); }

// The program's CJK font stands for every Japanese Windows font the forms
// name; a Latin name the system knows is kept.
QString familyFor(const QString& name) {
  static const QString cjk = QStringLiteral("Noto Sans CJK JP");
  if (name.isEmpty()) return cjk;
  for (QChar ch : name)
    if (ch.unicode() > 0x7f) return cjk;
  return name;
}

}  // namespace

void placeTwips(QWidget* widget, int left, int top, int width, int height) {
  widget->setProperty(kTwipsProperty, QRect(left, top, width, height));
  widget->setGeometry(wholePixels(left), wholePixels(top), wholePixels(width), wholePixels(height));
}

QRect twipsOf(const QWidget* widget) { return widget->property(kTwipsProperty).toRect(); }

QFont fontFor(const QString& name, float points, bool bold, bool underline) {
  QFont font(familyFor(name));
  // The painter works in twips: a point is 20 of them.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20.0f))));
  font.setBold(bold);
  font.setUnderline(underline);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void slimComboBox(QComboBox* combo) {
  combo->setStyleSheet(QStringLiteral("QComboBox { padding: 0px 0px 0px 2px; } QComboBox::drop-down { width: 12px; }"));
}

void showInFront(QWidget* form) {
  form->show();
  form->raise();
  form->activateWindow();
}

}  // namespace controls
