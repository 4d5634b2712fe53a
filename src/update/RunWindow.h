#pragma once
// What the two run windows share: until their run has ended, the close box
// and Escape only ask it to stop; the busy pointer shows while it reads.

#include <QDialog>
#include <memory>

#include "app/clsPointer.h"

class QCloseEvent;

namespace update {

class RunWindow : public QDialog {
 public:
  explicit RunWindow(QWidget* parent);
  ~RunWindow() override;

  // Escape asks like the close box does.
  void reject() override;

 protected:
  // The close box or Escape while the run goes on.
  virtual void stopRequested() = 0;
  // The run has ended: the window closes.
  void unload();
  // The busy pointer: on while a run reads, off at its end.
  void showBusy(bool on);

  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<clsPointer> busy_;
  bool unloading_ = false;
};

}  // namespace update
