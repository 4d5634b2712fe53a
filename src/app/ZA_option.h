#pragma once
// The options window: the seven graph overlays and the fraction of the
// reference line, saved to Moskel.ini on OK.

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class ZA_option : public QDialog {
  Q_OBJECT

 public:
  explicit ZA_option(QWidget* parent = nullptr);

  // Shows the window modeless, loading it first unless it is open already.
  static ZA_option* showForm(QWidget* owner);

  QPushButton* OKButton;
  QPushButton* CancelButton;
  QLabel* Label4;
  std::array<QCheckBox*, 7> Check1;
  std::array<QLabel*, 7> Label5;
  QLabel* Label1;
  QSlider* Slider1;
  QLabel* Label2;
  QComboBox* Combo1;  // reading site: hidden, so the setting passes through
  QLabel* Label3;
  QLabel* Label6;

  void Form_Load();
  void OKButton_Click();
  void CancelButton_Click();
  void Slider1_Change();

 private:
  void buildControls();
  void save();
};
