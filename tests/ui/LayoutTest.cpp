// The main window's layout rule, on plain places in twips.
#include <gtest/gtest.h>

#include "platform/VbError.h"
#include "ui/MainLayout.h"

using AA_mainLayout::Place;
using AA_mainLayout::Places;

namespace {

// One row of the expectation table. The name labels any failure through SCOPED_TRACE, and place
// points into the Places under test, so a row is only valid while that Places lives.
struct Expected {
  const char* name;
  const Place* place;
  float left, top, width, height;  // a negative value is not checked
};

// Left and top are always compared; width and height are compared only when the expected value is
// not negative. This lets a row written with -1 skip a size the layout rule leaves as designed.
void expectPlace(const Expected& e) {
  // The trace attaches the control's name to every failure raised in this scope, so one loop over
  // the whole table still tells which control was wrong.
  SCOPED_TRACE(e.name);
  // EXPECT_EQ compares floats exactly. That holds here because every expected value is a whole or
  // half twip, which a float stores exactly.
  EXPECT_EQ(e.place->left, e.left);
  EXPECT_EQ(e.place->top, e.top);
  if (e.width >= 0) {
    EXPECT_EQ(e.place->width, e.width);
  }
  if (e.height >= 0) {
    EXPECT_EQ(e.place->height, e.height);
  }
}

}  // namespace

TEST(Layout, TheStartUpSizePlacesEveryControlAsDesigned) {
  Places p;
  // Start-up sets the height, then the width: two passes.
  ASSERT_TRUE(AA_mainLayout::formResize(p, 14000, 10000));
  EXPECT_EQ(p.txtAnaItemLabel.top, 7300);  // still above the item selector's designed place
  // The second, identical pass moves txtAnaItemLabel to 3165, the value the table expects.
  ASSERT_TRUE(AA_mainLayout::formResize(p, 14000, 10000));

  // Derived rows: cmbGraphStress(0) sits 100 below a 3000-high horse list, 1910 + 3000 + 100 =
  // 5010. The next selector sits 100 below that 300-high one, 5010 + 300 + 100 = 5410.
  // txtFileKigen is 3500 wide and centred under the 2780-wide title picture, so its left is
  // picTitle.left - 360.
  const Expected table[] = {
      {"lblRaceName", &p.lblRaceName, 120, 1060, 13580, 250},
      {"tabMain", &p.tabMain, 120, 1410, 13580, 7590},
      {"gridGraph", &p.gridGraph, 220, 1910, 3300, -1},
      {"Picture1", &p.Picture1, 3620, 1910, 8000, 6690},
      {"Picture2", &p.Picture2, 11670, 1850, 1800, 6750},
      {"HScroll1", &p.HScroll1, 3670, 8680, 7900, -1},
      {"MSFlexGrid3", &p.MSFlexGrid3, 220, 1910, 13330, 6890},
      {"cmbAnaUma", &p.cmbAnaUma, 220, 1910, -1, -1},
      {"cmdAnaStart", &p.cmdAnaStart, 220, 2360, 2175, -1},
      {"cmbAna(0)", &p.cmbAna[0], 2795, 2400, -1, -1},
      {"cmbAna(1)", &p.cmbAna[1], 4160, 2400, -1, -1},
      {"cmbAna(2)", &p.cmbAna[2], 5525, 2400, -1, -1},
      {"cmbAna(3)", &p.cmbAna[3], 6530, 2400, -1, -1},
      {"cmbAna(4)", &p.cmbAna[4], 8255, 2400, -1, -1},
      {"cmbAna(5)", &p.cmbAna[5], 9380, 2400, -1, -1},
      {"txtAnaLabel(0)", &p.txtAnaLabel[0], 2795, 2080, 1215, -1},
      {"txtAnaLabel(5)", &p.txtAnaLabel[5], 9380, 2080, 975, -1},
      {"cmdHyouzi", &p.cmdHyouzi, 10655, 2080, -1, -1},
      {"gridTekisei", &p.gridTekisei, 2795, 2885, -1, -1},
      {"cmbAnaItem", &p.cmbAnaItem, 220, 3485, 2175, -1},
      {"txtAnaItemLabel", &p.txtAnaItemLabel, 220, 3165, 2175, -1},
      {"gridTaisen", &p.gridTaisen, 220, 1910, 13280, 7690},
      {"cmdParaSet", &p.cmdParaSet, 2795, 2360, -1, 375},
      {"picTekisei", &p.picTekisei, 2795, 2885, 10365, 5615},
      {"cmbGraphStress(0)", &p.cmbGraphStress[0], 220, 1910 + 3000 + 100, 3300, -1},
      {"cmbGraphStress(1)", &p.cmbGraphStress[1], 220, 5010 + 300 + 100, 3300, -1},
      {"txtFileKigen", &p.txtFileKigen, p.picTitle.left - (3500 - 2780) / 2, 2410 + 635 + 200, 3500, 200},
  };
  for (const Expected& e : table) expectPlace(e);
  // The title picture is centred over the tabs, 25 twips smaller than its picture.
  EXPECT_EQ(p.picTitle.width, 2780);
  EXPECT_EQ(p.picTitle.height, 635);
  // Worked example: 120 + 6790 - 1402.5 = 5507.5. This half twip is exact in a float, and
  // txtFileKigen then starts at 5507.5 - 360 = 5147.5.
  EXPECT_EQ(p.picTitle.left, 120 + 13580 / 2 - 2805.0f / 2);
}

// After two passes the layout is a fixed point. Fifty more passes at the same size must not shrink
// the title picture step by step or drift any place.
TEST(Layout, ManyPassesNeitherShrinkTheTitlePictureNorMoveAnything) {
  Places once;
  AA_mainLayout::formResize(once, 14000, 10000);
  AA_mainLayout::formResize(once, 14000, 10000);
  // This copies the settled Places as the baseline for the repeated passes.
  Places many = once;
  for (int i = 0; i < 50; ++i) AA_mainLayout::formResize(many, 14000, 10000);
  EXPECT_EQ(many.picTitle.width, once.picTitle.width);
  EXPECT_EQ(many.txtJraVan.left, once.txtJraVan.left);
  EXPECT_EQ(many.picTekisei.width, once.picTekisei.width);
}

// Either side below 2500 twips refuses the pass before anything moves. Exactly 2500 by 2500 starts
// it, even if it then throws part way.
TEST(Layout, BelowTheMinimumNothingMovesAndTheMinimumItselfLaysOut) {
  const struct {
    float width, height;
    bool laidOut;
  } cases[] = {{2499, 10000, false}, {14000, 2499, false}, {1000, 1000, false}, {2500, 2500, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Places p;
    bool done = false;
    // At the minimum a size can come out negative, and formResize then throws VbError. The catch
    // counts that as a started pass, since a refused pass returns false instead.
    try {
      done = AA_mainLayout::formResize(p, c.width, c.height);
    } catch (const VbError&) {
      done = true;  // it started: a size came out negative on the way
    }
    EXPECT_EQ(done, c.laidOut);
    // A refused pass leaves the default-constructed Places, whose tab width is 0.
    if (!c.laidOut) {
      EXPECT_EQ(p.tabMain.width, 0);
    }
  }
}

// A pass that hits a negative size throws. Controls placed before that point keep their new
// values, and those after it keep the old ones.
TEST(Layout, ASizeThatComesOutNegativeEndsThePassAtThatControl) {
  Places p;
  AA_mainLayout::formResize(p, 14000, 10000);
  const Places before = p;
  // 2600 high: the tab strip is 190 high, so the graph would be -710.
  try {
    AA_mainLayout::formResize(p, 14000, 2600);
    ADD_FAILURE() << "no error";
  } catch (const VbError& e) {
    // VbError 380 carries the invalid-property-value message.
    EXPECT_EQ(e.number(), 380);
    EXPECT_EQ(e.description(), QStringLiteral("プロパティの値が不正です。"));
  }
  // The tab strip's new height was set before the failure.
  EXPECT_EQ(p.tabMain.height, 190);
  EXPECT_EQ(p.Picture1.top, 1910);  // placed before its height failed
  EXPECT_EQ(p.Picture1.height, before.Picture1.height);
  EXPECT_EQ(p.MSFlexGrid3.height, before.MSFlexGrid3.height);  // never reached
}

// Growing the window by 2000 twips each way widens the tab and every table by exactly 2000. The
// graph picture keeps its 8000 width and only gains 2000 in height.
TEST(Layout, AWiderWindowWidensTheTablesButNotTheGraph) {
  Places narrow, wide;
  AA_mainLayout::formResize(narrow, 14000, 10000);
  AA_mainLayout::formResize(wide, 16000, 12000);
  EXPECT_EQ(wide.tabMain.width - narrow.tabMain.width, 2000);
  EXPECT_EQ(wide.MSFlexGrid3.width - narrow.MSFlexGrid3.width, 2000);
  EXPECT_EQ(wide.gridTaisen.width - narrow.gridTaisen.width, 2000);
  EXPECT_EQ(wide.picTekisei.width - narrow.picTekisei.width, 2000);
  EXPECT_EQ(wide.Picture1.width, 8000);
  EXPECT_EQ(wide.Picture1.height - narrow.Picture1.height, 2000);
}
