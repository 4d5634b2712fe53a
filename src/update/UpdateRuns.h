#pragma once
// How the rest of the program reaches the data update runs.
//
//  - registerRuns(): the start-up calls it once; from then on
//    theApp().DBUpdate() and theApp().DBPrompt(mode, key) check the control
//    and show the runs.
//  - openJVLinkSettings(): the menu "JVLink設定", the control's settings
//    dialog (the choice of the folder of data-service files).
// A set-up that imports a folder of data-service files without windows
// drives DownloadRun over a FolderJVLink itself (see DownloadRun.h).

#include <functional>
#include <memory>

#include "update/JVLink.h"
#include "update/RunSupport.h"

namespace update {

void registerRuns();

// A new data-service control: the folder source of the settings, or what
// setControlFactory installed; nullptr when none is installed.
std::unique_ptr<JVLink> createControl();
using ControlFactory = std::function<std::unique_ptr<JVLink>()>;
// An empty factory restores the folder source.
void setControlFactory(ControlFactory factory);
// Where the runs started through theApp() take their importers; an empty
// source restores the kind table.
void setImporterSource(ImporterSource source);

// The settings dialog of the control. The folder source's folder choice
// opens also while no folder is set: that is how the source gets one.
void openJVLinkSettings();

}  // namespace update
