#include "importers/ScheduleImporters.h"

using namespace importers;

clsImportYS::clsImportYS()
    : RowImporter(QStringList{QStringLiteral("SCHEDULE")}, {{{12, 4}}, {{16, 4}}, {{20, 2}}, {{22, 2}}, {{24, 2}}}) {}

// A failed insert of a forecast is silent; the update after it is not.
clsImportDM::clsImportDM() : RowImporter(QStringList{QStringLiteral("MINING")}, raceKeyCuts()) {
  failureLog.insert = false;
}

// RecInfoKubun, the race key from byte 13, TokuNum_SyubetuCD from TokuNum
// (29-32) and SyubetuCD (94-95), Kyori and TrackCD.
clsImportRC::clsImportRC()
    : RowImporter(QStringList{QStringLiteral("RECORD")}, {{{12, 1}},
                                                          {{13, 4}},
                                                          {{17, 4}},
                                                          {{21, 2}},
                                                          {{23, 2}},
                                                          {{25, 2}},
                                                          {{27, 2}},
                                                          {{29, 4}, {94, 2}},
                                                          {{96, 4}},
                                                          {{100, 2}}}) {}
