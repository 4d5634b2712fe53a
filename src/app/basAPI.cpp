/*
 * Reads the mouse position, only when a GUI application exists, and cuts a text at its first NUL
 * character.
 */
#include "app/basAPI.h"

#include <QCursor>
#include <QGuiApplication>

namespace basAPI {

std::int32_t getCursorXY(std::int32_t& x, std::int32_t& y) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  const QPoint p = QCursor::pos();
  x = p.x();
  y = p.y();
  return 1;
}

QString stripNull(QString& text) {
  const qsizetype nul = text.indexOf(QChar(u'\0'));
  // The caller's text is cut as well, because it is taken by reference.
  if (nul >= 0) text.truncate(nul);
  return text;
}

}  // namespace basAPI
