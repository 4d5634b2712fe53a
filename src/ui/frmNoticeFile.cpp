/*
 * Builds a fixed-size modeless notice with two labels and two web buttons, placed in twips
 * converted to pixels. showForm creates the dialog only when its guarded pointer is empty.
 * Otherwise it brings the open one forward, so opening through showForm yields one notice at a
 * time. Each button opens its address with the parent widget and then closes the dialog, which
 * deletes itself on close.
 */
#include "ui/frmNoticeFile.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "app/EventGuard.h"
#include "app/ZB_function.h"
#include "platform/Controls.h"
#include "ui/Paint.h"
#include "ui/ProgramSettings.h"

namespace {

// Becomes null once the dialog is destroyed, which WA_DeleteOnClose brings about after close();
// showForm then builds a new one.
QPointer<frmNoticeFile> openNotice;

}  // namespace

frmNoticeFile::frmNoticeFile(QWidget* owner) : QDialog(owner) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("馬場情報ファイル"));
  // The designed size is the outer one; the title bar and borders of a fixed
  // dialog take 405 twips of its height, and the buttons end at 2415.
  setFixedSize(ui::toPixels(6720), ui::toPixels(2835 - 405));

  Label1 = new QLabel(QStringLiteral("馬場情報ファイルの更新が必要です。"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big = Label1->font();
  big.setPointSize(12);
  big.setBold(true);
  Label1->setFont(big);
  Label1->setStyleSheet(QStringLiteral("color: #ff0000;"));
  Label1->setGeometry(ui::pixelRect(420, 180, 6000, 420));

  Label2 = new QLabel(QStringLiteral("正確なスピード指数予想には馬場指数を更新が不可欠です。更新をお願いします"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  Label2->setGeometry(ui::pixelRect(420, 660, 5835, 600));

  for (int i = 0; i < 2; ++i) {
    cmdHP[size_t(i)] = new QPushButton(this);
    cmdHP[size_t(i)]->setObjectName(QStringLiteral("cmdHP%1").arg(i));
    QFont bold = cmdHP[size_t(i)]->font();
    bold.setBold(true);
    cmdHP[size_t(i)]->setFont(bold);
    // Both buttons share one row at 1380 twips, each 2715 wide: the first at 420, the second at
    // 3540.
    cmdHP[size_t(i)]->setGeometry(ui::pixelRect(i == 0 ? 420 : 3540, 1380, 2715, 1035));
    // Each button passes its own index, and the click runs inside app::handleEvent.
    connect(cmdHP[size_t(i)], &QPushButton::clicked, this, [this, i] { app::handleEvent([&] { cmdHP_Click(i); }); });
  }
  Form_Load();
}

void frmNoticeFile::Form_Load() {
  cmdHP[0]->setText(QStringLiteral("サポートホームページを開く"));
  cmdHP[1]->setText(QStringLiteral("単体販売ページを開く"));
}

void frmNoticeFile::cmdHP_Click(int index) {
  // The notice closes whatever the desktop makes of the address.
  if (index == 0) ZB_function::openURL(ui::supportPageAddress(), parentWidget());
  if (index == 1) ZB_function::openURL(ui::salesPageAddress(), parentWidget());
  close();
}

frmNoticeFile* frmNoticeFile::showForm(QWidget* owner) {
  if (!openNotice) openNotice = new frmNoticeFile(owner);
  controls::showInFront(openNotice);
  return openNotice;
}
