#pragma once
// Where the main window's controls stand, in twips, and the rule that places
// them from the window's size. The places are plain numbers so that the rule
// can be checked without a window; the window applies them to its widgets.

#include <array>

namespace AA_mainLayout {

// Left and Top inside the container, width and height; twips as Single.
struct Place {
  float left = 0, top = 0, width = 0, height = 0;
  // Setting a negative size is an error, as for a control, so a window only
  // a little larger than the minimum ends its layout pass there.
  void setWidth(float w);
  void setHeight(float h);
};

// Every control the layout reads or places, at its designed size.
struct Places {
  Places();

  // Measured by the window: the widths of the toolbar buttons, the size of
  // the address label as its caption needs it, the title picture's own size.
  float tbMenuFileButtonWidths = 0;
  float tbMenuMoveButtonWidths = 0;
  float picTitleNaturalWidth = 2805;
  float picTitleNaturalHeight = 660;

  Place cbMain, tbMenuFile, tbMenuMove;
  Place Combo1Year;  // Combo1(1), the anchor: never moved
  Place lblRaceName, lblHpUrl, tabMain, picTitle, txtJraVan, txtFileKigen;
  Place gridGraph;
  std::array<Place, 2> cmbGraphStress;
  Place Picture1, Picture2, HScroll1, MSFlexGrid3;
  Place cmbAnaUma, cmdAnaStart;
  std::array<Place, 6> cmbAna;
  std::array<Place, 6> txtAnaLabel;
  Place cmdHyouzi, txtAnaItemLabel, gridTekisei, cmbAnaItem, gridTaisen, cmdParaSet, picTekisei;
};

// A table given the height it needs, but ending 50 twips above the bottom of
// the view tabs `tab`.
void fitHeightToTab(Place& place, const Place& tab, float height);

// The smallest window, in either direction, that the layout works on.
inline constexpr float kMinimumSize = 2500;

// One layout pass for a window of outer size width × height. Does nothing
// and returns false when the window is smaller than kMinimumSize in either
// direction. A control that cannot take its size throws (VbError 380), and
// the controls not yet placed keep their places.
bool formResize(Places& places, float width, float height);

}  // namespace AA_mainLayout
