/*
 * Computes where the main window's controls go, in twips, from its outer size, without touching a
 * widget. formResize runs the passes in a fixed order, and each later pass reads places that an
 * earlier one set. The title pass sets tabMain, which the graph and analysis passes measure from,
 * and the analysis pass uses Picture1's height from the graph pass. Sizes go through Place's
 * setters, so a size that comes out negative throws and stops the pass where it is.
 */
#include "ui/MainLayout.h"

#include "platform/VbError.h"

namespace AA_mainLayout {

namespace {

Place at(float left, float top, float width, float height) { return Place{left, top, width, height}; }

void placeToolbars(Places& p, float w) {
  // Both toolbars take the same spot at (100, 30), and cbMain spans the full width.
  p.tbMenuFile.top = 30;
  p.tbMenuFile.left = 100;
  p.tbMenuFile.setWidth(p.tbMenuFileButtonWidths);
  p.tbMenuMove.setWidth(p.tbMenuMoveButtonWidths);
  p.tbMenuMove.top = 30;
  p.tbMenuMove.left = 100;
  p.cbMain.setWidth(w);
  p.cbMain.top = 0;
  p.cbMain.left = 0;
}

void placeTitleAndTabs(Places& p, float w, float h) {
  // With Combo1Year at 645 and 315 high, the race name stands at 1060 and the tabs at 1060 + 250 +
  // 100 = 1410, which leaves the tabs h - 2410 twips high.
  p.lblRaceName.top = p.Combo1Year.height + p.Combo1Year.top + 100;
  p.lblRaceName.left = p.Combo1Year.left;
  p.lblRaceName.setHeight(250);
  p.lblRaceName.setWidth(w - p.lblRaceName.left - 300);

  // Centred on the race name's height and 200 twips in from its right end, using the label's
  // measured size.
  p.lblHpUrl.top = p.lblRaceName.top + p.lblRaceName.height / 2 - p.lblHpUrl.height / 2;
  p.lblHpUrl.left = p.lblRaceName.left + p.lblRaceName.width - p.lblHpUrl.width - 200;

  p.tabMain.top = p.lblRaceName.height + p.lblRaceName.top + 100;
  p.tabMain.left = p.lblRaceName.left;
  p.tabMain.setWidth(w - p.tabMain.left - 300);
  p.tabMain.setHeight(h - p.tabMain.top - 1000);
}

// The title picture goes back to its picture's size at every pass before it
// is made 25 twips smaller, so dragging the window's edge never shrinks it.
void placeTitlePicture(Places& p) {
  p.picTitle.width = p.picTitleNaturalWidth;
  p.picTitle.height = p.picTitleNaturalHeight;
  p.picTitle.top = p.tabMain.top + 1000;
  // Centred across the tab, measured with the picture's own width before the 25 twips come off.
  p.picTitle.left = p.tabMain.left + p.tabMain.width / 2 - p.picTitle.width / 2;
  p.picTitle.setHeight(p.picTitle.height - 25);
  p.picTitle.setWidth(p.picTitle.width - 25);

  p.txtJraVan.top = p.picTitle.top + p.picTitle.height - p.txtJraVan.height;
  p.txtJraVan.left = p.picTitle.left + p.picTitle.width + 100;

  p.txtFileKigen.top = p.picTitle.top + p.picTitle.height + 200;
  p.txtFileKigen.setWidth(3500);
  p.txtFileKigen.setHeight(200);
  // Centres the 3500-wide text under the picture: with a 2780-wide picture, the text starts 360
  // twips to the picture's left.
  p.txtFileKigen.left = p.picTitle.left - (3500 - p.picTitle.width) / 2;
}

void placeGraph(Places& p) {
  p.gridGraph.top = p.tabMain.top + 500;
  p.gridGraph.left = p.tabMain.left + 100;
  // The graph grid's height is not set here, so it keeps whatever height it already has.
  p.gridGraph.setWidth(3300);

  p.cmbGraphStress[0].top = p.gridGraph.top + p.gridGraph.height + 100;
  p.cmbGraphStress[0].left = p.gridGraph.left;
  p.cmbGraphStress[0].setWidth(p.gridGraph.width);
  p.cmbGraphStress[1].top = p.cmbGraphStress[0].top + p.cmbGraphStress[0].height + 100;
  p.cmbGraphStress[1].left = p.gridGraph.left;
  p.cmbGraphStress[1].setWidth(p.gridGraph.width);

  p.Picture1.top = p.tabMain.top + 500;
  p.Picture1.left = p.gridGraph.left + p.gridGraph.width + 100;
  p.Picture1.setWidth(8000);
  // Fills the tab from 500 below its top to 400 above its bottom. In a 2500-high window the tab is
  // 90 high, so this comes to -810, and the throw leaves the analysis controls unplaced.
  p.Picture1.setHeight(p.tabMain.height - (p.Picture1.top - p.tabMain.top) - 400);

  p.Picture2.top = p.Picture1.top - 60;
  p.Picture2.left = p.Picture1.left + p.Picture1.width + 50;
  p.Picture2.setWidth(1800);
  // Starts 60 above Picture1 and ends at Picture1's bottom, so it is 60 taller.
  p.Picture2.setHeight(p.Picture1.top + p.Picture1.height - p.Picture2.top);

  p.HScroll1.top = p.Picture1.top + p.Picture1.height + 80;
  p.HScroll1.left = p.Picture1.left + 50;
  p.HScroll1.setWidth(p.Picture1.width - 50 - 50);

  p.MSFlexGrid3.top = p.tabMain.top + 500;
  p.MSFlexGrid3.left = p.tabMain.left + 100;
  p.MSFlexGrid3.setWidth(p.tabMain.width - 250);
  p.MSFlexGrid3.setHeight(p.tabMain.height - 700);
}

void placeAnalysis(Places& p, float w) {
  p.cmbAnaUma.top = p.tabMain.top + 500;
  p.cmbAnaUma.left = p.tabMain.left + 100;
  p.cmdAnaStart.top = p.cmbAnaUma.top + p.cmbAnaUma.height + 150;
  p.cmdAnaStart.left = p.tabMain.left + 100;
  p.cmdAnaStart.setWidth(p.cmbAnaUma.width);

  p.cmbAna[0].top = p.cmdAnaStart.top + 40;
  p.cmbAna[0].left = p.cmbAnaUma.left + p.cmbAnaUma.width + 400;
  for (size_t i = 1; i < p.cmbAna.size(); ++i) {
    p.cmbAna[i].top = p.cmbAna[0].top;
    // The six selectors run left to right, 150 apart. With the tab at left 120, the first starts
    // at 2795 and the second at 2795 + 1215 + 150 = 4160.
    p.cmbAna[i].left = p.cmbAna[i - 1].left + p.cmbAna[i - 1].width + 150;
  }
  for (size_t i = 0; i < p.txtAnaLabel.size(); ++i) {
    p.txtAnaLabel[i].top = p.cmbAna[i].top - p.txtAnaLabel[i].height - 50;
    p.txtAnaLabel[i].left = p.cmbAna[i].left;
    p.txtAnaLabel[i].setWidth(p.cmbAna[i].width);
  }
  p.cmdHyouzi.top = p.txtAnaLabel[5].top;
  p.cmdHyouzi.left = p.txtAnaLabel[5].left + p.txtAnaLabel[5].width + 300;

  // Read where the item selector stands before it moves below: the caption
  // reaches its place one pass later.
  p.txtAnaItemLabel.top = p.cmbAnaItem.top - p.txtAnaItemLabel.height - 50;
  p.txtAnaItemLabel.left = p.cmbAnaItem.left;
  p.txtAnaItemLabel.setWidth(p.cmbAnaItem.width);

  p.gridTekisei.top = p.cmdAnaStart.top + p.cmdAnaStart.height + 150;
  p.gridTekisei.left = p.cmbAna[0].left;
  p.cmbAnaItem.top = p.gridTekisei.top + 600;
  p.cmbAnaItem.left = p.tabMain.left + 100;
  p.cmbAnaItem.setWidth(p.cmbAnaUma.width);

  p.gridTaisen.top = p.tabMain.top + 500;
  p.gridTaisen.left = p.tabMain.left + 100;
  p.gridTaisen.setWidth(w - p.gridTaisen.left - 500);
  // Taken from Picture1's height, so placeGraph must run before this pass.
  p.gridTaisen.setHeight(p.Picture1.height + 1000);

  p.cmdParaSet.top = p.cmdAnaStart.top;
  p.cmdParaSet.left = p.gridTekisei.left;
  p.cmdParaSet.setHeight(p.cmdAnaStart.height);

  p.picTekisei.top = p.gridTekisei.top;
  p.picTekisei.left = p.gridTekisei.left;
  const float width = p.tabMain.width - p.tabMain.left - p.picTekisei.left - 300;
  // A width of 100 or less leaves the picture as wide as it was instead of shrinking it.
  if (width > 100) p.picTekisei.setWidth(width);
  p.picTekisei.setHeight(p.tabMain.top + p.tabMain.height - p.picTekisei.top - 500);
}

}  // namespace

void Place::setWidth(float w) {
  if (w < 0) vberr::raise(vberr::kInvalidPropertyValue);
  width = w;
}

void Place::setHeight(float h) {
  if (h < 0) vberr::raise(vberr::kInvalidPropertyValue);
  height = h;
}

Places::Places() {
  // Only Combo1Year and cmbAnaItem start with a position; cmbAnaItem's starting position is what
  // the first pass uses to place its caption.
  Combo1Year = at(120, 645, 975, 315);
  txtJraVan = at(0, 0, 1995, 315);
  picTitle = at(0, 0, picTitleNaturalWidth, picTitleNaturalHeight);
  gridGraph = at(0, 0, 3300, 3000);
  cmbGraphStress[0] = at(0, 0, 3300, 300);
  cmbGraphStress[1] = at(0, 0, 3300, 300);
  HScroll1 = at(0, 0, 7900, 255);
  cmbAnaUma = at(0, 0, 2175, 300);
  cmdAnaStart = at(0, 0, 2175, 375);
  const float widths[] = {1215, 1215, 855, 1575, 975, 975};
  for (size_t i = 0; i < cmbAna.size(); ++i) {
    cmbAna[i] = at(0, 0, widths[i], 300);
    txtAnaLabel[i] = at(0, 0, widths[i], 270);
  }
  txtAnaItemLabel = at(0, 0, 1215, 270);
  cmbAnaItem = at(1080, 7620, 1215, 300);
  cmdHyouzi = at(0, 0, 1935, 555);
  cmdParaSet = at(0, 0, 2895, 375);
  gridTekisei = at(0, 0, 8000, 4000);
  picTekisei = at(0, 0, 8000, 4000);
}

void fitHeightToTab(Place& place, const Place& tab, float height) {
  place.setHeight(height);
  // For example, a tab running from 1410 to 6410 limits the bottom to 6360, so a place at 2000
  // that asks for 5000 gets 4360. A place that starts below the limit throws.
  if (place.top + place.height > tab.top + tab.height - 50) place.setHeight(tab.top + tab.height - 50 - place.top);
}

bool formResize(Places& places, float width, float height) {
  // If either side is below 2500 twips, every place stays as it was.
  if (height < kMinimumSize || width < kMinimumSize) return false;
  placeToolbars(places, width);
  placeTitleAndTabs(places, width, height);
  placeTitlePicture(places);
  placeGraph(places);
  placeAnalysis(places, width);
  return true;
}

}  // namespace AA_mainLayout
