#include "platform/ErrorTrap.h"

#include "platform/MsgBox.h"

#include <QGuiApplication>

namespace errtrap {

void restoreDefaultPointer() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

void reportTrapped(const QString& message) {
  restoreDefaultPointer();
  msgbox::MsgBox(message, msgbox::vbOKOnly);
}

}  // namespace errtrap
