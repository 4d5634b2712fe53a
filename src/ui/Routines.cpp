#include "ui/Routines.h"

namespace ui {

Routines& routines() {
  static Routines r;
  return r;
}

}  // namespace ui
