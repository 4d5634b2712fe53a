#include "platform/QtDialogHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace msgbox {
namespace {

struct ButtonSpec {
  int answer;
  const char16_t* text;
  QMessageBox::ButtonRole role;
};

std::vector<ButtonSpec> buttonsOf(int style) {
  switch (style & 7) {
    case vbOKCancel:
      return {{vbOK, u"OK", QMessageBox::AcceptRole}, {vbCancel, u"キャンセル", QMessageBox::RejectRole}};
    case vbAbortRetryIgnore:
      return {{vbAbort, u"中止(&A)", QMessageBox::RejectRole},
              {vbRetry, u"再試行(&R)", QMessageBox::AcceptRole},
              {vbIgnore, u"無視(&I)", QMessageBox::AcceptRole}};
    case vbYesNoCancel:
      return {{vbYes, u"はい(&Y)", QMessageBox::YesRole},
              {vbNo, u"いいえ(&N)", QMessageBox::NoRole},
              {vbCancel, u"キャンセル", QMessageBox::RejectRole}};
    case vbYesNo: return {{vbYes, u"はい(&Y)", QMessageBox::YesRole}, {vbNo, u"いいえ(&N)", QMessageBox::NoRole}};
    case vbRetryCancel:
      return {{vbRetry, u"再試行(&R)", QMessageBox::AcceptRole}, {vbCancel, u"キャンセル", QMessageBox::RejectRole}};
    default: return {{vbOK, u"OK", QMessageBox::AcceptRole}};
  }
}

QMessageBox::Icon iconOf(int style) {
  switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int QtDialogHost::show(const QString& prompt, int style, const QString& title) {
  QMessageBox box(iconOf(style), title, prompt, QMessageBox::NoButton, QApplication::activeWindow());
  const auto specs = buttonsOf(style);
  std::vector<QAbstractButton*> buttons;
  for (const auto& s : specs) buttons.push_back(box.addButton(QString::fromUtf16(s.text), s.role));
  const size_t def = static_cast<size_t>((style >> 8) & 3);
  if (def < buttons.size()) box.setDefaultButton(static_cast<QPushButton*>(buttons[def]));
  // Escape answers with the cancelling button where there is one.
  for (size_t i = 0; i < specs.size(); ++i)
    if (specs[i].answer == vbCancel || (specs.size() == 1)) box.setEscapeButton(buttons[i]);
  box.exec();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return specs[i].answer;
  // Closed from the title bar: the cancelling answer, else the only button.
  for (const auto& s : specs)
    if (s.answer == vbCancel) return vbCancel;
  return specs.front().answer;
}

QString QtDialogHost::openFileName(const FileRequest& r) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, r.folder + r.fileName, r.filter);
}

QString QtDialogHost::saveFileName(const FileRequest& r) {
  const QFileDialog::Options options =
      r.overwriteWithoutAsking ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options();
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), r.title, r.folder + r.fileName, r.filter, nullptr,
                                      options);
}

QString QtDialogHost::folderName(const QString& title, const QString& start) {
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start);
}

bool QtDialogHost::choosePrinter(QString& printerName) {
  QPrinter printer;
  if (!printerName.isEmpty()) printer.setPrinterName(printerName);
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return false;
  printerName = printer.printerName();
  return true;
}

}  // namespace msgbox
