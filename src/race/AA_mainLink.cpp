/*
 * Provides the plain main-window link and the switch between it and an installed window: the plain
 * link keeps the six selector texts, reports zero-sized graph controls and ignores every draw
 * request. Its index checks still raise VbError 9, so a caller gets the same subscript error with
 * the plain link as with a real window.
 */
#include "race/AA_mainLink.h"

#include "platform/VbError.h"

namespace {

// The default link, so mainWindow() has an object to return from the start and again after
// setMainWindow(nullptr).
AA_mainLink plainWindow;
AA_mainLink* current = &plainWindow;

// The graph's two stress combos, index 0 and 1.
constexpr size_t kGraphStressCombos = 2;

// Checks the sign before the cast to size_t, so -1 raises VbError 9 instead of wrapping to a huge
// index.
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

void AA_mainLink::setRaceName(const QString&) {}
void AA_mainLink::enableTabs() {}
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

TwipsRect AA_mainLink::gridGraphRect() const { return {}; }

int AA_mainLink::graphStressHeight(int index) const {
  // The check runs only for its error; the plain link's combos have no height.
  checkedIndex(index, kGraphStressCombos);
  return 0;
}

void AA_mainLink::placeGraphStress(int index, int, int, int) { checkedIndex(index, kGraphStressCombos); }

void AA_mainLink::showWindow() {}

QWidget* AA_mainLink::widget() const { return nullptr; }

AA_mainLink& mainWindow() { return *current; }

void setMainWindow(AA_mainLink* window) { current = window ? window : &plainWindow; }
