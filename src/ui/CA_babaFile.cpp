#include "ui/CA_babaFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <filesystem>
#include <system_error>

#include "analysis/TrackFileLayout.h"
#include "app/EventGuard.h"
#include "app/WorkFiles.h"
#include "app/ZB_function.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/ErrorTrap.h"
#include "platform/FileReplace.h"
#include "platform/KeptConnection.h"
#include "platform/MsgBox.h"
#include "platform/Profile.h"
#include "race/AA_mainLink.h"
#include "racemodel/ZA_public.h"
#include "ui/AA_main.h"
#include "ui/Paint.h"

namespace {

QPointer<CA_babaFile> openForm;

// The depth of a folder in the folder list, which indents it; its name stays
// bare, so that typing its first letters finds it.
constexpr int kDepthRole = Qt::UserRole + 1;

class IndentedFolders : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem indented = option;
    indented.rect.setLeft(option.rect.left() + 12 * index.data(kDepthRole).toInt());
    QStyledItemDelegate::paint(painter, indented, index);
  }
};

bool trapOn() { return !ZA_public::kanriMode; }

const QString kPickFile = QStringLiteral("更新ファイルを選択してください");

QString settingsFile() { return ZB_function::getAppPath() + QStringLiteral("Moskel.ini"); }

// A folder as the lists show it: "/" between its parts, no "/" at its end
// but for the root.
QString folderPath(QString path) {
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir::cleanPath(path);
}

QString joinPath(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Closes the track-file connection however the reading ends.
struct CloseBaba {
  ~CloseBaba() { ZB_function::cnBaba.close(); }
};

// The copy an installation makes beside Moskel.dat before it takes the name.
QString installWorkPath() { return TrackFile::defaultPath() + QStringLiteral(".new"); }

[[noreturn]] void raiseAccessError() { vberr::raise(75, QStringLiteral("パス/ファイル アクセス エラーです。")); }

// Puts `source` in place as Moskel.dat: copied next to it first and then
// renamed over it, so that the installed file is at every moment either the
// old edition or the new one, whole, also after a power loss.
void installTrackFile(const QString& source) {
  const QString target = TrackFile::defaultPath();
  const QString temporary = installWorkPath();
  QFile::remove(temporary);
  if (!QFile::copy(source, temporary)) raiseAccessError();
  // The copy keeps the source's permissions; the installed file must stay
  // replaceable by the next edition.
  QFile::setPermissions(temporary, QFile::permissions(temporary) | QFileDevice::WriteOwner);
  // The bytes reach the disk before the name does.
  if (!fileio::syncPath(temporary)) {
    QFile::remove(temporary);
    raiseAccessError();
  }
  // A race load's reader kept open on the old edition lets it go, so that
  // its space goes with its name.
  db::releaseIdleConnections(target);
  std::error_code error;
  std::filesystem::rename(QFile::encodeName(temporary).toStdString(), QFile::encodeName(target).toStdString(), error);
  if (error) {
    QFile::remove(temporary);
    vberr::raise(75, QString::fromStdString(error.message()));
  }
  // The new edition is in place; the folder's sync only makes the rename
  // survive a power loss, and the old edition would be whole without it.
  fileio::syncPath(QFileInfo(target).absolutePath(), true);
}

}  // namespace

CA_babaFile::CA_babaFile(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("CA_babaFile"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  setWindowTitle(QStringLiteral("馬場情報ファイルの更新"));
  setFixedSize(ui::toPixels(5865), ui::toPixels(5640));

  Label1 = new QLabel(QStringLiteral("保存した「馬場情報ファイル」を選択し、更新ボタンを押してください"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = Label1->font();
  bold.setPointSizeF(9);
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->setGeometry(ui::pixelRect(120, 120, 5775, 255));
  Label2 = new QLabel(QStringLiteral("Label2"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(ui::pixelRect(120, 480, 4935, 255));
  Command2 = new QPushButton(QStringLiteral("cancel"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(ui::pixelRect(3960, 360, 1695, 375));
  Command1 = new QPushButton(QStringLiteral("馬場情報ファイルの更新"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  QFont big = Command1->font();
  big.setPointSizeF(9.75);
  big.setBold(true);
  Command1->setFont(big);
  Command1->setGeometry(ui::pixelRect(120, 840, 5535, 495));

  Drive1 = new QComboBox(this);
  Drive1->setObjectName(QStringLiteral("Drive1"));
  Drive1->addItem(QStringLiteral("/"), QStringLiteral("/"));
  Drive1->addItem(QDir::homePath(), folderPath(QDir::homePath()));
  Drive1->setGeometry(ui::pixelRect(120, 1560, 2415, 300));
  Dir1 = new QListWidget(this);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  Dir1->setGeometry(ui::pixelRect(120, 2040, 2415, 3450));
  Dir1->setItemDelegate(new IndentedFolders(Dir1));
  File1 = new QListWidget(this);
  File1->setObjectName(QStringLiteral("File1"));
  File1->setGeometry(ui::pixelRect(2640, 1560, 3015, 3870));

  // Enter in the folder list opens a folder; it presses no button.
  for (QPushButton* button : {Command1, Command2}) button->setAutoDefault(false);

  auto handle = [](const std::function<void()>& handler) { app::handleEvent(handler); };
  connect(Drive1, &QComboBox::activated, this, [this, handle] { handle([this] { Drive1_Change(); }); });
  // A folder opens as in a folder list: by a double click or Enter.
  connect(Dir1, &QListWidget::itemActivated, this, [this, handle](QListWidgetItem* item) {
    handle([this, item] {
      // A folder that has gone meanwhile leaves the list as it was.
      try {
        setDirPath(item->data(Qt::UserRole).toString());
      } catch (const VbError&) {
      }
    });
  });
  connect(File1, &QListWidget::currentRowChanged, this, [this, handle] { handle([this] { File1_Click(); }); });
  connect(Command1, &QPushButton::clicked, this, [this, handle] { handle([this] { Command1_Click(); }); });
  connect(Command2, &QPushButton::clicked, this, [this, handle] { handle([this] { Command2_Click(); }); });
}

CA_babaFile* CA_babaFile::showForm(QWidget* owner) {
  if (!openForm) {
    auto form = std::make_unique<CA_babaFile>(owner);
    // A form whose loading failed is not shown; the caller reports it.
    form->Form_Load();
    openForm = form.release();
  }
  controls::showInFront(openForm);
  return openForm;
}

int CA_babaFile::driveOf(const QString& path) const {
  for (int i = Drive1->count() - 1; i > 0; --i) {
    const QString root = Drive1->itemData(i).toString();
    if (path == root || path.startsWith(joinPath(root, QString()))) return i;
  }
  return 0;
}

void CA_babaFile::setDirPath(const QString& path) {
  const QString folder = folderPath(path);
  if (!QFileInfo(folder).isAbsolute() || !QFileInfo(folder).isDir()) vberr::raise(vberr::kPathNotFound);
  dirPath_ = folder;
  {
    const QSignalBlocker quiet(Drive1);
    Drive1->setCurrentIndex(driveOf(folder));
  }
  fillFolders();
  Dir1_Change();
}

// The folders from the drive's root down to the shown one, then the folders
// in it, each indented by its depth.
void CA_babaFile::fillFolders() {
  Dir1->clear();
  const QString root = Drive1->itemData(Drive1->currentIndex()).toString();
  QStringList chain{root};
  const QString below = dirPath_.mid(root.size());
  QString walked = root;
  for (const QString& part : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    walked = joinPath(walked, part);
    chain << walked;
  }
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  auto add = [&](const QString& path, const QString& name, int depth, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, name, Dir1);
    item->setData(Qt::UserRole, path);
    item->setData(kDepthRole, depth);
  };
  for (int depth = 0; depth < chain.size(); ++depth)
    add(chain[depth], depth == 0 ? root : QFileInfo(chain[depth]).fileName(), depth, open);
  Dir1->setCurrentRow(Dir1->count() - 1);
  const QStringList children =
      QDir(dirPath_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
  for (const QString& child : children) add(joinPath(dirPath_, child), child, int(chain.size()), closed);
}

void CA_babaFile::fillFiles() {
  const QSignalBlocker quiet(File1);
  File1->clear();
  File1->addItems(QDir(dirPath_).entryList({QStringLiteral("*.dat")}, QDir::Files,
                                           QDir::Name | QDir::IgnoreCase | QDir::LocaleAware));
  File1->setCurrentRow(-1);
}

void CA_babaFile::Form_Load() {
  const EditionState state = editionState(installedEdition(), QDate::currentDate());
  if (state.known) Label2->setText(state.label);
  const QString remembered = ZB_function::getIniString(QStringLiteral("file"), QStringLiteral("babadir"),
                                                       QStringLiteral("C:\\"), settingsFile());
  try {
    setDirPath(remembered);
  } catch (const VbError&) {
    // A folder that is no more, or one of another system (the default "C:\"):
    // the application folder.
    setDirPath(ZB_function::getAppPath());
  }
}

void CA_babaFile::Drive1_Change() {
  // A place that cannot be shown leaves the folder list as it was.
  try {
    setDirPath(Drive1->itemData(Drive1->currentIndex()).toString());
  } catch (const VbError&) {
    const QSignalBlocker quiet(Drive1);
    Drive1->setCurrentIndex(driveOf(dirPath_));
  }
}

void CA_babaFile::Dir1_Change() { fillFiles(); }

void CA_babaFile::File1_Click() {
  const QListWidgetItem* item = File1->currentItem();
  if (!item) return;
  pickedFolder_ = dirPath_;
  pickedFile_ = item->text();
}

void CA_babaFile::Command1_Click() {
  if (pickedFile_.isEmpty()) {
    msgbox::MsgBox(kPickFile, msgbox::vbOKOnly);
    close();
    return;
  }
  // A pick that cannot be installed keeps the form open for another one.
  if (errtrap::run(trapOn(), kPickFile, [this] { install(); })) close();
}

void CA_babaFile::install() {
  const QString path = joinPath(pickedFolder_, pickedFile_);
  QDate edition;
  {
    CloseBaba closing;
    // A file that cannot be opened, or that is damaged inside, has been
    // reported by the opener. Installed, a damaged one would fail the
    // analysis at every load, and the good edition would be gone.
    if (!ZB_function::openWholeBabaConn(path)) vberr::raise(vberr::kFileNotFound);
    TrackFile::requireLayout(ZB_function::cnBaba);
    edition = TrackFile::readEditionDate(ZB_function::cnBaba);
  }
  const EditionState state = editionState(edition, QDate::currentDate());
  // A file without an edition date changes nothing.
  if (!state.known) return;
  installTrackFile(path);
  // The window names the edition once it is in place, and the loads judge
  // the file that is in place now, not the one the start found.
  if (auto* main = qobject_cast<AA_main*>(mainWindow().widget())) main->showInstalledEdition(state);
}

void CA_babaFile::removeLeftCopy() { app::removeLeftoverFile(installWorkPath()); }

void CA_babaFile::Command2_Click() { close(); }

void CA_babaFile::Form_Unload() {
  errtrap::run(trapOn(), QStringLiteral("Error-frmCA-1"), [this] {
    if (!profile::writeString(QStringLiteral("file"), QStringLiteral("babadir"), dirPath_, settingsFile()))
      vberr::raise(75, QStringLiteral("パス/ファイル アクセス エラーです。"));
  });
}

void CA_babaFile::reject() { close(); }

void CA_babaFile::closeEvent(QCloseEvent* event) {
  app::handleEvent([this] { Form_Unload(); });
  event->accept();
  // Gone for good even before its deletion comes round: the next opening is
  // a new form, without a pick.
  if (openForm == this) openForm = nullptr;
}
