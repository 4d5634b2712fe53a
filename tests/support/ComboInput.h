#pragma once
// The user's hand on an editable combo box: a text typed and ended by Enter
// or by the focus moving on, and an item picked from the open list. The
// box's window must be the active one, so that the box can take the focus.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace comboinput {

// Types `text` into `box` and ends it: with Enter, sent as the keyboard
// sends it to the widget that has the focus, or, when `leaveTo` is given, by
// moving the focus there.
inline void typeInto(QComboBox* box, const QString& text, QWidget* leaveTo = nullptr) {
  box->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), box);
  box->lineEdit()->setText(text);
  if (leaveTo) {
    leaveTo->setFocus();
    return;
  }
  for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent enter(t, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(QApplication::focusWidget(), &enter);
  }
}

// Picks item `index`: the list opens, the item is marked, Enter takes it.
inline void pickFromList(QComboBox* box, int index) {
  box->showPopup();
  QAbstractItemView* list = box->view();
  list->setCurrentIndex(box->model()->index(index, box->modelColumn()));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(list, &enter);
}

}  // namespace comboinput
