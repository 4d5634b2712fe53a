#pragma once
// The printer choice: the printers the platform lists and the PDF target,
// with the program's current printer shown, and the button that prints what
// the main window's selected tab holds. After printing the form is hidden,
// not closed, so it keeps the user's last choice for the next time.

#include <QDialog>

class QComboBox;
class QPushButton;

class AF_startPrint : public QDialog {
  Q_OBJECT
 public:
  explicit AF_startPrint(QWidget* owner = nullptr);

  // Shows the form modeless: the one of this run when it is there, else a
  // new one, filled.
  static AF_startPrint* showForm(QWidget* owner);

  QPushButton* cmdPrint;
  QComboBox* cmbPrinter;

  // Fills the printer list, the current printer chosen.
  void Form_Load();
  void cmdPrint_Click();
};
