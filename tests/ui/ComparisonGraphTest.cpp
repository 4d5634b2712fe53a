// The comparison graph, on the drawing list of a small field.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "AnalysisFixtures.h"
#include "UiFixtures.h"
#include "app/AE_iniPara.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "ui/AD_drawGraph.h"
#include "ui/BB_drawHikakuGraph.h"
#include "ui/Picture.h"

using namespace ZA_public;
using ui::DrawItem;
using Kind = ui::DrawItem::Kind;

namespace {

constexpr float kPlotW = 8000 - 350;
constexpr float kPlotH = 6690 - 400;
const QDate kDay(2024, 6, 2);

double xOf(int daysAgo) { return (1.0 - daysAgo / 420.0) * kPlotW + 250; }
double yOf(double index) { return (100.0 - index) / 100.0 * kPlotH + 200; }

QColor windowText() { return QGuiApplication::palette().color(QPalette::Text); }

class ComparisonGraph : public uitest::GraphSurfaceTest {
 protected:
  void SetUp() override {
    GraphSurfaceTest::SetUp();
    AD_drawGraph::surfaces().hideDetail = [this] { ++hidden; };
    AE_iniPara::kakeritu = 0.25f;
    buildField();
  }

  // Eleven numbers: horse h in bracket h (9, 10 outside 1 to 8), three runs
  // 30, 60 and 500 days back; horse 6 without indexed runs, horse 11 no
  // runner. Horse 2 ran to 104 and -3.
  static void buildField() {
    anatest::RaceBuilder race(11, 4, QStringLiteral("05"), 1600, 1, kDay);
    rentaiLine = 70;
    graphBase = 30;  // no effect on this chart
    for (int h = 1; h <= 11; ++h) {
      race.run(h, 0).date(kDay).waku(h);
      if (h == 6) continue;
      race.run(h, 1).daysAgo(30).sisuu(50.0f + h);
      race.run(h, 2).daysAgo(60).sisuu(40.0f + h);
      race.run(h, 4).daysAgo(500).sisuu(30.0f + h);  // run 3 has no date
    }
    zenSisuu(2, 1) = 104;
    zenSisuu(2, 2) = -3;
    umaBamei(11).clear();
  }

  // The circles of one colour, in drawing order.
  std::vector<DrawItem> circles(const QColor& c) const {
    std::vector<DrawItem> out;
    for (const DrawItem& d : picture.items())
      if (d.kind == Kind::Circle && d.color == c) out.push_back(d);
    return out;
  }

  msgbox::ScopedScriptedHost host;
  anatest::AppFolder folder;
  int hidden = 0;
};

}  // namespace

TEST_F(ComparisonGraph, EveryRunnerInItsBracketColourTheSelectedOneThick) {
  umaIdx = 1;
  BB_drawHikakuGraph::drawHikakuGraph(3);
  EXPECT_EQ(umaIdx, 3);
  EXPECT_EQ(graphKind, QStringLiteral("hikaku"));
  EXPECT_EQ(hidden, 1);

  const struct {
    int horse;
    QColor color;
  } colours[] = {{1, QColor(128, 128, 128)}, {3, QColor(255, 0, 0)},   {4, QColor(0, 0, 255)},
                 {5, QColor(192, 192, 0)},   {7, QColor(255, 128, 0)}, {8, QColor(255, 128, 128)}};
  for (const auto& c : colours) {
    SCOPED_TRACE(c.horse);
    const auto marks = circles(c.color);
    ASSERT_EQ(marks.size(), 3u);
    const bool selected = c.horse == 3;
    for (const DrawItem& m : marks) {
      EXPECT_FLOAT_EQ(m.r, selected ? 67.5f : 27.0f);
      EXPECT_EQ(m.width, selected ? 3 : 1);
      EXPECT_EQ(m.fill, c.color);
    }
    EXPECT_FLOAT_EQ(marks[0].x1, float(xOf(30)));
    EXPECT_FLOAT_EQ(marks[0].y1, float(yOf(50 + c.horse)));
    // The run 500 days back lies left of the plot, joined to the newer run.
    EXPECT_FLOAT_EQ(marks[2].x1, float(xOf(500)));
    EXPECT_LT(marks[2].x1, 250);
  }
  // Bracket 2 and brackets outside 1 to 8 in the window-text colour; horse 6
  // adds nothing and horse 11 is no runner.
  EXPECT_EQ(circles(windowText()).size(), 9u);
  EXPECT_TRUE(circles(QColor(0, 192, 0)).empty());
  // Horse 2 beyond both edges: no offset, no clamp.
  const auto horse2 = circles(windowText());
  EXPECT_FLOAT_EQ(horse2[0].y1, float(yOf(104)));
  EXPECT_LT(horse2[0].y1, 200);
  EXPECT_FLOAT_EQ(horse2[1].y1, float(yOf(-3)));
  EXPECT_GT(horse2[1].y1, 200 + kPlotH);

  // Each runner's line joins its runs newest to oldest, the run without a
  // date passed over.
  int redLines = 0;
  for (const DrawItem& d : picture.items())
    if (d.kind == Kind::Line && d.color == QColor(255, 0, 0)) {
      ++redLines;
      EXPECT_EQ(d.width, 3);
    }
  EXPECT_EQ(redLines, 2);
  const bool joined = std::any_of(picture.items().begin(), picture.items().end(), [](const DrawItem& d) {
    return d.kind == Kind::Line && d.color == QColor(128, 128, 128) && d.x1 == float(xOf(500)) &&
           d.y1 == float(yOf(31)) && d.x2 == float(xOf(60)) && d.y2 == float(yOf(41));
  });
  EXPECT_TRUE(joined);

  // Later horses over earlier ones, the selected horse too.
  const auto& all = picture.items();
  const auto firstOf = [&](const QColor& c) {
    return std::find_if(all.begin(), all.end(),
                        [&](const DrawItem& d) { return d.kind == Kind::Circle && d.color == c; });
  };
  EXPECT_LT(firstOf(QColor(128, 128, 128)), firstOf(QColor(255, 0, 0)));
  EXPECT_LT(firstOf(QColor(255, 0, 0)), firstOf(QColor(0, 0, 255)));
}

TEST_F(ComparisonGraph, TheReferenceLineAndTheFrameOnly) {
  BB_drawHikakuGraph::drawHikakuGraph(1);
  const auto& all = picture.items();
  ASSERT_GE(all.size(), 3u);
  const DrawItem& reference = all[0];
  EXPECT_EQ(reference.kind, Kind::Line);
  EXPECT_EQ(reference.color, QColor(255, 255, 0));
  EXPECT_EQ(reference.width, 4);
  EXPECT_EQ(reference.style, ui::PenStyle::DashDot);
  EXPECT_FLOAT_EQ(reference.y1, float(yOf(70)));  // graphBase plays no part
  EXPECT_EQ(reference.x1, 250);
  EXPECT_FLOAT_EQ(reference.x2, 250 + kPlotW);
  const DrawItem& label = all[1];
  EXPECT_EQ(label.text, QStringLiteral("25%ライン"));
  EXPECT_EQ(QPointF(label.x1, label.y1), QPointF(300, yOf(70) - 200));
  EXPECT_EQ(label.fontSize, 8);
  const DrawItem& frame = all[2];
  EXPECT_EQ(frame.kind, Kind::Box);
  EXPECT_EQ(frame.width, 2);
  EXPECT_EQ(QRectF(QPointF(frame.x1, frame.y1), QPointF(frame.x2, frame.y2)), QRectF(250, 200, kPlotW, kPlotH));
  // No other text: no scale, dates, names or legend.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const DrawItem& d) { return d.kind == Kind::Text; }), 1);
  EXPECT_EQ(picture.BackColor, QGuiApplication::palette().color(QPalette::Base));
}

TEST_F(ComparisonGraph, WithoutAPictureTheFailureGoesToTheCaller) {
  AD_drawGraph::surfaces().picture1 = nullptr;
  EXPECT_ANY_THROW(BB_drawHikakuGraph::drawHikakuGraph(1));
  EXPECT_TRUE(host->shown.empty());
}
