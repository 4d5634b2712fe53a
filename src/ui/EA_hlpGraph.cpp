/*
 * Runs the graph help window, with at most one open at a time. showForm builds it and runs
 * Form_Load once, then brings it forward. The six link labels send their mouse releases to
 * eventFilter, which calls lblSyurui_Click. Form_Load and each click both go through showPicture,
 * which loads a picture from the application folder and refits the form to it. The form's size in
 * twips is kept in formWidth_ and formHeight_ and turned into pixels only in setFormSize.
 */
#include "ui/EA_hlpGraph.h"

#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include "app/EventGuard.h"
#include "app/ZB_function.h"
#include "platform/Controls.h"
#include "platform/ErrorTrap.h"
#include "platform/VbError.h"
#include "racemodel/ZA_public.h"
#include "ui/Paint.h"

namespace {

// Qt clears this pointer when the form is deleted on close, so the next showForm builds a new
// form.
QPointer<EA_hlpGraph> openForm;

// True outside kanriMode, where errtrap::run traps a handler's error under its tag; in kanriMode
// the error goes on up to the event guard.
bool trapOn() { return !ZA_public::kanriMode; }

struct Topic {
  const char16_t* label;
  const char16_t* picture;
  const char16_t* caption;
};

const Topic kTopics[6] = {
    {u"全体", u"graphZentai.jpg", u"グラフの見方（全体）"},
    {u"スピード指数", u"graphSisuu.jpg", u"グラフの見方（スピード指数）"},
    {u"着順・コーナー通過順", u"graphCyakuTuka.jpg", u"グラフの見方（着順・コーナー通過順）"},
    {u"馬場状態", u"graphBaba.jpg", u"グラフの見方（馬場状態）"},
    {u"距離・枠", u"graphKyoriWaku.jpg", u"グラフの見方（距離・枠）"},
    {u"馬体重", u"graphTaizyu.jpg", u"グラフの見方（馬体重）"},
};

const int kLabelTops[6] = {135, 525, 915, 1290, 1680, 2070};

// The left and top of the picture.
constexpr float kImageLeft = 2000;
constexpr float kImageTop = 100;
// The designed size is the outer one; the title bar and borders take 405
// twips of its height.
constexpr float kFrameHeight = 405;

QString appFile(const char16_t* name) { return ZB_function::getAppPath() + QString::fromUtf16(name); }

// The cursor of a cursor file, with the hot spot the file names (the first
// image's, bytes 10 to 13 of the file); a file Qt cannot read raises
// VbError 53.
QCursor loadCursor(const QString& path) {
  QPixmap image;
  if (!image.load(path)) vberr::raise(vberr::kFileNotFound);
  QFile file(path);
  QByteArray head;
  if (file.open(QIODevice::ReadOnly)) head = file.read(14);
  int hotX = -1;
  int hotY = -1;
  // If the file cannot be opened or is shorter than 14 bytes, both stay at -1, which QCursor takes
  // as the centre of the image.
  if (head.size() == 14) {
    hotX = quint8(head[10]) | quint8(head[11]) << 8;
    hotY = quint8(head[12]) | quint8(head[13]) << 8;
  }
  return QCursor(image, hotX, hotY);
}

}  // namespace

EA_hlpGraph::EA_hlpGraph(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("EA_hlpGraph"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  setWindowTitle(QStringLiteral("グラフの見方"));
  setFormSize(formWidth_, formHeight_);

  // Each label reads "Label1" until Form_Load gives it its topic's text; the second label is 1830
  // twips wide and the others 1500.
  for (size_t i = 0; i < lblSyurui.size(); ++i) {
    QLabel* label = new QLabel(QStringLiteral("Label1"), this);
    label->setObjectName(QStringLiteral("lblSyurui%1").arg(i));
    QFont font = label->font();
    font.setPointSizeF(9);
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #0000ff;"));
    label->setGeometry(ui::pixelRect(75, kLabelTops[i], i == 1 ? 1830 : 1500, 255));
    label->installEventFilter(this);
    lblSyurui[i] = label;
  }
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
}

EA_hlpGraph* EA_hlpGraph::showForm(QWidget* owner) {
  if (!openForm) {
    openForm = new EA_hlpGraph(owner);
    // Form_Load runs only for a newly built form, so a form that is already open keeps its current
    // picture and title.
    openForm->Form_Load();
  }
  controls::showInFront(openForm);
  return openForm;
}

void EA_hlpGraph::setFormSize(float width, float height) {
  formWidth_ = width;
  formHeight_ = height;
  // Only the client area is sized, so the title bar's 405 twips come off the height: an outer
  // height of 7305 gives a client area 6900 twips high.
  resize(ui::toPixels(width), ui::toPixels(height - kFrameHeight));
}

void EA_hlpGraph::Form_Load() {
  errtrap::run(trapOn(), QStringLiteral("Error-frmEA-1"), [this] {
    const QCursor pointer = loadCursor(appFile(u"harrow.cur"));
    for (QLabel* label : lblSyurui) label->setCursor(pointer);
    for (size_t i = 0; i < lblSyurui.size(); ++i) lblSyurui[i]->setText(QString::fromUtf16(kTopics[i].label));
    lblSyurui[2]->adjustSize();
    showPicture(appFile(kTopics[0].picture));
    setWindowTitle(QString::fromUtf16(kTopics[0].caption));
  });
}

void EA_hlpGraph::showPicture(const QString& path) {
  errtrap::run(trapOn(), QStringLiteral("Error-frmEA-2"), [&] {
    Image1->move(ui::toPixels(kImageLeft), ui::toPixels(kImageTop));
    QPixmap picture;
    // A picture that cannot be read leaves the one shown, and the form's size.
    if (!picture.load(path)) vberr::raise(481, QStringLiteral("ピクチャが不正です。"));
    Image1->setPixmap(picture);
    Image1->resize(picture.size());
    const float width = float(ui::toTwips(picture.width()));
    const float height = float(ui::toTwips(picture.height()));
    // The form is 200 twips wider and 500 taller than the picture plus its offset. At 15 twips a
    // pixel, a 600 × 450 pixel picture is 9000 × 6750 twips and makes the form 11200 × 7350.
    setFormSize(width + kImageLeft + 200, height + kImageTop + 500);
  });
}

void EA_hlpGraph::lblSyurui_Click(int index) {
  errtrap::run(trapOn(), QStringLiteral("Error-frmEA-3"), [&] {
    // An index outside the six topics raises a subscript error before the picture or the title
    // changes.
    if (index < 0 || index >= int(std::size(kTopics))) vberr::raise(vberr::kSubscript);
    showPicture(appFile(kTopics[index].picture));
    setWindowTitle(QString::fromUtf16(kTopics[index].caption));
  });
}

bool EA_hlpGraph::eventFilter(QObject* watched, QEvent* event) {
  // A release of any mouse button counts, and the event is reported handled, so the label does
  // nothing more with it.
  if (event->type() == QEvent::MouseButtonRelease)
    for (size_t i = 0; i < lblSyurui.size(); ++i)
      if (watched == lblSyurui[i]) {
        app::handleEvent([this, i] { lblSyurui_Click(int(i)); });
        return true;
      }
  return QDialog::eventFilter(watched, event);
}
