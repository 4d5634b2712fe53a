/*
 * Hosts a QuickDataRun in a small fixed-size window that serves as the run's QuickDataView.
 * showModal calls Form_Load, which asks the run to load and, only on success, arms a 1 ms
 * single-shot timer before exec. The timer's tick starts the run and then calls unload(). The
 * status text, busy state and event pumping the run asks for go to the status bar, RunWindow and
 * Qt.
 */
#include "update/frmDBPrompt.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace update {

frmDBPrompt::frmDBPrompt(std::unique_ptr<JVLink> control, QuickDataDeps deps, QWidget* parent)
    : RunWindow(parent), axJVLink(std::move(control)) {
  // A control the window was given replaces deps.control. run_ is declared after axJVLink, so the
  // run is destroyed before the control it points at.
  if (axJVLink) deps.control = axJVLink.get();
  run_ = std::make_unique<QuickDataRun>(std::move(deps), this);
  setWindowTitle(QStringLiteral("速報データ取得中"));
  // The size is given in the frame's units divided by 15, as frmDBUpdate's kTwipsPerPixel does:
  // 255 by 93 pixels.
  setFixedSize(3825 / 15, 1395 / 15);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 6, 0, 0);
  lblInfo = new QLabel(QStringLiteral("速報データを取得しています。しばらくお待ちください。"), this);
  lblInfo->setWordWrap(true);
  lblInfo->setAlignment(Qt::AlignCenter);
  layout->addWidget(lblInfo, 1);
  stbBar = new QStatusBar(this);
  stbBar->setSizeGripEnabled(false);
  layout->addWidget(stbBar);
  tmrStartTrigger.setSingleShot(true);
  connect(&tmrStartTrigger, &QTimer::timeout, this, &frmDBPrompt::tmrStartTrigger_Timer);
}

frmDBPrompt::~frmDBPrompt() = default;

int frmDBPrompt::showModal() {
  // A failed load returns Rejected without showing the window or arming the start timer.
  if (!Form_Load()) return QDialog::Rejected;
  return exec();
}

bool frmDBPrompt::Form_Load() {
  if (!run_->load()) return false;
  // The 1 ms timer fires only once exec's loop runs, so the run starts with the window already up.
  tmrStartTrigger.setInterval(1);
  tmrStartTrigger.start();
  return true;
}

void frmDBPrompt::tmrStartTrigger_Timer() {
  tmrStartTrigger.stop();
  run_->startTick();
  unload();
}

// The close box does not close the window; it only passes a stop request to the run.
void frmDBPrompt::stopRequested() { run_->closeRequest(); }

void frmDBPrompt::showStatus(const QString& text) { stbBar->showMessage(text); }

void frmDBPrompt::setBusy(bool on) { showBusy(on); }

void frmDBPrompt::yield() { QCoreApplication::processEvents(); }

}  // namespace update
