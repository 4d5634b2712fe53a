#pragma once
// The past-performance table: five rows per runner with its frame, number,
// mark, name, pedigree, today's jockey and weights, its indices and running
// style, and its five latest earlier runs side by side, newest at the left.

#include <QString>

namespace controls {
class GridModel;
}

namespace BA_drawBacyu {

// Builds the whole table into `grid` from the race model and the analysis
// results, and sets graphKind to "bacyu". Showing the grid and enabling the
// print button are the window's part.
void drawBacyu(controls::GridModel& grid);

// The texts of one earlier run k of horse h, as its cells show them.
QString indexText(float value);
QString courseLine(int h, int k);
QString resultLine(int h, int k);
QString weightLine(int h, int k);
QString timeLine(int h, int k);

}  // namespace BA_drawBacyu
