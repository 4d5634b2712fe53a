#include "ui/AA_main.h"

#include "app/AE_iniPara.h"
#include "app/ZB_function.h"
#include "race/ZA_public.h"
#include "store/DataDBSetup.h"

#include <QFileInfo>

AA_main::AA_main(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Veltrano(JRA-VAN Data Lab版)"));
  resize(1024, 720);
  Form_Load();
}

void AA_main::Form_Load() {
  ZA_public::iniRaceData();
  AE_iniPara::readIniPara();
  ZA_public::umaCount = 1;
  ZA_public::redimRaceData(1, 1);
  store::createDataDB();
  ZA_public::kanriMode = QFileInfo::exists(ZB_function::getAppPath() + QStringLiteral("kanri.id"));
}
