#pragma once
// The speed-index graph of the selected horse over a 420-day window, and the
// horse list beside it. Both draw into plain models: the main window hands
// over its graph picture and its horse list, printing hands over its own.

#include <QString>
#include <functional>

#include "platform/VbArray.h"

namespace AA_mainLayout {
struct Place;
}

namespace controls {
class GridModel;
}
namespace ui {
class Picture;
}

namespace AD_drawGraph {

// Where the graph goes. `picture1` takes the graph, `gridGraph` the horse
// list and `gridGraphPlace` its size; `hideDetail` hides the run detail that
// a click on the graph opened. Unset members are left out.
struct Surfaces {
  ui::Picture* picture1 = nullptr;
  ui::Picture* picture2 = nullptr;
  controls::GridModel* gridGraph = nullptr;
  AA_mainLayout::Place* gridGraphPlace = nullptr;
  std::function<void()> hideDetail;
};
Surfaces& surfaces();

// Margins around the plot, and the days the window spans.
inline constexpr float kLeft = 250, kTop = 200, kRight = 100, kBottom = 200;
inline constexpr int kWindowDays = 420;

// Emphasis flag of every run, (horse, run): made anew, all off, by every
// drawing; a flagged run's marker is drawn larger.
// (A byte per flag: the bounds-checked array hands out references.)
extern vb::Array2<unsigned char> zenStress;

// Draws the graph of horse umaIdx into surfaces().picture1 and, for horse 1,
// rebuilds the horse list. Sets graphKind to "graph".
void drawGraph();

// Text at (x, y) in "ＭＳ Ｐゴシック" of `size` points, on the current surface.
void printText(float x, float y, const QString& text, float size);

// The steps of drawGraph, on the geometry of the drawing under way.
void calStress();
void drawKeisen();
void drawUlabel();
void drawSpSisuu();
// The horse list: one row per horse under two header rows.
void drawGridGraph();
// The name of horse umaIdx in the horse list plain black, no link.
void markSelectedHorse(controls::GridModel& grid);

// x of a run dated `day` and y of a value on the 0..100 scale, for the plot
// of the drawing under way.
float graphX(qint64 day);
float graphY(double value);

// The running-style letter of a running-style value: "" for 0, then
// 逃 先 差 追 from below 2, below 3, below 6 and above.
QString kyakusituLetter(float value);
// The initial a run's marker is labelled with: the racecourse's first
// character, "名" for 中京, the first character of a course stored by name.
QString courseInitial(const QString& zenJyo);

}  // namespace AD_drawGraph
