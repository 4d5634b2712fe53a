#pragma once
// The download window: shows the download run (DownloadRun) while it runs.
// It starts the run by itself 1 ms after it is shown and closes when the run
// has ended; the cancel button and the close box only ask to stop.

#include <QTimer>
#include <memory>

#include "update/DownloadRun.h"
#include "update/RunWindow.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace update {

class frmDBUpdate : public RunWindow, public DownloadView {
  Q_OBJECT

 public:
  // `control` is the window's own data-service control; without one the
  // run uses deps.control.
  frmDBUpdate(std::unique_ptr<JVLink> control, DownloadDeps deps = {}, QWidget* parent = nullptr);
  ~frmDBUpdate() override;

  // Loads the window and shows it modally; returns when the run has ended.
  int showModal();

  DownloadRun& run() { return *run_; }

  QLabel* lblLastTime;
  QProgressBar* prgDown;
  QLabel* lblPercentDown;
  QProgressBar* prgAll;
  QLabel* lblPercentAll;
  QProgressBar* prgPart;
  QLabel* lblPercentPart;
  QGroupBox* fraInfo;
  QLabel* lblPass;
  QLabel* lblFinish;
  QLabel* lblType;
  QPushButton* cmdCancel;
  QTimer tmrStartTrigger;
  QTimer tmrRefresh;

  void Form_Load();
  void tmrStartTrigger_Timer();
  void tmrRefresh_Timer();
  void cmdCancel_Click();

  // DownloadView
  void setCaption(const QString& text) override;
  void showLastTime(const QString& text) override;
  void showProgress(const ProgressShown& shown) override;
  void setRefreshTimer(bool on) override;
  void setBusy(bool on) override;
  void hideWindow() override;
  void yield() override;

 protected:
  void stopRequested() override;

 private:
  void buildControls();

  std::unique_ptr<JVLink> axJVLink;
  std::unique_ptr<DownloadRun> run_;
};

}  // namespace update
