// The main window: its controls, start-up, layout and close.
#include "ui/AA_main.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/Taisen.h"
#include "analysis/TrackFileLayout.h"
#include "app/AE_iniPara.h"
#include "app/EventGuard.h"
#include "app/WorkFiles.h"
#include "app/ZB_function.h"
#include "maker/DA_WebOut.h"
#include "maker/MakerFiles.h"
#include "platform/Controls.h"
#include "platform/ErrorTrap.h"
#include "platform/GridWidget.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "race/AE_drawGraph.h"
#include "racemodel/ZA_public.h"
#include "store/DataDBSetup.h"
#include "ui/AD_drawGraph.h"
#include "ui/AnaMain.h"
#include "ui/CA_babaFile.h"
#include "ui/MainWindowLink.h"
#include "ui/Paint.h"
#include "ui/PictureWidget.h"
#include "ui/ProgramSettings.h"
#include "ui/Routines.h"

namespace {

// One toolbar button. The key becomes the action's object name and data, which the toolbar
// handlers receive and buttonByKey compares; image counts from 1, so setupToolbar subtracts one
// before indexing ImageList1.
struct ButtonRow {
  const char16_t* key;
  const char16_t* caption;
  int image;  // 1-based index into ImageList1
};

// The first toolbar's buttons, in the order setupToolbar fills tbMenuFileButtons. Each image
// number points into kPictures by position: File's 10 picks entry 9, File.gif, and End's 9 picks
// entry 8, End.gif.
const ButtonRow kFileButtons[5] = {{u"List", u"レース選択", 1},
                                   {u"DataLab", u"DataLab", 7},
                                   {u"File", u"馬場ﾌｧｲﾙ", 10},
                                   {u"Print", u"印刷", 8},
                                   {u"End", u"終了", 9}};
// The second toolbar's buttons, filling tbMenuMoveButtons in this order. Taizyu's 11 picks the
// last of the eleven pictures, taizyu.gif, and Hikaku's 6 picks entry 5, hikaku.gif.
const ButtonRow kMoveButtons[5] = {{u"Prev", u"前の馬", 2},
                                   {u"Next", u"次の馬", 3},
                                   {u"Graph", u"グラフ", 4},
                                   {u"Hikaku", u"比較ｸﾞﾗﾌ", 6},
                                   {u"Taizyu", u"馬体重取得", 11}};

// Picture file, read from the program's folder, and the key it is stored under in ImageList1. The
// order fixes every button's image number, so an entry inserted here shifts the numbers of all
// entries after it.
const std::pair<const char16_t*, const char16_t*> kPictures[11] = {
    {u"List.gif", u"List"},   {u"icoLeftArrow.ico", u"Prev"}, {u"icoRightArrow.ico", u"Next"}, {u"Graph.gif", u"Graph"},
    {u"bacyu.gif", u"Bacyu"}, {u"hikaku.gif", u"Hikaku"},     {u"DataLab.gif", u"DataLab"},    {u"Print.gif", u"Print"},
    {u"End.gif", u"End"},     {u"File.gif", u"File"},         {u"taizyu.gif", u"Taizyu"}};

// Tab data key and caption of each tab, in tab order. buildTabs adds them after removing the
// design-time tab, so entry i becomes tab index i.
const std::pair<const char16_t*, const char16_t*> kTabs[7] = {{u"Print", u"馬柱（印刷イメージ）"},
                                                              {u"Graph", u"グラフ表示"},
                                                              {u"TkiseiSisuu", u"適性分析"},
                                                              {u"TkiseiSisuuUma", u"適性分析（馬別）"},
                                                              {u"mochiTime", u"持ち時計"},
                                                              {u"Taisen", u"対戦表"},
                                                              {u"Yosou", u"予想・適性"}};

// The race selectors' design texts, which the loader takes for no choice.
const char16_t* const kSelectorTexts[6] = {u"場選択", u"年", u"回", u"日", u"RaceNo", u"出馬表"};

// Turns a UTF-16 literal of the tables above into a QString.
QString text(const char16_t* s) { return QString::fromUtf16(s); }

// The Japanese Windows fonts of the form design are shown in the program's
// CJK font.
QFont designFont(double points, bool bold, bool underline = false) {
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  f.setPointSizeF(points);
  f.setBold(bold);
  f.setUnderline(underline);
  return f;
}

// Converts a layout place, held in twips like formWidth_ and formHeight_, into a pixel rectangle
// for setGeometry.
QRect pixels(const AA_mainLayout::Place& p) { return ui::pixelRect(p.left, p.top, p.width, p.height); }

// Sets the object name and hands back the same pointer with its own type, so a control can be
// made, named and stored in one expression.
template <class W>
W* named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// Every combo box takes typed text, as the forms' combo boxes do: a prompt
// stands as a text that is no item. Only an item picked from the list runs
// a box's handler, never Enter on a text that happens to name one.
QComboBox* newCombo(QWidget* parent, const QString& name) {
  auto* combo = named(new QComboBox(parent), name);
  combo->setEditable(true);
  controls::chooseFromListOnly(combo);
  return combo;
}

// A caption box: a read-only text on the button face, centred.
QLineEdit* newCaption(QWidget* parent, const QString& name, const QString& caption) {
  auto* box = named(new QLineEdit(caption, parent), name);
  box->setReadOnly(true);
  box->setAlignment(Qt::AlignCenter);
  box->setFrame(false);
  box->setStyleSheet(QStringLiteral("background: palette(button);"));
  return box;
}

// The title picture: the program's name on a band.
QPixmap titlePicture(const QSize& size) {
  // The pixmap starts transparent so the corners outside the rounded band, radius 6, stay
  // see-through on the label.
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient runs across the full width, from the darker green at the left edge to the lighter
  // one at the right.
  QLinearGradient band(0, 0, size.width(), 0);
  band.setColorAt(0, QColor(0, 64, 32));
  band.setColorAt(1, QColor(0, 128, 64));
  p.setBrush(band);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 6, 6);
  QFont f = designFont(18, true);
  f.setItalic(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, size.width(), size.height()), Qt::AlignCenter, QStringLiteral("Veltrano"));
  return pm;
}

// Adds the five actions in row order and stores them in buttons. images must hold an entry for
// every image number used; loadImageList adds one entry per picture even when a file fails to
// load, so the largest number, 11, always finds its entry.
void setupToolbar(QToolBar* bar, std::array<QAction*, 5>& buttons, const ButtonRow (&rows)[5],
                  const std::vector<std::pair<QString, QIcon>>& images) {
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setIconSize(QSize(16, 16));
  bar->setMovable(false);
  bar->setFloatable(false);
  for (size_t i = 0; i < 5; ++i) {
    // rows[i].image is 1-based: Print's 8 reads images[7], the icon loaded from Print.gif.
    QAction* action = bar->addAction(images[size_t(rows[i].image - 1)].second, text(rows[i].caption));
    action->setObjectName(text(rows[i].key));
    action->setData(text(rows[i].key));
    buttons[i] = action;
    // Without its picture a button shows its caption alone.
    if (action->icon().isNull())
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
}

// Sums the natural widths of the buttons' widgets, in twips, for the layout to reserve. An action
// with no widget adds nothing, so before setupToolbar has run the sum is 0.
float buttonWidths(QToolBar* bar, const std::array<QAction*, 5>& buttons) {
  float sum = 0;
  for (QAction* a : buttons)
    if (QWidget* w = bar->widgetForAction(a)) sum += float(ui::toTwips(w->sizeHint().width()));
  return sum;
}

}  // namespace

// Without a usable date (null, or a day number of 0 or less) the state stays as
// default-constructed and known stays unset. Otherwise age counts the days from the edition to
// today.
EditionState editionState(const QDate& edition, const QDate& today) {
  EditionState state;
  // A null date is what installedEdition returns when the file cannot be opened or read.
  if (edition.isNull() || ZA_public::dayNumber(edition) <= 0) return state;
  state.known = true;
  state.label =
      QStringLiteral("現在の馬場情報ファイルは ") + vb::Format(edition, u"yyyy/mm/dd") + QStringLiteral("版です");
  // 25 days old sets notice and fresh; 40 days sets notice only; 10 days sets fresh only. An
  // edition dated after today gives a negative age: fresh, without notice.
  const double age = static_cast<double>(edition.daysTo(today));
  state.notice = age > 20;
  state.fresh = age <= 31;
  return state;
}

// The two-digit year of today, turned back into a number, gives the year before, the year itself
// and the year after, each written as 20 followed by two digits: for yy = 30 the items are 2029,
// 2030 and 2031.
QStringList yearItems(const QDate& today) {
  const int yy = static_cast<int>(vb::Val(vb::Format(today, u"yy")));
  QStringList items;
  for (int y = yy - 1; y <= yy + 1; ++y) items << QStringLiteral("20") + vb::Format(y, u"00");
  return items;
}

// The build steps create every control before connectHandlers wires them. The shared surfaces
// below point into these controls and into places_, so they stay valid only for the window's
// lifetime; the destructor resets them.
AA_main::AA_main(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("AA_main"));
  setCentralWidget(new QWidget(this));
  buildMenus();
  buildToolbars();
  buildSelectors();
  buildViews();
  buildAnalysisControls();
  connectHandlers();

  // The graph code draws through these models and reads these places, which Form_Resize keeps
  // current on every layout pass.
  AD_drawGraph::Surfaces& surfaces = AD_drawGraph::surfaces();
  surfaces.picture1 = &Picture1->model();
  surfaces.picture2 = &Picture2->model();
  surfaces.gridGraph = &gridGraph->model();
  surfaces.gridGraphPlace = &places_.gridGraph;
  surfaces.picture1Place = &places_.Picture1;
  surfaces.picture2Place = &places_.Picture2;
  surfaces.cmbGraphStress = {cmbGraphStress[0], cmbGraphStress[1]};
  // The graph code hides the detail grid through this callback, without reaching the widget
  // itself.
  surfaces.hideDetail = [this] { gridDetail->hide(); };
  handOverAnalysisControls();
  // The link is registered as the main window for the rest of the program and unregistered in the
  // destructor before this window goes away.
  link_ = std::make_unique<MainWindowLink>(*this);
  setMainWindow(link_.get());
  // The progress window of race loads and other long work, owned by this window.
  (new AE_drawGraph(this))->install();
  // The design size, until start-up sets the window's own.
  formWidth_ = float(ui::toTwips(width()));
  // Form_Load sets the height before the width, and setFormHeight runs Form_Resize with
  // formWidth_, so both must hold a value before that first layout pass.
  formHeight_ = float(ui::toTwips(height()));

  // Runs last, once handlers are connected and the surfaces are handed over, because it fills the
  // controls and sizes the window.
  Form_Load();
}

// Unregisters the window and resets all three shared surface sets to their defaults, so no graph
// or analysis code keeps pointers into the controls destroyed with this window.
AA_main::~AA_main() {
  setMainWindow(nullptr);
  AD_drawGraph::surfaces() = AD_drawGraph::Surfaces{};
  AnaMain::surfaces() = AnaMain::Surfaces{};
  Taisen::surfaces() = Taisen::Surfaces{};
}

// Builds the menus. menu_babaKousin and menu_system_option are plain actions on the menu bar and
// run their handlers as soon as they are clicked; connectHandlers wires all of them.
void AA_main::buildMenus() {
  menu_system = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  menu_kaisai = menu_system->addAction(QStringLiteral("開催カレンダー(&K)"));
  menu_webRace = menu_system->addAction(QStringLiteral("Web出馬表読込み(&W)"));
  menu_print_garph = menu_system->addAction(QStringLiteral("印刷"));
  menu_print_CSV = menu_system->addAction(QStringLiteral("CSV出力"));
  menu_system_end = menu_system->addAction(QStringLiteral("Kirabaneの「終了」"));
  menu_DB = menuBar()->addMenu(QStringLiteral("データベース(&D)"));
  menu_VAN = menu_DB->addAction(QStringLiteral("JRA-VAN DataLab.読込"));
  menu_DB_sokuhou = menu_DB->addAction(QStringLiteral("速報データの読込み"));
  menu_DB_saiteki = menu_DB->addAction(QStringLiteral("データベースの最適化"));
  menu_DB_JVLink = menu_DB->addAction(QStringLiteral("JVLink設定"));
  menu_db_ini = menu_DB->addAction(QStringLiteral("初期化"));
  menu_babaKousin = menuBar()->addAction(QStringLiteral("馬場情報ファイル更新(&S)"));
  menu_system_option = menuBar()->addAction(QStringLiteral("オプション設定(&O)"));
  menu_help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
  menu_help_hepl = menu_help->addAction(QStringLiteral("ヘルプ"));
  menu_help_graph = menu_help->addAction(QStringLiteral("ヘルプ―グラフの見方"));
  menu_system_version = menu_help->addAction(QStringLiteral("バージョン情報"));
  menu_help_HP = menu_help->addAction(QStringLiteral("サポートホームページを開く"));
}

// Both toolbars sit inside cbMain, which applyPlaces sizes to hold them. Their actions come later,
// in Form_Load, once the pictures are loaded.
void AA_main::buildToolbars() {
  cbMain = named(new QWidget(centralWidget()), QStringLiteral("cbMain"));
  tbMenuFile = named(new QToolBar(cbMain), QStringLiteral("tbMenuFile"));
  tbMenuMove = named(new QToolBar(cbMain), QStringLiteral("tbMenuMove"));
  for (QToolBar* bar : {tbMenuFile, tbMenuMove}) {
    bar->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 2px; }"));
    bar->setContentsMargins(0, 0, 0, 0);
  }
}

// The six race selectors, in the order of kSelectorTexts: place, year, meeting, day, race number
// and kind. fillSelectors fills their lists by the same indices.
void AA_main::buildSelectors() {
  QWidget* c = centralWidget();
  const QRect designPlaces[6] = {ui::pixelRect(2325, 645, 930, 315), ui::pixelRect(120, 645, 975, 315),
                                 ui::pixelRect(1440, 645, 615, 315), ui::pixelRect(3270, 645, 615, 315),
                                 ui::pixelRect(4170, 645, 615, 315), ui::pixelRect(5055, 660, 1080, 300)};
  for (int i = 0; i < 6; ++i) {
    QComboBox* combo = newCombo(c, QStringLiteral("Combo1_%1").arg(i));
    combo->setEditText(text(kSelectorTexts[i]));
    combo->setGeometry(designPlaces[i]);
    // The sixth box, the kind selector, keeps the default font.
    if (i < 5) combo->setFont(designFont(9.75, true));
    controls::slimComboBox(combo);
    Combo1[size_t(i)] = combo;
  }
  // Makes a bold caption label at a fixed design place on the central widget.
  auto label = [&](const QString& name, const QString& caption, const QRect& place) {
    auto* l = named(new QLabel(caption, c), name);
    l->setGeometry(place);
    l->setFont(designFont(9.75, true));
    return l;
  };
  Label2 = label(QStringLiteral("Label2"), QStringLiteral("年"), ui::pixelRect(1095, 690, 405, 255));
  Label3 = label(QStringLiteral("Label3"), QStringLiteral("回"), ui::pixelRect(2070, 675, 405, 255));
  Label4 = label(QStringLiteral("Label4"), QStringLiteral("日"), ui::pixelRect(3915, 675, 405, 255));
  Label5 = label(QStringLiteral("Label5"), QStringLiteral("R"), ui::pixelRect(4815, 690, 585, 255));
  cmdReadCyoku = named(new QPushButton(QStringLiteral("←開催直接指定読込み"), c), QStringLiteral("cmdReadCyoku"));
  cmdReadCyoku->setGeometry(ui::pixelRect(6360, 670, 2055, 300));
  commAuto = named(new QPushButton(QStringLiteral("Command1"), c), QStringLiteral("commAuto"));
  commAuto->setGeometry(ui::pixelRect(8400, 660, 1065, 300));
  Label10 = named(new QLabel(QStringLiteral("Label10"), c), QStringLiteral("Label10"));
  Label10->setGeometry(ui::pixelRect(8505, 720, 4725, 255));
  Label10->setFont(designFont(9, true));
  // The edition label runs under the maker button's place: the button stays
  // on top, where it can be clicked.
  commAuto->raise();
}

void AA_main::buildViews() {
  QWidget* c = centralWidget();
  lblRaceName = named(new QLabel(c), QStringLiteral("lblRaceName"));
  lblRaceName->setFont(designFont(11.25, true));
  lblRaceName->setAutoFillBackground(true);
  lblRaceName->setStyleSheet(QStringLiteral("background: #ffffc0;"));
  lblHpUrl = named(new QLabel(ui::supportPageAddress(), c), QStringLiteral("lblHpUrl"));
  lblHpUrl->setFont(designFont(9, true, true));
  lblHpUrl->setStyleSheet(QStringLiteral("color: #0000ff;"));
  lblHpUrl->setCursor(Qt::PointingHandCursor);
  lblHpUrl->adjustSize();
  // Clicks on the address label go through eventFilter, which runs lblHpUrl_Click on mouse
  // release.
  lblHpUrl->installEventFilter(this);

  tabStrip = named(new QWidget(c), QStringLiteral("tabStrip"));
  auto* column = new QVBoxLayout(tabStrip);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  tabMain = named(new QTabBar(tabStrip), QStringLiteral("tabMain"));
  tabMain->setExpanding(false);
  tabMain->setFocusPolicy(Qt::NoFocus);
  tabMain->addTab(QStringLiteral("Tab 1"));  // the design-time tab; start-up replaces it
  auto* panel = new QFrame(tabStrip);
  panel->setFrameShape(QFrame::StyledPanel);
  column->addWidget(tabMain);
  column->addWidget(panel, 1);

  picTitle = named(new QLabel(c), QStringLiteral("picTitle"));
  // The title is painted once at its design size and stretched to whatever place the layout gives
  // the label.
  picTitle->setScaledContents(true);
  picTitle->setPixmap(titlePicture(ui::pixelRect(0, 0, 2805, 660).size()));
  txtJraVan = named(new QLineEdit(c), QStringLiteral("txtJraVan"));
  txtJraVan->setReadOnly(true);
  txtFileKigen =
      named(new QLineEdit(QStringLiteral("馬場情報ファイルの更新が必要です"), c), QStringLiteral("txtFileKigen"));
  txtFileKigen->setReadOnly(true);
  txtFileKigen->setFrame(false);
  txtFileKigen->setAlignment(Qt::AlignCenter);
  txtFileKigen->setFont(designFont(9.75, true));
  txtFileKigen->setStyleSheet(QStringLiteral("color: #ffffff; background: #ff0000;"));

  gridGraph = named(new controls::GridWidget(c), QStringLiteral("gridGraph"));
  for (int i = 0; i < 2; ++i) cmbGraphStress[size_t(i)] = newCombo(c, QStringLiteral("cmbGraphStress%1").arg(i));
  Picture1 = named(new ui::PictureWidget(c), QStringLiteral("Picture1"));
  Picture2 = named(new ui::PictureWidget(c), QStringLiteral("Picture2"));
  Picture2->model().BackColor = AD_drawGraph::systemWindowColor();
  HScroll1 = named(new QScrollBar(Qt::Horizontal, c), QStringLiteral("HScroll1"));
  // The scroll bar starts at its right end, value 0; every change runs HScroll1_Change.
  HScroll1->setRange(-60, 0);
  HScroll1->setValue(0);
  MSFlexGrid3 = named(new controls::GridWidget(c), QStringLiteral("MSFlexGrid3"));
  gridDetail = named(new controls::GridWidget(c), QStringLiteral("gridDetail"));
  // The detail grid is placed here, at detailPlace_, and is absent from applyPlaces's list, so
  // layout passes never move or resize it.
  gridDetail->setGeometry(pixels(detailPlace_));
  // A plain white box without lines, whose five rows of 7 points fit its
  // 1070 twips without a scroll bar.
  controls::GridModel& detail = gridDetail->model();
  detail.FixedRows = 0;
  detail.FixedCols = 0;
  detail.BackColorFixed = Qt::white;
  detail.BackColor = Qt::white;
  detail.GridColor = Qt::white;
  detail.FontSize = 7;
  gridDetail->setFrameShape(QFrame::NoFrame);
  gridDetail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gridDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Gives, in twips, the offset from the window's outer frame to the origin of the central widget:
  // the frame border plus the central widget's position inside the window, which includes the menu
  // bar above it.
  outerFrame = [this] {
    const QPoint controls = centralWidget()->mapTo(this, QPoint(0, 0));
    const QPoint border = geometry().topLeft() - frameGeometry().topLeft();
    return QPointF(ui::toTwips(border.x() + controls.x()), ui::toTwips(border.y() + controls.y()));
  };
}

// Each cmbAna[i] is paired with the caption box txtAnaLabel[i], and its index i is passed to
// cmbAna_Click.
void AA_main::buildAnalysisControls() {
  QWidget* c = centralWidget();
  static const char16_t* const captions[6] = {u"対象期間", u"場条件", u"芝orD", u"距離条件", u"馬場条件", u"枠条件"};
  cmbAnaUma = newCombo(c, QStringLiteral("cmbAnaUma"));
  cmdAnaStart = named(new QPushButton(QStringLiteral("この条件で分析→"), c), QStringLiteral("cmdAnaStart"));
  cmdAnaStart->setFont(designFont(9, true));
  for (int i = 0; i < 6; ++i) {
    cmbAna[size_t(i)] = newCombo(c, QStringLiteral("cmbAna%1").arg(i));
    txtAnaLabel[size_t(i)] = newCaption(c, QStringLiteral("txtAnaLabel%1").arg(i), text(captions[i]));
  }
  cmdHyouzi = named(new QPushButton(QStringLiteral("分析表⇔グラフ　切替"), c), QStringLiteral("cmdHyouzi"));
  txtAnaItemLabel = newCaption(c, QStringLiteral("txtAnaItemLabel"), QStringLiteral("分析項目（行項目）"));
  cmbAnaItem = newCombo(c, QStringLiteral("cmbAnaItem"));
  gridTekisei = named(new controls::GridWidget(c), QStringLiteral("gridTekisei"));
  gridTaisen = named(new controls::GridWidget(c), QStringLiteral("gridTaisen"));
  cmdParaSet = named(new QPushButton(QStringLiteral("予想パラメーターの設定"), c), QStringLiteral("cmdParaSet"));
  cmdParaSet->setFont(designFont(9, true));
  picTekisei = named(new ui::PictureWidget(c), QStringLiteral("picTekisei"));
}

// Every handler runs inside app::handleEvent. The inner lambdas capture by reference and are
// called at once, within the signal's own call.
void AA_main::connectHandlers() {
  // Captures the member-function pointer by value, so each connection keeps its own handler after
  // on returns.
  auto on = [this](QAction* a, void (AA_main::*handler)()) {
    connect(a, &QAction::triggered, this, [this, handler] { app::handleEvent([&] { (this->*handler)(); }); });
  };
  on(menu_kaisai, &AA_main::showReadKaisai);
  on(menu_webRace, &AA_main::menu_webRace_Click);
  on(menu_system_end, &AA_main::menu_system_end_Click);
  on(menu_VAN, &AA_main::menu_VAN_Click);
  on(menu_DB_sokuhou, &AA_main::menu_DB_sokuhou_Click);
  on(menu_DB_JVLink, &AA_main::menu_DB_JVLink_Click);
  on(menu_system_option, &AA_main::menu_system_option_Click);
  on(menu_help_HP, &AA_main::menu_help_HP_Click);
  on(menu_db_ini, &AA_main::menu_db_ini_Click);
  on(menu_DB_saiteki, &AA_main::menu_DB_saiteki_Click);
  on(menu_help_hepl, &AA_main::menu_help_hepl_Click);
  on(menu_print_garph, &AA_main::menu_print_garph_Click);
  on(menu_print_CSV, &AA_main::menu_print_CSV_Click);
  on(menu_babaKousin, &AA_main::menu_babaKousin_Click);
  on(menu_help_graph, &AA_main::menu_help_graph_Click);
  on(menu_system_version, &AA_main::menu_system_version_Click);
  // The toolbar handlers receive the action's data, the key from its ButtonRow, not the action
  // itself.
  connect(tbMenuFile, &QToolBar::actionTriggered, this,
          [this](QAction* a) { app::handleEvent([&] { tbMenuFile_ButtonClick(a->data().toString()); }); });
  connect(tbMenuMove, &QToolBar::actionTriggered, this,
          [this](QAction* a) { app::handleEvent([&] { tbMenuMove_ButtonClick(a->data().toString()); }); });

  auto click = [this](QPushButton* b, void (AA_main::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { app::handleEvent([&] { (this->*handler)(); }); });
  };
  click(cmdReadCyoku, &AA_main::cmdReadCyoku_Click);
  click(commAuto, &AA_main::commAuto_Click);
  click(cmdAnaStart, &AA_main::cmdAnaStart_Click);
  click(cmdHyouzi, &AA_main::cmdHyouzi_Click);
  click(cmdParaSet, &AA_main::cmdParaSet_Click);

  // A click on a tab switches the view, also a click on the tab already
  // shown, which builds it anew.
  connect(tabMain, &QTabBar::tabBarClicked, this, [this](int index) {
    // tabBarClicked reports -1 for a click beside the tabs.
    if (index < 0) return;
    // Changing the index emits currentChanged, whose connection below runs tabMain_Click, so a
    // click on another tab runs the handler once, not twice.
    if (index != tabMain->currentIndex())
      tabMain->setCurrentIndex(index);
    else
      app::handleEvent([&] { tabMain_Click(); });
  });
  connect(tabMain, &QTabBar::currentChanged, this, [this] { app::handleEvent([&] { tabMain_Click(); }); });
  connect(HScroll1, &QScrollBar::valueChanged, this, [this] { app::handleEvent([&] { HScroll1_Change(); }); });
  connect(gridGraph, &controls::GridWidget::clicked, this, [this] { app::handleEvent([&] { gridGraph_Click(); }); });
  connect(gridTekisei, &controls::GridWidget::clicked, this,
          [this] { app::handleEvent([&] { gridTekisei_Click(); }); });
  // activated fires only for an item picked from the list, as newCombo arranges, so typed text
  // never runs these handlers.
  for (int i = 0; i < 6; ++i)
    connect(cmbAna[size_t(i)], &QComboBox::activated, this, [this, i] { app::handleEvent([&] { cmbAna_Click(i); }); });
  connect(cmbAnaItem, &QComboBox::activated, this, [this] { app::handleEvent([&] { cmbAnaItem_Click(); }); });
  connect(cmbAnaUma, &QComboBox::activated, this, [this] { app::handleEvent([&] { cmbAnaUma_Click(); }); });
  for (int i = 0; i < 2; ++i)
    connect(cmbGraphStress[size_t(i)], &QComboBox::activated, this,
            [this, i] { app::handleEvent([&] { cmbGraphStress_Click(i); }); });
  // Picture1 reports the point of the click, which is passed on to Picture1_Click.
  connect(Picture1, &ui::PictureWidget::clicked, this,
          [this](float x, float y) { app::handleEvent([&] { Picture1_Click(x, y); }); });
  connect(gridDetail, &controls::GridWidget::clicked, this, [this] { app::handleEvent([&] { gridDetail_Click(); }); });
}

// Searches the file buttons first, then the move buttons, and returns the first action whose key
// matches. Entries still null are skipped, so before setupToolbar has run, or for an unknown key,
// the result is nullptr.
QAction* AA_main::buttonByKey(const QString& key) const {
  for (const auto* buttons : {&tbMenuFileButtons, &tbMenuMoveButtons})
    for (QAction* a : *buttons)
      if (a && a->data().toString() == key) return a;
  return nullptr;
}

// --- Start-up ----------------------------------------------------------------

void AA_main::Form_Load() {
  using namespace ZA_public;
  setWindowTitle(QStringLiteral("Veltrano(JRA-VAN Data Lab版)"));
  txtJraVan->setText(QStringLiteral("JRA-VAN Data Lab版"));
  // The race data is initialised and the settings are read before any control is filled, then the
  // data is sized for a single horse.
  iniRaceData();
  AE_iniPara::readIniPara();
  umaCount = 1;
  redimRaceData(1, 1);
  const QString appPath = ZB_function::getAppPath();
  // The store is created or repaired before removeWorkFiles clears what interrupted writers left
  // beside it.
  createDataDB();
  removeWorkFiles();

  // The mode is decided by a kanri.id file in the program's folder; the same flag also sets
  // useSiblingDB and shows the maker button.
  kanriMode = QFileInfo::exists(appPath + QStringLiteral("kanri.id"));
  useSiblingDB = kanriMode;
  commAuto->setVisible(kanriMode);

  // The pictures are loaded first because setupToolbar indexes ImageList1 by the buttons' image
  // numbers.
  loadImageList();
  setupToolbar(tbMenuFile, tbMenuFileButtons, kFileButtons, ImageList1);
  setupToolbar(tbMenuMove, tbMenuMoveButtons, kMoveButtons, ImageList1);
  buildTabs();
  fillSelectors();
  buildKeepingHorse(ui::routines().setAnaCombo);
  initWindow();
  showEdition();

  // The maker's data file is checked only in kanriMode; outside it the flag stays false.
  makerDBExists = kanriMode && QFileInfo::exists(ZB_function::narDataFile());

  // Each call resizes the window and runs a layout pass; the window is then centred on the
  // available area of the primary screen, if there is one.
  setFormHeight(10000);
  setFormWidth(14000);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  lblRaceName->setText(QStringLiteral("JRA-VAN DataLabからデータを読み込み後、「レース選択」をクリックして下さい"));
  picTitle->show();
  txtJraVan->show();
  errtrap::restoreDefaultPointer();
}

void AA_main::createDataDB() {
  // The store's own start-up repairs decide what is missing and report it.
  store::createDataDB();
  // Restores the default pointer after the store's start-up work.
  errtrap::restoreDefaultPointer();
}

// What writers killed part-way left beside the store: the copy of an
// edition being installed, the maker's files being made, and the archive
// folder made for an archive never written.
void AA_main::removeWorkFiles() {
  CA_babaFile::removeLeftCopy();
  MakerFiles::removeWorkFiles();
  app::removeEmptyFolder(DA_WebOut::archiveFolder());
}

// Adds exactly one entry per picture, with a null icon when a file fails to load, so the count and
// order always match kPictures and every image number finds its entry.
void AA_main::loadImageList() {
  ImageList1.clear();
  for (const auto& [file, key] : kPictures) {
    QPixmap picture;
    QIcon icon;
    if (picture.load(ZB_function::getAppPath() + text(file))) icon = QIcon(picture);
    ImageList1.emplace_back(text(key), icon);
  }
}

// Signals are blocked while the design tab is removed and the real tabs are added, so none of
// these steps runs tabMain_Click. Afterwards no tab is current and the bar is disabled.
void AA_main::buildTabs() {
  tabMain->blockSignals(true);
  tabMain->removeTab(0);
  for (const auto& [key, caption] : kTabs) {
    const int index = tabMain->addTab(text(caption));
    tabMain->setTabData(index, text(key));
  }
  tabMain->setCurrentIndex(-1);
  tabMain->blockSignals(false);
  tabMain->setEnabled(false);
}

void AA_main::fillSelectors() {
  const QStringList years = yearItems(QDate::currentDate());
  // jyoName is read from index 1 to 10.
  for (int i = 1; i <= 10; ++i) Combo1[0]->addItem(ZA_public::jyoName[size_t(i)]);
  Combo1[1]->addItems(years);
  // Meetings 01 to 08, days 01 to 10 and races 01 to 12, all zero-padded to two digits.
  for (int i = 1; i <= 8; ++i) Combo1[2]->addItem(vb::Format(i, u"00"));
  for (int i = 1; i <= 10; ++i) Combo1[3]->addItem(vb::Format(i, u"00"));
  for (int i = 1; i <= 12; ++i) Combo1[4]->addItem(vb::Format(i, u"00"));
  Combo1[5]->addItems({QStringLiteral("出馬表"), QStringLiteral("特別登録")});
  // Filling a list selects its first item; the boxes show their design texts.
  for (int i = 0; i < 6; ++i) Combo1[size_t(i)]->setEditText(text(kSelectorTexts[i]));
  // The year box shows the middle item, the current year, in place of its design text.
  Combo1[1]->setEditText(years.at(1));
}

// Opens the track file's connection and reads the edition date only if the connection opened. Any
// exception shows one message and leaves the date null; the connection is closed either way.
QDate installedEdition() {
  QDate edition;
  try {
    ZB_function::openBabaConn(ZB_function::getAppPath() + TrackFile::fileName());
    if (ZB_function::cnBaba.isOpen()) edition = TrackFile::readEditionDate(ZB_function::cnBaba);
  } catch (...) {
    msgbox::MsgBox(QStringLiteral("dataファイルが開けません"));
  }
  ZB_function::cnBaba.close();
  return edition;
}

// Reads the edition date of the track information file and shows what it
// means. A file that cannot be opened or read is reported once; the window
// then keeps its placeholder and the file counts as stale.
void AA_main::showEdition() {
  // Reset first, so an edition that cannot be read leaves the file counted as stale.
  ZA_public::babaFileFresh = false;
  showInstalledEdition(editionState(installedEdition(), QDate::currentDate()));
}

// For an unknown state nothing changes: Label10 and txtFileKigen keep what they show.
void AA_main::showInstalledEdition(const EditionState& state) {
  if (!state.known) return;
  Label10->setText(state.label);
  txtFileKigen->setVisible(state.notice);
  ZA_public::babaFileFresh = state.fresh;
}

// --- Layout ---------------------------------------------------------------------

void AA_main::setFormHeight(float twips) {
  // Stores the exact twips, resizes only the height and lays out again at once.
  formHeight_ = twips;
  resize(width(), ui::toPixels(twips));
  Form_Resize();
}

void AA_main::setFormWidth(float twips) {
  formWidth_ = twips;
  resize(ui::toPixels(twips), height());
  Form_Resize();
}

// A resize by the user or the platform lands here as well as one made by setFormWidth or
// setFormHeight.
void AA_main::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The size in twips stays exact while the window keeps the pixels it has.
  if (ui::toPixels(formWidth_) != width()) formWidth_ = float(ui::toTwips(width()));
  if (ui::toPixels(formHeight_) != height()) formHeight_ = float(ui::toTwips(height()));
  app::handleEvent([this] {
    Form_Resize();
    redrawGraphIfResized();
  });
}

// The layout only places the controls; a graph drawn for the old size would
// stand cut off, or small in a larger picture, until the next horse.
void AA_main::redrawGraphIfResized() {
  // Only a shown Picture1 holding the plain or the comparison graph is redrawn.
  const bool hikaku = ZA_public::graphKind == QStringLiteral("hikaku");
  if (!Picture1->isVisible() || (!hikaku && ZA_public::graphKind != QStringLiteral("graph"))) return;
  const ui::Picture& picture = Picture1->model();
  // graphDrawnSize_ holds the scale size of the last drawing; an equal size means the graph
  // already fits.
  if (QSizeF(picture.ScaleWidth(), picture.ScaleHeight()) == graphDrawnSize_) return;
  if (hikaku)
    drawHikakuGraph();
  else
    drawGraph();
}

// The measured button widths and the address label's size go into places_ before the layout pass
// reads them.
void AA_main::Form_Resize() {
  places_.tbMenuFileButtonWidths = buttonWidths(tbMenuFile, tbMenuFileButtons);
  places_.tbMenuMoveButtonWidths = buttonWidths(tbMenuMove, tbMenuMoveButtons);
  places_.lblHpUrl.width = float(ui::toTwips(lblHpUrl->width()));
  places_.lblHpUrl.height = float(ui::toTwips(lblHpUrl->height()));
  try {
    AA_mainLayout::formResize(places_, formWidth_, formHeight_);
  } catch (...) {
    // A pass that fails ends silently; what it placed so far stays.
    if (ZA_public::kanriMode) {
      // In kanriMode the places computed so far are applied, then the error passes on to the
      // caller's handleEvent.
      applyPlaces();
      throw;
    }
  }
  applyPlaces();
}

void AA_main::applyPlaces() {
  const AA_mainLayout::Places& p = places_;
  // Both bars get the taller of the two natural heights, whatever height the layout gives them.
  const int barHeight = std::max(tbMenuFile->sizeHint().height(), tbMenuMove->sizeHint().height());
  QRect file = pixels(p.tbMenuFile);
  file.setHeight(barHeight);
  QRect move = pixels(p.tbMenuMove);
  move.setHeight(barHeight);
  // A toolbar is at least as wide as its buttons with its own margins.
  file.setWidth(std::max(file.width(), tbMenuFile->sizeHint().width()));
  move.setWidth(std::max(move.width(), tbMenuMove->sizeHint().width()));
  // Each toolbar stands in a band of its own, the second after the first.
  move.moveLeft(file.right() + ui::toPixels(p.tbMenuMove.left));
  tbMenuFile->setGeometry(file);
  tbMenuMove->setGeometry(move);
  // cbMain is as tall as the bars plus the file bar's top offset, so the bars are never cut off
  // below.
  cbMain->setGeometry(ui::toPixels(p.cbMain.left), ui::toPixels(p.cbMain.top), ui::toPixels(p.cbMain.width),
                      barHeight + ui::toPixels(p.tbMenuFile.top));
  const std::pair<QWidget*, const AA_mainLayout::Place*> controls[] = {
      {lblRaceName, &p.lblRaceName}, {lblHpUrl, &p.lblHpUrl},       {tabStrip, &p.tabMain},
      {picTitle, &p.picTitle},       {txtJraVan, &p.txtJraVan},     {txtFileKigen, &p.txtFileKigen},
      {gridGraph, &p.gridGraph},     {Picture1, &p.Picture1},       {Picture2, &p.Picture2},
      {HScroll1, &p.HScroll1},       {MSFlexGrid3, &p.MSFlexGrid3}, {cmbAnaUma, &p.cmbAnaUma},
      {cmdAnaStart, &p.cmdAnaStart}, {cmdHyouzi, &p.cmdHyouzi},     {txtAnaItemLabel, &p.txtAnaItemLabel},
      {gridTekisei, &p.gridTekisei}, {cmbAnaItem, &p.cmbAnaItem},   {gridTaisen, &p.gridTaisen},
      {cmdParaSet, &p.cmdParaSet},   {picTekisei, &p.picTekisei}};
  // Every listed control takes its place from the layout on each pass.
  for (const auto& [widget, place] : controls) widget->setGeometry(pixels(*place));
  for (size_t i = 0; i < 2; ++i) cmbGraphStress[i]->setGeometry(pixels(p.cmbGraphStress[i]));
  for (size_t i = 0; i < 6; ++i) {
    cmbAna[i]->setGeometry(pixels(p.cmbAna[i]));
    txtAnaLabel[i]->setGeometry(pixels(p.txtAnaLabel[i]));
  }
  // The graphs draw into the size their picture has in the layout.
  Picture1->model().setSize(p.Picture1.width, p.Picture1.height);
  Picture2->model().setSize(p.Picture2.width, p.Picture2.height);
  picTekisei->model().setSize(p.picTekisei.width, p.picTekisei.height);
}

// --- Close --------------------------------------------------------------------

void AA_main::closeEvent(QCloseEvent* event) {
  // The unload work runs under handleEvent before the base class handles the close.
  app::handleEvent([this] { Form_Unload(); });
  QMainWindow::closeEvent(event);
}

void AA_main::Form_Unload() {
  // endApp runs through errtrap::run, with the mode flag inverted and its own error tag.
  errtrap::run(!ZA_public::kanriMode, QStringLiteral("Error-AA_main-7"), [] { ZB_function::endApp(); });
}

bool AA_main::eventFilter(QObject* watched, QEvent* event) {
  // Only a mouse release on the address label is handled here; returning true keeps the label from
  // handling that event. All other events go to the base class.
  if (watched == lblHpUrl && event->type() == QEvent::MouseButtonRelease) {
    app::handleEvent([this] { lblHpUrl_Click(); });
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
