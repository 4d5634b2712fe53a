#pragma once
// The speed-index graph of the selected horse over a 420-day window, with
// the series laid over it, and beside it the horse list and the legend. All
// draw into plain models: the main window hands over its graph picture, its
// legend and its horse list, printing hands over its own graph picture.

#include <QColor>
#include <QString>
#include <array>
#include <functional>

#include "platform/VbArray.h"

class QComboBox;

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

// Where the graph goes. `picture1` takes the graph, `picture2` the legend,
// `gridGraph` the horse list and `gridGraphPlace` its size; the legend ends
// level with the graph when both their places are given. `cmbGraphStress`
// holds the emphasis chosen (kind, value); `hideDetail` hides the run detail
// that a click on the graph opened. Unset members are left out.
struct Surfaces {
  ui::Picture* picture1 = nullptr;
  ui::Picture* picture2 = nullptr;
  controls::GridModel* gridGraph = nullptr;
  AA_mainLayout::Place* gridGraphPlace = nullptr;
  const AA_mainLayout::Place* picture1Place = nullptr;
  AA_mainLayout::Place* picture2Place = nullptr;
  std::array<const QComboBox*, 2> cmbGraphStress{};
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
// rebuilds the horse list and the legend. Sets graphKind to "graph".
void drawGraph();

// Text at (x, y) in "ＭＳ Ｐゴシック" of `size` points, on the current surface.
void printText(float x, float y, const QString& text, float size);

// The steps of drawGraph, on the geometry of the drawing under way.
// The emphasis flags of horse umaIdx from the two emphasis selectors.
void calStress();
void drawKeisen();
void drawUlabel();
void drawSpSisuu();
// The series each graph option switches on: body weight, bracket, distance,
// going, first corner, finishing position, last-3-furlong index.
void drawTaizyu();
void drawWaku();
void drawKyori();
void drawBaba();
void drawTuka();
void drawCyaku();
void drawAgariSisuu();
// The horse list: one row per horse under two header rows.
void drawGridGraph();
// The legend of the series shown, on surfaces().picture2, which it leaves as
// the drawing surface.
void drawHanrei();
// Whether the latest drawing plotted the speed index of run `run` of horse
// `horse`: the runs a click on the graph can hit.
bool plottedByLatestDrawing(int horse, int run);
// The name of horse umaIdx in the horse list plain black, no link.
void markSelectedHorse(controls::GridModel& grid);

// x of a run dated `day` and y of a value on the 0..100 scale, for the plot
// of the drawing under way.
float graphX(qint64 day);
float graphY(double value);

// Pieces the comparison graph draws the same way on its own picture: a
// circle filled with `fill`; the race's reference line across a plot
// `plotWidth` wide at height y with its label; the frame around the plot.
void filledCircle(ui::Picture& pic, float x, float y, float radius, const QColor& outline, const QColor& fill);
void referenceLineOn(ui::Picture& pic, float plotWidth, float y);
void frameOn(ui::Picture& pic, float plotWidth, float plotHeight);
// The colours the window system gives a window's content and its text.
QColor systemWindowColor();
QColor systemWindowTextColor();

// The running-style letter of a running-style value: "" for 0, then
// 逃 先 差 追 from below 2, below 3, below 6 and above.
QString kyakusituLetter(float value);
// The initial a run's marker is labelled with: the racecourse's first
// character, "名" for 中京, the first character of a course stored by name.
QString courseInitial(const QString& zenJyo);

}  // namespace AD_drawGraph
