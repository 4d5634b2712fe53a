#include "race/AA_mainLink.h"

#include "platform/VbError.h"

namespace {

AA_mainLink plainWindow;
AA_mainLink* current = &plainWindow;

size_t checkedIndex(int index, size_t size) {
  if (index < 0 || static_cast<size_t>(index) >= size) vberr::raise(vberr::kSubscript);
  return static_cast<size_t>(index);
}

}  // namespace

// The selectors' design texts: what they show before anything is chosen.
AA_mainLink::AA_mainLink()
    : combo_{QStringLiteral("場選択"), QStringLiteral("年"),     QStringLiteral("回"),
             QStringLiteral("日"),     QStringLiteral("RaceNo"), QStringLiteral("出馬表")} {}

QString AA_mainLink::comboText(int index) const { return combo_[checkedIndex(index, combo_.size())]; }

void AA_mainLink::setComboText(int index, const QString& text) { combo_[checkedIndex(index, combo_.size())] = text; }

void AA_mainLink::setRaceName(const QString& caption) { raceName_ = caption; }

void AA_mainLink::enableTabs() { tabsEnabled_ = true; }

void AA_mainLink::showNoticeFile() {}
void AA_mainLink::initWindow() {}
void AA_mainLink::drawBacyu() {}
void AA_mainLink::drawGraph() {}
void AA_mainLink::setAnaCombo() {}
void AA_mainLink::anaSisuuTekisei() {}
void AA_mainLink::anaSisuuTekiseiUma() {}
void AA_mainLink::setMochiTimeCombo() {}
void AA_mainLink::anaMochiTime() {}
void AA_mainLink::drawTaisen() {}
void AA_mainLink::writeGridTekiseiYosou() {}

TwipsRect AA_mainLink::gridGraphRect() const { return gridGraph_; }

int AA_mainLink::graphStressHeight(int index) const {
  return graphStress_[checkedIndex(index, graphStress_.size())].height;
}

void AA_mainLink::placeGraphStress(int index, int left, int top, int width) {
  TwipsRect& r = graphStress_[checkedIndex(index, graphStress_.size())];
  r.left = left;
  r.top = top;
  r.width = width;
}

void AA_mainLink::showWindow() {}

QWidget* AA_mainLink::widget() const { return nullptr; }

AA_mainLink& mainWindow() { return *current; }

void setMainWindow(AA_mainLink* window) { current = window ? window : &plainWindow; }
