#include "importers/ChangeImporters.h"

using namespace importers;

namespace {

const KeyPart kUmaban{{36, 2}};

}  // namespace

// An insert of a change notice fails silently, for whatever reason: the
// update after it says what went wrong.
clsImportWH::clsImportWH() : RowImporter(QStringList{QStringLiteral("BATAIJYU")}, raceKeyCuts()) {
  failureLog.insert = false;
}

// The meeting day (bytes 12-25), HappyoTime (26-33) and HenkoID (34).
clsImportWE::clsImportWE()
    : RowImporter(QStringList{QStringLiteral("TENKO_BABA")},
                  {{{12, 4}}, {{16, 4}}, {{20, 2}}, {{22, 2}}, {{24, 2}}, {{26, 8}}, {{34, 1}}}) {
  failureLog.insert = false;
}

clsImportAV::clsImportAV() : RowImporter(QStringList{QStringLiteral("TORIKESI_JYOGAI")}, raceKeyAnd({kUmaban})) {
  failureLog.insert = false;
}

// HappyoTime at 28-35, then Umaban.
clsImportJC::clsImportJC()
    : RowImporter(QStringList{QStringLiteral("KISHU_CHANGE")}, raceKeyAnd({{{28, 8}}, kUmaban})) {
  failureLog.insert = false;
}

clsImportTC::clsImportTC() : RowImporter(QStringList{QStringLiteral("HASSOU_CHANGE")}, raceKeyCuts()) {
  failureLog.insert = false;
}

clsImportCC::clsImportCC() : RowImporter(QStringList{QStringLiteral("COURSE_CHANGE")}, raceKeyCuts()) {
  failureLog.insert = false;
}
