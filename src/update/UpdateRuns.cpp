/*
 * Connects the update runs to the application: it registers the host-form loader and the two run
 * dialogs, and builds the data control. A control factory or importer source that was set replaces
 * the defaults; otherwise the folder control is used when it is installed, and the kind table
 * supplies importers.
 */
#include "update/UpdateRuns.h"

#include <QApplication>

#include "app/clsApp_update.h"
#include "update/FolderJVLink.h"
#include "update/frmDBPrompt.h"
#include "update/frmDBUpdate.h"
#include "update/frmWrappedJVLink.h"

namespace update {

namespace {

ControlFactory& factory() {
  static ControlFactory f;
  return f;
}

ImporterSource& importerSource() {
  static ImporterSource s;
  return s;
}

// An empty source function means none was set, so the kind table is used.
ImporterSource currentImporters() { return importerSource() ? importerSource() : kindTable(); }

QWidget* owner() {
  // Without a widget application there is no active window, and the dialogs get no owner.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
}

void showDBUpdate() {
  std::unique_ptr<JVLink> control = createControl();
  // Without a control no dialog is shown at all.
  if (!control) return;
  DownloadDeps deps;
  deps.importers = currentImporters();
  frmDBUpdate form(std::move(control), std::move(deps), owner());
  form.showModal();
}

void showDBPrompt(const QString& mode, const QString& key) {
  std::unique_ptr<JVLink> control = createControl();
  if (!control) return;
  QuickDataDeps deps;
  deps.importers = currentImporters();
  frmDBPrompt form(std::move(control), std::move(deps), owner());
  form.Mode(mode);
  form.Key(key);
  form.showModal();
}

std::unique_ptr<clsApp_update::HostForm> loadHostForm() {
  auto form = std::make_unique<frmWrappedJVLink>();
  form->Form_Load();
  return form;
}

}  // namespace

void registerRuns() { clsApp_update::registerRuns({loadHostForm, showDBUpdate, showDBPrompt}); }

std::unique_ptr<JVLink> createControl() {
  if (factory()) return factory()();
  if (!FolderJVLink::installed()) return nullptr;
  return std::make_unique<FolderJVLink>(FolderJVLink::dataFolder());
}

void setControlFactory(ControlFactory f) { factory() = std::move(f); }

void setImporterSource(ImporterSource source) { importerSource() = std::move(source); }

void openJVLinkSettings() {
  frmWrappedJVLink form;
  try {
    form.Form_Load();
  } catch (...) {
    // When loading fails and no factory was set, the user picks the data folder instead; the
    // settings dialog is not shown.
    if (!factory()) FolderJVLink::chooseDataFolder();
    return;
  }
  form.JVlink().showSettingsDialog();
}

}  // namespace update
