/*
 * Shows trapped error messages after resetting the mouse pointer; OnceReports shows each key's
 * message only once while any entered scope lives, repeats just resetting the pointer.
 */
#include "platform/ErrorTrap.h"

#include <QGuiApplication>

#include "platform/MsgBox.h"

namespace errtrap {

void restoreDefaultPointer() {
  // Override cursors exist only under a QGuiApplication, so with no application or a non-GUI one
  // there is nothing to restore.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

void reportTrapped(const QString& message) {
  restoreDefaultPointer();
  msgbox::MsgBox(message, msgbox::vbOKOnly);
}

void OnceReports::report(const QString& key, const QString& message) {
  // Tested before inserting, so a key's first report in a scope is shown; outside any scope keys
  // are never stored.
  const bool reported = scopes_ > 0 && keys_.contains(key);
  if (scopes_ > 0) keys_.insert(key);
  if (reported)
    restoreDefaultPointer();
  else
    reportTrapped(message);
}

void OnceReports::leave() {
  // Only the outermost leave clears the keys.
  if (--scopes_ == 0) keys_.clear();
}

}  // namespace errtrap
