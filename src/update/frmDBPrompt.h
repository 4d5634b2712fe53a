#pragma once
// The quick-data window: shows the quick-data run (QuickDataRun) with the
// step in its status bar. It starts the run by itself 1 ms after it is shown
// and closes when the run has ended; the close box only asks to stop.

#include <QTimer>
#include <memory>

#include "update/QuickDataRun.h"
#include "update/RunWindow.h"

class QLabel;
class QStatusBar;

namespace update {

class frmDBPrompt : public RunWindow, public QuickDataView {
  Q_OBJECT

 public:
  // `control` is the window's own data-service control; without one the
  // run uses deps.control.
  frmDBPrompt(std::unique_ptr<JVLink> control, QuickDataDeps deps = {}, QWidget* parent = nullptr);
  ~frmDBPrompt() override;

  void Mode(const QString& mode) { run_->Mode(mode); }
  void Key(const QString& key) { run_->Key(key); }
  // Loads the window and shows it modally unless the load unloads it.
  int showModal();

  QuickDataRun& run() { return *run_; }

  QLabel* lblInfo;
  QStatusBar* stbBar;
  QTimer tmrStartTrigger;

  // False when the window unloads at once (no key).
  bool Form_Load();
  void tmrStartTrigger_Timer();

  // QuickDataView
  void showStatus(const QString& text) override;
  void setBusy(bool on) override;
  void yield() override;

 protected:
  void stopRequested() override;

 private:
  std::unique_ptr<JVLink> axJVLink;
  std::unique_ptr<QuickDataRun> run_;
};

}  // namespace update
