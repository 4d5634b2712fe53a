/*
 * Implements the data-update entry points of the services object on top of runs that another
 * library registers. isJVLinkInstalled and JVLinkVersion2Up each load a host form through the
 * registered loader and drop it again. dataUpdateChecksPass runs those two checks in order and
 * shows a message for the first one that fails. DBUpdate and DBPrompt call their registered show
 * function only after both checks pass. Failures are swallowed statement by statement, so no entry
 * point throws.
 */
#include "app/clsApp_update.h"

#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"

namespace clsApp_update {
namespace {

Runs& runs() {
  // The single set of runs. registerRuns replaces the whole set at once.
  static Runs r;
  return r;
}

const QString kVersionMessage = QStringLiteral(
    "インストールされているJVLinkのバージョンでは、データの更新を行う事ができません。\r\n"
    "データの更新を行う場合は、Ver2.1以降のJVLinkをインストールして下さい。");

// The entry points pass over a failing statement and go on with the next.
template <class F>
void passOver(F&& statement) {
  try {
    statement();
  } catch (...) {
  }
}

}  // namespace

void registerRuns(Runs r) { runs() = std::move(r); }
const Runs& registeredRuns() { return runs(); }

void raiseNoControl() { vberr::raise(429, QStringLiteral("ActiveX コンポーネントはオブジェクトを作成できません。")); }

}  // namespace clsApp_update

using clsApp_update::registeredRuns;

bool clsApp::isJVLinkInstalled() {
  try {
    // A missing loader raises the same error as a control that cannot be created. The form is
    // destroyed at once, because its creation is the only proof needed.
    if (!registeredRuns().loadHostForm) clsApp_update::raiseNoControl();
    registeredRuns().loadHostForm().reset();
    return true;
  } catch (...) {
    return false;
  }
}

bool clsApp::JVLinkVersion2Up() {
  try {
    // With no loader registered, the result is false and nothing is logged.
    if (!registeredRuns().loadHostForm) return false;
    std::unique_ptr<clsApp_update::HostForm> form = registeredRuns().loadHostForm();
    const QString version = form->m_JVLinkVersion();
    Log(QStringLiteral("JVLink ver. ") + version);
    // A version text that is no number ends the check here, as False.
    const std::int32_t number = vb::CLng(vb::CDbl(version));
    clsApp_update::JVLinkProbe& control = form->JVlink();
    // When JVInit fails, the probe is skipped and the version number alone decides the result.
    if (control.JVInit(basMain::jvLinkSid) == 0) {
      std::int32_t readCount = 0;
      std::int32_t downloadCount = 0;
      QString lastFileTimeStamp;
      const std::int32_t rc = control.JVOpen(QStringLiteral("RCOV"), QStringLiteral("99999999999999"), 2, readCount,
                                             downloadCount, lastFileTimeStamp);
      // Only results below -1 are reported. JVClose runs whatever the open returned, and the probe
      // never changes the return value.
      if (rc < -1) {
        Log(QStringLiteral("JVLink - JVOpenエラー"));
        msgbox::MsgBox(QStringLiteral("JVLink - JVOpenエラー"), msgbox::vbExclamation,
                       QStringLiteral("Garnoll：JVLinkエラー"));
      }
      control.JVClose();
    }
    // Releasing the form unloads the control before the result is returned.
    form.reset();
    return number >= 210;
  } catch (...) {
    return false;
  }
}

bool clsApp::dataUpdateChecksPass(const QString& errorTitle, const QString& versionTitle) {
  bool installed = false;
  // If the check throws, `installed` stays false, so the run is refused.
  clsApp_update::passOver([&] { installed = isJVLinkInstalled(); });
  if (!installed) {
    clsApp_update::passOver([&] {
      msgbox::MsgBox(QStringLiteral("JV-Linkがインストールされていません。"), msgbox::vbExclamation, errorTitle);
    });
    return false;
  }
  bool recent = false;
  // This check loads a second host form and also opens the service once.
  clsApp_update::passOver([&] { recent = JVLinkVersion2Up(); });
  if (!recent) {
    clsApp_update::passOver(
        [&] { msgbox::MsgBox(clsApp_update::kVersionMessage, msgbox::vbInformation, versionTitle); });
    return false;
  }
  return true;
}

void clsApp::DBUpdate() {
  if (!dataUpdateChecksPass(QStringLiteral("：エラー"), QStringLiteral("：JVLinkバージョンチェック"))) return;
  clsApp_update::passOver([] {
    // When no show function is registered, nothing happens once the checks have passed.
    if (registeredRuns().showDBUpdate) registeredRuns().showDBUpdate();
  });
}

void clsApp::DBPrompt(const QString& Mode, const QString& Key) {
  if (!dataUpdateChecksPass(QStringLiteral("Garnoll：エラー"), QStringLiteral("Garnoll：JVLinkバージョンチェック")))
    return;
  clsApp_update::passOver([&] {
    if (registeredRuns().showDBPrompt) registeredRuns().showDBPrompt(Mode, Key);
  });
}
