/*
 * Builds the fixed-size download window and serves as the DownloadView of the DownloadRun it owns.
 * The run pushes the caption, last-time text, progress figures, busy state and refresh-timer
 * switch into the widgets; the widgets' timers and the cancel button call back into the run.
 * showModal calls Form_Load, which loads the run, empties the bars and info labels and arms a 1 ms
 * single-shot timer. Once exec's loop fires that timer, the run starts and unload() follows.
 */
#include "update/frmDBUpdate.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace update {

namespace {

constexpr int kTwipsPerPixel = 15;

// The minimum is cast, while the maximum and value are rounded. A bar of 0, 2.6 and 1.4 shows
// range 0 to 3 at value 1.
void showBar(QProgressBar* bar, const Bar& b) {
  bar->setRange(static_cast<int>(b.min), static_cast<int>(std::lround(b.max)));
  bar->setValue(static_cast<int>(std::lround(b.value)));
}

}  // namespace

frmDBUpdate::frmDBUpdate(std::unique_ptr<JVLink> control, DownloadDeps deps, QWidget* parent)
    : RunWindow(parent), axJVLink(std::move(control)) {
  // The window's own control, when given, takes the place of deps.control. run_ is declared after
  // axJVLink, so it is destroyed first.
  if (axJVLink) deps.control = axJVLink.get();
  run_ = std::make_unique<DownloadRun>(std::move(deps), this);
  buildControls();
  tmrStartTrigger.setSingleShot(true);
  connect(&tmrStartTrigger, &QTimer::timeout, this, &frmDBUpdate::tmrStartTrigger_Timer);
  // Set to 500 ms but not started here; only the run turns it on and off through setRefreshTimer.
  tmrRefresh.setInterval(500);
  connect(&tmrRefresh, &QTimer::timeout, this, &frmDBUpdate::tmrRefresh_Timer);
  connect(cmdCancel, &QPushButton::clicked, this, &frmDBUpdate::cmdCancel_Click);
}

frmDBUpdate::~frmDBUpdate() = default;

void frmDBUpdate::buildControls() {
  setWindowTitle(QStringLiteral("データ更新"));
  // Given in twips and divided by 15 twips per pixel: 399 by 221 pixels.
  setFixedSize(5985 / kTwipsPerPixel, 3315 / kTwipsPerPixel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(2);
  lblLastTime = new QLabel(this);
  layout->addWidget(lblLastTime);

  // Each bar under its caption, its figures at the right end of the caption's line.
  auto addBar = [&](const QString& caption, QProgressBar*& bar, QLabel*& label) {
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(caption, this));
    line->addStretch();
    label = new QLabel(this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(160);
    line->addWidget(label);
    layout->addLayout(line);
    bar = new QProgressBar(this);
    bar->setTextVisible(false);
    bar->setFixedHeight(10);
    // A placeholder range until showProgress applies the run's figures.
    bar->setRange(0, 1);
    layout->addWidget(bar);
  };
  addBar(QStringLiteral("ダウンロード進行状況"), prgDown, lblPercentDown);
  addBar(QStringLiteral("読み込み進行状況"), prgAll, lblPercentAll);
  addBar(QStringLiteral("読み込み個別進行状況"), prgPart, lblPercentPart);

  fraInfo = new QGroupBox(this);
  auto* info = new QGridLayout(fraInfo);
  info->setContentsMargins(8, 2, 8, 2);
  info->setVerticalSpacing(0);
  auto addInfo = [&](int row, const QString& caption, QLabel*& value) {
    info->addWidget(new QLabel(caption, fraInfo), row, 0);
    value = new QLabel(fraInfo);
    info->addWidget(value, row, 1);
  };
  addInfo(0, QStringLiteral("経過時間"), lblPass);
  addInfo(1, QStringLiteral("予想残り時間"), lblFinish);
  addInfo(2, QStringLiteral("取得中情報"), lblType);
  info->setColumnStretch(1, 1);
  layout->addSpacing(2);
  layout->addWidget(fraInfo);

  cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  layout->addWidget(cmdCancel, 0, Qt::AlignRight);
}

int frmDBUpdate::showModal() {
  // Unlike frmDBPrompt, the load has no failure path here, so exec always follows.
  Form_Load();
  return exec();
}

void frmDBUpdate::Form_Load() {
  run_->load();
  // Resets the bars and info labels so a reloaded window shows nothing left over from an earlier
  // run.
  for (QProgressBar* bar : {prgDown, prgAll, prgPart}) bar->setRange(0, 1);
  lblPass->clear();
  lblFinish->clear();
  lblType->clear();
  // The timer fires only after exec has entered its loop, so the run starts with the window shown.
  tmrStartTrigger.setInterval(1);
  tmrStartTrigger.start();
}

void frmDBUpdate::tmrStartTrigger_Timer() {
  tmrStartTrigger.stop();
  run_->startTick();
  unload();
}

void frmDBUpdate::tmrRefresh_Timer() { run_->refresh(); }

void frmDBUpdate::cmdCancel_Click() { run_->cmdCancel_Click(); }

// The close box only asks the run to stop, just as the cancel button does.
void frmDBUpdate::stopRequested() { run_->closeRequest(); }

void frmDBUpdate::setCaption(const QString& text) { setWindowTitle(text); }

void frmDBUpdate::showLastTime(const QString& text) { lblLastTime->setText(text); }

void frmDBUpdate::showProgress(const ProgressShown& shown) {
  showBar(prgDown, shown.down);
  showBar(prgAll, shown.all);
  showBar(prgPart, shown.part);
  lblPercentDown->setText(shown.percentDown);
  lblPercentAll->setText(shown.percentAll);
  lblPercentPart->setText(shown.percentPart);
  lblPass->setText(shown.pass);
  lblFinish->setText(shown.finish);
  lblType->setText(shown.type);
  // repaint() paints at once rather than queuing an update, so the figures appear even between the
  // run's yields.
  repaint();
}

void frmDBUpdate::setRefreshTimer(bool on) {
  if (on)
    tmrRefresh.start();
  else
    tmrRefresh.stop();
}

void frmDBUpdate::setBusy(bool on) { showBusy(on); }

void frmDBUpdate::hideWindow() { hide(); }

// Pumps pending events so that clicks on cancel, the close box and the refresh timer reach the run
// while it works.
void frmDBUpdate::yield() { QCoreApplication::processEvents(); }

}  // namespace update
