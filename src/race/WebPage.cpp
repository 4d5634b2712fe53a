/*
 * Carries out the page load the web members share. loadPage opens the frmWebBrowser window and
 * waits on Busy and then ReadyState while letting the messages run. A complete page goes to the
 * member's parse, its header test and then readTable. parseHtmlTable is the usual parse step, and
 * lastFailure keeps the cause for the caller.
 */
#include "race/WebPage.h"

#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/VbError.h"
#include "platform/WebBrowser.h"
#include "race/AA_mainLink.h"
#include "race/frmWebBrowser.h"

namespace WebPage {

QString lastFailure;

namespace {

// The flag is cleared when it is read, so one cancel request ends only one load.
bool takeCancel() {
  if (!ZA_public::webCancel) return false;
  ZA_public::webCancel = false;
  return true;
}

}  // namespace

void parseHtmlTable(Table& table, QString& html, const QString& error) {
  errtrap::run(!ZA_public::kanriMode, error, [&] {
    table.clear();
    const frmWebBrowser* window = frmWebBrowser::loaded();
    if (!window) vberr::raise(vberr::kObjectMissing);
    html = cutPage(window->WebBrowser1->bodyInnerHtml(), table);
  });
}

ZA_public::Long loadPage(const Member& member, const QString& url) {
  // The window is a local object, so it goes away on every return.
  frmWebBrowser window(mainWindow().widget());
  window.start(member.progress);
  controls::WebBrowser& browser = *window.WebBrowser1;
  browser.timeoutSeconds = ZB_function::webPageTimeout();
  browser.Navigate2(url);
  while (browser.Busy()) {
    window.waitForMessages();
    if (takeCancel()) return kCancelled;
  }
  browser.setVisible(true);
  while (browser.ReadyState() != u"complete") {
    window.waitForMessages();
    if (takeCancel()) return kCancelled;
  }
  // This check also covers a page that was already complete before the second wait ran.
  if (takeCancel()) return kCancelled;
  if (!browser.failure().isEmpty()) {
    lastFailure = browser.failure() + QStringLiteral("\r") + url;
    return kFailed;
  }
  member.parse();
  if (findRow(*member.table, member.headerFirst, member.headerLast, member.headerCell, member.headerText) < 0)
    return kNoTable;
  member.readTable();
  return kRead;
}

QString mid(const QString& text, int start, int length) {
  // Turns the 1-based start into Qt's 0-based index; a start below 1 raises the error.
  if (start < 1) vberr::raise(vberr::kInvalidCall);
  return text.mid(start - 1, length);
}

}  // namespace WebPage
