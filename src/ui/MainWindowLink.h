#pragma once
// The main window as the race loader and the race picker reach it: their
// interface, answered by the window's own controls and procedures.

#include "race/AA_mainLink.h"

class AA_main;

class MainWindowLink : public AA_mainLink {
 public:
  explicit MainWindowLink(AA_main& window) : window_(window) {}

  QString comboText(int index) const override;
  void setComboText(int index, const QString& text) override;
  void setRaceName(const QString& caption) override;
  void enableTabs() override;
  void showNoticeFile() override;
  void initWindow() override;
  void drawBacyu() override;
  void drawGraph() override;
  void setAnaCombo() override;
  void anaSisuuTekisei() override;
  void anaSisuuTekiseiUma() override;
  void setMochiTimeCombo() override;
  void anaMochiTime() override;
  void drawTaisen() override;
  void writeGridTekiseiYosou() override;
  TwipsRect gridGraphRect() const override;
  int graphStressHeight(int index) const override;
  void placeGraphStress(int index, int left, int top, int width) override;
  void showWindow() override;
  QWidget* widget() const override;

 private:
  AA_main& window_;
};
