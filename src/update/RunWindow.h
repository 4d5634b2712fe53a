#pragma once
// What the two run windows share.

#include <QWidget>
#include <memory>

#include "app/clsPointer.h"

namespace update {

// The busy pointer of a run window: on while a run reads, off at its end.
inline void setBusyPointer(std::unique_ptr<clsPointer>& busy, QWidget* window, bool on) {
  busy.reset();
  if (!on) return;
  busy = std::make_unique<clsPointer>();
  busy->SetBusyPointer(window);
}

}  // namespace update
