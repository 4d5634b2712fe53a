/*
 * Constructs the reader with its buffer length, then lists every store subfolder.
 */
#include "jvdata/clsH1Iterator.h"

clsH1Iterator::clsH1Iterator() : clsOddsStoreWalk(65535) {
  buildFolderList([](const QString&) { return true; });
}
