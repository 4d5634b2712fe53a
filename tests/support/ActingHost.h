#pragma once
// A message host that lets a test act while a box is up (a file that the
// test held is let go before Retry is answered, say).

#include <functional>

#include "platform/MsgBox.h"

struct ActingHost : msgbox::ScriptedHost {
  std::function<void()> onShow;
  int show(const QString& prompt, int style, const QString& title) override {
    if (onShow) onShow();
    return ScriptedHost::show(prompt, style, title);
  }
};
