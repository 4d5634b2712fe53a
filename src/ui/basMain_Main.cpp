#include "ui/basMain_Main.h"

#include <signal.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QSysInfo>
#include <QTranslator>
#include <cerrno>
#include <memory>

#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "jvdata/Converters.h"
#include "platform/MsgBox.h"
#include "platform/QtDialogHost.h"
#include "ui/AA_main.h"

namespace basMain {
namespace {

std::unique_ptr<QLockFile> instanceLock;
std::unique_ptr<AA_main> mainWindow;
msgbox::QtDialogHost dialogHost;
int status = 0;

const QString& lockFileName() {
  static const QString name = QStringLiteral("Veltrano.lock");
  return name;
}

// The process that wrote the lock still runs this program. Its number alone
// does not tell: once a process has ended, the system gives its number to
// the next one, so where the program file of the process can be seen it must
// bear the program's name (a rebuilt one reads "<name> (deleted)").
bool instanceRunning(qint64 pid, const QString& program) {
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
  QString running = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
  running.remove(QStringLiteral(" (deleted)"));
  return running.isEmpty() || program.isEmpty() || running == program;
}

InstanceLock refuse(const QString& why) {
  msgbox::MsgBox(why, msgbox::vbCritical);
  return InstanceLock::Failed;
}

// The lock is there and was not taken over: whose is it?
InstanceLock heldLock(const QLockFile& lock, const QString& path, const QString& folder) {
  qint64 pid = 0;
  QString host;
  QString app;
  if (!lock.getLockInfo(&pid, &host, &app)) {
    return refuse(QStringLiteral("ロックファイル %1 の内容を読めないため、Veltrano が動いているかどうかを確かめられず、"
                                 "起動できません。\nVeltrano が動いていなければ、このファイルを削除してから起動し直し"
                                 "てください。")
                      .arg(path));
  }
  if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
    return refuse(
        QStringLiteral("ロックファイル %1 は別のコンピュータ（%2、プロセス番号 %3）の Veltrano のものです。同じ"
                       "フォルダを二つの Veltrano で使うことはできないため、起動できません。\nそのコンピュー"
                       "タで Veltrano が動いていなければ、このファイルを削除してから起動し直してください。")
            .arg(path, host)
            .arg(pid));
  }
  if (instanceRunning(pid, app)) return InstanceLock::HeldByRunningInstance;
  // Left by a run that has ended, yet it could not be removed.
  return refuse(
      QStringLiteral("前回の Veltrano が残したロックファイル %1 を削除できないため、起動できません。\nフォルダ "
                     "%2 に書き込めることを確かめてから起動し直してください。")
          .arg(path, folder));
}

}  // namespace

InstanceLock takeInstanceLock(const QString& folder) {
  const QString path = folder + lockFileName();
  auto lock = std::make_unique<QLockFile>(path);
  // Never stale by age: the lock of a run that lasts for days stays valid.
  lock->setStaleLockTime(0);
  // A lock that vanishes between the failed try and the look at it belonged
  // to an instance that has just ended: try again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (lock->tryLock(0)) {
      instanceLock = std::move(lock);
      return InstanceLock::Taken;
    }
    switch (lock->error()) {
      case QLockFile::PermissionError:
        return refuse(QStringLiteral("アプリケーションフォルダ %1 に書き込めないため、Veltrano を起動できません。\n"
                                     "Veltrano はこのフォルダにロックファイル %2、設定とデータベースのファイルを書き"
                                     "込みます。フォルダに書き込めるようにしてから起動し直してください。")
                          .arg(folder, lockFileName()));
      case QLockFile::LockFailedError:
        if (QFileInfo::exists(path)) return heldLock(*lock, path, folder);
        break;
      default:
        return refuse(QStringLiteral("ロックファイル %1 を作成できないため、Veltrano を起動できません。\nフォルダ %2 "
                                     "があり、書き込めることを確かめてから起動し直してください。")
                          .arg(path, folder));
    }
  }
  return heldLock(*lock, path, folder);
}

void setApplicationFont() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9)); }

bool setJapaneseDialogs() {
  // Qt's own dialogs (the folder choice, the buttons of its file dialogs)
  // speak Japanese like the rest of the program.
  static QTranslator translator;
  if (!translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  return QCoreApplication::installTranslator(&translator);
}

bool Main() {
  jvLinkSid = QStringLiteral("QX517204/QY093716/Murasvek/Ver.2.20");
  // Installed first: a start that cannot take the lock is explained in a box.
  msgbox::setHost(&dialogHost);
  switch (takeInstanceLock(ZB_function::getAppPath())) {
    case InstanceLock::Taken: break;
    case InstanceLock::HeldByRunningInstance: status = 0; return false;
    case InstanceLock::Failed: status = 1; return false;
  }
  initSubDBNames();
  theAppObject = std::make_unique<clsApp>();
  codeConverter = std::make_unique<clsCodeConverter>();
  stringConverter = std::make_unique<clsStringConverter>();
  mainWindow = std::make_unique<AA_main>();
  mainWindow->show();
  return true;
}

int endStatus() { return status; }

void shutdown() {
  mainWindow.reset();
  msgbox::setHost(nullptr);
  stringConverter.reset();
  codeConverter.reset();
  theAppObject.reset();
  instanceLock.reset();
}

}  // namespace basMain
