#pragma once
// The comparison graph: the speed-index lines of every runner of the race on
// one chart, each in its bracket's colour, the selected runner thicker. It
// draws on the speed-index graph's picture (AD_drawGraph::surfaces()), over
// every dated run however old, without time shift, scale offset or axes.

#include <QString>
#include <cstdint>

namespace BB_drawHikakuGraph {

// Makes `horse` the selected horse and draws the chart with it emphasised.
// Sets graphKind to "hikaku". Traps nothing: a failure goes to the caller.
void drawHikakuGraph(const std::int32_t& horse);

// Text at (x, y) in "ＭＳ Ｐゴシック" of `size` points, on the chart's picture.
void printText(float x, float y, const QString& text, float size);

}  // namespace BB_drawHikakuGraph
