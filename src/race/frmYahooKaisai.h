#pragma once
// The race choice of the web reader, "表示レースの選択": one column per
// coming meeting day and racecourse, the day in row 0, the meeting's heading
// ("3回東京8日") in row 1, race n in row n + 1. A click on a race writes the
// racecourse, meeting, day and race number into the main window's selectors
// (the year stays as it stands there), unloads the window and reads the race
// from the web (YahooReadRace::readWebRace).
//
// The columns are the days from today on that the meeting calendar lists
// for the year in the main window's year selector (CalendarRaces).

#include <QDialog>

namespace controls {
class GridWidget;
}
class QLabel;

class frmYahooKaisai : public QDialog {
  Q_OBJECT

 public:
  explicit frmYahooKaisai(QWidget* owner = nullptr);

  // Shows the window modeless, owned by `owner`, filled anew unless it is
  // open already (then it only comes forward).
  static frmYahooKaisai* showForm(QWidget* owner);

  controls::GridWidget* gridYahooKaisai;
  QLabel* lblCyuui;

  // Fills the grid with the coming meeting days.
  void Form_Load();
  // A click on the grid; its current row and column are the clicked cell.
  void gridYahooKaisai_Click();
};
