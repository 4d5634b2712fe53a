#include "ui/ProgramSettings.h"

#include "app/ZB_function.h"
#include "platform/Profile.h"

namespace ui {

namespace {

QString setting(const char* section, const char* key) {
  QString value;
  profile::getString(QString::fromLatin1(section), QString::fromLatin1(key), QString(), value, 1024,
                     ZB_function::getAppPath() + QStringLiteral("Veltrano.ini"));
  return value;
}

}  // namespace

QString supportPageAddress() { return setting("Web", "SupportPage"); }
QString salesPageAddress() { return setting("Web", "TrackFileSalesPage"); }
QString makerProjectFolder() { return setting("Maker", "ProjectFolder"); }

}  // namespace ui
