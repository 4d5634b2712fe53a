// The speed-index graph and the horse list, on the drawing list and the grid
// model of small races.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>

#include "AnalysisFixtures.h"
#include "UiFixtures.h"
#include "app/AE_iniPara.h"
#include "platform/GridModel.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AD_drawGraph.h"
#include "ui/MainLayout.h"
#include "ui/Paint.h"
#include "ui/Picture.h"

using namespace ZA_public;
using ui::DrawItem;
using Kind = ui::DrawItem::Kind;

namespace {

// The plot is the 8000 by 6690 twip picture less margins of 250 left, 100 right and 200 top and
// bottom: 7650 wide and 6290 high.
constexpr float kPlotW = 8000 - 250 - 100;
constexpr float kPlotH = 6690 - 200 - 200;
const QDate kDay(2024, 6, 2);

// The x axis spans 420 days ending at the race day: xOf(30) = (1 − 30/420) × 7650 + 250 ≈ 7353.57;
// an offset shifts the window back, so xOf(0, 30) ≈ 8446.43 lands right of the plot.
double xOf(int daysAgo, int offset = 0) { return (1.0 - double(daysAgo - offset) / 420.0) * kPlotW + 250; }
// Value 100 sits on the top edge at 200 and 0 on the bottom edge at 6490; yOf(70) = 0.3 × 6290 +
// 200 = 2087.
double yOf(double v) { return (100.0 - v) / 100.0 * kPlotH + 200; }
bool near(double a, double b) { return std::abs(a - b) < 0.01; }

// SetUp points the drawing's grid and grid placement at fixture members and turns every optional
// series off, so each test switches on just what it checks.
class GraphTest : public uitest::GraphSurfaceTest {
 protected:
  void SetUp() override {
    GraphSurfaceTest::SetUp();
    AD_drawGraph::Surfaces& s = AD_drawGraph::surfaces();
    s.gridGraph = &grid;
    s.gridGraphPlace = &place;
    // A fixed value so the drawing does not depend on whatever an earlier test left in this shared
    // setting.
    AE_iniPara::kakeritu = 0.3f;
    kanriMode = false;
    setOptions(QStringLiteral("false"));
  }
  static void setOptions(const QString& value) {
    for (QString& option : AE_iniPara::iniGraph) option = value;
  }

  // Keeps drawing order, which several tests use to tell first and later items apart.
  std::vector<DrawItem> items(Kind kind) const {
    std::vector<DrawItem> out;
    for (const DrawItem& i : picture.items())
      if (i.kind == kind) out.push_back(i);
    return out;
  }
  // Returns the first text item equal to t, or null when none was drawn.
  const DrawItem* text(const QString& t) const {
    for (const DrawItem& i : picture.items())
      if (i.kind == Kind::Text && i.text == t) return &i;
    return nullptr;
  }
  // The shapes of one kind drawn in one colour, in drawing order.
  std::vector<DrawItem> shapes(Kind kind, const QColor& color) const {
    std::vector<DrawItem> out;
    for (const DrawItem& i : items(kind))
      if (i.color == color) out.push_back(i);
    return out;
  }
  // Matches direction as well as position: a line from A to B does not match a query from B to A.
  bool hasLine(double x1, double y1, double x2, double y2, const QColor& color, int width) const {
    for (const DrawItem& l : items(Kind::Line))
      if (l.color == color && l.width == width && near(l.x1, x1) && near(l.y1, y1) && near(l.x2, x2) && near(l.y2, y2))
        return true;
    return false;
  }
  // Speed-index joins are the only blue lines drawn with pen width 3.
  std::vector<DrawItem> seriesLines() const {
    std::vector<DrawItem> out;
    for (const DrawItem& i : items(Kind::Line))
      if (i.color == QColor(0, 0, 255) && i.width == 3) out.push_back(i);
    return out;
  }

  msgbox::ScopedScriptedHost host;
  anatest::AppFolder folder;
  controls::GridModel grid;
  AA_mainLayout::Place place;
};

// Horse 1 of two: runs 30, 60, 90, 120, 430 and 500 days back.
void buildSeriesRace() {
  anatest::RaceBuilder race(2, 6, QStringLiteral("05"), 1600, 1, kDay);
  // rentaiLine places the reference line at 70 on the scale; graphBase 0 keeps the scale at 0 to
  // 100.
  rentaiLine = 70;
  graphBase = 0;
  race.run(1, 0).date(kDay);
  race.run(1, 1).daysAgo(30).at(QStringLiteral("05"), 1600, 1).sisuu(125);
  // Run 1 is the only run given this value; the series test expects only its marker to be filled.
  zenBabaSisuu(1, 1) = 0.5f;
  race.run(1, 2).daysAgo(60).at(QStringLiteral("07"), 1800, 0).sisuu(60);
  race.run(1, 3).daysAgo(90).at(QStringLiteral("06"), 1800, 0);  // no index: the line breaks
  // An index of -5 lies below the scale; the series test expects it clamped to 0 and labelled with
  // its value.
  race.run(1, 4).daysAgo(120).at(QStringLiteral("大井"), 1400, 0).sisuu(-5);
  race.run(1, 5).daysAgo(430).at(QStringLiteral("09"), 2000, 1).sisuu(50);
  // 500 days back lies beyond the 420-day window and beyond run 5, which is already outside it.
  race.run(1, 6).daysAgo(500).at(QStringLiteral("08"), 2000, 1).sisuu(70);
  umaIdx = 1;
}

}  // namespace

TEST_F(GraphTest, AxesGridScaleDatesYearLineReferenceLineAndFrame) {
  buildSeriesRace();
  AD_drawGraph::drawGraph();
  EXPECT_EQ(graphKind, QStringLiteral("graph"));

  // Dotted grey lines: horizontals at each tenth of the height, verticals at each thirtieth of the
  // width (255 twips apart).
  int dotted = 0, verticalDotted = 0;
  for (const DrawItem& l : items(Kind::Line)) {
    if (l.style != ui::PenStyle::Dot) continue;
    EXPECT_EQ(l.color, QColor(128, 128, 128));
    EXPECT_EQ(l.width, 1);
    if (l.y1 == l.y2) {
      ++dotted;
      // The n-th horizontal sits at 629 × n + 200, so the first is at 829 and the ninth at 5861.
      EXPECT_FLOAT_EQ(l.y1, kPlotH / 10 * dotted + 200);
    } else {
      ++verticalDotted;
      EXPECT_FLOAT_EQ(l.x1, kPlotW / 30 * verticalDotted + 250);
      EXPECT_EQ(l.y1, 200);
      EXPECT_EQ(l.y2, 200 + kPlotH);
    }
  }
  EXPECT_EQ(dotted, 9);
  EXPECT_EQ(verticalDotted, 30);

  // Scale labels 100 down to 10 at the grid lines; none at the bottom edge.
  for (int a = 0; a <= 9; ++a) {
    const DrawItem* label = text(QString::number(100 - 10 * a));
    ASSERT_NE(label, nullptr) << a;
    EXPECT_EQ(label->x1, 0);
    // Each scale label stands 40 twips above its grid line at the left edge.
    EXPECT_FLOAT_EQ(label->y1, kPlotH / 10 * a + 200 - 40);
    EXPECT_EQ(label->fontSize, 8);
  }
  EXPECT_EQ(text(QStringLiteral("0")), nullptr);

  // Seven dates 70 days apart, the last pulled 120 twips left.
  const char* dates[] = {"4/9", "6/18", "8/27", "11/5", "1/14", "3/24", "6/2"};
  for (int d = 0; d <= 6; ++d) {
    const DrawItem* label = text(QString::fromLatin1(dates[d]));
    ASSERT_NE(label, nullptr) << dates[d];
    // 420 days split into six 70-day steps; 4/9 is 420 days before 2024-06-02 across the leap day;
    // labels stand 170 left of their tick.
    EXPECT_FLOAT_EQ(label->x1, kPlotW / 6 * d + 250 - 170 - (d == 6 ? 120 : 0));
    EXPECT_FLOAT_EQ(label->y1, kPlotH + 205);
  }

  // The year line stands where the 365-days-back point falls, with its label 300 to its left.
  const float yearX = float(xOf(365));
  const DrawItem* year = text(QStringLiteral("1年前"));
  ASSERT_NE(year, nullptr);
  EXPECT_FLOAT_EQ(year->x1, yearX - 300);
  EXPECT_FLOAT_EQ(year->y1, kPlotH + 205);
  EXPECT_EQ(year->fontSize, 8);

  const auto lines = items(Kind::Line);
  // The year line is the first solid black vertical line; the frame is a box, so it does not match
  // here.
  const auto yearLine = std::find_if(lines.begin(), lines.end(), [&](const DrawItem& l) {
    return l.x1 == l.x2 && l.style == ui::PenStyle::Solid && l.color == QColor(0, 0, 0);
  });
  ASSERT_NE(yearLine, lines.end());
  EXPECT_FLOAT_EQ(yearLine->x1, yearX);
  EXPECT_EQ(yearLine->y1, 200);
  EXPECT_EQ(yearLine->y2, 200 + kPlotH);
  EXPECT_EQ(yearLine->width, 1);
  // The reference line is the only yellow item: width 4, dash-dot, at yOf(70) = 2087, labelled 200
  // above at x 300.
  const auto reference =
      std::find_if(lines.begin(), lines.end(), [](const DrawItem& l) { return l.color == QColor(255, 255, 0); });
  ASSERT_NE(reference, lines.end());
  EXPECT_EQ(reference->width, 4);
  EXPECT_EQ(reference->style, ui::PenStyle::DashDot);
  EXPECT_FLOAT_EQ(reference->y1, float(yOf(70)));
  const DrawItem* refLabel = text(QStringLiteral("30%ライン"));
  ASSERT_NE(refLabel, nullptr);
  EXPECT_EQ(refLabel->x1, 300);
  EXPECT_FLOAT_EQ(refLabel->y1, float(yOf(70)) - 200);
  // The middle line is a solid black horizontal at 50 across the whole plot width.
  const auto middle = std::find_if(lines.begin(), lines.end(), [](const DrawItem& l) {
    return l.style == ui::PenStyle::Solid && l.y1 == l.y2 && l.color == QColor(0, 0, 0);
  });
  ASSERT_NE(middle, lines.end());
  EXPECT_FLOAT_EQ(middle->y1, float(yOf(50)));
  EXPECT_EQ(middle->width, 1);
  EXPECT_EQ(middle->x1, 250);
  EXPECT_FLOAT_EQ(middle->x2, 250 + kPlotW);

  // The frame is the only box when no optional series is on.
  const auto boxes = items(Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].width, 2);
  EXPECT_EQ(QRectF(QPointF(boxes[0].x1, boxes[0].y1), QPointF(boxes[0].x2, boxes[0].y2)),
            QRectF(250, 200, kPlotW, kPlotH));
}

TEST_F(GraphTest, TheSeriesClampsLabelsBreaksAndStopsAfterTheWindowStart) {
  buildSeriesRace();
  // Run 6 lies beyond the stop, so its stored x must survive the drawing unchanged.
  zenGraphX(1, 6) = 4242;  // not plotted: keeps its value
  AD_drawGraph::drawGraph();

  const auto circles = items(Kind::Circle);
  ASSERT_EQ(circles.size(), 4u);  // runs 1, 2, 4, 5; 3 has no index, 6 is past the stop
  const struct {
    int run, daysAgo;
    double v;
    QColor outline, fill;
    const char16_t* label;
    float labelDy;
  } expected[] = {
      {1, 30, 100, QColor(0, 128, 0), QColor(0, 128, 0), u"東125", 150},
      {2, 60, 60, QColor(0, 0, 255), QColor(255, 255, 255), u"名", -350},
      {4, 120, 0, QColor(0, 0, 255), QColor(255, 255, 255), u"大-05", -350},
      {5, 430, 50, QColor(0, 128, 0), QColor(255, 255, 255), u"阪", -350},
  };
  for (size_t k = 0; k < 4; ++k) {
    const auto& e = expected[k];
    SCOPED_TRACE(e.run);
    const DrawItem& c = circles[k];
    EXPECT_FLOAT_EQ(c.x1, float(xOf(e.daysAgo)));
    EXPECT_FLOAT_EQ(c.y1, float(yOf(e.v)));
    EXPECT_FLOAT_EQ(c.r, 72);
    EXPECT_EQ(c.color, e.outline);
    EXPECT_EQ(c.fill, e.fill);
    const DrawItem* label = text(QString::fromUtf16(e.label));
    ASSERT_NE(label, nullptr);
    // Labels stand 130 left of the marker: above it by 350, except for the over-100 value, which
    // goes 150 below the top edge.
    EXPECT_FLOAT_EQ(label->x1, c.x1 - 130);
    EXPECT_FLOAT_EQ(label->y1, c.y1 + e.labelDy);
    EXPECT_EQ(label->fontSize, 10);
    // Each plotted run stores its marker x, converted as vb::CLng converts it.
    EXPECT_EQ(zenGraphX(1, e.run), vb::CLng(c.x1));
  }
  // Run 3 lies inside the window without an index, so its stored x is set to 0 rather than kept.
  EXPECT_EQ(zenGraphX(1, 3), 0);
  EXPECT_EQ(zenGraphX(1, 6), 4242);

  // Lines join 2 to 1 and 5 to 4; the run without an index breaks the series.
  const auto lines = seriesLines();
  ASSERT_EQ(lines.size(), 2u);
  // Each join starts at the older run and ends at the newer one: the first runs from run 2 to run
  // 1.
  EXPECT_FLOAT_EQ(lines[0].x2, circles[0].x1);
  EXPECT_FLOAT_EQ(lines[0].x1, circles[1].x1);
  EXPECT_FLOAT_EQ(lines[1].x1, circles[3].x1);
  EXPECT_FLOAT_EQ(lines[1].x2, circles[2].x1);
}

TEST_F(GraphTest, AShiftedWindowMovesDatesPointsAndTheLastDateLabel) {
  buildSeriesRace();
  // The race itself is only drawn once the window is shifted, right of the plot.
  zenSisuu(1, 0) = 80;  // the race itself, drawn right of the plot when shifted
  graphOffsetDays = 30;
  AD_drawGraph::drawGraph();
  const auto circles = items(Kind::Circle);
  // Shifted by 30, run 5 at 430 days is 400 days into the window; run 6 at 500 is the first run
  // older than the window, still drawn past the left edge, and nothing after it.
  ASSERT_EQ(circles.size(), 6u);  // 430 days back is inside now; 500 is the stop
  EXPECT_GT(circles[0].x1, 250 + kPlotW);
  EXPECT_FLOAT_EQ(circles[0].x1, float(xOf(0, 30)));
  EXPECT_FLOAT_EQ(circles[5].x1, float(xOf(500, 30)));
  // The offset in use is stored against each run drawn.
  EXPECT_EQ(zenGraphOffset(1, 2), 30);
  const DrawItem* last = text(QStringLiteral("5/3"));
  ASSERT_NE(last, nullptr);
  // With a shift the last date label, now 30 days earlier (5/3), moves 500 to the right instead of
  // 120 to the left.
  EXPECT_FLOAT_EQ(last->x1, kPlotW + 250 - 170 + 500);
  // Restores the shared offset so later tests draw unshifted.
  graphOffsetDays = 0;
}

TEST_F(GraphTest, GraphBaseShiftsTheScaleAndTheLabelRule) {
  anatest::RaceBuilder race(1, 2, QStringLiteral("05"), 1600, 1, kDay);
  // graphBase 30 lifts the scale to 30..130, so a value v lands at yOf(v − 30).
  graphBase = 30;
  rentaiLine = 70;
  race.run(1, 1).daysAgo(10).at(QStringLiteral("01"), 1600, 1).sisuu(130);
  race.run(1, 2).daysAgo(20).at(QStringLiteral("01"), 1600, 1).sisuu(131);
  umaIdx = 1;
  AD_drawGraph::drawGraph();
  EXPECT_NE(text(QStringLiteral("130")), nullptr);  // scale 130 down to 40
  EXPECT_NE(text(QStringLiteral("40")), nullptr);
  EXPECT_EQ(text(QStringLiteral("30")), nullptr);
  // A value on the top edge is labelled with the initial alone; only a value above the scale adds
  // its number.
  EXPECT_NE(text(QStringLiteral("札")), nullptr);     // 130: on the top edge, initial alone
  EXPECT_NE(text(QStringLiteral("札131")), nullptr);  // 131: above the scale
  const auto circles = items(Kind::Circle);
  ASSERT_EQ(circles.size(), 2u);
  // 130 and 131 both land on the top edge at 200: the value above the scale is clamped.
  EXPECT_FLOAT_EQ(circles[0].y1, 200);
  EXPECT_FLOAT_EQ(circles[1].y1, 200);
  graphBase = 0;
}

TEST_F(GraphTest, TheRunnerLine) {
  const struct {
    float kyakusitu;
    const char16_t* tail;
  } cases[] = {{0, u"   0.0"}, {1.5f, u"   逃1.5"}, {2.0f, u"   先2.0"}, {5.9f, u"   差5.9"}, {6.0f, u"   追6.0"}};
  for (const auto& c : cases) {
    anatest::RaceBuilder race(1, 1, QStringLiteral("05"), 1600, 1, kDay);
    umaBamei(1) = QStringLiteral("アオノキセキ");
    umaSexAge(1) = QStringLiteral("牡4歳");
    race.run(1, 0).date(kDay).waku(3).kisyu(QStringLiteral("横山典"));
    zenBaTaijyu(1, 0) = 480;
    zenFutan(1, 0) = 55.5f;
    kyakusituVal(1, 0) = c.kyakusitu;
    umaIdx = 1;
    AD_drawGraph::drawGraph();
    // The line joins bracket, number, name, sex and age, weight, jockey with weight carried, then
    // the style part.
    const QString line = QStringLiteral("3枠 1番 アオノキセキ 牡4歳 480kg 横山典(55.5)") + QString::fromUtf16(c.tail);
    const DrawItem* runner = text(line);
    ASSERT_NE(runner, nullptr) << line.toStdString();
    EXPECT_EQ(runner->x1, 250);
    EXPECT_EQ(runner->y1, 0);
    EXPECT_EQ(runner->fontSize, 10);
  }
}

TEST_F(GraphTest, CourseInitials) {
  const struct {
    const char16_t* code;
    const char16_t* initial;
  } cases[] = {{u"01", u"札"}, {u"02", u"函"}, {u"03", u"福"}, {u"04", u"新"}, {u"05", u"東"},   {u"06", u"中"},
               {u"07", u"名"}, {u"08", u"京"}, {u"09", u"阪"}, {u"10", u"小"}, {u"大井", u"大"}, {u"00", u""}};
  // Race data is initialised before the initials are looked up.
  iniRaceData();
  for (const auto& c : cases)
    EXPECT_EQ(AD_drawGraph::courseInitial(QString::fromUtf16(c.code)), QString::fromUtf16(c.initial));
}

TEST_F(GraphTest, AnEmphasisedRunGetsTheLargerMarker) {
  buildSeriesRace();
  AD_drawGraph::drawGraph();
  AD_drawGraph::zenStress(1, 2) = 1;
  // A second speed-index pass after the flag is set adds four more markers, so eight in all.
  AD_drawGraph::drawSpSisuu();
  const auto circles = items(Kind::Circle);
  ASSERT_EQ(circles.size(), 8u);
  // The flagged run's marker grows by half, from 72 to 108.
  EXPECT_FLOAT_EQ(circles[5].r, 108);  // run 2 of the second pass
  EXPECT_FLOAT_EQ(circles[4].r, 72);
  // Every drawing starts without flags.
  AD_drawGraph::drawGraph();
  EXPECT_EQ(AD_drawGraph::zenStress(1, 2), 0);
}

// Only run 1 exists before the race, and it has no index.
TEST_F(GraphTest, ARunnerWithoutIndicesGetsAxesAndItsLineOnly) {
  anatest::RaceBuilder race(1, 3, QStringLiteral("05"), 1600, 1, kDay);
  race.run(1, 1).daysAgo(10);
  zenGraphX(1, 1) = 17;
  umaIdx = 1;
  AD_drawGraph::drawGraph();
  EXPECT_TRUE(items(Kind::Circle).empty());
  EXPECT_TRUE(seriesLines().empty());
  EXPECT_NE(text(QStringLiteral("30%ライン")), nullptr);
  // Unlike the series test, where an unindexed run inside the window is reset to 0, the stored x
  // of 17 survives here.
  EXPECT_EQ(zenGraphX(1, 1), 17);
}

TEST_F(GraphTest, AFailingStepReportsItselfAndTheDrawingGoesOn) {
  buildSeriesRace();
  // Run 2's course code matches no course, so labelling run 2 fails.
  zenJyo(1, 2) = QStringLiteral("11");  // no racecourse of that number
  AD_drawGraph::drawGraph();
  // One message only: the speed series stops at the failure rather than reporting each later run.
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("SP_sisuuエラー(err-AD03)")});
  EXPECT_EQ(items(Kind::Circle).size(), 2u);  // run 1, and run 2 before its label failed
  // Two horses plus the two fixed header rows.
  EXPECT_EQ(grid.Rows(), 4);                  // the horse list was still rebuilt
}

TEST_F(GraphTest, TheHorseListForHorseOne) {
  uitest::buildRace();
  umaIdx = 1;
  AD_drawGraph::drawGraph();
  // Two fixed header rows and one row per horse of the four-horse race.
  ASSERT_EQ(grid.Rows(), 6);
  ASSERT_EQ(grid.Cols(), 6);
  EXPECT_EQ(grid.FixedRows, 2);
  EXPECT_EQ(grid.FixedCols, 3);
  EXPECT_EQ(grid.TextMatrix(0, 3), QStringLiteral("馬名"));
  EXPECT_EQ(grid.TextMatrix(0, 4), QStringLiteral("基本指数"));
  // The basic-index header spans columns 4 and 5 of the first row.
  EXPECT_EQ(grid.mergedRange(0, 4), (controls::CellRange{0, 4, 0, 5}));
  EXPECT_EQ(grid.TextMatrix(1, 4), QStringLiteral("予想"));
  EXPECT_EQ(grid.TextMatrix(1, 5), QStringLiteral("基礎"));
  // Horse j on row j + 1; the bracket written where it changes (3, 3).
  const char* brackets[] = {"1", "2", "3", ""};
  for (int j = 1; j <= 4; ++j) {
    SCOPED_TRACE(j);
    const int row = j + 1;
    EXPECT_EQ(grid.TextMatrix(row, 0), QString::fromLatin1(brackets[j - 1]));
    EXPECT_EQ(grid.TextMatrix(row, 1), QString::number(j));
    EXPECT_EQ(grid.TextMatrix(row, 3), umaBamei(j));
    // The horse being drawn is black; every other horse is blue and underlined.
    EXPECT_EQ(grid.cell(row, 3).fore, j == 1 ? QColor(0, 0, 0) : QColor(0, 0, 255));
    EXPECT_EQ(grid.cell(row, 3).underline, j != 1);
    EXPECT_TRUE(grid.cell(row, 3).bold);
    EXPECT_TRUE(grid.cell(row, 2).bold);
  }
  EXPECT_EQ(grid.cell(2, 0).back, QColor(255, 255, 255));
  // Bracket colours: 1 white, 2 near-black with white text, 3 red on both its rows.
  EXPECT_EQ(grid.cell(3, 0).back, QColor(1, 1, 1));
  EXPECT_EQ(grid.cell(3, 0).fore, QColor(255, 255, 255));
  EXPECT_EQ(grid.cell(4, 0).back, QColor(255, 0, 0));
  EXPECT_EQ(grid.cell(5, 0).back, QColor(255, 0, 0));
  EXPECT_EQ(grid.TextMatrix(2, 4), QStringLiteral("82"));
  // A base index of 0 is shown as a blank cell.
  EXPECT_EQ(grid.TextMatrix(5, 5), QString());  // a base index of 0
  EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("◎"));
  EXPECT_EQ(place.width, 3050);
  // Height is 305 twips (280 row plus 25) per row, for one more row than the grid has: 6 rows give
  // 2135.
  EXPECT_EQ(place.height, (280 + 25) * 7);
}

TEST_F(GraphTest, TheHorseListIsCutToThePicture) {
  anatest::RaceBuilder race(18, 1, QStringLiteral("05"), 1600, 1, kDay);
  picture.setSize(8000, 4000);
  umaIdx = 1;
  // Eighteen horses would need 305 × 21 = 6405 twips; the list is held to 3500 in a 4000-high
  // picture.
  AD_drawGraph::drawGraph();
  EXPECT_EQ(grid.Rows(), 20);
  EXPECT_EQ(place.height, 3500);
  // Only horse 1 rebuilds the list, so a changed cell must survive a drawing for horse 2.
  umaIdx = 2;  // another horse leaves the list alone
  grid.cell(2, 3).fore = QColor(9, 9, 9);
  AD_drawGraph::drawGraph();
  EXPECT_EQ(grid.cell(2, 3).fore, QColor(9, 9, 9));
}

TEST_F(GraphTest, TheDrawingPaintsAnImageThatIsNotBlank) {
  uitest::buildRace();
  umaIdx = 1;
  AD_drawGraph::drawGraph();
  QImage image(ui::toPixels(8000), ui::toPixels(6690), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Scales twips down to pixels so the picture fills the image.
  painter.scale(1 / ui::kTwipsPerPixel, 1 / ui::kTwipsPerPixel);
  ui::paintPicture(painter, picture);
  painter.end();
  int blue = 0, green = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Counts only exact pure blue and dark green pixels: the dirt and turf speed-index colours.
      blue += c == QColor(0, 0, 255);
      green += c == QColor(0, 128, 0);
    }
  EXPECT_GT(blue, 100);
  EXPECT_GT(green, 20);
}

// --- The optional series ------------------------------------------------------------

namespace {

const QColor kSeriesBlack(0, 0, 0);
const QColor kDarkCyan(0, 128, 128);
const QColor kPurple(128, 0, 128);
const QColor kSeriesGrey(128, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kPink(255, 128, 128);
const QColor kOlive(192, 192, 0);

// Horse 1 of one: the race and four runs 30, 60, 90 and 120 days back, each
// series with values at the edges of its scale; a fifth run on the window
// start, which no series draws.
void buildOptionsRace() {
  // One horse with runs 0 to 5; the table's fields feed the builder in the order listed.
  anatest::RaceBuilder race(1, 5, QStringLiteral("05"), 1600, 1, kDay);
  rentaiLine = 70;
  graphBase = 0;
  const struct {
    int daysAgo, weight, waku, kyori, baba, corner, cornerNo, jyuni;
    float agari;
  } runs[] = {{0, 0, 1, 1900, 3, 0, 1, 0, 0},     {30, 490, 8, 1000, 1, 1, 1, 1, 0},
              {60, 476, 4, 2800, 2, 9, 2, 21, 0}, {90, 480, 2, 3000, 3, 10, 3, 22, 0},
              {120, 0, 3, 2900, 4, 12, 4, 5, 0},  {420, 500, 5, 1600, 1, 3, 1, 3, 70}};
  for (int r = 0; r <= 5; ++r) {
    const auto& v = runs[r];
    // A run with agari 0 has no last-3-furlong index; only the 420-day run has one.
    race.run(1, r).daysAgo(v.daysAgo).kyori(v.kyori).waku(v.waku).baba(v.baba).jyuni(v.jyuni).agari(v.agari);
    // A corner of 0 means no corner position is set for that run.
    if (v.corner) race.run(1, r).corner(v.cornerNo, v.corner);
    zenBaTaijyu(1, r) = v.weight;
  }
  umaIdx = 1;
}

}  // namespace

TEST_F(GraphTest, EachSeriesPlacesItsValuesOnTheScale) {
  buildOptionsRace();
  setOptions(QStringLiteral("true"));
  AD_drawGraph::drawGraph();
  const struct {
    const char* series;
    Kind kind;
    QColor color;
    bool filled;
    float size;
    int pen;
    std::vector<std::pair<int, double>> points;  // days back, value on the scale
  } cases[] = {
      // Oldest first from the first weight, which lies on the middle line.
      {"weight", Kind::Box, kSeriesBlack, true, 27, 1, {{90, 50}, {60, 46}, {30, 60}}},
      {"bracket", Kind::Box, kDarkCyan, true, 45, 3, {{0, 40}, {30, 5}, {60, 25}, {90, 35}, {120, 30}}},
      {"distance", Kind::Circle, kPurple, false, 54, 3, {{0, 50}, {30, 5}, {60, 95}, {90, 100}, {120, 100}}},
      // The race's own going is never shown.
      {"going", Kind::Circle, kSeriesGrey, true, 36, 3, {{30, 100}, {60, 95}, {90, 90}, {120, 85}}},
      // The first corner with a position counts; 10th and worse on the middle line.
      {"corner", Kind::Box, kRed, false, 54, 3, {{30, 100}, {60, 60}, {90, 50}, {120, 50}}},
      {"finish", Kind::Box, kPink, true, 27, 1, {{30, 100}, {60, 0}, {90, -5}, {120, 80}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.series);
    std::vector<DrawItem> shapes = this->shapes(c.kind, c.color);
    if (c.color == kSeriesBlack)  // the frame is black too
      shapes.erase(std::remove_if(shapes.begin(), shapes.end(), [](const DrawItem& d) { return !d.fill.isValid(); }),
                   shapes.end());
    ASSERT_EQ(shapes.size(), c.points.size());
    for (size_t k = 0; k < shapes.size(); ++k) {
      const DrawItem& d = shapes[k];
      // Boxes are squares of half-size c.size around the point; circles are centred on it.
      const double x = xOf(c.points[k].first), y = yOf(c.points[k].second);
      if (c.kind == Kind::Box) {
        EXPECT_FLOAT_EQ(d.x1, float(x - c.size)) << k;
        EXPECT_FLOAT_EQ(d.y1, float(y - c.size)) << k;
        EXPECT_FLOAT_EQ(d.x2, float(x + c.size)) << k;
        EXPECT_FLOAT_EQ(d.y2, float(y + c.size)) << k;
      } else {
        EXPECT_FLOAT_EQ(d.x1, float(x)) << k;
        EXPECT_FLOAT_EQ(d.y1, float(y)) << k;
        EXPECT_FLOAT_EQ(d.r, c.size) << k;
      }
      EXPECT_EQ(d.fill.isValid(), c.filled);
      if (c.filled) {
        EXPECT_EQ(d.fill, c.color);
      }
      EXPECT_EQ(d.width, c.pen);
      EXPECT_EQ(d.style, ui::PenStyle::Solid);
    }
  }
  // The weight and finishing lines join each point to the one before.
  EXPECT_TRUE(hasLine(xOf(60), yOf(46), xOf(90), yOf(50), kSeriesBlack, 1));
  EXPECT_TRUE(hasLine(xOf(30), yOf(60), xOf(60), yOf(46), kSeriesBlack, 1));
  EXPECT_TRUE(hasLine(xOf(60), yOf(0), xOf(30), yOf(100), kPink, 1));
  EXPECT_TRUE(hasLine(xOf(120), yOf(80), xOf(90), yOf(-5), kPink, 1));
  // Distances from 2900 m are written out beside their marker on the top edge.
  for (int daysAgo : {90, 120}) {
    // Labels stand 60 right of the marker and 320 below the top edge; 2800 m, below 100 on the
    // scale, gets none.
    const DrawItem* label = text(daysAgo == 90 ? QStringLiteral("3000") : QStringLiteral("2900"));
    ASSERT_NE(label, nullptr) << daysAgo;
    EXPECT_FLOAT_EQ(label->x1, float(xOf(daysAgo)) + 60);
    EXPECT_FLOAT_EQ(label->y1, float(yOf(100)) + 320);
    EXPECT_EQ(label->fontSize, 10);
  }
  EXPECT_EQ(text(QStringLiteral("2800")), nullptr);
}

TEST_F(GraphTest, TheLastThreeFurlongSeriesStandsUnderTheSpeedIndexWithAStrokeToIt) {
  anatest::RaceBuilder race(1, 4, QStringLiteral("05"), 1600, 1, kDay);
  rentaiLine = 70;
  graphBase = 30;
  // With graphBase 30, 105 lands at 75 and the speed index 100 at 70.
  race.run(1, 1).daysAgo(30).sisuu(100).agari(105);  // 75 on the scale, labelled with the index
  race.run(1, 2).daysAgo(60).sisuu(90);              // no last-3-furlong index: not drawn
  race.run(1, 3).daysAgo(90).agari(45);              // no speed index: the stroke goes to 0
  race.run(1, 4).daysAgo(120).sisuu(40).agari(-3);   // clamped to 0, labelled
  umaIdx = 1;
  AE_iniPara::iniGraph[6] = QStringLiteral("true");
  AD_drawGraph::drawGraph();

  // Run 2 has no last-3-furlong index, so only three olive markers are drawn.
  const auto circles = shapes(Kind::Circle, kOlive);
  ASSERT_EQ(circles.size(), 3u);
  const struct {
    int daysAgo;
    double v, speedV;
    const char* label;
    double labelDy;
  } expected[] = {{30, 75, 70, "105", 350}, {90, 15, 0, nullptr, 0}, {120, 0, 10, "-03", -350}};
  for (size_t k = 0; k < 3; ++k) {
    const auto& e = expected[k];
    SCOPED_TRACE(e.daysAgo);
    EXPECT_FLOAT_EQ(circles[k].x1, float(xOf(e.daysAgo)));
    EXPECT_FLOAT_EQ(circles[k].y1, float(yOf(e.v)));
    EXPECT_FLOAT_EQ(circles[k].r, 54);
    EXPECT_EQ(circles[k].width, 3);
    EXPECT_FALSE(circles[k].fill.isValid());
    // A thin blue stroke joins each last-3-furlong marker to the speed point of the same run, or
    // to 0 when there is none.
    EXPECT_TRUE(hasLine(xOf(e.daysAgo), yOf(e.v), xOf(e.daysAgo), yOf(e.speedV), QColor(0, 0, 255), 1));
    if (!e.label) continue;
    const DrawItem* label = text(QString::fromLatin1(e.label));
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->x1, float(xOf(e.daysAgo)) - 130);
    EXPECT_FLOAT_EQ(label->y1, float(yOf(e.v) + e.labelDy));
  }
  EXPECT_EQ(text(QStringLiteral("45")), nullptr);
  // Drawn before the speed index, which covers it.
  const auto& all = picture.items();
  const auto firstOf = [&](const QColor& c) {
    return std::find_if(all.begin(), all.end(),
                        [&](const DrawItem& d) { return d.kind == Kind::Circle && d.color == c; });
  };
  EXPECT_LT(firstOf(kOlive), firstOf(QColor(0, 0, 255)));
  graphBase = 0;
}

TEST_F(GraphTest, SeriesFollowTheSpeedIndexInTheirOrderAndOnlyWhenSwitchedOnExactly) {
  buildOptionsRace();
  // Gives run 1 both indices so every series has at least one item to order.
  zenSisuu(1, 1) = 60;
  zenAgariSisuu(1, 1) = 50;
  setOptions(QStringLiteral("true"));
  AD_drawGraph::drawGraph();
  // The first item of each series, by its colour and kind.
  const auto& all = picture.items();
  const auto position = [&](Kind kind, const QColor& c, bool filled) {
    const auto it = std::find_if(all.begin(), all.end(), [&](const DrawItem& d) {
      return d.kind == kind && d.color == c && d.fill.isValid() == filled;
    });
    return it == all.end() ? -1 : int(it - all.begin());
  };
  // Expected drawing order: last-3-furlong, speed index, finish, weight, bracket, corner,
  // distance, going.
  const int order[] = {position(Kind::Circle, kOlive, false),  position(Kind::Circle, QColor(0, 0, 255), true),
                       position(Kind::Box, kPink, true),       position(Kind::Box, kSeriesBlack, true),
                       position(Kind::Box, kDarkCyan, true),   position(Kind::Box, kRed, false),
                       position(Kind::Circle, kPurple, false), position(Kind::Circle, kSeriesGrey, true)};
  for (size_t k = 0; k < std::size(order); ++k) {
    EXPECT_GE(order[k], 0) << k;
    if (k > 0) {
      EXPECT_LT(order[k - 1], order[k]) << k;
    }
  }

  // Any other text than "true" leaves a series out.
  for (size_t option = 0; option < 7; ++option) {
    SCOPED_TRACE(option);
    setOptions(QStringLiteral("true"));
    // The comparison with "true" is exact, so capitalised "True" switches that series off.
    AE_iniPara::iniGraph[option] = QStringLiteral("True");
    AD_drawGraph::drawGraph();
    const struct {
      Kind kind;
      QColor color;
      bool filled;
    } series[] = {{Kind::Box, kSeriesBlack, true},   {Kind::Box, kDarkCyan, true}, {Kind::Circle, kPurple, false},
                  {Kind::Circle, kSeriesGrey, true}, {Kind::Box, kRed, false},     {Kind::Box, kPink, true},
                  {Kind::Circle, kOlive, false}};
    for (size_t other = 0; other < 7; ++other)
      EXPECT_EQ(position(series[other].kind, series[other].color, series[other].filled) >= 0, other != option) << other;
  }
}

TEST_F(GraphTest, WeightAndFinishingLinesBreakAtRunsWithoutAValue) {
  anatest::RaceBuilder race(1, 4, QStringLiteral("05"), 1600, 1, kDay);
  rentaiLine = 70;
  graphBase = 0;
  // Run 2 has no weight; run 3 has no date at all.
  race.run(1, 1).daysAgo(30).jyuni(2);
  race.run(1, 2).daysAgo(60).jyuni(3);
  race.run(1, 4).daysAgo(90).jyuni(4);
  // Run 2 is left without a weight; run 3 is never built, so it has no date.
  zenBaTaijyu(1, 1) = 470;
  zenBaTaijyu(1, 4) = 466;
  race.run(1, 0).date(kDay).jyuni(0);
  zenBaTaijyu(1, 0) = 474;
  umaIdx = 1;
  AE_iniPara::iniGraph[0] = QStringLiteral("true");
  AE_iniPara::iniGraph[5] = QStringLiteral("true");
  AD_drawGraph::drawGraph();
  // Weights oldest first: 466 (base, 50), then 470 after the gap, then the race's 474.
  EXPECT_EQ(shapes(Kind::Box, kSeriesBlack).size(), 4u);  // three weights and the frame
  // Run 2 has no weight, so 470 (54) is not joined back to the 466 base (50).
  EXPECT_FALSE(hasLine(xOf(30), yOf(54), xOf(90), yOf(50), kSeriesBlack, 1));
  // The race's own 474 kg (58) is joined to run 1's 470 kg (54).
  EXPECT_TRUE(hasLine(xOf(0), yOf(58), xOf(30), yOf(54), kSeriesBlack, 1));
  // The finishing line: run 3 without a date breaks it.
  EXPECT_EQ(shapes(Kind::Box, kPink).size(), 3u);
  ASSERT_EQ(shapes(Kind::Line, kPink).size(), 1u);
  // Only runs 1 and 2 are joined: the dateless run 3 lies between run 2 and run 4.
  EXPECT_TRUE(hasLine(xOf(60), yOf(90), xOf(30), yOf(95), kPink, 1));

  // Without the gap run the weight line joins across the run without a date.
  zenBaTaijyu(1, 2) = 468;
  AD_drawGraph::drawGraph();
  // With 468 kg on run 2 (52), the weight line joins run 2 to run 4, across the dateless run.
  EXPECT_TRUE(hasLine(xOf(60), yOf(52), xOf(90), yOf(50), kSeriesBlack, 1));
}

TEST_F(GraphTest, AShiftedWindowRebasesTheWeightsAndDrawsTheRaceRightOfThePlot) {
  buildOptionsRace();
  AE_iniPara::iniGraph[0] = QStringLiteral("true");
  AE_iniPara::iniGraph[1] = QStringLiteral("true");
  graphOffsetDays = 30;
  AD_drawGraph::drawGraph();
  // 500 kg 420 days back is inside the window now and becomes the base.
  auto weights = shapes(Kind::Box, kSeriesBlack);
  // The frame is drawn before the weight squares, so it comes first among black boxes.
  weights.erase(weights.begin());  // the frame
  ASSERT_EQ(weights.size(), 4u);
  // The oldest weight inside the shifted window, 500 kg at 420 days, becomes 50; 480 kg then sits
  // at 30.
  EXPECT_FLOAT_EQ(weights[0].y1 + 27, float(yOf(50)));
  EXPECT_FLOAT_EQ(weights[1].y1 + 27, float(yOf(30)));  // 480
  const auto brackets = shapes(Kind::Box, kDarkCyan);
  ASSERT_EQ(brackets.size(), 6u);
  // The race's bracket is drawn right of the plot once the window is shifted.
  EXPECT_GT(brackets[0].x1, 250 + kPlotW);
  graphOffsetDays = 0;
}

// --- Emphasis -----------------------------------------------------------------------

namespace {

// Two editable combo boxes stand in for the emphasis kind and value; choose sets their edit texts
// before a drawing reads them.
class Emphasis : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    kind.setEditable(true);
    value.setEditable(true);
    AD_drawGraph::surfaces().cmbGraphStress = {&kind, &value};
  }
  void choose(const char16_t* k, const char16_t* v) {
    kind.setEditText(QString::fromUtf16(k));
    value.setEditText(QString::fromUtf16(v));
  }
  // The radii of the speed-index markers, newest run first.
  std::vector<float> speedRadii() const {
    // Speed-index markers are the width-3 blue or green circles; the olive last-3-furlong circles
    // are left out by colour.
    std::vector<float> radii;
    for (const DrawItem& c : items(Kind::Circle))
      if (c.width == 3 && (c.color == QColor(0, 0, 255) || c.color == QColor(0, 128, 0))) radii.push_back(c.r);
    return radii;
  }
  std::vector<float> sizes(Kind kind, const QColor& color) const {
    std::vector<float> out;
    for (const DrawItem& d : shapes(kind, color))
      out.push_back(std::round((kind == Kind::Circle ? d.r : (d.x2 - d.x1) / 2) * 100) / 100);
    return out;
  }

  QComboBox kind;
  QComboBox value;
};

// Horse 1 with the race and three runs, each with a speed index: going 重,
// 良, 重; brackets 8, 2, 7; 1600 m at 東京, 2000 m at 中山, 1600 m at 東京.
void buildEmphasisRace() {
  anatest::RaceBuilder race(2, 3, QStringLiteral("05"), 1600, 1, kDay);
  rentaiLine = 70;
  graphBase = 0;
  for (int h = 1; h <= 2; ++h) {
    // Horse 2 gets the same runs so tests can switch horses and compare flags.
    race.run(h, 0).date(kDay).at(QStringLiteral("05"), 1600, 1).waku(8).baba(3).sisuu(70);
    race.run(h, 1).daysAgo(30).at(QStringLiteral("05"), 1600, 1).waku(8).baba(3).sisuu(60);
    race.run(h, 2).daysAgo(60).at(QStringLiteral("06"), 2000, 1).waku(2).baba(1).sisuu(65);
    race.run(h, 3).daysAgo(90).at(QStringLiteral("05"), 1600, 1).waku(7).baba(3).sisuu(55);
  }
  umaIdx = 1;
}

}  // namespace

TEST_F(Emphasis, TheConditionEnlargesTheMarkersOfTheRunsItHoldsFor) {
  buildEmphasisRace();
  setOptions(QStringLiteral("true"));
  // Emphasised markers grow by half: 72 to 108; brackets 45 to 67.5 and distances 54 to 81
  // likewise.
  const float n = 72, e = 108;
  const struct {
    const char16_t* kind;
    const char16_t* value;
    std::vector<float> speed, bracket, distance;
  } cases[] = {
      {u"強調表示解除", u"重", {n, n, n, n}, {45, 45, 45, 45}, {54, 54, 54, 54}},
      {u"--強調表示する条件項目選択", u"重", {n, n, n, n}, {45, 45, 45, 45}, {54, 54, 54, 54}},
      // The race itself is never emphasised; the going markers never grow.
      {u"馬場条件", u"重", {n, e, n, e}, {45, 45, 45, 45}, {54, 54, 54, 54}},
      {u"枠条件", u"外枠", {n, e, n, e}, {45, 67.5f, 45, 67.5f}, {54, 54, 54, 54}},
      {u"距離条件", u"1600m", {n, e, n, e}, {45, 45, 45, 45}, {54, 81, 54, 81}},
      {u"場条件", u"東京", {n, e, n, e}, {45, 45, 45, 45}, {54, 54, 54, 54}},
      {u"芝orD", u"芝", {n, e, e, e}, {45, 45, 45, 45}, {54, 54, 54, 54}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.kind).toStdString());
    choose(c.kind, c.value);
    AD_drawGraph::drawGraph();
    EXPECT_EQ(speedRadii(), c.speed);
    EXPECT_EQ(sizes(Kind::Box, kDarkCyan), c.bracket);
    EXPECT_EQ(sizes(Kind::Circle, kPurple), c.distance);
    // Going markers stay at 36 under every condition; the race's going is not drawn, hence three.
    EXPECT_EQ(sizes(Kind::Circle, kSeriesGrey), std::vector<float>(3, 36));
    // No run has a corner position, so no corner squares are drawn.
    EXPECT_EQ(sizes(Kind::Box, kRed), std::vector<float>());
  }
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(Emphasis, TheFlagsAreComputedForTheHorseDrawnOnly) {
  buildEmphasisRace();
  // Horse 2 now matches 重 on runs 1, 2 and 3.
  zenBaba(2, 2) = 3;  // horse 2 ran its second run on 重 too
  choose(u"馬場条件", u"重");
  AD_drawGraph::drawGraph();
  EXPECT_EQ(AD_drawGraph::zenStress(1, 2), 0);
  EXPECT_EQ(AD_drawGraph::zenStress(1, 1), 1);
  umaIdx = 2;
  AD_drawGraph::drawGraph();
  // Drawing horse 2 clears horse 1's flags.
  EXPECT_EQ(AD_drawGraph::zenStress(1, 1), 0);  // the earlier horse's flags are gone
  EXPECT_EQ(AD_drawGraph::zenStress(2, 2), 1);
  EXPECT_EQ(AD_drawGraph::zenStress(2, 0), 0);
  // The race itself stays at 72; all three of horse 2's runs grow.
  EXPECT_EQ(speedRadii(), (std::vector<float>{72, 108, 108, 108}));
}

TEST_F(Emphasis, AValueTheConditionCannotReadIsReportedOncePerDrawingAndFlagsNothing) {
  buildEmphasisRace();
  // The distance kind chosen after a course value: the value box still reads 東京.
  choose(u"距離条件", u"東京");
  AD_drawGraph::drawGraph();
  // The distance condition cannot read 東京: one message, no flags.
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-anaFunction-04")});
  EXPECT_EQ(speedRadii(), (std::vector<float>{72, 72, 72, 72}));
  AD_drawGraph::drawGraph();
  // A second drawing reports again, once.
  EXPECT_EQ(host->prompts().size(), 2);
}

TEST_F(Emphasis, AFailureWhileFlaggingEndsTheDrawing) {
  buildEmphasisRace();
  choose(u"馬場条件", u"重");
  umaIdx = 3;  // no such horse
  AD_drawGraph::drawGraph();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-modAD-1")});
  // The flagging failure stops the drawing before anything is drawn.
  EXPECT_TRUE(picture.items().empty());
}

// --- Failures of the steps -------------------------------------------------------------

TEST_F(GraphTest, EachSeriesReportsItsOwnFailureAndTheDrawingGoesOn) {
  buildOptionsRace();
  for (int r = 0; r <= 5; ++r) zenSisuu(1, r) = 50;
  // Moves run 5 inside the window so every series runs on to the extra slot.
  zenDate(1, 5) = kDay.addDays(-200);  // every run inside the window
  setOptions(QStringLiteral("true"));
  // One slot past the built runs makes each series fail on its last run.
  maxRunCount = 6;  // one slot past the race model: every series fails on it
  ui::Picture legend;
  AD_drawGraph::surfaces().picture2 = &legend;
  AD_drawGraph::drawGraph();
  // One message per series, in the drawing order seen in the order test; the two
  // speed-index-related series both report SP_sisuu.
  EXPECT_EQ(host->prompts(), QStringList({"SP_sisuuエラー(err-AD03)", "SP_sisuuエラー(err-AD03)",
                                          "cyakuエラー(err-AD09)", "taizyuエラー(err-AD04)", "wakuエラー(err-AD05)",
                                          "tukaエラー(err-AD08)", "kyoriエラー(err-AD06)", "babaエラー(err-AD07)"}));
  // Two fixed rows plus the single horse: the list is still rebuilt after the series fail.
  EXPECT_EQ(grid.Rows(), 3);  // the horse list and the legend still follow
  EXPECT_FALSE(legend.items().empty());
}

TEST_F(GraphTest, TheHorseListAndTheLegendReportTheirOwnFailures) {
  buildOptionsRace();
  ui::Picture legend;
  AA_mainLayout::Place graphPlace{3620, 1910, 8000, 400};
  AA_mainLayout::Place legendPlace{11670, 1850, 1800, 460};
  AD_drawGraph::Surfaces& s = AD_drawGraph::surfaces();
  s.picture2 = &legend;
  s.picture1Place = &graphPlace;
  s.picture2Place = &legendPlace;
  // A picture too low for the list: its height would be below zero.
  picture.setSize(8000, 400);
  AD_drawGraph::drawGraph();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-graphDrawGraph-2")});
  // A legend that would end above its own top.
  host->shown.clear();
  picture.setSize(8000, 6690);
  // Top 20000 would put the legend's bottom, level with the graph's 1910 + 6690 = 8600, above its
  // own top.
  legendPlace.top = 20000;
  AD_drawGraph::drawGraph();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("凡例作成エラー(err-AD10)")});
}

// --- The side grid and the legend ---------------------------------------------------------

TEST_F(GraphTest, TheHorseListOfSixteenRunners) {
  anatest::RaceBuilder race(16, 1, QStringLiteral("05"), 1600, 1, kDay);
  for (int h = 1; h <= 16; ++h) race.run(h, 0).date(kDay).waku((h + 1) / 2);
  yosouSisuu(5) = 0;
  yosouSisuu(6) = 71.5f;
  umaIdx = 1;
  AD_drawGraph::drawGraph();
  ASSERT_EQ(grid.Rows(), 18);
  EXPECT_EQ(grid.TextMatrix(17, 3), umaBamei(16));
  for (int h = 1; h <= 16; ++h) {
    SCOPED_TRACE(h);
    const controls::GridCell& bracket = grid.cell(h + 1, 0);
    const int waku = (h + 1) / 2;
    EXPECT_EQ(bracket.text, h % 2 == 1 ? QString::number(waku) : QString());
    EXPECT_EQ(bracket.fore, h % 2 == 1 && (waku == 2 || waku == 4) ? QColor(255, 255, 255) : QColor());
  }
  EXPECT_EQ(grid.cell(8, 0).back, QColor(0, 0, 255));  // horses 7 and 8 in bracket 4
  EXPECT_EQ(grid.cell(9, 0).back, QColor(0, 0, 255));
  EXPECT_EQ(grid.TextMatrix(6, 4), QString());
  EXPECT_EQ(grid.TextMatrix(7, 4), QStringLiteral("72"));
  for (int c = 0; c < 6; ++c) EXPECT_EQ(grid.cell(0, c).alignment, controls::flexAlignCenterCenter) << c;
  EXPECT_EQ(grid.FontName, QStringLiteral("ＭＳゴシック"));
  EXPECT_EQ(grid.ForeColor, QColor(1, 1, 1));
  EXPECT_EQ(place.height, (280 + 25) * 19);
}

namespace {

// Wires a legend picture and both placements; the legend's height is derived from the graph's, so
// its 100 here is replaced.
class Legend : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    AD_drawGraph::Surfaces& s = AD_drawGraph::surfaces();
    s.picture2 = &legend;
    s.picture1Place = &graphPlace;
    s.picture2Place = &legendPlace;
    buildOptionsRace();
  }
  const DrawItem* legendText(const QString& t) const {
    for (const DrawItem& i : legend.items())
      if (i.kind == Kind::Text && i.text == t) return &i;
    return nullptr;
  }
  int count(Kind kind) const {
    return int(
        std::count_if(legend.items().begin(), legend.items().end(), [&](const DrawItem& d) { return d.kind == kind; }));
  }

  ui::Picture legend;
  AA_mainLayout::Place graphPlace{3620, 1910, 8000, 6690};
  AA_mainLayout::Place legendPlace{11670, 1850, 1800, 100};
};

}  // namespace

TEST_F(Legend, WithEveryOptionOffOnlyTheSpeedIndexEntries) {
  AD_drawGraph::drawGraph();
  EXPECT_EQ(count(Kind::Circle), 2);
  EXPECT_EQ(count(Kind::Line), 2);
  EXPECT_EQ(count(Kind::Box), 0);
  EXPECT_EQ(count(Kind::Text), 2);
  const struct {
    const char16_t* caption;
    float y;
    QColor color;
  } entries[] = {{u"SP指数D", 500, QColor(0, 0, 255)}, {u"SP指数芝", 1000, QColor(0, 128, 0)}};
  for (const auto& e : entries) {
    const DrawItem* caption = legendText(QString::fromUtf16(e.caption));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(QPointF(caption->x1, caption->y1), QPointF(950, e.y - 250));
    EXPECT_EQ(caption->fontSize, 8);
  }
  const DrawItem& dirt = legend.items()[0];
  EXPECT_EQ(QPointF(dirt.x1, dirt.y1), QPointF(1300, 500));
  EXPECT_EQ(dirt.r, 80);
  EXPECT_EQ(dirt.fill, QColor(0, 0, 255));
  EXPECT_EQ(dirt.width, 3);
  const DrawItem& line = legend.items()[1];
  EXPECT_EQ(QRectF(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2)),
            QRectF(QPointF(900, 500), QPointF(1700, 500)));
  EXPECT_EQ(line.color, QColor(0, 0, 255));
  // Items 0 and 1 are the dirt circle and line, 2 its caption, and 3 the turf circle.
  EXPECT_EQ(legend.items()[3].fill, QColor(0, 128, 0));
  // As wide as designed, ending level with the graph.
  EXPECT_EQ(legend.ScaleWidth(), 1800);
  // Height = graph top + graph height − legend top = 1910 + 6690 − 1850 = 6750, so both end level.
  EXPECT_EQ(legend.ScaleHeight(), 1910 + 6690 - 1850);
  EXPECT_EQ(legendPlace.height, 1910 + 6690 - 1850);
  EXPECT_EQ(legendPlace.width, 1800);
}

TEST_F(Legend, WithEveryOptionOnAllEightEntriesAtTheGraphsHeights) {
  setOptions(QStringLiteral("true"));
  AD_drawGraph::drawGraph();
  // 8 brackets, 9 corners and the two series squares; 16 distances, 4 goings
  // and the two speed-index circles.
  EXPECT_EQ(count(Kind::Box), 8 + 9 + 2);
  EXPECT_EQ(count(Kind::Circle), 16 + 4 + 2);
  EXPECT_EQ(count(Kind::Line), 4);
  EXPECT_EQ(count(Kind::Text), 8 + 16 + 2 + 9 + 1 + 4 + 4);
  const struct {
    const char16_t* label;
    float x;
    double v;
  } labels[] = {{u"1枠", 150, 40}, {u"8枠", 150, 5}, {u"9", 660, 0},    {u"19", 660, 50},
                {u"24", 660, 75},  {u"1", 180, 100}, {u"良", 660, 100}, {u"不", 660, 85}};
  for (const auto& l : labels) {
    SCOPED_TRACE(QString::fromUtf16(l.label).toStdString());
    const DrawItem* label = legendText(QString::fromUtf16(l.label));
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->x1, l.x);
    EXPECT_FLOAT_EQ(label->y1, float(yOf(l.v)) - 100);
  }
  const DrawItem* times = legendText(QStringLiteral("×"));
  ASSERT_NE(times, nullptr);
  // The × mark sits 50 above the 80 line, with the 100m caption 70 below it.
  EXPECT_FLOAT_EQ(times->y1, float(yOf(80)) - 50);
  EXPECT_FLOAT_EQ(legendText(QStringLiteral("100m"))->y1, float(yOf(80)) + 70);
  EXPECT_EQ(QPointF(legendText(QStringLiteral("1角通過"))->x1, legendText(QStringLiteral("1角通過"))->y1),
            QPointF(0, 5));
  // The first bracket square and the first going circle stand where the graph puts 1 and 良.
  const DrawItem& bracket = legend.items()[0];
  // The square's top edge is 50 above the value: a half-size of 50 centred on 40.
  EXPECT_FLOAT_EQ(bracket.y1, float(yOf(40)) - 50);
  EXPECT_EQ(bracket.fill, kDarkCyan);
  const auto going = std::find_if(legend.items().begin(), legend.items().end(), [](const DrawItem& d) {
    return d.kind == Kind::Circle && d.color == QColor(128, 128, 128);
  });
  ASSERT_NE(going, legend.items().end());
  EXPECT_FLOAT_EQ(going->y1, float(yOf(100)));
  // Legend going circles use pen width 1, unlike the width-3 markers on the graph.
  EXPECT_EQ(going->width, 1);
  for (const char16_t* caption : {u"馬体重推移", u"着順"}) EXPECT_NE(legendText(QString::fromUtf16(caption)), nullptr);
  EXPECT_NE(std::find_if(legend.items().begin(), legend.items().end(),
                         [](const DrawItem& d) {
                           // The finishing entry's pink line is the one drawn at y 2000.
                           return d.kind == Kind::Line && d.color == QColor(255, 128, 128) && d.y1 == 2000;
                         }),
            legend.items().end());
}

TEST_F(Legend, OnlyHorseOneRedrawsIt) {
  anatest::RaceBuilder(2, 1, QStringLiteral("05"), 1600, 1, kDay);
  umaIdx = 2;
  AD_drawGraph::drawGraph();
  // Horse 2 leaves the legend alone; only horse 1 draws it.
  EXPECT_TRUE(legend.items().empty());
  umaIdx = 1;
  AD_drawGraph::drawGraph();
  EXPECT_FALSE(legend.items().empty());
}
