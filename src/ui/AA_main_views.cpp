// The main window's views: switching between them, the graph's scroll bar,
// the analysis controls, and what a race load redraws.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include "analysis/AC_anaSisuu02.h"
#include "analysis/Taisen.h"
#include "analysis/TrackFileSession.h"
#include "app/clsPointer.h"
#include "platform/ErrorTrap.h"
#include "platform/GridWidget.h"
#include "racemodel/ZA_public.h"
#include "ui/AA_main.h"
#include "ui/AD_drawGraph.h"
#include "ui/AnaMain.h"
#include "ui/BA_drawBacyu.h"
#include "ui/PictureWidget.h"
#include "ui/Routines.h"
#include "ui/frmNoticeFile.h"

namespace {

// Handlers here trap errors except when ZA_public::kanriMode is set.
bool trapOn() { return !ZA_public::kanriMode; }

// While a view other than the past-performance table builds, the tabs take
// no click and the pointer is busy. Both come back when the build ends, also
// when it fails, so a failed switch leaves the tabs usable.
class TabsBusy {
 public:
  // pointer_ is destroyed after the destructor body has run, so the tabs are enabled again before
  // the pointer goes back.
  explicit TabsBusy(AA_main& window) : window_(window) {
    window_.setTabsEnabled(false);
    pointer_.SetBusyPointer(&window_);
  }
  ~TabsBusy() { window_.setTabsEnabled(true); }

 private:
  AA_main& window_;
  clsPointer pointer_;
};

void showAll(std::initializer_list<QWidget*> widgets) {
  for (QWidget* w : widgets) w->show();
}

}  // namespace

// The analysis and head-to-head code keep raw pointers into these controls and into places_, plus
// lambdas that capture this. The hand-over must therefore come after the controls exist, and it
// holds only while this window lives.
void AA_main::handOverAnalysisControls() {
  AnaMain::Surfaces& s = AnaMain::surfaces();
  s.cmbAna = cmbAna;
  std::copy(txtAnaLabel.begin(), txtAnaLabel.end(), s.txtAnaLabel.begin());
  s.cmbAnaUma = cmbAnaUma;
  s.cmbAnaItem = cmbAnaItem;
  s.cmbGraphStress = cmbGraphStress;
  s.gridTekisei = &gridTekisei->model();
  s.gridTekiseiPlace = &places_.gridTekisei;
  s.tabMainPlace = &places_.tabMain;
  s.picTekisei = &picTekisei->model();
  s.applyPlaces = [this] { applyPlaces(); };
  Taisen::Surfaces& taisen = Taisen::surfaces();
  taisen.gridTaisen = &gridTaisen->model();
  // The head-to-head builder sets its table's height through this: the place is first fitted to
  // the tab area, then applyPlaces moves the widget.
  taisen.setHeight = [this](float height) {
    AA_mainLayout::fitHeightToTab(places_.gridTaisen, places_.tabMain, height);
    applyPlaces();
  };
}

// tabMain_Click runs this first, so a switch hides the earlier view's controls before the new view
// shows its own. All five move buttons and the print button end up disabled.
void AA_main::initWindow() {
  const std::initializer_list<QWidget*> first = {picTitle,  txtFileKigen, gridDetail,  Picture1,   Picture2,
                                                 gridGraph, HScroll1,     MSFlexGrid3, cmdAnaStart};
  for (QWidget* w : first) w->hide();
  for (size_t i = 0; i < 6; ++i) {
    cmbAna[i]->hide();
    txtAnaLabel[i]->hide();
  }
  const std::initializer_list<QWidget*> rest = {gridTekisei, cmbAnaUma,         cmbAnaItem,       txtAnaItemLabel,
                                                gridTaisen,  cmdParaSet,        txtJraVan,        cmdHyouzi,
                                                picTekisei,  cmbGraphStress[0], cmbGraphStress[1]};
  for (QWidget* w : rest) w->hide();
  setMoveButtonsEnabled(1, 5, false);
  setPrintEnabled(false);
}

// Element 3 is button 4 of the file toolbar.
void AA_main::setPrintEnabled(bool on) { tbMenuFileButtons[3]->setEnabled(on); }

// first and last are button numbers counted from 1, so (4, 4) touches element 3 only.
void AA_main::setMoveButtonsEnabled(int first, int last, bool on) {
  for (int i = first; i <= last; ++i) tbMenuMoveButtons[size_t(i - 1)]->setEnabled(on);
}

void AA_main::setTabsEnabled(bool on) { tabMain->setEnabled(on); }

QString AA_main::selectedTabCaption() const { return tabMain->tabText(tabMain->currentIndex()); }

// QTabBar emits no change when the index is already current, so in that case the view is rebuilt
// by calling tabMain_Click directly. The loop continues past a match, so each tab with this
// caption is acted on.
void AA_main::selectTab(const QString& caption) {
  for (int i = 0; i < tabMain->count(); ++i)
    if (tabMain->tabText(i) == caption) {
      if (i == tabMain->currentIndex())
        tabMain_Click();
      else
        tabMain->setCurrentIndex(i);
    }
}

// Restore's destructor puts umaIdx back even when the builder throws. Example: with horse 5
// selected, a builder that loops to 12 leaves umaIdx at 12, and then 5 comes back.
void AA_main::buildKeepingHorse(const std::function<void()>& builder) {
  const ZA_public::Long selected = ZA_public::umaIdx;
  struct Restore {
    ZA_public::Long horse;
    ~Restore() { ZA_public::umaIdx = horse; }
  } restore{selected};
  ui::call(builder);
}

void AA_main::tabMain_Click() {
  using View = void (AA_main::*)();
  // A caption that matches none of these leaves only initWindow's effect: every view control
  // hidden.
  static const std::pair<const char16_t*, View> views[] = {{u"馬柱（印刷イメージ）", &AA_main::showBacyuView},
                                                           {u"グラフ表示", &AA_main::showGraphView},
                                                           {u"適性分析", &AA_main::showTekiseiView},
                                                           {u"適性分析（馬別）", &AA_main::showTekiseiUmaView},
                                                           {u"持ち時計", &AA_main::showMochiTimeView},
                                                           {u"対戦表", &AA_main::showTaisenView},
                                                           {u"予想・適性", &AA_main::showYosouView}};
  errtrap::run(trapOn(), QStringLiteral("Error-frmMain-33"), [&] {
    initWindow();
    const QString caption = selectedTabCaption();
    for (const auto& [tab, show] : views)
      if (caption == QStringView(tab)) (this->*show)();
  });
}

// Each view's controls are made visible before its key is set and it is
// built, so the builders find their controls shown.

void AA_main::showBacyuView() {
  MSFlexGrid3->show();
  setPrintEnabled(true);
  ZA_public::viewMode = QStringLiteral("bacyu");
  drawBacyu();
}

void AA_main::showGraphView() {
  TabsBusy busy(*this);
  // The graph view always opens on horse 1 at offset 0, whatever was selected before.
  ZA_public::umaIdx = 1;
  showAll({Picture1, Picture2, gridGraph, HScroll1, cmbGraphStress[0], cmbGraphStress[1]});
  ZA_public::graphOffsetDays = 0;
  ZA_public::viewMode = QStringLiteral("drawGraph");
  // The emphasis selectors are filled before the first drawing. Form_Resize runs after the
  // drawing, once the graph's controls are visible.
  ui::call(ui::routines().setGraphStressCombo);
  drawGraph();
  Form_Resize();
  setMoveButtonsEnabled(1, 5, true);
  // Without its comparison graph the button would only leave the horse
  // buttons drawing nothing.
  if (!ui::routines().drawHikakuGraph) setMoveButtonsEnabled(4, 4, false);
  setPrintEnabled(true);
}

void AA_main::showConditions() {
  for (size_t i = 0; i < 6; ++i) showAll({cmbAna[i], txtAnaLabel[i]});
}

void AA_main::showTekiseiView() {
  TabsBusy busy(*this);
  showConditions();
  showAll({gridTekisei, cmdHyouzi});
  ZA_public::viewMode = QStringLiteral("anaSisuuTekisei");
  // In each analysis view setAnaCombo runs before the table builder, and each runs through
  // buildKeepingHorse so that umaIdx survives it.
  buildKeepingHorse(ui::routines().setAnaCombo);
  buildKeepingHorse(ui::routines().anaSisuuTekisei);
}

void AA_main::showTekiseiUmaView() {
  TabsBusy busy(*this);
  showConditions();
  showAll({gridTekisei, cmbAnaUma, cmbAnaItem, txtAnaItemLabel, cmdHyouzi});
  ZA_public::viewMode = QStringLiteral("anaSisuuTekiseiUma");
  buildKeepingHorse(ui::routines().setAnaCombo);
  buildKeepingHorse(ui::routines().anaSisuuTekiseiUma);
  // The horse buttons step through the horses of the analysis; without it
  // its selector names no horse to step from.
  if (ui::routines().anaSisuuTekiseiUma) setMoveButtonsEnabled(1, 2, true);
}

void AA_main::showMochiTimeView() {
  TabsBusy busy(*this);
  showConditions();
  gridTekisei->show();
  ZA_public::viewMode = QStringLiteral("anaMochiTime");
  buildKeepingHorse(ui::routines().setAnaCombo);
  // The best-time view adds its own selector fill between the conditions and the build.
  buildKeepingHorse(ui::routines().setMochiTimeCombo);
  buildKeepingHorse(ui::routines().anaMochiTime);
}

void AA_main::showTaisenView() {
  TabsBusy busy(*this);
  gridTaisen->show();
  ZA_public::viewMode = QStringLiteral("drawTaisen");
  // The head-to-head table shows no conditions. It sets its own height through the Taisen
  // hand-over.
  buildKeepingHorse(ui::routines().drawTaisen);
}

void AA_main::showYosouView() {
  TabsBusy busy(*this);
  showAll({gridTekisei, cmdParaSet});
  ZA_public::viewMode = QStringLiteral("WriteGridTekiseiYosou");
  buildKeepingHorse(ui::routines().writeGridTekiseiYosou);
}

void AA_main::drawGraph() {
  AD_drawGraph::drawGraph();
  // The picture's scale size is recorded here for redrawGraphIfResized to compare with after a
  // layout.
  graphDrawnSize_ = QSizeF(Picture1->model().ScaleWidth(), Picture1->model().ScaleHeight());
  // The horse list may have been given another size.
  applyPlaces();
}

void AA_main::drawHikakuGraph() {
  ui::call(ui::routines().drawHikakuGraph, int(ZA_public::umaIdx));
  // This records the size as drawGraph does, but runs no layout afterwards.
  graphDrawnSize_ = QSizeF(Picture1->model().ScaleWidth(), Picture1->model().ScaleHeight());
}

void AA_main::drawBacyu() {
  // It shows the grid and enables printing itself, so a call from outside the tab switch still
  // leaves the view usable.
  setPrintEnabled(true);
  MSFlexGrid3->show();
  BA_drawBacyu::drawBacyu(MSFlexGrid3->model());
}

void AA_main::HScroll1_Change() {
  // Each scroll step moves the graph 30 days back: a value of 3 gives an offset of -90.
  ZA_public::graphOffsetDays = -30 * HScroll1->value();
  drawGraph();
}

// Any condition selector, whatever its index, reruns the current tab's analysis.
void AA_main::cmbAna_Click(int) { cmdAnaStart_Click(); }

void AA_main::cmdAnaStart_Click() {
  const ui::Routines& r = ui::routines();
  const QString caption = selectedTabCaption();
  // Only the three analysis tabs rebuild. On any other tab the button does nothing.
  if (caption == QStringLiteral("適性分析")) buildKeepingHorse(r.anaSisuuTekisei);
  if (caption == QStringLiteral("適性分析（馬別）")) buildKeepingHorse(r.anaSisuuTekiseiUma);
  if (caption == QStringLiteral("持ち時計")) buildKeepingHorse(r.anaMochiTime);
}

void AA_main::cmbAnaItem_Click() {
  // The item selector shows the six conditions again before rebuilding the per-horse analysis.
  showConditions();
  buildKeepingHorse(ui::routines().anaSisuuTekiseiUma);
}

void AA_main::cmbAnaUma_Click() { buildKeepingHorse(ui::routines().anaSisuuTekiseiUma); }

void AA_main::cmdHyouzi_Click() {
  // The button swaps table and picture: whichever was visible is hidden, and the other is shown.
  const bool table = gridTekisei->isVisible();
  gridTekisei->setVisible(!table);
  picTekisei->setVisible(table);
}

void AA_main::cmdParaSet_Click() { ui::call(ui::routines().showParaSet); }

void AA_main::recomputePrediction() {
  // The inner braces end the track-file session before the table is written, so the session covers
  // only calYosou.
  TabsBusy busy(*this);
  {
    // The jockey and draw aptitudes of every runner: one connection.
    TrackFile::Session trackFile;
    AC_anaSisuu02::calYosou();
  }
  // The table and the parameter button are shown before the write, as showYosouView does.
  showAll({gridTekisei, cmdParaSet});
  buildKeepingHorse(ui::routines().writeGridTekiseiYosou);
}

// --- A race load --------------------------------------------------------------

void AA_main::setRaceTitle(const QString& title) { lblRaceName->setText(title); }

void AA_main::placeGraphStress(int index, float left, float top, float width) {
  // Index 0 is the kind selector and index 1 the value selector. Only left, top and width change
  // before the layout is applied.
  AA_mainLayout::Place& place = places().cmbGraphStress[size_t(index)];
  place.left = left;
  place.top = top;
  place.setWidth(width);
  applyPlaces();
}

void AA_main::showNoticeFile() { frmNoticeFile::showForm(this); }
