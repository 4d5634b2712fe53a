#pragma once
// The analysis selectors and the aptitude analysis. The selectors' texts are
// at once what the user reads and the condition texts the predicates
// evaluate; the analysis gathers, for every runner, the past runs that meet
// the six conditions and shows their figures as a table and a bar graph.
// The main window hands over its selectors, table and picture, as it does to
// the graph.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QComboBox;
class QWidget;

namespace AA_mainLayout {
struct Place;
}
namespace controls {
class GridModel;
}
namespace ui {
class Picture;
}

namespace AnaMain {

// The main window's controls of the analysis views. Unset members are
// errors for the procedures that use them.
struct Surfaces {
  // Period, racecourse, surface, distance, going, draw.
  std::array<QComboBox*, 6> cmbAna{};
  // The caption box beside each condition selector.
  std::array<QWidget*, 6> txtAnaLabel{};
  QComboBox* cmbAnaUma = nullptr;
  QComboBox* cmbAnaItem = nullptr;
  std::array<QComboBox*, 2> cmbGraphStress{};
  controls::GridModel* gridTekisei = nullptr;
  // The table's place, which the analyses fit to the tab area.
  AA_mainLayout::Place* gridTekiseiPlace = nullptr;
  const AA_mainLayout::Place* tabMainPlace = nullptr;
  ui::Picture* picTekisei = nullptr;
  // Puts the controls where their places say.
  std::function<void()> applyPlaces;
};
Surfaces& surfaces();

// --- Selectors ------------------------------------------------------------------

// The condition lists, items separated by single blanks; the per-horse
// analysis varies its conditions over the same texts.
inline constexpr char16_t kPeriodItems[] = u"全期間 6ヶ月以内 1年以内 1.5年以内 2年以内";
inline constexpr char16_t kSurfaceItems[] = u"芝+D 芝 D";
inline constexpr char16_t kGoingItems[] = u"全馬場 良 稍重 重 不良 良+稍重 重+不良";
inline constexpr char16_t kDrawItems[] = u"全枠 内枠 中枠 外枠";
inline constexpr char16_t kCentralCourseItems[] = u"札幌 函館 福島 新潟 東京 中山 中京 京都 阪神 小倉 地方";
inline constexpr char16_t kFixedDistanceItems[] =
    u"～1100m 1200m 1300m 1400m 1500m 1600m 1700m 1800m 1900m 2000m 2100m 2200m 2300m 2400m 2500m 2600m 2700m "
    u"2800m 2900m 3000m～";
// "全場", today's course name, and the eight direction and track-size classes.
QString courseItems();
// "全距離", today's distance and its four bands.
QString distanceItems();
// The values the graph can emphasise under an emphasis kind ("場条件",
// "芝orD", "距離条件", "馬場条件", "枠条件"); none for any other text.
QStringList graphStressItems(const QString& kind);

// Fills the six condition selectors, the horse selector and the item selector
// for the race loaded and puts each back to its initial text.
void setAnaCombo();
// Fills the emphasis item selector and sets the two emphasis prompts.
void setGraphStressCombo();

// --- The aptitude analysis -------------------------------------------------------

// The statistics of every runner under the six conditions, then the table and
// the bar graph.
void anaSisuuTekisei();
// The table from the statistics of the last analysis.
void writeGridAna();
// The bar graph from the table's columns 6 and 7.
void drawAnaGraph();
// The six condition selectors on white.
void whiteConditions();
// Text with its top left corner at (x, y) of the bar graph, in
// "ＭＳ Ｐゴシック" of `size` points.
void printPicText(float x, float y, const QString& text, float size);

}  // namespace AnaMain
