#include "platform/Controls.h"

#include <QComboBox>
#include <QWidget>

namespace controls {

void slimComboBox(QComboBox* combo) {
  combo->setStyleSheet(QStringLiteral("QComboBox { padding: 0px 0px 0px 2px; } QComboBox::drop-down { width: 12px; }"));
}

void showInFront(QWidget* form) {
  form->show();
  form->raise();
  form->activateWindow();
}

}  // namespace controls
