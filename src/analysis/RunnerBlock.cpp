/*
 * Shared grid helpers for the analysis tables. prepare wipes and reshapes a GridModel and leaves
 * redraw off, so a caller prepares first, then writes headings and rows, then turns redraw back
 * on. writeRunner and writeRunnerIndices fill columns 0 to 5 of one row from the runner data.
 * styleHeadings and styleSortHeading format heading cells, and tableHeight and setRunnerWidths
 * size the result.
 */
#include "analysis/RunnerBlock.h"

#include <cstdint>

#include "app/ZB_function.h"
#include "platform/GridModel.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"

namespace RunnerBlock {

using namespace ZA_public;

namespace {

const QColor kWhite(255, 255, 255);

// A colour of the platform's colour numbers &H00BBGGRR (red in the low byte).
QColor colorOf(std::int32_t bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }

}  // namespace

void prepare(controls::GridModel& grid, int cols, int rows, int fixedCols) {
  grid.Clear();
  grid.setRedraw(false);
  grid.setCols(cols);
  grid.setRows(rows);
  grid.RowHeightMin = 300;
  grid.FixedRows = 1;
  grid.FixedCols = fixedCols;
  grid.mergeCells = controls::flexMergeFree;
  // Free merging is limited to row 0, so only equal neighbouring top headings join.
  for (int r = 0; r < rows; ++r) grid.setMergeRow(r, r == 0);
  for (int c = 0; c < cols; ++c) {
    grid.setMergeCol(c, false);
    grid.setColAlignment(c, controls::flexAlignGeneral);
  }
  grid.FontSize = 9;
  grid.FontName = QStringLiteral("ＭＳゴシック");
  grid.ForeColor = QColor(1, 1, 1);
}

void styleHeadings(controls::GridModel& grid, int lastCol) {
  for (int c = 0; c <= lastCol; ++c) grid.cell(0, c).alignment = controls::flexAlignCenterCenter;
  // Row 1 starts at column 3, so the name heading and those after it are styled as sort headings
  // while columns 0 to 2 stay plain.
  for (int c = 3; c <= lastCol; ++c) styleSortHeading(grid, 1, c);
}

void styleSortHeading(controls::GridModel& grid, int row, int col) {
  controls::GridCell& heading = grid.cell(row, col);
  heading.alignment = controls::flexAlignCenterCenter;
  heading.underline = true;
  heading.fore = kHeadingBlue;
  heading.back = grid.BackColorFixed;
}

void writeRunner(controls::GridModel& grid, int row, int i) {
  const Long waku = zenWakuban(i, 0);
  controls::GridCell& bracket = grid.cell(row, 0);
  bracket.back = colorOf(ZB_function::getWakuColor(waku));
  // For runner 1 the short-circuit skips reading a runner 0. Brackets 1, 2, 2, 3 show "1", "2",
  // blank, "3", but every row is coloured.
  if (i == 1 || waku != zenWakuban(i - 1, 0)) {
    bracket.text = QString::number(waku);
    if (waku == 2 || waku == 4) bracket.fore = kWhite;
  }
  controls::GridCell& number = grid.cell(row, 1);
  number.text = QString::number(i);
  number.back = kWhite;
  controls::GridCell& mark = grid.cell(row, 2);
  mark.text = umaSirusi(i);
  mark.bold = true;
  mark.back = kWhite;
  controls::GridCell& name = grid.cell(row, 3);
  name.text = umaBamei(i);
  name.bold = true;
  name.back = kWhite;
}

void writeRunnerIndices(controls::GridModel& grid, int row, int i) {
  writeRunner(grid, row, i);
  grid.setTextMatrix(row, 4, vb::Format(yosouSisuu(i), u"###"));
  grid.setTextMatrix(row, 5, vb::Format(kisoSisuu(i), u"###"));
}

void writeHeadings(controls::GridModel& grid, std::span<const char16_t* const> top,
                   std::span<const char16_t* const> second) {
  for (size_t c = 0; c < top.size(); ++c) grid.setTextMatrix(0, int(c), QString::fromUtf16(top[c]));
  for (size_t c = 0; c < second.size(); ++c) grid.setTextMatrix(1, int(c), QString::fromUtf16(second[c]));
}

// For example, rows 300 high in a 20-row grid give (300 + 5) × 21 = 6405.
float tableHeight(const controls::GridModel& grid) { return (grid.RowHeight(0) + 5) * float(grid.Rows() + 1); }

void setRunnerWidths(controls::GridModel& grid) {
  const float widths[4] = {200, 250, 290, 1700};
  for (int c = 0; c < 4; ++c) grid.setColWidth(c, widths[c]);
}

}  // namespace RunnerBlock
