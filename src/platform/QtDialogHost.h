#pragma once
// The message boxes and common dialogs on screen, with Japanese button texts.

#include "platform/MsgBox.h"

namespace msgbox {

class QtDialogHost : public Host {
 public:
  int show(const QString& prompt, int style, const QString& title) override;
  QString openFileName(const FileRequest& request) override;
  QString saveFileName(const FileRequest& request) override;
  QString folderName(const QString& title, const QString& start) override;
  bool choosePrinter(QString& printerName) override;
};

}  // namespace msgbox
