#pragma once
// The about box: the program's title and version, and a button that starts
// the system information tool that the registry stand-in names.

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

class AD_version : public QDialog {
  Q_OBJECT
 public:
  explicit AD_version(QWidget* owner = nullptr);

  // Shows the box modeless, the open one brought forward when there is one.
  static AD_version* showForm(QWidget* owner);

  QLabel* picIcon;
  QLabel* lblTitle;
  QLabel* lblVersion;
  QLabel* lblDescription;
  QLabel* lblDisclaimer;
  std::array<QFrame*, 2> Line1{};
  QPushButton* cmdOK;
  QPushButton* cmdSysInfo;

  void Form_Load();
  void cmdOK_Click();
  void cmdSysInfo_Click();
  // Starts the system information tool, or says that it cannot.
  void StartSysInfo();

  // How a program is started: with an argument list, never through a shell.
  // Replaceable so that tests see what would have been started; an empty
  // function puts the real starter back. The starter answers whether the
  // program could be started.
  using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
  static ProgramStarter setProgramStarter(ProgramStarter starter);
};
