/*
 * Shows the wait pointer on one window and across the application; an armed guard's destructor
 * unsets the window cursor and calls errtrap::restoreDefaultPointer.
 */
#include "app/clsPointer.h"

#include "platform/ErrorTrap.h"

#include <QApplication>

void clsPointer::SetBusyPointer(QWidget* frm) {
  form_ = frm;
  armed_ = true;
  if (frm) frm->setCursor(Qt::WaitCursor);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (frm) frm->repaint();
}

clsPointer::~clsPointer() {
  if (!armed_) return;
  if (form_) form_->unsetCursor();
  errtrap::restoreDefaultPointer();
}
