/*
 * Base dialog of the run windows. Escape and the close box only call stopRequested until unload
 * sets its flag; after that both close the dialog as usual.
 */
#include "update/RunWindow.h"

#include <QCloseEvent>

namespace update {

RunWindow::RunWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {}

RunWindow::~RunWindow() = default;

void RunWindow::reject() {
  if (unloading_) {
    QDialog::reject();
    return;
  }
  stopRequested();
}

void RunWindow::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    event->accept();
    return;
  }
  event->ignore();
  stopRequested();
}

void RunWindow::unload() {
  // The flag comes before done, so a close or reject that follows closes the window.
  unloading_ = true;
  done(QDialog::Accepted);
}

void RunWindow::showBusy(bool on) {
  // Any earlier busy pointer is released before a new one is made.
  busy_.reset();
  if (!on) return;
  busy_ = std::make_unique<clsPointer>();
  busy_->SetBusyPointer(this);
}

}  // namespace update
