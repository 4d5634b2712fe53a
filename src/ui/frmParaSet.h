#pragma once
// The prediction parameters: the overall weight of the aptitudes, the six
// aptitude weights and the aptitude period. "予想パラメーターの変更" stores them
// in Moskel.ini, computes the prediction of the loaded race anew and shows
// its table; "CANCEL" changes nothing. Modeless, so the main window stays
// usable while it is open.

#include <QDialog>
#include <array>

class AA_main;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class frmParaSet : public QDialog {
  Q_OBJECT
 public:
  explicit frmParaSet(AA_main& owner);

  // Shows the form modeless, loading it first unless it is open already.
  static frmParaSet* showForm(AA_main& owner);

  QPushButton* cmdSet;
  QPushButton* cmdCancel;
  QGroupBox* fraKikan;
  QComboBox* cmbParaKikan;
  QGroupBox* frmAll;
  QScrollBar* scrAll;
  QLineEdit* txtAll;
  std::array<QLabel*, 2> Label1{};
  QLabel* Label2;
  QGroupBox* fraPart;
  std::array<QLineEdit*, 6> Text1{};
  std::array<QScrollBar*, 6> scrPart{};
  std::array<QLineEdit*, 6> txtPart{};
  QLabel* Label3;
  QLabel* Label4;

  void Form_Load();
  void scrAll_Change();
  void scrPart_Change(int index);
  void cmdSet_Click();
  void cmdCancel_Click();

 private:
  void buildControls();

  AA_main& owner_;
};
