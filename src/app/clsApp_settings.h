#pragma once
// Pieces of the services object's settings that its private members use,
// reachable here for the tests.

#include <QString>

class clsApp;

namespace clsApp_settings {

// GarnollDB.ini in the application folder.
QString iniPath();
// The services object's registry key below the current user's root:
// "Software\Garnoll5\" + subKey.
QString registryPath(const QString& subKey);
// Moves the old last-time files Fromtime.dat and FromtimeThisWeek.dat into
// GarnollDB.ini while the settings still hold 14 zeros.
void migrateLastTimeFiles(clsApp& app);

}  // namespace clsApp_settings
