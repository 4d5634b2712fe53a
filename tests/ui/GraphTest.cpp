// The speed-index graph and the horse list, on the drawing list and the grid
// model of small races.
#include <gtest/gtest.h>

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

constexpr float kPlotW = 8000 - 250 - 100;
constexpr float kPlotH = 6690 - 200 - 200;
const QDate kDay(2024, 6, 2);

double xOf(int daysAgo, int offset = 0) { return (1.0 - double(daysAgo - offset) / 420.0) * kPlotW + 250; }
double yOf(double v) { return (100.0 - v) / 100.0 * kPlotH + 200; }

class GraphTest : public testing::Test {
 protected:
  void SetUp() override {
    picture.setSize(8000, 6690);
    AD_drawGraph::Surfaces& s = AD_drawGraph::surfaces();
    s = {};
    s.picture1 = &picture;
    s.gridGraph = &grid;
    s.gridGraphPlace = &place;
    AE_iniPara::kakeritu = 0.3f;
    kanriMode = false;
  }
  void TearDown() override { AD_drawGraph::surfaces() = {}; }

  std::vector<DrawItem> items(Kind kind) const {
    std::vector<DrawItem> out;
    for (const DrawItem& i : picture.items())
      if (i.kind == kind) out.push_back(i);
    return out;
  }
  const DrawItem* text(const QString& t) const {
    for (const DrawItem& i : picture.items())
      if (i.kind == Kind::Text && i.text == t) return &i;
    return nullptr;
  }
  std::vector<DrawItem> seriesLines() const {
    std::vector<DrawItem> out;
    for (const DrawItem& i : items(Kind::Line))
      if (i.color == QColor(0, 0, 255) && i.width == 3) out.push_back(i);
    return out;
  }

  msgbox::ScopedScriptedHost host;
  anatest::AppFolder folder;
  ui::Picture picture;
  controls::GridModel grid;
  AA_mainLayout::Place place;
};

// Horse 1 of two: runs 30, 60, 90, 120, 430 and 500 days back.
void buildSeriesRace() {
  anatest::RaceBuilder race(2, 6, QStringLiteral("05"), 1600, 1, kDay);
  rentaiLine = 70;
  graphBase = 0;
  race.run(1, 0).date(kDay);
  race.run(1, 1).daysAgo(30).at(QStringLiteral("05"), 1600, 1).sisuu(125);
  zenBabaSisuu(1, 1) = 0.5f;
  race.run(1, 2).daysAgo(60).at(QStringLiteral("07"), 1800, 0).sisuu(60);
  race.run(1, 3).daysAgo(90).at(QStringLiteral("06"), 1800, 0);  // no index: the line breaks
  race.run(1, 4).daysAgo(120).at(QStringLiteral("大井"), 1400, 0).sisuu(-5);
  race.run(1, 5).daysAgo(430).at(QStringLiteral("09"), 2000, 1).sisuu(50);
  race.run(1, 6).daysAgo(500).at(QStringLiteral("08"), 2000, 1).sisuu(70);
  umaIdx = 1;
}

}  // namespace

TEST_F(GraphTest, AxesGridScaleDatesYearLineReferenceLineAndFrame) {
  buildSeriesRace();
  AD_drawGraph::drawGraph();
  EXPECT_EQ(graphKind, QStringLiteral("graph"));

  int dotted = 0, verticalDotted = 0;
  for (const DrawItem& l : items(Kind::Line)) {
    if (l.style != ui::PenStyle::Dot) continue;
    EXPECT_EQ(l.color, QColor(128, 128, 128));
    EXPECT_EQ(l.width, 1);
    if (l.y1 == l.y2) {
      ++dotted;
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
    EXPECT_FLOAT_EQ(label->y1, kPlotH / 10 * a + 200 - 40);
    EXPECT_EQ(label->fontSize, 8);
  }
  EXPECT_EQ(text(QStringLiteral("0")), nullptr);

  // Seven dates 70 days apart, the last pulled 120 twips left.
  const char* dates[] = {"4/9", "6/18", "8/27", "11/5", "1/14", "3/24", "6/2"};
  for (int d = 0; d <= 6; ++d) {
    const DrawItem* label = text(QString::fromLatin1(dates[d]));
    ASSERT_NE(label, nullptr) << dates[d];
    EXPECT_FLOAT_EQ(label->x1, kPlotW / 6 * d + 250 - 170 - (d == 6 ? 120 : 0));
    EXPECT_FLOAT_EQ(label->y1, kPlotH + 205);
  }

  const float yearX = float(xOf(365));
  const DrawItem* year = text(QStringLiteral("1年前"));
  ASSERT_NE(year, nullptr);
  EXPECT_FLOAT_EQ(year->x1, yearX - 300);
  EXPECT_FLOAT_EQ(year->y1, kPlotH + 205);
  EXPECT_EQ(year->fontSize, 8);

  const auto lines = items(Kind::Line);
  const auto yearLine = std::find_if(lines.begin(), lines.end(), [&](const DrawItem& l) {
    return l.x1 == l.x2 && l.style == ui::PenStyle::Solid && l.color == QColor(0, 0, 0);
  });
  ASSERT_NE(yearLine, lines.end());
  EXPECT_FLOAT_EQ(yearLine->x1, yearX);
  EXPECT_EQ(yearLine->y1, 200);
  EXPECT_EQ(yearLine->y2, 200 + kPlotH);
  EXPECT_EQ(yearLine->width, 1);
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
  const auto middle = std::find_if(lines.begin(), lines.end(), [](const DrawItem& l) {
    return l.style == ui::PenStyle::Solid && l.y1 == l.y2 && l.color == QColor(0, 0, 0);
  });
  ASSERT_NE(middle, lines.end());
  EXPECT_FLOAT_EQ(middle->y1, float(yOf(50)));
  EXPECT_EQ(middle->width, 1);
  EXPECT_EQ(middle->x1, 250);
  EXPECT_FLOAT_EQ(middle->x2, 250 + kPlotW);

  const auto boxes = items(Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].width, 2);
  EXPECT_EQ(QRectF(QPointF(boxes[0].x1, boxes[0].y1), QPointF(boxes[0].x2, boxes[0].y2)),
            QRectF(250, 200, kPlotW, kPlotH));
}

TEST_F(GraphTest, TheSeriesClampsLabelsBreaksAndStopsAfterTheWindowStart) {
  buildSeriesRace();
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
    EXPECT_FLOAT_EQ(label->x1, c.x1 - 130);
    EXPECT_FLOAT_EQ(label->y1, c.y1 + e.labelDy);
    EXPECT_EQ(label->fontSize, 10);
    EXPECT_EQ(zenGraphX(1, e.run), vb::CLng(c.x1));
  }
  EXPECT_EQ(zenGraphX(1, 3), 0);
  EXPECT_EQ(zenGraphX(1, 6), 4242);

  // Lines join 2 to 1 and 5 to 4; the run without an index breaks the series.
  const auto lines = seriesLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0].x2, circles[0].x1);
  EXPECT_FLOAT_EQ(lines[0].x1, circles[1].x1);
  EXPECT_FLOAT_EQ(lines[1].x1, circles[3].x1);
  EXPECT_FLOAT_EQ(lines[1].x2, circles[2].x1);
}

TEST_F(GraphTest, AShiftedWindowMovesDatesPointsAndTheLastDateLabel) {
  buildSeriesRace();
  zenSisuu(1, 0) = 80;  // the race itself, drawn right of the plot when shifted
  graphOffsetDays = 30;
  AD_drawGraph::drawGraph();
  const auto circles = items(Kind::Circle);
  ASSERT_EQ(circles.size(), 6u);  // 430 days back is inside now; 500 is the stop
  EXPECT_GT(circles[0].x1, 250 + kPlotW);
  EXPECT_FLOAT_EQ(circles[0].x1, float(xOf(0, 30)));
  EXPECT_FLOAT_EQ(circles[5].x1, float(xOf(500, 30)));
  EXPECT_EQ(zenGraphOffset(1, 2), 30);
  const DrawItem* last = text(QStringLiteral("5/3"));
  ASSERT_NE(last, nullptr);
  EXPECT_FLOAT_EQ(last->x1, kPlotW + 250 - 170 + 500);
  graphOffsetDays = 0;
}

TEST_F(GraphTest, GraphBaseShiftsTheScaleAndTheLabelRule) {
  anatest::RaceBuilder race(1, 2, QStringLiteral("05"), 1600, 1, kDay);
  graphBase = 30;
  rentaiLine = 70;
  race.run(1, 1).daysAgo(10).at(QStringLiteral("01"), 1600, 1).sisuu(130);
  race.run(1, 2).daysAgo(20).at(QStringLiteral("01"), 1600, 1).sisuu(131);
  umaIdx = 1;
  AD_drawGraph::drawGraph();
  EXPECT_NE(text(QStringLiteral("130")), nullptr);  // scale 130 down to 40
  EXPECT_NE(text(QStringLiteral("40")), nullptr);
  EXPECT_EQ(text(QStringLiteral("30")), nullptr);
  EXPECT_NE(text(QStringLiteral("札")), nullptr);     // 130: on the top edge, initial alone
  EXPECT_NE(text(QStringLiteral("札131")), nullptr);  // 131: above the scale
  const auto circles = items(Kind::Circle);
  ASSERT_EQ(circles.size(), 2u);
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
  iniRaceData();
  for (const auto& c : cases)
    EXPECT_EQ(AD_drawGraph::courseInitial(QString::fromUtf16(c.code)), QString::fromUtf16(c.initial));
}

TEST_F(GraphTest, AnEmphasisedRunGetsTheLargerMarker) {
  buildSeriesRace();
  AD_drawGraph::drawGraph();
  AD_drawGraph::zenStress(1, 2) = 1;
  AD_drawGraph::drawSpSisuu();
  const auto circles = items(Kind::Circle);
  ASSERT_EQ(circles.size(), 8u);
  EXPECT_FLOAT_EQ(circles[5].r, 108);  // run 2 of the second pass
  EXPECT_FLOAT_EQ(circles[4].r, 72);
  // Every drawing starts without flags.
  AD_drawGraph::drawGraph();
  EXPECT_EQ(AD_drawGraph::zenStress(1, 2), 0);
}

TEST_F(GraphTest, ARunnerWithoutIndicesGetsAxesAndItsLineOnly) {
  anatest::RaceBuilder race(1, 3, QStringLiteral("05"), 1600, 1, kDay);
  race.run(1, 1).daysAgo(10);
  zenGraphX(1, 1) = 17;
  umaIdx = 1;
  AD_drawGraph::drawGraph();
  EXPECT_TRUE(items(Kind::Circle).empty());
  EXPECT_TRUE(seriesLines().empty());
  EXPECT_NE(text(QStringLiteral("30%ライン")), nullptr);
  EXPECT_EQ(zenGraphX(1, 1), 17);
}

TEST_F(GraphTest, AFailingStepReportsItselfAndTheDrawingGoesOn) {
  buildSeriesRace();
  zenJyo(1, 2) = QStringLiteral("11");  // no racecourse of that number
  AD_drawGraph::drawGraph();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("SP_sisuuエラー(err-AD03)")});
  EXPECT_EQ(items(Kind::Circle).size(), 2u);  // run 1, and run 2 before its label failed
  EXPECT_EQ(grid.Rows(), 4);                  // the horse list was still rebuilt
}

TEST_F(GraphTest, TheHorseListForHorseOne) {
  uitest::buildRace();
  umaIdx = 1;
  AD_drawGraph::drawGraph();
  ASSERT_EQ(grid.Rows(), 6);
  ASSERT_EQ(grid.Cols(), 6);
  EXPECT_EQ(grid.FixedRows, 2);
  EXPECT_EQ(grid.FixedCols, 3);
  EXPECT_EQ(grid.TextMatrix(0, 3), QStringLiteral("馬名"));
  EXPECT_EQ(grid.TextMatrix(0, 4), QStringLiteral("基本指数"));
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
    EXPECT_EQ(grid.cell(row, 3).fore, j == 1 ? QColor(0, 0, 0) : QColor(0, 0, 255));
    EXPECT_EQ(grid.cell(row, 3).underline, j != 1);
    EXPECT_TRUE(grid.cell(row, 3).bold);
    EXPECT_TRUE(grid.cell(row, 2).bold);
  }
  EXPECT_EQ(grid.cell(2, 0).back, QColor(255, 255, 255));
  EXPECT_EQ(grid.cell(3, 0).back, QColor(1, 1, 1));
  EXPECT_EQ(grid.cell(3, 0).fore, QColor(255, 255, 255));
  EXPECT_EQ(grid.cell(4, 0).back, QColor(255, 0, 0));
  EXPECT_EQ(grid.cell(5, 0).back, QColor(255, 0, 0));
  EXPECT_EQ(grid.TextMatrix(2, 4), QStringLiteral("82"));
  EXPECT_EQ(grid.TextMatrix(5, 5), QString());  // a base index of 0
  EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("◎"));
  EXPECT_EQ(place.width, 3050);
  EXPECT_EQ(place.height, (280 + 25) * 7);
}

TEST_F(GraphTest, TheHorseListIsCutToThePicture) {
  anatest::RaceBuilder race(18, 1, QStringLiteral("05"), 1600, 1, kDay);
  picture.setSize(8000, 4000);
  umaIdx = 1;
  AD_drawGraph::drawGraph();
  EXPECT_EQ(grid.Rows(), 20);
  EXPECT_EQ(place.height, 3500);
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
  painter.scale(1 / ui::kTwipsPerPixel, 1 / ui::kTwipsPerPixel);
  ui::paintPicture(painter, picture);
  painter.end();
  int blue = 0, green = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      blue += c == QColor(0, 0, 255);
      green += c == QColor(0, 128, 0);
    }
  EXPECT_GT(blue, 100);
  EXPECT_GT(green, 20);
}
