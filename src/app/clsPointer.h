#pragma once
// Busy-pointer guard: the hourglass shows on a window and on the whole screen
// for as long as the guard lives. Releasing any guard puts the normal pointer
// back at once, also when another guard is still alive.

#include <QPointer>
#include <QWidget>

class clsPointer {
 public:
  clsPointer() = default;
  ~clsPointer();
  clsPointer(const clsPointer&) = delete;
  clsPointer& operator=(const clsPointer&) = delete;

  void SetBusyPointer(QWidget* frm);

 private:
  QPointer<QWidget> form_;
  bool armed_ = false;
};
