#include "race/frmWebBrowser.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <chrono>
#include <thread>

#include "platform/Controls.h"
#include "platform/WebBrowser.h"
#include "racemodel/ZA_public.h"

namespace {

frmWebBrowser* current = nullptr;

// The window as designed, in twips, with a row for the cancel button added.
constexpr int kWidth = 3960;
constexpr int kHeight = 1200;

}  // namespace

frmWebBrowser::frmWebBrowser(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmWebBrowser"));
  setWindowTitle(QStringLiteral("Webから読込み"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  setFixedSize(controls::toPixels(kWidth), controls::toPixels(kHeight));
  lblSincyoku = new QLabel(this);
  lblSincyoku->setObjectName(QStringLiteral("lblSincyoku"));
  controls::placeTwips(lblSincyoku, 120, 120, kWidth - 240, 255);
  WebBrowser1 = new controls::WebBrowser(this);
  controls::placeTwips(WebBrowser1, 120, 420, kWidth - 240, 15);
  WebBrowser1->setVisible(false);
  cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  controls::placeTwips(cmdCancel, kWidth - 1320, 600, 1200, 375);
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  current = this;
}

frmWebBrowser::~frmWebBrowser() {
  if (current == this) current = nullptr;
}

frmWebBrowser* frmWebBrowser::loaded() { return current; }

void frmWebBrowser::start(const QString& progress) {
  lblSincyoku->setText(progress);
  lblSincyoku->adjustSize();
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
  // A window may take input while its owner takes none.
  setEnabled(true);
  show();
}

void frmWebBrowser::waitForMessages() {
  if (QCoreApplication::instance())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void frmWebBrowser::cmdCancel_Click() { ZA_public::webCancel = true; }

// Closing the window while a page loads asks for the same as the button.
void frmWebBrowser::closeEvent(QCloseEvent* event) {
  cmdCancel_Click();
  event->ignore();
}

void frmWebBrowser::keyPressEvent(QKeyEvent* event) {
  // Escape would close the dialog under the reader's feet: it cancels.
  if (event->key() == Qt::Key_Escape) {
    cmdCancel_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}
