#pragma once
// The race picker "レース選択": one meeting day at a time, up to three
// racecourses side by side, twelve race rows each. Only races whose runners
// are all stored are listed. A click on a listed race writes its key into the
// main window's six selectors, closes the picker and loads the race.
//
// The picker reads the table files of the store directly (RACE and
// UMA_RACE_A, or TOKU_RACE and TOKU for special registrations) and writes
// nothing but the selectors.

#include <QDialog>
#include <array>

namespace controls {
class GridWidget;
}
namespace db {
class Recordset;
}
namespace RaceFields {
class CodeNames;
}
class QComboBox;
class QLabel;
class QLineEdit;

class frmKaisai : public QDialog {
  Q_OBJECT

 public:
  explicit frmKaisai(QWidget* owner = nullptr);

  // The toolbar's "List": shows the picker modeless, owned by `owner`,
  // loading it first unless it is open already (then it only comes forward
  // and keeps what it shows). An error while it loads reaches the caller and
  // leaves no picker behind.
  static frmKaisai* showForm(QWidget* owner);

  QComboBox* cmbTarNen;               // year "2025"
  QLabel* Label1;                     // "年"
  QComboBox* cmbTarHi;                // meeting day "12/24（日）"
  QComboBox* cmbTokubetu;             // "出馬表" or "特別登録"
  std::array<QLineEdit*, 3> txtGrid;  // meeting caption "05回中山08日" over each grid
  std::array<controls::GridWidget*, 3> gridKaisai;
  QLabel* lblCyuui;

  // Fills the year and race-kind selectors, the day list and the grids of
  // this year's newest day.
  void Form_Load();
  // A choice from a selector's list; typing into them changes nothing until
  // then.
  void cmbTarNen_Click();
  void cmbTarHi_Click();
  void cmbTokubetu_Click();
  // A click on grid `index`; its current row is the clicked one.
  void gridKaisai_Click(int index);

  // The meeting days of a year, newest first; the newest is shown.
  void setDayList(const QString& year);
  // Empties, sizes and places the captions and grids, and sizes the form.
  void initGrid();
  // The listed races of the day shown.
  void setGridRace();

 private:
  void buildControls();
  void refill(bool newDayList);
  // Writes the current row of a race query into grid `index`.
  void addRaceRow(int index, const db::Recordset& race, RaceFields::CodeNames& codeName);
};
