#pragma once
// The installer of a new edition of the track information file: the user
// picks a ".dat" file in a folder list, the form checks that it is a track
// information file with an edition date and puts it in place as Moskel.dat.
// The folder of the last pick is remembered in the settings.
//
// There are no drives here: the drive list offers the places a user starts
// from, the root folder and the home folder.

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class CA_babaFile : public QDialog {
  Q_OBJECT
 public:
  explicit CA_babaFile(QWidget* owner = nullptr);

  // Shows the form modeless, the open one brought forward when there is one.
  // Every opening starts without a pick.
  static CA_babaFile* showForm(QWidget* owner);

  QLabel* Label1;
  QLabel* Label2;
  QPushButton* Command2;
  QPushButton* Command1;
  QComboBox* Drive1;
  QListWidget* Dir1;
  QListWidget* File1;

  // The copy of an edition that an installation killed before its rename
  // left beside Moskel.dat goes (at start).
  static void removeLeftCopy();

  // The folder the folder list shows, and its change: the file list follows.
  // A folder that is not there raises VbError 76 and changes nothing.
  QString dirPath() const { return dirPath_; }
  void setDirPath(const QString& path);

  void Form_Load();
  void Drive1_Change();
  void Dir1_Change();
  void File1_Click();
  void Command1_Click();
  void Command2_Click();
  void Form_Unload();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape closes the form the way its close box does.
  void reject() override;

 private:
  void fillFolders();
  void fillFiles();
  void install();
  // The drive list's entry a folder lies on.
  int driveOf(const QString& path) const;

  QString dirPath_;
  QString pickedFolder_;
  QString pickedFile_;
};
