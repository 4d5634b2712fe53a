#pragma once
// The per-horse aptitude analysis: one runner, one condition varied over its
// values, a row per value with the figures of the aptitude analysis, as a
// table and a bar graph in the same controls.

#include <QString>

namespace AnaUma {

// The runner of the horse selector under every value of the item selector's
// condition, the other conditions held at their selectors' texts; then the
// table and the bar graph.
void anaSisuuTekiseiUma();
// The figures of the current row for the runner analysed.
void calAnaUma();
// The table and the bar graph from the rows of the last analysis.
void writeGridAnaUma();
void drawAnaGraphUma();
// Forgets the last analysis, as at start-up (for tests).
void clearState();
// Text with its top left corner at (x, y) of the bar graph, in
// "ＭＳ Ｐゴシック" of `size` points.
void printPicText(float x, float y, const QString& text, float size);

}  // namespace AnaUma
