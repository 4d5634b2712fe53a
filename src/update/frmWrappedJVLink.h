#pragma once
// The host of one data-service control for the checks before a run and for
// the settings dialog. It is never shown, so it is no window: loading it
// creates the control, destroying it unloads the control.

#include <memory>

#include "app/clsApp_update.h"
#include "update/JVLink.h"

namespace update {

class frmWrappedJVLink : public clsApp_update::HostForm {
 public:
  // Creates the control; throws a VbError (429) when none is installed.
  void Form_Load();
  JVLink& JVlink() override;
  QString m_JVLinkVersion() override;

 private:
  std::unique_ptr<JVLink> axJVLink;
};

}  // namespace update
