#include "platform/Controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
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

// The ends of an edit (Enter, the focus leaving) run with the box's signals
// blocked: there Qt picks the item the typed text names and would report it
// as chosen. The box has the keyboard focus and hands both to its line edit.
class EditEndsChooseNothing : public QObject {
 public:
  explicit EditEndsChooseNothing(QComboBox* combo) : QObject(combo), combo_(combo) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != combo_ || delivering_ || !endsEdit(e)) return false;
    const QScopedValueRollback<bool> nested(delivering_, true);
    const QSignalBlocker block(combo_);
    static_cast<QObject*>(combo_)->event(e);
    // Enter goes no further: it chooses nothing, in the box or in its form.
    return true;
  }

 private:
  static bool endsEdit(const QEvent* e) {
    if (e->type() == QEvent::FocusOut) return true;
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    const int key = static_cast<const QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
  }

  QComboBox* combo_;
  bool delivering_ = false;
};

}  // namespace

void chooseFromListOnly(QComboBox* combo) {
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->installEventFilter(new EditEndsChooseNothing(combo));
}

void fitListToItems(QComboBox* combo) {
  QAbstractItemView* list = combo->view();
  // The longest text stands for the widest: the lists this serves hold texts
  // of one pattern, and measuring every item would cost each refill more.
  int longest = -1;
  for (int i = 0; i < combo->count(); ++i)
    if (longest < 0 || combo->itemText(i).size() > combo->itemText(longest).size()) longest = i;
  if (longest < 0) return;
  int width =
      list->sizeHintForIndex(combo->model()->index(longest, combo->modelColumn())).width() + 2 * list->frameWidth();
  if (combo->count() > combo->maxVisibleItems()) width += list->verticalScrollBar()->sizeHint().width();
  list->setMinimumWidth(width);
}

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
