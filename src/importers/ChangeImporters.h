#pragma once
// Race-day changes, one row each: body weights (WH, one row per race),
// weather and going (WE, per meeting day, announcement time and kind of
// announcement), scratches (AV, per runner), jockey changes (JC, per runner
// and announcement time), start-time changes (TC) and course changes (CC),
// one row per race.

#include "importers/ImportCycle.h"

class clsImportWH : public importers::RowImporter<JVRecWH> {
 public:
  clsImportWH();
};

class clsImportWE : public importers::RowImporter<JVRecWE> {
 public:
  clsImportWE();
};

class clsImportAV : public importers::RowImporter<JVRecAV> {
 public:
  clsImportAV();
};

class clsImportJC : public importers::RowImporter<JVRecJC> {
 public:
  clsImportJC();
};

class clsImportTC : public importers::RowImporter<JVRecTC> {
 public:
  clsImportTC();
};

class clsImportCC : public importers::RowImporter<JVRecCC> {
 public:
  clsImportCC();
};
