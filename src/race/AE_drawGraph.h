#pragma once
// The progress window of long work: the race loader, the analysis, and
// whoever else reports through progress::sink(). A small window with a label,
// a progress bar (fractional maximum and value) and a 500 ms timer that lets
// the window messages run while it is on. It is hidden between uses, never
// closed, and centred on its owner.
//
// The main window makes one at start-up and installs it:
//   auto* progressWindow = new AE_drawGraph(this);
//   progressWindow->install();

#include <QDialog>
#include <memory>

#include "platform/Progress.h"

class QLabel;
class QProgressBar;
class QTimer;

class AE_drawGraph : public QDialog {
  Q_OBJECT

 public:
  explicit AE_drawGraph(QWidget* owner = nullptr);
  ~AE_drawGraph() override;

  // Makes this window the program's progress sink, until it is destroyed.
  void install();
  // What callers report to: caption, label, bar, show, hide, refresh.
  progress::Sink& sink();

  QLabel* Label1;
  QProgressBar* ProgressBar1;
  QTimer* Timer1;

  void Form_Load();
  void Timer1_Timer();

 private:
  class WindowSink;
  std::unique_ptr<WindowSink> sink_;
};
