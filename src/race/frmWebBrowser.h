#pragma once
// The small window "Webから読込み" of the web reader: a progress text, the
// browser control as a thin strip under it, and a cancel button. A page
// load shows it modeless and centred on the main window, drives its
// browser and unloads it on every return.
//
// While the reader runs, the main window takes no input; this window does,
// so its cancel button (or its close box) reaches the reader: either sets
// the cancel request webCancel, which the page load acts on.

#include <QDialog>

class QLabel;
class QPushButton;
namespace controls {
class WebBrowser;
}

class frmWebBrowser : public QDialog {
  Q_OBJECT

 public:
  explicit frmWebBrowser(QWidget* owner = nullptr);
  ~frmWebBrowser() override;

  // The window of the page load running now; nullptr between loads.
  static frmWebBrowser* loaded();

  QLabel* lblSincyoku;
  controls::WebBrowser* WebBrowser1;
  QPushButton* cmdCancel;

  // Shows the window with `progress` as its text, taking input also while
  // its owner takes none.
  void start(const QString& progress);
  // Lets the window messages run once: those waiting, or else the next one
  // to come (a click, the end of the page's fetch).
  void waitForMessages();

  void cmdCancel_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
