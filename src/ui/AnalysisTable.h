#pragma once
// What the analysis tables in the main window's gridTekisei share: their
// grid settings, the runner block they begin with and their fitting into the
// tab area; and what the two aptitude analyses share: the figures of a row
// of past runs under the six conditions, their columns, and the bar graph
// drawn from those columns.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/RunnerBlock.h"
#include "platform/VbArray.h"

namespace controls {
class GridModel;
}
namespace ui {
class Picture;
}

namespace AnalysisTable {

using Long = std::int32_t;

// A control the main window hands over; one it has not is an error.
template <class T>
T& required(T* surface) {
  if (!surface) vberr::raise(vberr::kObjectMissing);
  return *surface;
}

// --- Every analysis table ---------------------------------------------------------

// The grid settings and the runner block of every analysis table.
using RunnerBlock::prepare;
using RunnerBlock::writeRunner;

// The table as high as its rows, but ending 50 twips above the tab's bottom,
// and as wide as its columns and 200 twips; the window then places it.
void fitToTab(const controls::GridModel& grid);

// --- The aptitude tables ------------------------------------------------------------

// The figures of one row: a runner's, or one condition value's of a runner.
// References into the module state of the analysis that owns them.
struct Figures {
  float& sisuuAve;    // sum of the speed indices of the counted runs, then their mean
  float& sisuuCount;  // counted runs
  float& agariAve;    // sum, then mean, of the last-3F indices there are
  float& agariCount;  // counted runs with a last-3F index
  float& sisuuMax;    // -100 when none
  float& agariMax;    // -100 when none
  Long& winCount;
  Long& top3Count;
};

// The module state of an aptitude analysis: the figures of rows 0 to n, each
// named after its column (ana + SisuuAve is the runners' `anaSisuuAve`).
struct FigureColumns {
  vb::Array2<float> SisuuAve;  // (row, 0 sum then mean / 1 counted runs)
  vb::Array2<float> AgariAve;  // (row, 0 sum then mean / 1 runs with a last-3F index)
  vb::Array1<float> SisuuMax;
  vb::Array1<float> AgariMax;
  vb::Array1<Long> WinCount;
  vb::Array1<Long> Top3Count;
  // Rows 0 to n, all zero.
  void redim(int n);
  Figures row(int k);
};

// The condition texts of the six selectors, in the order the runs are tested:
// period, surface, distance, going, draw, racecourse.
std::array<QString, 6> conditionTexts();
// Counts runner i's past runs that meet `conditions` (and the rest interval
// `kankaku` unless it is empty) into `row`, which starts at zero.
void countRuns(int i, const std::array<QString, 6>& conditions, const QString& kankaku, const Figures& row);

// The aptitude table's settings and headings, with `nameHeading` over column
// 3 and `nameSubheading` under it.
void prepareAptitude(controls::GridModel& grid, int rows, const QString& nameHeading, const QString& nameSubheading);
// Columns 6 to 14 of `row`: those of the runs only when some counted, those
// of the last-3F indices only when some had one.
void writeFigures(controls::GridModel& grid, int row, const Figures& figures);

// --- The bar graph -------------------------------------------------------------------

// One bar graph: a slot per table row, the mean and the highest index of the
// row as two bars.
struct BarGraph {
  int firstRow = 0;     // the table row of slot 0
  int count = 0;        // slots drawn
  int slotDivisor = 0;  // the plot width is cut into this many slots
  // Labels under slot k, whose left edge is x0, the baseline `base`.
  std::function<void(int k, float x0, float slot, float base)> slotLabels;
  // Where the labels above the bars stand, for slots `slot` wide: the mean's
  // from the slot's left edge, "Max" and the highest index's from its middle.
  struct LabelOffsets {
    float mean = 0, maxText = 0, max = 0;
  };
  std::function<LabelOffsets(float slot)> labelOffsets;
};
// Reads the bars from the table's columns 6 and 7 and draws them into the
// picture, which is cleared first and stays so when all values are equal.
void drawBars(const controls::GridModel& grid, ui::Picture& picture, const BarGraph& graph);
// Text with its top left corner at (x, y), in "ＭＳ Ｐゴシック" of `size` points.
void printText(ui::Picture& picture, float x, float y, const QString& text, float size);

}  // namespace AnalysisTable
