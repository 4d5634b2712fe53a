#include "ui/basMain_Main.h"

#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "jvdata/Converters.h"
#include "platform/MsgBox.h"
#include "platform/QtDialogHost.h"
#include "ui/AA_main.h"

#include <QApplication>
#include <QFont>
#include <QLockFile>
#include <memory>

namespace basMain {
namespace {

std::unique_ptr<QLockFile> instanceLock;
std::unique_ptr<AA_main> mainWindow;
msgbox::QtDialogHost dialogHost;

// Held for the whole run; a second start finds it taken. A lock left behind
// by a crashed run is recognised as stale and taken over.
bool previousInstanceRunning() {
  instanceLock = std::make_unique<QLockFile>(ZB_function::getAppPath() + QStringLiteral("Veltrano.lock"));
  instanceLock->setStaleLockTime(0);
  if (instanceLock->tryLock(0)) return false;
  instanceLock.reset();
  return true;
}

}  // namespace

void setApplicationFont() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9)); }

bool Main() {
  jvLinkSid = QStringLiteral("QX517204/QY093716/Murasvek/Ver.2.20");
  if (previousInstanceRunning()) return false;
  initSubDBNames();
  theAppObject = std::make_unique<clsApp>();
  codeConverter = std::make_unique<clsCodeConverter>();
  stringConverter = std::make_unique<clsStringConverter>();
  msgbox::setHost(&dialogHost);
  mainWindow = std::make_unique<AA_main>();
  mainWindow->show();
  return true;
}

void shutdown() {
  mainWindow.reset();
  msgbox::setHost(nullptr);
  stringConverter.reset();
  codeConverter.reset();
  theAppObject.reset();
  instanceLock.reset();
}

}  // namespace basMain
