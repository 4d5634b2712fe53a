#pragma once
// The meeting calendar "開催情報取得": the race days of one year, one line per
// day and racecourse (the higher code first), one cell per race from 1R to
// 12R. A click on a race writes its key into the main window's six
// selectors, hides the calendar and loads the race; a click on the meeting
// cell writes all but the race number and loads nothing.
//
// On opening the grid is drawn from the race tables of the store (RACE and
// TOKU_RACE read directly): the nominated meetings after the year's newest
// result day at the top, then the meetings up to that day, newest first.
// Choosing a year draws it from the meeting table KAISAI of Kaisai.mdb, which
// is rebuilt first for a year that has no row there (AI_KaisaiDB).
//
// Errors: outside maker mode every handler and filler reports its own with
// its fixed message ("開催リストエラー(err-kai01)" opening and filling,
// "Error-frmBA-1" the year, "開催リストエラー(err-kai02)" the click) and
// ends; in maker mode the error reaches the caller.

#include <QDate>
#include <QDialog>
#include <optional>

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

class BA_readKaisai : public QDialog {
  Q_OBJECT

 public:
  explicit BA_readKaisai(QWidget* owner = nullptr);

  // Shows the calendar modeless and without an owner, loading it first
  // unless it is there already: a click that hid it kept its year and grid.
  // An error while it loads in maker mode reaches the caller and leaves no
  // calendar behind.
  static BA_readKaisai* showForm();

  // The years offered on `today`: next year, this year and the two before.
  static QStringList yearItems(const QDate& today);

  QLabel* Label1;
  QComboBox* cmbYear;
  controls::GridWidget* gridKaisai;

  // Fills the year list, shows this year and draws it from the race tables.
  void Form_Load();
  // A year chosen from the list.
  void cmbYear_Click();
  // The fillers, for the year in cmbYear.
  void setGridRace();
  void setGridKaisai();
  // A click on the grid; its current row and column are the clicked cell.
  void gridKaisai_Click();

 private:
  // Clears and sizes the grid, writes the headers and widens the form.
  void setGridLayout();
  // The grid cut back to the header and one empty line, no line written.
  void startLines();
  // Writes a source row's race, on a new line when its day or racecourse
  // differs from the line written last; `mark` goes into a new line's last
  // column.
  void addRace(const db::Recordset& row, const QString& mark, RaceFields::CodeNames& codeName);
  // Form width in twips; the height stays as designed.
  void setFormWidth(int twips);
  int formWidth() const;

  int rowCount_ = 0;  // calendar lines written
  QString lastJyoCD_;
};
