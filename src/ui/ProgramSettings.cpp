/*
 * Reads the two web page addresses from the Web section of the program settings.
 */
#include "ui/ProgramSettings.h"

#include "app/ZB_function.h"

namespace ui {

QString supportPageAddress() {
  return ZB_function::programSetting(QStringLiteral("Web"), QStringLiteral("SupportPage"));
}
QString salesPageAddress() {
  return ZB_function::programSetting(QStringLiteral("Web"), QStringLiteral("TrackFileSalesPage"));
}

}  // namespace ui
