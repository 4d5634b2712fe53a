#include "ui/BB_drawHikakuGraph.h"

#include "platform/Vb.h"
#include "platform/VbError.h"
#include "racemodel/ZA_public.h"
#include "ui/AD_drawGraph.h"
#include "ui/AnalysisTable.h"
#include "ui/Picture.h"

namespace BB_drawHikakuGraph {

using namespace ZA_public;

namespace {

constexpr float kMarkerScale = 0.9f;

// The chart's geometry, recomputed at every drawing.
struct Chart {
  float plotWidth = 0;
  float plotHeight = 0;
};
Chart chart;

ui::Picture& picture() {
  ui::Picture* pic = AD_drawGraph::surfaces().picture1;
  if (!pic) vberr::raise(vberr::kObjectMissing);
  return *pic;
}

// The race day on the plot's right edge, 420 days earlier on its left.
float chartX(const QDate& day) {
  return static_cast<float>((1.0 - double(dayNumber(raceDate) - dayNumber(day)) / AD_drawGraph::kWindowDays) *
                                chart.plotWidth +
                            AD_drawGraph::kLeft);
}

float chartY(double index) {
  return static_cast<float>((100.0 - index) / 100.0 * chart.plotHeight + AD_drawGraph::kTop);
}

// The colour of a runner: that of its bracket in the race.
QColor runnerColor(Long waku) {
  switch (waku) {
    case 1: return QColor(128, 128, 128);
    case 3: return QColor(255, 0, 0);
    case 4: return QColor(0, 0, 255);
    case 5: return QColor(192, 192, 0);
    case 6: return QColor(0, 192, 0);
    case 7: return QColor(255, 128, 0);
    case 8: return QColor(255, 128, 128);
    default: return AD_drawGraph::systemWindowTextColor();
  }
}

// One runner's line: every dated run, newest first; a run without an index
// breaks it.
void drawRunner(ui::Picture& pic, int i, float factor) {
  const QColor color = runnerColor(zenWakuban(i, 0));
  pic.DrawWidth = vb::CLng(kMarkerScale * 1.5f * factor);
  pic.DrawStyle = ui::PenStyle::Solid;
  float prevX = 0, prevY = 0;
  for (int r = 0; r <= maxRunCount; ++r) {
    const QDate& day = zenDate(i, r);
    if (day.isNull()) continue;
    if (zenSisuu(i, r) == 0) {
      prevX = 0;
      continue;
    }
    const float x = chartX(day);
    const float y = chartY(zenSisuu(i, r));
    AD_drawGraph::filledCircle(pic, x, y, kMarkerScale * 30 * factor, color, color);
    if (prevX > 0) pic.Line(x, y, prevX, prevY, color);
    prevX = x;
    prevY = y;
  }
}

}  // namespace

void printText(float x, float y, const QString& text, float size) {
  AnalysisTable::printText(picture(), x, y, text, size);
}

void drawHikakuGraph(const std::int32_t& horse) {
  AD_drawGraph::Surfaces& target = AD_drawGraph::surfaces();
  if (target.hideDetail) target.hideDetail();
  umaIdx = horse;
  graphKind = QStringLiteral("hikaku");
  ui::Picture& pic = picture();
  chart.plotWidth = pic.ScaleWidth() - AD_drawGraph::kLeft - AD_drawGraph::kRight;
  chart.plotHeight = pic.ScaleHeight() - AD_drawGraph::kTop - AD_drawGraph::kBottom;
  pic.BackColor = AD_drawGraph::systemWindowColor();
  pic.Cls();
  AD_drawGraph::referenceLineOn(pic, chart.plotWidth, chartY(rentaiLine));
  AD_drawGraph::frameOn(pic, chart.plotWidth, chart.plotHeight);
  // Later horses draw over earlier ones, the selected one too.
  for (int i = 1; i <= umaCount; ++i)
    if (!umaBamei(i).isEmpty()) drawRunner(pic, i, i == horse ? 2.5f : 1.0f);
}

}  // namespace BB_drawHikakuGraph
