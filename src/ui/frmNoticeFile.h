#pragma once
// The notice that the track information file needs updating, shown after a
// race load while the file is older than a month. Either button opens its web
// page and closes the notice.

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

class frmNoticeFile : public QDialog {
  Q_OBJECT
 public:
  explicit frmNoticeFile(QWidget* owner = nullptr);

  // Shows the notice modeless, the open one brought forward when there is one.
  static frmNoticeFile* showForm(QWidget* owner);

  QLabel* Label1;
  QLabel* Label2;
  std::array<QPushButton*, 2> cmdHP;

  void Form_Load();
  void cmdHP_Click(int index);
};
