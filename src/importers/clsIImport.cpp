/*
 * Gives the interface do-nothing defaults: Add refuses every record.
 */
#include "importers/clsIImport.h"

bool clsIImport::Add(QByteArrayView) { return false; }
void clsIImport::OpenDB() {}
void clsIImport::CloseDB() {}
