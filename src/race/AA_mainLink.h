#pragma once
// The main window as the race loader and the race picker see it. The loader
// and the picker live below the user interface, so they reach the window's
// controls only through this interface; the main window implements it and
// installs itself with setMainWindow(). Until it does (and in tests that do
// not install a spy), the plain implementation below keeps the six selector
// texts, has graph controls of no size and draws nothing.
//
// Geometry is in twips (1440 per inch, 15 per pixel at 96 dpi), the unit of
// the window's own layout.

#include <QString>
#include <array>

class QWidget;

struct TwipsRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TwipsRect&) const = default;
};

class AA_mainLink {
 public:
  AA_mainLink();
  virtual ~AA_mainLink() = default;

  // --- The race selectors Combo1(0..5) ---------------------------------------
  // 0 racecourse name, 1 year, 2 meeting number, 3 day number, 4 race number,
  // 5 "出馬表" or "特別登録". The loader reads the six texts; the pickers set
  // them. Setting a text runs no handler of the window. An index outside
  // 0..5 raises VbError 9.
  virtual QString comboText(int index) const;
  virtual void setComboText(int index, const QString& text);

  // --- End of a load ------------------------------------------------------------
  // lblRaceName: the title of the loaded race.
  virtual void setRaceName(const QString& caption);
  // tabMain: the view tabs become usable once a race is loaded.
  virtual void enableTabs();
  // frmNoticeFile, shown modeless: the track information file is outdated.
  virtual void showNoticeFile();

  // --- The view redraws the loader picks by viewMode ----------------------------
  // Each is the window's own procedure of that name and draws from the race
  // model as it stands.
  virtual void initWindow();             // WidowInisial.initWindow: no view shown
  virtual void drawBacyu();              // BA_drawBacyu.drawBacyu: past-performance table
  virtual void drawGraph();              // AD_drawGraph.drawGraph: graph of horse umaIdx
  virtual void setAnaCombo();            // AnaMain.setAnaCombo: refill the condition combos
  virtual void anaSisuuTekisei();        // AnaMain.anaSisuuTekisei: aptitude view
  virtual void anaSisuuTekiseiUma();     // AnaUma.anaSisuuTekiseiUma: aptitude of horse umaIdx
  virtual void setMochiTimeCombo();      // AnaTime.setMochiTimeCombo: combos of the best-time view
  virtual void anaMochiTime();           // AnaTime.anaMochiTime: best-time view
  virtual void drawTaisen();             // Taisen.drawTaisen: head-to-head view
  virtual void writeGridTekiseiYosou();  // Tekisei.writeGridTekiseiYosou: prediction view

  // --- The graph's horse list and the two stress combos under it ----------------
  // gridGraph: left, top, width and height.
  virtual TwipsRect gridGraphRect() const;
  // cmbGraphStress(index), index 0 or 1: its height, and its new place (its
  // height stays).
  virtual int graphStressHeight(int index) const;
  virtual void placeGraphStress(int index, int left, int top, int width);

  // --- The window itself -----------------------------------------------------------
  // AA_main.Show: shows the main window modeless and brings it forward.
  virtual void showWindow();
  // The window that owns the picker and the progress window; nullptr when
  // there is none (the windows then stand alone).
  virtual QWidget* widget() const;

 private:
  std::array<QString, 6> combo_;
};

// The main window in use: the plain one until setMainWindow() installs
// another. nullptr restores the plain one.
AA_mainLink& mainWindow();
void setMainWindow(AA_mainLink* window);
