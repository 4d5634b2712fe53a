#pragma once
// Meeting schedules (YS, one row per meeting day), data-mining forecasts (DM,
// one row per race) and course records (RC, one row per record).

#include "importers/ImportCycle.h"

class clsImportYS : public importers::RowImporter<JVRecYS> {
 public:
  clsImportYS();
};

class clsImportDM : public importers::RowImporter<JVRecDM> {
 public:
  clsImportDM();
};

// The key of a course record lies partly behind the race name, which may hold
// double-byte characters: every part is cut by its byte position.
class clsImportRC : public importers::RowImporter<JVRecRC> {
 public:
  clsImportRC();
};
