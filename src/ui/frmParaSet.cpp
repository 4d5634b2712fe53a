#include "ui/frmParaSet.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "app/AE_iniPara.h"
#include "app/EventGuard.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "ui/AA_main.h"

namespace {

constexpr int kScale = 100;  // a bar's value is the weight × 100

// Frames and the store button are in "ＭＳ Ｐゴシック" 9.75 bold, shown in the
// program's CJK font.
QFont boldFont() {
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  f.setPointSizeF(9.75);
  f.setBold(true);
  return f;
}

// A box that shows a name or a value, on the button face.
QLineEdit* newBox(QWidget* parent, const QString& name, int left, int top, int width) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  box->setStyleSheet(QStringLiteral("background: palette(button);"));
  controls::placeTwips(box, left, top, width, 270);
  return box;
}

QScrollBar* newBar(QWidget* parent, const QString& name, int left, int top) {
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setObjectName(name);
  bar->setRange(0, 2 * kScale);
  bar->setSingleStep(10);
  bar->setPageStep(10);
  controls::placeTwips(bar, left, top, 2895, 255);
  return bar;
}

QLabel* newScaleLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  controls::placeTwips(label, left, top, 735, 195);
  return label;
}

QGroupBox* newFrame(QWidget* parent, const QString& name, const QString& caption, int top, int height) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setObjectName(name);
  frame->setFont(boldFont());
  controls::placeTwips(frame, 120, top, 5415, height);
  return frame;
}

// "×1.0": a weight with one decimal.
QString weightText(double weight) { return QStringLiteral("×") + vb::Format(weight, u"0.0"); }

// A weight from the file on its bar: the value the bar can hold nearest to
// weight × 100, halves to even. Its box shows the weight itself, also where
// the bar cannot reach it.
void showWeight(QScrollBar* bar, QLineEdit* box, float weight) {
  const double value = double(weight) * kScale;
  const std::int32_t whole = value < bar->minimum()   ? bar->minimum()
                             : value > bar->maximum() ? bar->maximum()
                                                      : vb::CLng(value);
  {
    const QSignalBlocker quiet(bar);
    bar->setValue(whole);
  }
  const bool reached = bar->minimum() <= value && value <= bar->maximum();
  box->setText(weightText(reached ? double(whole) / kScale : double(weight)));
}

float weightOf(const QScrollBar* bar) { return static_cast<float>(double(bar->value()) / kScale); }

}  // namespace

frmParaSet::frmParaSet(AA_main& owner) : QDialog(&owner), owner_(owner) {
  setObjectName(QStringLiteral("frmParaSet"));
  setWindowTitle(QStringLiteral("予想パラメーターの設定"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  // The designed size serves as the inner one: the lowest frame reaches down
  // to 6075 twips and shows whole.
  setFixedSize(controls::toPixels(5760), controls::toPixels(6240));
  buildControls();
  auto on = [this](auto* sender, auto signal, auto handler) {
    connect(sender, signal, this, [this, handler] { app::handleEvent([&] { handler(); }); });
  };
  on(cmdSet, &QPushButton::clicked, [this] { cmdSet_Click(); });
  on(cmdCancel, &QPushButton::clicked, [this] { cmdCancel_Click(); });
  on(scrAll, &QScrollBar::valueChanged, [this] { scrAll_Change(); });
  for (int i = 0; i < 6; ++i) on(scrPart[size_t(i)], &QScrollBar::valueChanged, [this, i] { scrPart_Change(i); });
}

void frmParaSet::buildControls() {
  cmdSet = new QPushButton(QStringLiteral("予想パラメーターの変更"), this);
  cmdSet->setObjectName(QStringLiteral("cmdSet"));
  cmdSet->setFont(boldFont());
  controls::placeTwips(cmdSet, 120, 180, 3615, 375);
  cmdCancel = new QPushButton(QStringLiteral("CANCEL"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  controls::placeTwips(cmdCancel, 3960, 180, 1575, 375);

  fraKikan = newFrame(this, QStringLiteral("fraKikan"), QStringLiteral("対象期間"), 840, 735);
  cmbParaKikan = new QComboBox(fraKikan);
  cmbParaKikan->setObjectName(QStringLiteral("cmbParaKikan"));
  // The period may also be typed: a text that is no item is stored as typed.
  cmbParaKikan->setEditable(true);
  cmbParaKikan->setInsertPolicy(QComboBox::NoInsert);
  controls::slimComboBox(cmbParaKikan);
  controls::placeTwips(cmbParaKikan, 240, 300, 1335, 300);

  frmAll = newFrame(this, QStringLiteral("frmAll"), QStringLiteral("適正の全体への影響度設定"), 1740, 975);
  scrAll = newBar(frmAll, QStringLiteral("scrAll"), 1680, 360);
  txtAll = newBox(frmAll, QStringLiteral("txtAll"), 4680, 360, 615);
  Label1[0] = newScaleLabel(frmAll, QStringLiteral("Label1_0"), QStringLiteral("影響×0"), 1440, 660);
  Label2 = newScaleLabel(frmAll, QStringLiteral("Label2"), QStringLiteral("影響×2"), 4080, 660);

  fraPart = newFrame(this, QStringLiteral("fraPart"), QStringLiteral("各適性の影響度設定"), 2880, 3195);
  static const char16_t* const names[6] = {u"場適性", u"芝・D適性", u"距離適性", u"レース間隔", u"騎手影響", u"枠影響"};
  for (int i = 0; i < 6; ++i) {
    // The first row stands in the frame, the others on the form over it.
    QWidget* parent = i == 0 ? static_cast<QWidget*>(fraPart) : this;
    const int top = i == 0 ? 420 : 3720 + 420 * (i - 1);
    const int shift = i == 0 ? 0 : 120;
    Text1[size_t(i)] = newBox(parent, QStringLiteral("Text1_%1").arg(i), 240 + shift, top, 1335);
    Text1[size_t(i)]->setText(QString::fromUtf16(names[i]));
    Text1[size_t(i)]->setAlignment(Qt::AlignCenter);
    scrPart[size_t(i)] = newBar(parent, QStringLiteral("scrPart_%1").arg(i), 1680 + shift, top);
    txtPart[size_t(i)] = newBox(parent, QStringLiteral("txtPart_%1").arg(i), 4680 + shift, top, 615);
  }
  Label3 = newScaleLabel(fraPart, QStringLiteral("Label3"), QStringLiteral("影響×0"), 1440, 2880);
  Label4 = newScaleLabel(fraPart, QStringLiteral("Label4"), QStringLiteral("影響×2"), 4080, 2880);
  // This label lies on the form under the frame of the aptitudes, which hides
  // it; the frame's own scale labels stand just below it.
  Label1[1] = newScaleLabel(this, QStringLiteral("Label1_1"), QStringLiteral("影響×0"), 1680, 5700);
  Label1[1]->lower();
  fraPart->setAutoFillBackground(true);
  // Only the frames' captions are bold: their controls keep the form's font,
  // set in full so that nothing of the frame's passes on to them.
  QFont plain = font();
  plain.setFamily(plain.family());
  plain.setPointSizeF(plain.pointSizeF());
  plain.setBold(false);
  for (QGroupBox* frame : {fraKikan, frmAll, fraPart})
    for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) control->setFont(plain);
}

frmParaSet* frmParaSet::showForm(AA_main& owner) {
  static QPointer<frmParaSet> open;
  // A form closed by either button is on its way out: every opening reads the
  // parameters afresh.
  if (!open || !open->isVisible()) {
    open = new frmParaSet(owner);
    open->Form_Load();
  }
  controls::showInFront(open);
  return open;
}

void frmParaSet::Form_Load() {
  using AE_iniPara::paraTekisei;
  showWeight(scrAll, txtAll, paraTekisei[0]);
  for (size_t i = 0; i < scrPart.size(); ++i) showWeight(scrPart[i], txtPart[i], paraTekisei[i + 1]);
  const QSignalBlocker quiet(cmbParaKikan);
  cmbParaKikan->clear();
  cmbParaKikan->addItems({QStringLiteral("全期間"), QStringLiteral("6ヶ月以内"), QStringLiteral("1年以内"),
                          QStringLiteral("1.5年以内"), QStringLiteral("2年以内")});
  cmbParaKikan->setEditText(AE_iniPara::paraTekiseiKikan);
}

void frmParaSet::scrAll_Change() { txtAll->setText(weightText(double(scrAll->value()) / kScale)); }

void frmParaSet::scrPart_Change(int index) {
  const size_t i = size_t(index);
  txtPart[i]->setText(weightText(double(scrPart[i]->value()) / kScale));
}

void frmParaSet::cmdSet_Click() {
  bool stored = AE_iniPara::writeParaTekisei(0, weightOf(scrAll));
  for (size_t i = 0; i < scrPart.size(); ++i)
    stored = AE_iniPara::writeParaTekisei(int(i) + 1, weightOf(scrPart[i])) && stored;
  stored = AE_iniPara::writeParaTekiseiKikan(cmbParaKikan->currentText()) && stored;
  owner_.recomputePrediction();
  close();
  // The new parameters hold for this run all the same.
  if (!stored)
    msgbox::MsgBox(QStringLiteral("予想パラメーターを保存できません。"), msgbox::vbExclamation,
                   QStringLiteral("予想パラメーターの設定"));
}

void frmParaSet::cmdCancel_Click() { close(); }
