/*
 * Builds the fixed-size, modeless about box, which shows the program's drawn icon, title and
 * version and can start the system information tool. showForm keeps at most one box through a
 * guarded pointer: it builds and fills the box with Form_Load on first use and otherwise only
 * brings it forward. The box deletes itself when closed, which clears the pointer so the next call
 * builds a new one. Programs are started through a replaceable function; when none is installed, a
 * detached process is started instead.
 */
#include "ui/AD_version.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

#include "app/EventGuard.h"
#include "app/basReg.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"
#include "ui/Paint.h"

namespace {

// A QPointer turns null when the box is deleted on close, so showForm can tell a closed box from
// an open one.
QPointer<AD_version> openForm;

// The application's title and the version of this edition.
const QString kTitle = QStringLiteral("Veltrano");
constexpr int kMajor = 2;
constexpr int kMinor = 5;
constexpr int kRevision = 1;

// The designed size is the outer one; the title bar and borders of a fixed
// dialog take 405 twips of its height.
constexpr int kFrameHeight = 405;

// A function-local static, built on first use and empty until setProgramStarter installs
// something.
AD_version::ProgramStarter& starter() {
  static AD_version::ProgramStarter s;
  return s;
}

// An installed starter takes precedence; otherwise the program starts detached with an argument
// list. Either way the result says whether it started.
bool startProgram(const QString& program, const QStringList& arguments) {
  if (starter()) return starter()(program, arguments);
  return QProcess::startDetached(program, arguments);
}

// The program's icon: a speed-index line over its markers.
QPixmap programIcon() {
  // Drawn in device pixels, not twips, so the icon is 32 by 32 at any scale.
  QPixmap icon(32, 32);
  icon.fill(Qt::white);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 64, 32), 2));
  p.drawRect(QRectF(1, 1, 30, 30));
  const QPointF points[] = {{6, 22}, {12, 14}, {18, 18}, {25, 8}};
  p.setPen(QPen(QColor(0, 0, 255), 2));
  p.drawPolyline(points, 4);
  p.setBrush(QColor(0, 128, 0));
  for (const QPointF& point : points) p.drawEllipse(point, 2.5, 2.5);
  return icon;
}

// The strip is inset 84 twips from each side of a 5650-twip width, so it is 5482 twips wide. Its
// height is given in pixels, so the line stays 1 or 2 pixels thick at any scale.
QFrame* etchedLine(QWidget* parent, const QColor& color, int top, int widthPixels) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::NoFrame);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, color);
  line->setPalette(palette);
  line->setGeometry(ui::toPixels(84), ui::toPixels(top), ui::toPixels(5650 - 2 * 84), widthPixels);
  return line;
}

}  // namespace

AD_version::AD_version(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("AD_version"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(false);
  // The client area is 5730 by 2895 twips, since 3300 minus 405 is 2895.
  setFixedSize(ui::toPixels(5730), ui::toPixels(3300 - kFrameHeight));

  picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  picIcon->setPixmap(programIcon());
  picIcon->setGeometry(ui::pixelRect(240, 240, 480, 480));
  lblTitle = new QLabel(this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont title = lblTitle->font();
  title.setPointSizeF(15);
  title.setBold(true);
  lblTitle->setFont(title);
  lblTitle->setGeometry(ui::pixelRect(1050, 240, 3885, 480));
  lblVersion = new QLabel(this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblVersion->setGeometry(ui::pixelRect(1050, 780, 3885, 225));
  lblDescription = new QLabel(this);
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  lblDescription->setGeometry(ui::pixelRect(1050, 1125, 3885, 630));
  lblDisclaimer = new QLabel(this);
  lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
  lblDisclaimer->setGeometry(ui::pixelRect(255, 2160, 2430, 625));
  // An etched separator above the buttons: grey, and white just below it.
  Line1[1] = etchedLine(this, QColor(0x80, 0x80, 0x80), 1965, 1);
  Line1[0] = etchedLine(this, Qt::white, 1980, 2);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setGeometry(ui::pixelRect(4245, 2160, 1260, 345));
  // The default button, so Enter triggers OK.
  cmdOK->setDefault(true);
  cmdSysInfo = new QPushButton(QStringLiteral("ｼｽﾃﾑ情報(&S)..."), this);
  cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
  cmdSysInfo->setGeometry(ui::pixelRect(2760, 2160, 1380, 345));

  connect(cmdOK, &QPushButton::clicked, this, [this] { app::handleEvent([this] { cmdOK_Click(); }); });
  connect(cmdSysInfo, &QPushButton::clicked, this, [this] { app::handleEvent([this] { cmdSysInfo_Click(); }); });
}

AD_version* AD_version::showForm(QWidget* owner) {
  if (!openForm) {
    openForm = new AD_version(owner);
    // Texts are filled only when the box is built; bringing an open box forward leaves them as
    // they are.
    openForm->Form_Load();
  }
  controls::showInFront(openForm);
  return openForm;
}

AD_version::ProgramStarter AD_version::setProgramStarter(ProgramStarter s) {
  ProgramStarter previous = std::move(starter());
  starter() = std::move(s);
  return previous;
}

void AD_version::Form_Load() {
  setWindowTitle(kTitle + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"));
  // With the constants above this reads version 2.5.1.
  lblVersion->setText(QStringLiteral("ﾊﾞｰｼﾞｮﾝ %1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision));
  lblTitle->setText(kTitle);
}

// Escape, the cancel key of the box, closes it as OK does.
void AD_version::cmdOK_Click() { close(); }

void AD_version::cmdSysInfo_Click() { StartSysInfo(); }

void AD_version::StartSysInfo() {
  using basReg::HKEY_LOCAL_MACHINE;
  // Any error raised below, including the two raised here, is swallowed and ends in the message at
  // the bottom.
  try {
    QString path;
    // First choice: a value holding the tool's full path. If that value exists but the start
    // fails, the error ends the attempt and the folder lookup is never tried.
    if (basReg::GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                            QStringLiteral("PATH"), path)) {
      // Backslashes become slashes, the separator Qt paths use.
      path.replace(QLatin1Char('\\'), QLatin1Char('/'));
      if (startProgram(path, {})) return;
      vberr::raise(vberr::kFileNotFound);
    }
    QString folder;
    // Second choice: a folder value joined with the executable's name, used only if that file
    // exists.
    if (basReg::GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                            QStringLiteral("MSINFO"), folder)) {
      folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
      const QString program = folder + QStringLiteral("/MSINFO32.EXE");
      if (QFileInfo::exists(program)) {
        if (startProgram(program, {})) return;
        vberr::raise(vberr::kFileNotFound);
      }
    }
  } catch (...) {
  }
  // Every failure, in maker mode too, ends in the same word.
  msgbox::MsgBox(QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません"), msgbox::vbOKOnly);
}
