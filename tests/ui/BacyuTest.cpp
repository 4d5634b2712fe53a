// The past-performance table, on the grid model of small races.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "AnalysisFixtures.h"
#include "UiFixtures.h"
#include "platform/GridModel.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "ui/BA_drawBacyu.h"

using namespace ZA_public;

namespace {

// Grey background that the shading test expects on alternate columns. Which set of columns gets it
// flips from one horse's block to the next.
const QColor kShade(224, 224, 224);

// Each test fills the shared race model through the fixtures and draws into its own grid model. It
// then reads the cells back by row and column. `host` records the message-box prompts so the error
// test can check them.
class BacyuTest : public testing::Test {
 protected:
  // `kanriMode` is shared state, so it is set before every test; a value left by an earlier test
  // cannot change the drawing.
  void SetUp() override { kanriMode = false; }
  // Draws from whatever race the test has built. It must be called after the model is filled.
  void draw() { BA_drawBacyu::drawBacyu(grid); }
  QString at(int row, int col) const { return grid.TextMatrix(row, col); }

  msgbox::ScopedScriptedHost host;
  anatest::AppFolder folder;  // with the racecourse names of the code table
  controls::GridModel grid;
};

}  // namespace

// The four horses of `buildRace` take five rows each, giving 20 rows. Columns 0 to 5 hold the
// horse itself. Columns 6 to 15 are five run slots of an index column (400) and a text column
// (1800).
TEST_F(BacyuTest, GeometryFiveRowsPerHorseAndTheColumnWidths) {
  uitest::buildRace();
  draw();
  EXPECT_EQ(graphKind, QStringLiteral("bacyu"));
  EXPECT_EQ(grid.Rows(), 20);
  EXPECT_EQ(grid.Cols(), 16);
  EXPECT_EQ(grid.FixedRows, 0);
  EXPECT_EQ(grid.FixedCols, 0);
  EXPECT_FALSE(grid.GridLines);
  EXPECT_EQ(grid.FontSize, 8);
  const float widths[16] = {250, 250, 1500, 700, 400, 400, 400, 1800, 400, 1800, 400, 1800, 400, 1800, 400, 1800};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(grid.ColWidth(c), widths[c]) << c;
  EXPECT_TRUE(grid.Redraw());
  EXPECT_EQ(grid.mergeCells, controls::flexMergeFree);
}

// Within a block, row 0 of columns 0 and 1 holds the numbers. Column 2 holds the name with sire
// and dam below it. Column 3 holds sex and age, jockey, carried weight and body weight. Columns 4
// and 5 hold the indices, with the running style under them.
TEST_F(BacyuTest, TheLeftPartOfABlock) {
  uitest::buildRace();
  draw();
  // Horse 1 (rows 0 to 4).
  EXPECT_EQ(at(0, 0), QStringLiteral("1"));
  EXPECT_EQ(at(0, 1), QStringLiteral("1"));
  EXPECT_EQ(at(2, 1), QStringLiteral("◎"));
  EXPECT_TRUE(grid.cell(2, 1).bold);
  EXPECT_EQ(at(0, 2), QString());
  EXPECT_EQ(grid.cell(0, 2).fontSize, 6);
  EXPECT_EQ(at(1, 2), QStringLiteral("アオノキセキ"));
  EXPECT_TRUE(grid.cell(1, 2).bold);
  EXPECT_EQ(at(2, 2), QStringLiteral("  父 チチウマ1"));
  EXPECT_EQ(at(3, 2), QStringLiteral("  母 ハハウマ1"));
  EXPECT_EQ(grid.cell(3, 2).fontSize, 6);
  EXPECT_EQ(at(0, 3), QStringLiteral("牡4歳"));
  EXPECT_EQ(at(1, 3), QStringLiteral("横山典弘"));
  EXPECT_EQ(at(2, 3), QStringLiteral("57.0㎏"));
  EXPECT_EQ(at(3, 3), QStringLiteral("480㎏"));
  EXPECT_EQ(at(13, 3), QString());  // horse 3 weighs 0 today
  EXPECT_EQ(at(12, 3), QStringLiteral("57.5㎏"));
  // Predicted and base index shown once over R1 and R2, 8 pt bold.
  EXPECT_EQ(at(0, 4), QStringLiteral("82"));
  EXPECT_EQ(at(1, 4), QStringLiteral("82"));
  // Rows 0 and 1 of column 4 are one merged cell, so the predicted index appears once over both
  // rows.
  EXPECT_EQ(grid.mergedRange(1, 4), (controls::CellRange{0, 4, 1, 4}));
  EXPECT_EQ(at(0, 5), QStringLiteral("78"));
  EXPECT_TRUE(grid.cell(0, 5).bold);
  EXPECT_EQ(at(15, 4), QStringLiteral("70"));
  EXPECT_EQ(at(15, 5), QStringLiteral("0"));  // "#0" shows a base index of 0
  EXPECT_EQ(at(3, 4), QStringLiteral("逃"));
}

// Horses 3 and 4 share frame 3, so row 15 shows no number but is still painted red. Horse 1's
// block shades one set of columns and horse 2's block the other.
TEST_F(BacyuTest, FramesColoursOnlyWhereTheFrameChangesAndShadingByParity) {
  uitest::buildRace();
  draw();
  // Frames 1, 2, 3, 3.
  EXPECT_EQ(at(5, 0), QStringLiteral("2"));
  EXPECT_EQ(at(10, 0), QStringLiteral("3"));
  EXPECT_EQ(at(15, 0), QString());
  for (int r = 0; r < 5; ++r) {
    EXPECT_FALSE(grid.cell(r, 0).back.isValid());  // frame 1: no colour of its own
    EXPECT_EQ(grid.cell(5 + r, 0).back, QColor(0, 0, 0));
    EXPECT_EQ(grid.cell(5 + r, 0).fore, QColor(255, 255, 255));
    EXPECT_EQ(grid.cell(15 + r, 0).back, QColor(255, 0, 0));
    EXPECT_EQ(grid.cell(15 + r, 0).fore, QColor(255, 255, 255));
  }
  // Column 0 is in neither list because it carries the frame colour rather than the shading.
  const int odd[] = {1, 3, 6, 7, 10, 11, 14, 15};
  const int even[] = {2, 4, 5, 8, 9, 12, 13};
  for (int r : {0, 4}) {
    for (int c : odd) EXPECT_EQ(grid.cell(r, c).back, kShade) << c;
    for (int c : even) EXPECT_FALSE(grid.cell(r, c).back.isValid()) << c;
    for (int c : even) EXPECT_EQ(grid.cell(5 + r, c).back, kShade) << c;
    for (int c : odd) EXPECT_FALSE(grid.cell(5 + r, c).back.isValid()) << c;
  }
}

// Only frame 4 gets a white foreground. Frame 9 lies outside 1 to 8 and gets no colours at all.
TEST_F(BacyuTest, OtherFrameColours) {
  const struct {
    int waku;
    QColor back;
    bool white;
  } cases[] = {{4, QColor(0, 0, 255), true},    {5, QColor(255, 255, 128), false}, {6, QColor(0, 192, 0), false},
               {7, QColor(255, 128, 0), false}, {8, QColor(255, 192, 192), false}, {9, QColor(), false}};
  for (const auto& c : cases) {
    // A fresh one-horse race each pass. Row 2 is the middle of that horse's block.
    anatest::RaceBuilder race(1, 1);
    race.run(1, 0).waku(c.waku);
    draw();
    EXPECT_EQ(grid.cell(2, 0).back, c.back) << c.waku;
    EXPECT_EQ(grid.cell(2, 0).fore.isValid(), c.white) << c.waku;
  }
}

// Frame 2 is painted in the window-text colour of the palette, whatever the
// user's colours.
TEST_F(BacyuTest, FrameTwoTakesTheWindowTextColour) {
  // The palette is restored right after drawing and before any expectation. A failing check
  // therefore cannot leave the changed palette for later tests.
  const QPalette before = QApplication::palette();
  QPalette dark = before;
  dark.setColor(QPalette::WindowText, QColor(32, 48, 200));
  QApplication::setPalette(dark);
  anatest::RaceBuilder race(1, 1);
  race.run(1, 0).waku(2);
  draw();
  QApplication::setPalette(before);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(grid.cell(r, 0).back, QColor(32, 48, 200)) << r;
    EXPECT_EQ(grid.cell(r, 0).fore, QColor(255, 255, 255)) << r;
  }
}

// With `rentaiLine` at 70, the index 70.4 shows as "70" in red: above the line. The time 95.2 s is
// written "1:35:2", and `agari` 103.4 is written "103" under the "上3F" label.
TEST_F(BacyuTest, TheRunCellsOfTheLastRun) {
  anatest::RaceBuilder race(1, 2);
  // Threshold for the red index colour. An index equal to it stays black (see 199).
  rentaiLine = 70;
  race.run(1, 0).kisyu(QStringLiteral("横山典弘"));
  race.run(1, 1)
      .date(QDate(2024, 5, 5))
      .at(QStringLiteral("06"), 1600, 1)
      .baba(2)
      .jyuni(3)
      .time(95.2f)
      .l3(34.5f)
      .kisyu(QStringLiteral("横山典"))
      .sisuu(70.4f)
      .agari(103.4f)
      .corner(1, 3)
      .corner(2, 3)
      .corner(3, 2)
      .corner(4, 2);
  // These per-run values are set directly in the model arrays, indexed by horse and run slot.
  zenRaceName(1, 1) = QStringLiteral("皐月賞(GI)");
  zenTosu(1, 1) = 18;
  zenNinki(1, 1) = 2;
  zenFutan(1, 1) = 57.5f;
  zenUmaban(1, 1) = 7;
  zenBaTaijyu(1, 1) = 482;
  zenTimeDiff(1, 1) = 0.3f;
  draw();
  EXPECT_EQ(at(0, 6), QStringLiteral("70"));
  EXPECT_TRUE(grid.cell(0, 6).bold);
  EXPECT_EQ(grid.cell(0, 6).fore, QColor(255, 0, 0));  // just above the line
  EXPECT_EQ(at(1, 6), QStringLiteral("上3F"));
  EXPECT_EQ(grid.cell(1, 6).fontSize, 6);
  EXPECT_FALSE(grid.cell(1, 6).bold);
  EXPECT_EQ(at(2, 6), QStringLiteral("103"));
  EXPECT_EQ(at(0, 7), QStringLiteral("中山 05/05 稍 芝1600"));
  EXPECT_EQ(at(1, 7), QStringLiteral("皐月賞(GI)"));
  EXPECT_EQ(grid.cell(1, 7).fontSize, 7);
  EXPECT_EQ(at(2, 7), QStringLiteral("3/18 2人 横山典 57.5"));
  EXPECT_EQ(at(3, 7), QStringLiteral("7番 482　  34.5"));
  EXPECT_EQ(at(4, 7), QStringLiteral("1:35:2(0.3)  3-3-2-2"));
  EXPECT_EQ(grid.ColAlignment(7), controls::flexAlignLeftCenter);
  EXPECT_EQ(grid.cell(1, 3).fore, QColor(0, 0, 0));  // the same first three characters: the same jockey
}

// Slot 1 has going 0 and only two corners. Slot 2 is left empty. Slot 3 has a zero time and a zero
// body weight, and its index equals the line.
TEST_F(BacyuTest, RunTextsOnTheirEdges) {
  anatest::RaceBuilder race(1, 4);
  rentaiLine = 70;
  race.run(1, 0).kisyu(QStringLiteral("武豊"));
  race.run(1, 1).date(QDate(2024, 5, 5)).at(QStringLiteral("大井"), 1200, 2).baba(0).corner(3, 5).corner(4, 4);
  race.run(1, 3).date(QDate(2024, 3, 1)).at(QStringLiteral("05"), 2400, 0).baba(4).time(0).sisuu(70);
  zenBaTaijyu(1, 3) = 0;
  draw();
  // A jump race shows D; no going leaves two blanks; a local course its name.
  EXPECT_EQ(at(0, 7), QStringLiteral("大井 05/05  D1200"));
  // A zero time leaves only the difference, and two corners are joined as "5-4".
  EXPECT_EQ(at(4, 7), QStringLiteral("(0.0)  5-4"));
  EXPECT_EQ(at(1, 6), QString());  // no last-3F index: no label
  EXPECT_EQ(at(2, 6), QString());
  // The empty slot 2 leaves its columns empty; slot 3 keeps its own.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(at(r, 9), QString()) << r;
  EXPECT_EQ(at(0, 11), QStringLiteral("東京 03/01 不 D2400"));
  EXPECT_EQ(at(0, 10), QStringLiteral("70"));
  EXPECT_EQ(grid.cell(0, 10).fore, QColor(0, 0, 0));  // equal to the line
  EXPECT_EQ(at(3, 11), QStringLiteral("0番 0"));
  EXPECT_EQ(at(4, 11), QStringLiteral("(0.0)  "));
  for (int r = 0; r < 5; ++r) EXPECT_EQ(at(r, 13), QString());  // beyond the runs
  EXPECT_EQ(grid.cell(1, 3).fore, QColor(255, 0, 0));           // no jockey last time: red
}

// `indexText` drops the fraction and pads to two digits: 5 gives "05" and 103.4 gives "103". Style
// thresholds: 0 shows nothing, below 2 shows 逃, 2 up to 3 shows 先, 3 up to 6 shows 差, and 6 or
// more shows 追.
TEST_F(BacyuTest, IndexTextsAndRunningStyles) {
  const struct {
    float value;
    const char* text;
  } indices[] = {{99, "99"}, {5, "05"}, {0, "00"}, {103.4f, "103"}, {100, "100"}};
  for (const auto& c : indices) EXPECT_EQ(BA_drawBacyu::indexText(c.value), QString::fromLatin1(c.text)) << c.value;

  const struct {
    float value;
    const char16_t* style;
  } styles[] = {{0, u""}, {1.9f, u"逃"}, {2, u"先"}, {2.9f, u"先"}, {3, u"差"}, {5.9f, u"差"}, {6, u"追"}};
  for (const auto& c : styles) {
    anatest::RaceBuilder race(1, 1);
    // The style value is set after the builder, so it overrides whatever the builder stored for
    // horse 1.
    kyakusituVal(1, 0) = c.value;
    draw();
    EXPECT_EQ(at(3, 4), QString::fromUtf16(c.style)) << c.value;
  }
}

// Horse 2 has no name: its five rows get no text and no frame colour, but keep their shading.
// Horse 3 is in frame 3 like horse 2, so its frame number is also left blank.
TEST_F(BacyuTest, AHorseWithoutANameKeepsOnlyItsShading) {
  anatest::RaceBuilder race(3, 1);
  race.run(1, 0).waku(3);
  race.run(2, 0).waku(3);
  race.run(3, 0).waku(3);
  umaBamei(2).clear();
  draw();
  for (int r = 5; r < 10; ++r)
    for (int c = 0; c < 16; ++c) EXPECT_EQ(at(r, c), QString()) << r << "," << c;
  EXPECT_EQ(grid.cell(5, 2).back, kShade);
  EXPECT_FALSE(grid.cell(5, 0).back.isValid());
  // The next horse compares its frame with the skipped horse's stored frame.
  EXPECT_EQ(at(10, 0), QString());
}

TEST_F(BacyuTest, AnErrorIsReportedAndTheCellsFilledSoFarStay) {
  // Two horses with one run slot each. The drawing stops while filling horse 1. Its name is kept,
  // horse 2 stays empty, and the redraw flag and graph kind are still set.
  anatest::RaceBuilder race(2, 1);
  race.run(1, 0).waku(1);
  maxRunCount = 2;  // more than the model holds: the first run slot past it fails
  draw();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("bacyuエラー(err-BA01)")});
  EXPECT_TRUE(grid.Redraw());
  EXPECT_EQ(graphKind, QStringLiteral("bacyu"));
  EXPECT_EQ(at(1, 2), QStringLiteral("ウマ1"));
  EXPECT_EQ(at(6, 2), QString());
}
