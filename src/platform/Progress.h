#pragma once
// Progress of long work: a caption, a label, a bar with fractional maximum and
// value, and a way to let pending window messages through. The progress window
// of the user interface subclasses Sink and shows what it holds; without one
// the plain Sink just keeps the state, which is what tests read.

#include <QString>

namespace progress {

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void setCaption(const QString& text) { caption_ = text; }
  virtual void setLabel(const QString& text) { label_ = text; }
  virtual void setMax(double max) { max_ = max; }
  virtual void setValue(double value) { value_ = value; }
  virtual void show() { visible_ = true; }
  // Hiding also stops the timer.
  virtual void hide() {
    visible_ = false;
    timerOn_ = false;
  }
  // Repaint now and let queued window messages run.
  virtual void refresh() {}
  // Let queued window messages (repaints, timers) run, without a repaint of
  // its own: cheap enough for once per row of long work.
  virtual void doEvents() {}
  // The window's timer, which lets the messages run every `milliseconds`
  // from now until the window is hidden.
  virtual void startTimer(int milliseconds) {
    timerInterval_ = milliseconds;
    timerOn_ = true;
  }

  const QString& caption() const { return caption_; }
  const QString& label() const { return label_; }
  double max() const { return max_; }
  double value() const { return value_; }
  bool visible() const { return visible_; }
  int timerInterval() const { return timerInterval_; }
  bool timerOn() const { return timerOn_; }

 protected:
  QString caption_;
  QString label_;
  double max_ = 100;
  double value_ = 0;
  bool visible_ = false;
  int timerInterval_ = 0;
  bool timerOn_ = false;
};

// The sink in use; a plain Sink until the user interface installs its window.
Sink& sink();
void setSink(Sink* sink);  // nullptr restores the plain sink

}  // namespace progress
