#include "race/AE_drawGraph.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <cmath>

namespace {

// The bar counts in hundredths, so that steps of 0.5 show.
constexpr double kBarScale = 100;

int barUnits(double v) { return static_cast<int>(std::lround(v * kBarScale)); }

// Let the window messages through, but no input: the work that reports here
// must not be started again from under itself.
void letMessagesRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

// Keeps the state as the plain sink does and shows it in the window.
class AE_drawGraph::WindowSink : public progress::Sink {
 public:
  explicit WindowSink(AE_drawGraph& window) : w_(window) {}

  void setCaption(const QString& text) override {
    Sink::setCaption(text);
    w_.setWindowTitle(text);
  }
  void setLabel(const QString& text) override {
    Sink::setLabel(text);
    w_.Label1->setText(text);
  }
  void setMax(double max) override {
    Sink::setMax(max);
    w_.ProgressBar1->setMaximum(barUnits(max));
  }
  void setValue(double value) override {
    Sink::setValue(value);
    w_.ProgressBar1->setValue(barUnits(value));
  }
  void show() override {
    Sink::show();
    w_.show();
    w_.Timer1->start();
  }
  void hide() override {
    Sink::hide();
    w_.Timer1->stop();
    w_.hide();
  }
  void refresh() override {
    w_.repaint();
    letMessagesRun();
  }
  void doEvents() override { letMessagesRun(); }
  void startTimer(int milliseconds) override {
    Sink::startTimer(milliseconds);
    w_.Timer1->start(milliseconds);
  }

 private:
  AE_drawGraph& w_;
};

AE_drawGraph::AE_drawGraph(QWidget* owner) : QDialog(owner), sink_(std::make_unique<WindowSink>(*this)) {
  setObjectName(QStringLiteral("AE_drawGraph"));
  setWindowTitle(QStringLiteral("データ読み込み中"));
  setModal(false);
  setFixedSize(320, 88);  // 4800 x 1320 twips
  Label1 = new QLabel(QStringLiteral("データ読込み中・・・"), this);
  Label1->setGeometry(16, 12, 288, 20);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(16, 44, 288, 22);
  ProgressBar1->setTextVisible(false);
  Timer1 = new QTimer(this);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  Form_Load();
}

AE_drawGraph::~AE_drawGraph() {
  if (&progress::sink() == sink_.get()) progress::setSink(nullptr);
}

void AE_drawGraph::install() { progress::setSink(sink_.get()); }

progress::Sink& AE_drawGraph::sink() { return *sink_; }

void AE_drawGraph::Form_Load() {
  Timer1->setInterval(500);
  setCursor(Qt::WaitCursor);
}

void AE_drawGraph::Timer1_Timer() { letMessagesRun(); }
