/*
 * The options window: it shows the graph-overlay, reference-line and reading-site settings held in
 * the AE_iniPara globals, and on OK writes them back to those globals and to Moskel.ini. showForm
 * keeps at most one window, which is built and loaded once and then only brought to the front.
 * Form_Load fills the controls from the globals. Slider1_Change only updates the label text.
 * OKButton_Click saves and closes. Every button and slider signal goes through runHandler, so an
 * error that escapes a handler is logged and shown in an OK-only box instead of crossing the event
 * loop.
 */
#include "app/ZA_option.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "app/AE_iniPara.h"
#include "app/EventGuard.h"
#include "app/ZB_function.h"
#include "platform/Controls.h"
#include "platform/ErrorTrap.h"
#include "platform/MsgBox.h"
#include "platform/Profile.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"

namespace {

// Controls are placed in pixels of a 96 dpi screen (15 twips each).
QRect px(int left, int top, int width, int height) { return QRect(left, top, width, height); }

// Handlers run without a trap in maker mode: an error that comes this far is
// logged and shown.
void runHandler(const std::function<void()>& handler) { app::handleEvent(handler, msgbox::vbOKOnly); }

// Each key goes to Moskel.ini in the application folder. A failed write raises error 75, which
// ends save at that key.
void writeKey(const QString& section, const QString& key, const QString& value) {
  const QString file = ZB_function::getAppPath() + QStringLiteral("Moskel.ini");
  if (!profile::writeString(section, key, value, file))
    vberr::raise(75, QStringLiteral("パス/ファイル アクセス エラーです。"));
}

// "上位30%": the fraction with at least two digits of percent.
template <class Number>
QString percentText(Number fraction) {
  // With the "00%" format, 0.3 gives "上位30%" and 0.05 gives "上位05%".
  return QStringLiteral("上位") + vb::Format(fraction, u"00%");
}

}  // namespace

ZA_option::ZA_option(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ZA_option"));
  setWindowTitle(QStringLiteral("オプション"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(false);
  setFixedSize(483, 264);  // 7245 x 3960 twips
  buildControls();
  // The outer lambda wraps each handler in runHandler, which catches what the handler lets escape.
  connect(OKButton, &QPushButton::clicked, this, [this] { runHandler([this] { OKButton_Click(); }); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { runHandler([this] { CancelButton_Click(); }); });
  // valueChanged fires on every step of a drag. Form_Load blocks it while it sets the starting
  // value.
  connect(Slider1, &QSlider::valueChanged, this, [this] { runHandler([this] { Slider1_Change(); }); });
}

void ZA_option::buildControls() {
  static const char16_t* const overlays[] = {u"馬体重",          u"枠番", u"距離",      u"馬場",
                                             u"1コーナー通過順", u"着順", u"上がり指数"};
  Label4 = new QLabel(QStringLiteral("グラフ表示設定"), this);
  Label4->setGeometry(px(16, 10, 160, 18));
  for (int i = 0; i < 7; ++i) {
    // The rows are 24 px apart from 32, so the seventh check box sits at 176.
    const int top = 32 + i * 24;
    Check1[i] = new QCheckBox(this);
    Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
    Check1[i]->setGeometry(px(24, top, 20, 20));
    Label5[i] = new QLabel(QString::fromUtf16(overlays[i]), this);
    Label5[i]->setGeometry(px(48, top + 1, 140, 18));
    Label5[i]->setBuddy(Check1[i]);
  }
  Label1 = new QLabel(QStringLiteral("連対基準線"), this);
  Label1->setGeometry(px(216, 10, 160, 18));
  Slider1 = new QSlider(Qt::Horizontal, this);
  Slider1->setGeometry(px(216, 34, 250, 36));
  // One slider step is one percent of kakeritu.
  Slider1->setRange(0, 100);
  Slider1->setTickPosition(QSlider::TicksBelow);
  Slider1->setTickInterval(10);
  Slider1->setSingleStep(1);
  Slider1->setPageStep(10);
  Label2 = new QLabel(this);
  Label2->setGeometry(px(216, 76, 250, 18));
  Label3 = new QLabel(QStringLiteral("読込みサイト"), this);
  Label3->setGeometry(px(216, 110, 100, 18));
  Combo1 = new QComboBox(this);
  Combo1->setEditable(true);  // its text is whatever the file held
  Combo1->setGeometry(px(216, 130, 120, 22));
  Label6 = new QLabel(QStringLiteral("通常は「サイト1」のまま使用してください"), this);
  Label6->setGeometry(px(216, 156, 250, 18));
  // Label3, Combo1 and Label6 stay hidden, but Form_Load still fills Combo1 and save writes its
  // text back, so readSite passes through unchanged.
  for (QWidget* hidden : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Label6)})
    hidden->setVisible(false);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setGeometry(px(262, 220, 96, 28));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  CancelButton->setGeometry(px(370, 220, 96, 28));
}

ZA_option* ZA_option::showForm(QWidget* owner) {
  // The QPointer turns null once the window is deleted on close, so the next call builds and loads
  // a fresh window. While the window is open, it is only shown again and not reloaded.
  static QPointer<ZA_option> open;
  if (!open) {
    open = new ZA_option(owner);
    open->setAttribute(Qt::WA_DeleteOnClose);
    open->Form_Load();
  }
  controls::showInFront(open);
  return open;
}

void ZA_option::Form_Load() {
  using namespace AE_iniPara;
  // The first argument is false in maker mode, where the header says an error travels up to the
  // event guard.
  errtrap::run(!ZA_public::kanriMode, QStringLiteral("Error-frmZA-1"), [this] {
    // Only the exact text "true" checks a box. Any other value, empty included, leaves it
    // unchecked.
    for (size_t i = 0; i < Check1.size(); ++i) Check1[i]->setChecked(iniGraph[i] == u"true");
    // kakeritu 0.3 gives 30. A value outside 0 to 100 raises an invalid-property error instead of
    // being clamped by the slider.
    const std::int32_t value = vb::CLng(kakeritu * 100.0f);
    if (value < Slider1->minimum() || value > Slider1->maximum()) vberr::raise(vberr::kInvalidPropertyValue);
    {
      // Without the blocker, Slider1_Change would run here.
      const QSignalBlocker block(Slider1);
      Slider1->setValue(value);
    }
    Label2->setText(percentText(kakeritu) + QStringLiteral("ライン表示中"));
    const QSignalBlocker block(Combo1);
    Combo1->clear();
    Combo1->addItems({QStringLiteral("サイト1"), QStringLiteral("サイト2")});
    Combo1->setCurrentText(readSite);
  });
}

void ZA_option::Slider1_Change() {
  // Slider value 25 gives 0.25, which shows "上位25%ラインに変更".
  Label2->setText(percentText(Slider1->value() / 100.0) + QStringLiteral("ラインに変更"));
}

// iniGraph and kakeritu are set before any key is written. If a write fails, the globals keep the
// new values, and readSite and the later keys keep their old ones.
void ZA_option::save() {
  using namespace AE_iniPara;
  for (size_t i = 0; i < Check1.size(); ++i)
    iniGraph[i] = Check1[i]->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
  // Slider value 30 gives kakeritu 0.3f.
  kakeritu = static_cast<float>(Slider1->value()) / 100.0f;
  for (size_t i = 0; i < iniGraph.size(); ++i)
    writeKey(QStringLiteral("graph"), QStringLiteral("iniGraph(%1)").arg(i), iniGraph[i]);
  writeKey(QStringLiteral("graph"), QStringLiteral("kakeritu"), vb::Str(kakeritu));
  readSite = Combo1->currentText();
  writeKey(QStringLiteral("site"), QStringLiteral("site"), readSite);
}

void ZA_option::OKButton_Click() {
  // In maker mode, an error from save reaches runHandler and the window stays open.
  if (ZA_public::kanriMode) {
    save();
    close();
    return;
  }
  try {
    save();
    close();
  } catch (...) {
    // Keys written before the failure stay written.
    close();
    errtrap::reportTrapped(QStringLiteral("保存できません"));
  }
}

// Nothing is written, and the globals change only in save, so they keep their values.
void ZA_option::CancelButton_Click() { close(); }
