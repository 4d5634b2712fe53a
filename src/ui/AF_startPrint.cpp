/*
 * Offers a printer choice and prints what the main window's selected tab shows. Like the about
 * box, only one form exists at a time; the first showForm builds it and calls Form_Load, which
 * fills the combo box from AF_print::printerNames and selects AF_print::currentPrinter. The print
 * button passes the main window and this form to AF_print::startPrint. That call reads the combo
 * box's text, rejects a name not in the list, and hides the form after printing.
 */
#include "ui/AF_startPrint.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/EventGuard.h"
#include "platform/Controls.h"
#include "platform/ErrorTrap.h"
#include "race/AA_mainLink.h"
#include "racemodel/ZA_public.h"
#include "ui/AA_main.h"
#include "ui/AF_print.h"
#include "ui/Paint.h"

namespace {

QPointer<AF_startPrint> openForm;

}  // namespace

AF_startPrint::AF_startPrint(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("AF_startPrint"));
  // Closed by its close box it is gone; hidden after printing it stays.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  setWindowTitle(QStringLiteral("プリンタ選択"));
  setFixedSize(ui::toPixels(4965), ui::toPixels(1245));

  cmdPrint = new QPushButton(QStringLiteral("印刷開始"), this);
  cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
  QFont bold = cmdPrint->font();
  bold.setBold(true);
  cmdPrint->setFont(bold);
  cmdPrint->setGeometry(ui::pixelRect(180, 180, 4575, 405));

  cmbPrinter = new QComboBox(this);
  cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
  // The box is editable, but with NoInsert a typed name is never added to the list; it reaches
  // startPrint only as the current text.
  cmbPrinter->setEditable(true);
  cmbPrinter->setInsertPolicy(QComboBox::NoInsert);
  const QRect place = ui::pixelRect(195, 750, 4545, 315);
  // The height comes from the box's own size hint, not from the 315-twip design, so the box keeps
  // its natural height.
  cmbPrinter->setGeometry(place.x(), place.y(), place.width(), cmbPrinter->sizeHint().height());

  connect(cmdPrint, &QPushButton::clicked, this, [this] { app::handleEvent([this] { cmdPrint_Click(); }); });
}

AF_startPrint* AF_startPrint::showForm(QWidget* owner) {
  if (!openForm) {
    openForm = new AF_startPrint(owner);
    openForm->Form_Load();
  }
  controls::showInFront(openForm);
  return openForm;
}

void AF_startPrint::Form_Load() {
  errtrap::run(!ZA_public::kanriMode, QStringLiteral("Error-frmAF-1"), [this] {
    const QString current = AF_print::currentPrinter();
    // Signals stay blocked while the list is filled and the selection set, so no change signals
    // are sent during the fill.
    const QSignalBlocker quiet(cmbPrinter);
    cmbPrinter->addItems(AF_print::printerNames());
    // A current printer the list no longer holds leaves the box empty.
    cmbPrinter->setCurrentIndex(cmbPrinter->findText(current, Qt::MatchExactly));
  });
}

void AF_startPrint::cmdPrint_Click() {
  // qobject_cast yields null when the main window widget is missing or is not an AA_main.
  AA_main* main = qobject_cast<AA_main*>(mainWindow().widget());
  // Without the main window there is no view to print.
  if (!main) vberr::raise(vberr::kObjectMissing);
  AF_print::startPrint(*main, *this);
}
