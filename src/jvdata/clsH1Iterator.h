#pragma once
// Reader of the whole odds file store, every subfolder whatever its record
// kind; reads up to 65,535 characters of a file. The folder list is built when
// the reader is made. See clsIterator.h for the walk.

#include "jvdata/clsIterator.h"

class clsH1Iterator : public clsOddsStoreWalk {
 public:
  clsH1Iterator();
};
