#pragma once
// The main window: menus, two toolbars, the six race selectors, the race
// title and the seven view tabs, with the controls of every view lying on top
// of each other in the tab area and only the current view's shown.

#include <QIcon>
#include <QMainWindow>
#include <QPointF>
#include <QSizeF>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/MainLayout.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTabBar;
class QToolBar;
class MainWindowLink;

namespace controls {
class GridWidget;
}
namespace ui {
class PictureWidget;
}

// What start-up makes of the track information file's edition date.
struct EditionState {
  bool known = false;   // a positive edition date was read
  QString label;        // the text of Label10
  bool notice = false;  // the red box: older than 20 days
  bool fresh = false;   // babaFileFresh: at most 31 days old
};
EditionState editionState(const QDate& edition, const QDate& today);
// The edition date of the installed track information file; the zero date
// when it has none. A file that cannot be opened or read is reported once.
QDate installedEdition();

// The items of the year selector on `today`: last, this and next year.
QStringList yearItems(const QDate& today);

class AA_main : public QMainWindow {
  Q_OBJECT
 public:
  explicit AA_main(QWidget* parent = nullptr);
  ~AA_main() override;

  // --- Menus ---------------------------------------------------------------
  QMenu* menu_system;
  QAction* menu_kaisai;   // the meeting calendar
  QAction* menu_webRace;  // the web reader's race choice
  QAction* menu_print_garph;
  QAction* menu_print_CSV;
  QAction* menu_system_end;
  QMenu* menu_DB;
  QAction* menu_VAN;
  QAction* menu_DB_sokuhou;
  QAction* menu_DB_saiteki;
  QAction* menu_DB_JVLink;
  QAction* menu_db_ini;
  QAction* menu_babaKousin;
  QAction* menu_system_option;
  QMenu* menu_help;
  QAction* menu_help_hepl;
  QAction* menu_help_graph;
  QAction* menu_system_version;
  QAction* menu_help_HP;

  // --- Toolbars --------------------------------------------------------------
  // The eleven pictures, by key, in the order the buttons refer to them
  // (index 1 is element 0). A picture that could not be loaded is null.
  std::vector<std::pair<QString, QIcon>> ImageList1;
  QWidget* cbMain;
  QToolBar* tbMenuFile;
  QToolBar* tbMenuMove;
  // Buttons 1 to 5 of each toolbar are elements 0 to 4.
  std::array<QAction*, 5> tbMenuFileButtons{};
  std::array<QAction*, 5> tbMenuMoveButtons{};
  QAction* buttonByKey(const QString& key) const;

  // --- Race selectors and the row under the toolbars ------------------------
  std::array<QComboBox*, 6> Combo1{};
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QPushButton* cmdReadCyoku;
  QPushButton* commAuto;
  QLabel* Label10;

  // --- Title, tabs and the views ------------------------------------------
  QLabel* lblRaceName;
  QLabel* lblHpUrl;
  QWidget* tabStrip;
  QTabBar* tabMain;
  QLabel* picTitle;
  QLineEdit* txtJraVan;
  QLineEdit* txtFileKigen;
  controls::GridWidget* gridGraph;
  std::array<QComboBox*, 2> cmbGraphStress{};
  ui::PictureWidget* Picture1;
  ui::PictureWidget* Picture2;
  QScrollBar* HScroll1;
  controls::GridWidget* MSFlexGrid3;
  controls::GridWidget* gridDetail;
  QComboBox* cmbAnaUma;
  QPushButton* cmdAnaStart;
  std::array<QComboBox*, 6> cmbAna{};
  std::array<QLineEdit*, 6> txtAnaLabel{};
  QPushButton* cmdHyouzi;
  QLineEdit* txtAnaItemLabel;
  QComboBox* cmbAnaItem;
  controls::GridWidget* gridTekisei;
  controls::GridWidget* gridTaisen;
  QPushButton* cmdParaSet;
  ui::PictureWidget* picTekisei;

  // The places of the controls, in twips, and the window's outer size.
  AA_mainLayout::Places& places() { return places_; }
  float formWidth() const { return formWidth_; }
  float formHeight() const { return formHeight_; }
  // Sets the outer size in twips; each change runs the layout.
  void setFormHeight(float twips);
  void setFormWidth(float twips);

  // --- Start-up, layout, close ------------------------------------------------
  void Form_Load();
  void createDataDB();
  void removeWorkFiles();
  void Form_Resize();
  void Form_Unload();

  // --- Views -----------------------------------------------------------------
  // Hides every view control and disables the buttons that need a view.
  void initWindow();
  void tabMain_Click();
  // The tab with this caption made current, as a click on it would.
  void selectTab(const QString& caption);
  QString selectedTabCaption() const;
  void HScroll1_Change();
  void cmbAna_Click(int index);
  void cmdAnaStart_Click();
  void cmbAnaItem_Click();
  void cmbAnaUma_Click();
  void cmdHyouzi_Click();
  void cmdParaSet_Click();
  // The prediction computed anew for the parameters stored and its table
  // shown, with the tabs disabled and the pointer busy meanwhile.
  void recomputePrediction();
  // A click on the label row of an analysis table sorts it by that column,
  // largest first; the best times, fastest first.
  void gridTekisei_Click();
  // The best times of the current column as sort keys, and back.
  void timeToSortKey();
  void sortKeyToTime();
  // The speed-index graph of the selected horse, with the horse list.
  void drawGraph();
  // The comparison graph with the selected horse emphasised.
  void drawHikakuGraph();
  // The emphasis selectors: the kind (0) fills the value list, a value (1)
  // redraws the graph.
  void cmbGraphStress_Click(int index);
  // A click on the graph at (x, y), twips within Picture1: the details of
  // the run plotted there, beside the click.
  void Picture1_Click(float x, float y);
  void showRunDetail(int run);
  void gridDetail_Click();
  // Twips from the window's outer top left corner to the origin of its
  // controls: frame, title bar and menu bar, as the window system gives them.
  std::function<QPointF()> outerFrame;
  // The past-performance table, shown, with its print button enabled.
  void drawBacyu();

  // --- What a race load does to the window ---------------------------------
  void setRaceTitle(const QString& title);
  void setTabsEnabled(bool on);
  // Moves emphasis selector `index` (its height stays).
  void placeGraphStress(int index, float left, float top, float width);
  void showNoticeFile();
  // The edition an installation has just put in place: its label, the red
  // notice box, and babaFileFresh, which the race loads read after every load.
  void showInstalledEdition(const EditionState& state);
  // Runs a view builder of another part; the selected horse is put back
  // after it, whatever loop of its own it ran over the horses.
  void buildKeepingHorse(const std::function<void()>& builder);

  // --- Toolbars, menus and buttons -----------------------------------------
  void tbMenuFile_ButtonClick(const QString& key);
  void tbMenuMove_ButtonClick(const QString& key);
  void moveHorse(const QString& direction);
  void gridGraph_Click();
  void menu_VAN_Click();
  void menu_DB_sokuhou_Click();
  void menu_DB_JVLink_Click();
  void menu_system_end_Click();
  void menu_system_option_Click();
  void menu_db_ini_Click();
  void menu_DB_saiteki_Click();
  void menu_help_hepl_Click();
  // The first page of the help that ships with the program.
  static QString helpTopicPath();
  // Rows a slice of the compaction copies (0: the rebuild's own number);
  // tests take smaller ones.
  int compactionSliceRows = 0;
  void menu_help_HP_Click();
  // Shows the meeting calendar, modeless and without an owner.
  void showReadKaisai();
  // Shows the web reader's race choice, modeless, owned by the window.
  void menu_webRace_Click();
  void lblHpUrl_Click();
  void cmdReadCyoku_Click();
  void commAuto_Click();
  void menu_print_garph_Click();
  void menu_print_CSV_Click();
  void menu_babaKousin_Click();
  void menu_help_graph_Click();
  void menu_system_version_Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildToolbars();
  void buildSelectors();
  void buildViews();
  void buildAnalysisControls();
  void connectHandlers();
  // The analysis views reach their selectors, table and picture through these.
  void handOverAnalysisControls();
  void loadImageList();
  void buildTabs();
  void fillSelectors();
  void showEdition();
  void applyPlaces();
  void setPrintEnabled(bool on);
  void setMoveButtonsEnabled(int first, int last, bool on);
  void restyleHorseList();
  // The graph drawn anew when the layout gave its picture another size.
  void redrawGraphIfResized();
  void fetchQuickDataAndReload();
  // The views the tabs switch to.
  void showBacyuView();
  void showGraphView();
  void showTekiseiView();
  void showTekiseiUmaView();
  void showMochiTimeView();
  void showTaisenView();
  void showYosouView();
  // The six condition selectors with their captions.
  void showConditions();

  AA_mainLayout::Places places_;
  // How the race loader and the picker reach this window.
  std::unique_ptr<MainWindowLink> link_;
  float formWidth_ = 0;
  float formHeight_ = 0;
  // The size of Picture1, in twips, when the graph was last drawn on it.
  QSizeF graphDrawnSize_;
  // Where the run detail stands; its design size until it is first filled.
  AA_mainLayout::Place detailPlace_{4000, 3000, 4000, 2000};
};
