/*
 * Loading creates the control through createControl and raises the no-control error when none
 * exists; JVlink raises kObjectMissing while none is held.
 */
#include "update/frmWrappedJVLink.h"

#include "platform/VbError.h"
#include "update/UpdateRuns.h"

namespace update {

void frmWrappedJVLink::Form_Load() {
  axJVLink = createControl();
  if (!axJVLink) clsApp_update::raiseNoControl();
}

JVLink& frmWrappedJVLink::JVlink() {
  if (!axJVLink) vberr::raise(vberr::kObjectMissing);
  return *axJVLink;
}

QString frmWrappedJVLink::m_JVLinkVersion() { return JVlink().m_JVLinkVersion(); }

}  // namespace update
