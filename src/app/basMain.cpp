/*
 * Sets up the start-up globals: the software ID, the 50-slot list of table-file names and the
 * services object. initSubDBNames fills the name list, and it has to run before anything reads
 * that list. theApp() creates the services object on its first call when the start-up has not
 * created it already, so callers can always get a live object.
 */
#include "app/basMain.h"

#include "app/clsApp.h"

namespace basMain {

QString jvLinkSid;
std::array<QString, 50> subDBFileNames;
std::unique_ptr<clsApp> theAppObject;

// Fills all 50 slots in a fixed order: 11 fixed names, 10 three-way names, 2 single names, 10
// exacta names and 17 more (11+10+2+10+17 = 50), so i ends at exactly 50. Any added name would
// write past the array.
void initSubDBNames() {
  static const char* const fixedNames[] = {
      "subBANUSI.mdb",         "subBATAIJYU.mdb",       "subCHOKYO.mdb",       "subCHOKYO_SEISEKI.mdb",
      "subHANRO.mdb",          "subHANSYOKU.mdb",       "subHARAI.mdb",        "subKISHU.mdb",
      "subKISHU_CHANGE.mdb",   "subKISHU_SEISEKI.mdb",  "subMINING.mdb"};
  int i = 0;
  for (const char* name : fixedNames) subDBFileNames[i++] = QString::fromLatin1(name);
  // The suffix is the loop number, so for example n = 3 gives "subODDS_SANREN3.mdb" at index 11 +
  // 3 = 14.
  for (int n = 0; n <= 9; ++n) subDBFileNames[i++] = QStringLiteral("subODDS_SANREN%1.mdb").arg(n);
  subDBFileNames[i++] = QStringLiteral("subODDS_TANPUKUWAKU.mdb");
  subDBFileNames[i++] = QStringLiteral("subODDS_UMAREN.mdb");
  for (int n = 0; n <= 9; ++n) subDBFileNames[i++] = QStringLiteral("subODDS_UMATAN%1.mdb").arg(n);
  static const char* const restNames[] = {
      "subODDS_WIDE.mdb", "subRACE.mdb",     "subRECORD.mdb",           "subSANKU.mdb",
      "subSCHEDULE.mdb",  "subSEISAN.mdb",   "subTENKO_BABA.mdb",       "subTOKU.mdb",
      "subTOKU_RACE.mdb", "subTORIKESI_JYOGAI.mdb", "subUMA.mdb",       "subUMA_RACE_A.mdb",
      "subUMA_RACE_B.mdb", "LinkTables.mdb", "subRAKaiSel.mdb",         "subHASSOU_CHANGE.mdb",
      "subCOURSE_CHANGE.mdb"};
  for (const char* name : restNames) subDBFileNames[i++] = QString::fromLatin1(name);
}

std::int32_t minLong(const std::int32_t& a, const std::int32_t& b) { return a < b ? a : b; }

}  // namespace basMain

clsApp& theApp() {
  // Lazy creation on first use; after that every call returns the same object until theAppObject
  // is reset.
  if (!basMain::theAppObject) basMain::theAppObject = std::make_unique<clsApp>();
  return *basMain::theAppObject;
}
