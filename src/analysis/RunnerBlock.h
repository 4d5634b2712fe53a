#pragma once
// What every analysis table begins with and how it is set up: the grid
// settings of a table rebuilt whole, the heading rows, and the runner block
// of bracket, number, mark and name. The aptitude, best-time, head-to-head
// and prediction tables and the graph's horse list share them.

#include <QColor>
#include <span>

namespace controls {
class GridModel;
}

namespace RunnerBlock {

// The headings a click sorts by: blue on the button face (&HFF0000).
inline const QColor kHeadingBlue(0, 0, 255);

// Cleared, redraw off, `cols` × `rows`, minimum row height 300, one fixed
// row, `fixedCols` fixed columns, equal texts merging in row 0 only, font
// "ＭＳゴシック" 9 in RGB(1, 1, 1). The table is rebuilt whole, so what another
// view set on the shared grid (merging, alignment) goes too.
void prepare(controls::GridModel& grid, int cols, int rows, int fixedCols);
// Row 0 centred from column 0 to `lastCol`; row 1 from column 3 to `lastCol`
// centred and underlined, blue on the button face.
void styleHeadings(controls::GridModel& grid, int lastCol);
// The cell as a heading a click sorts by: centred and underlined, blue on the
// button face.
void styleSortHeading(controls::GridModel& grid, int row, int col);
// Columns 0 to 3 of runner i in `row` (also of the graph's horse list): its bracket (the number only where it
// differs from the runner before, white on brackets 2 and 4; the colour in
// every row), its number, its mark and its name, the last two bold.
void writeRunner(controls::GridModel& grid, int row, int i);
// The height a table needs for all its rows: (row 0's height + 5) × (rows + 1).
float tableHeight(const controls::GridModel& grid);
// Runner i's block in `row` and, in columns 4 and 5, its predicted and its
// base index as whole numbers (nothing for 0).
void writeRunnerIndices(controls::GridModel& grid, int row, int i);
// The texts of the heading rows 0 and 1, from column 0 on.
void writeHeadings(controls::GridModel& grid, std::span<const char16_t* const> top,
                   std::span<const char16_t* const> second);
// The widths of the runner block: 200, 250, 290 and 1700 twips.
void setRunnerWidths(controls::GridModel& grid);

}  // namespace RunnerBlock
