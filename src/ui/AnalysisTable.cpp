/*
 * Holds the machinery shared by the aptitude tables and their bar graph. countRuns tests each past
 * run of a runner against the six selector conditions and, if given, a rest interval. It gathers
 * sums, maxima and finish counts into a Figures row and turns the sums into means at the end.
 * writeFigures puts a row into columns 6 to 14 of a table headed by prepareAptitude. drawBars
 * reads columns 6 and 7 back from that table as whole numbers, so the graph shows what the table
 * shows, and draws paired bars with mean lines.
 */
#include "ui/AnalysisTable.h"

#include <QComboBox>
#include <algorithm>

#include "analysis/AnaFunction.h"
#include "analysis/AnalysisNumbers.h"
#include "analysis/RunnerBlock.h"
#include "platform/GridModel.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AnaMain.h"
#include "ui/MainLayout.h"
#include "ui/Picture.h"

namespace AnalysisTable {

using namespace ZA_public;

namespace {

const QColor kBlue(0, 0, 255);          // &HFF0000
const QColor kOrange(255, 192, 128);    // &H80C0FF
const QColor kMeanLine(128, 128, 255);  // &HFF8080
const QColor kMaxLine(255, 224, 192);   // &HC0E0FF

constexpr int kCols = 15;
// Left margin of the graph in picture units; the mean lines' values are printed at x 100 inside
// it.
constexpr float kLeft = 300;

AnaMain::Surfaces& window() { return AnaMain::surfaces(); }

// Adds to a Single the way the analysis stores its sums.
void add(float& sum, double value) { sum = analysis::toSingle(double(sum) + value); }

// A zero count leaves the sum as it is, which is 0 when nothing was added.
void meanOf(float& sum, float count) {
  if (count > 0) sum = analysis::toSingle(double(sum) / double(count));
}

// The predicates in the order the runs are tested, beside conditionTexts().
using Predicate = bool (*)(const std::int32_t&, const std::int32_t&, const QString&);
// Period, surface, distance, going, draw, course: the same order as conditionTexts returns.
const Predicate kTests[6] = {AnaFunction::isKikan, AnaFunction::isSiba, AnaFunction::isKyori,
                             AnaFunction::isBaba,  AnaFunction::isWaku, AnaFunction::isZyo};

// Testing stops at the first failed condition; an empty interval text skips the interval test.
bool counts(int i, int j, const std::array<QString, 6>& conditions, const QString& kankaku) {
  for (size_t c = 0; c < conditions.size(); ++c)
    if (!kTests[c](i, j, conditions[c])) return false;
  return kankaku.isEmpty() || AnaFunction::isKankaku(i, j, kankaku);
}

// A Single shown as a whole number: rounded from its own seven digits, as
// every Single of the tables is.
QString wholeText(float value) { return vb::Format(value, u"###"); }

// A table text read back as the whole number it shows; the empty text is 0.
Long wholeOf(const QString& text) { return text.isEmpty() ? 0 : vb::CLng(vb::CDbl(text)); }

// The values of the bars and the scale they are drawn on.
struct Scale {
  // a holds column 6 (mean index), m column 7 (maximum index), one entry per slot.
  std::vector<Long> a, m;
  Long minV = 0;
  Long range = 0;
  float meanA = 0;
  float meanM = 0;
  float base = 0;
  // minV maps to base, the bottom, and minV + range to 0, the top: with minV -23, range 138, base
  // 1000, a value of 46 lands at 500.
  float y(double v) const { return static_cast<float>(base - base * (v - minV) / range); }
};

Scale readScale(const controls::GridModel& grid, const BarGraph& graph) {
  Scale s;
  // bottom starts at 0, so zero always lies on the scale.
  double top = -100, bottom = 0, sumA = 0, sumM = 0;
  int counted = 0;
  for (int k = 0; k < graph.count; ++k) {
    const Long a = wholeOf(grid.TextMatrix(graph.firstRow + k, 6));
    const Long m = wholeOf(grid.TextMatrix(graph.firstRow + k, 7));
    s.a.push_back(a);
    s.m.push_back(m);
    top = std::max({top, double(a), double(m)});
    bottom = std::min({bottom, double(a), double(m)});
    // Only slots with a nonzero mean enter either average, so rows without qualifying runs do not
    // pull the lines down.
    if (a != 0) {
      sumA += a;
      sumM += m;
      ++counted;
    }
  }
  // 15% headroom: top 100 and bottom -20 give maxV 115, minV -23, range 138.
  const Long maxV = vb::CLng(top * 1.15);
  s.minV = vb::CLng(bottom * 1.15);
  s.range = maxV - s.minV;
  // With no counted slot both means stay 0.
  if (counted > 0) {
    s.meanA = analysis::toSingle(sumA / counted);
    s.meanM = analysis::toSingle(sumM / counted);
  }
  return s;
}

void meanLine(ui::Picture& picture, const Scale& s, float mean, float right, const QColor& color) {
  const float y = s.y(mean);
  // Drawn across every slot, from the left margin to the last slot's right edge.
  picture.Line(kLeft, y, right, y, color);
  printText(picture, 100, y - 70, wholeText(mean), 8);
}

}  // namespace

// --- Every analysis table ---------------------------------------------------------

void fitToTab(const controls::GridModel& grid) {
  AnaMain::Surfaces& s = window();
  // Both places must be set; the table's width is its columns plus 200.
  if (!s.gridTekiseiPlace || !s.tabMainPlace) vberr::raise(vberr::kObjectMissing);
  AA_mainLayout::Place& place = *s.gridTekiseiPlace;
  const AA_mainLayout::Place& tab = *s.tabMainPlace;
  AA_mainLayout::fitHeightToTab(place, tab, RunnerBlock::tableHeight(grid));
  float width = 0;
  for (int c = 0; c < grid.Cols(); ++c) width += grid.ColWidth(c);
  place.setWidth(width + 200);
  // applyPlaces is optional; unset, only the place is changed.
  if (s.applyPlaces) s.applyPlaces();
}

// --- The aptitude tables ------------------------------------------------------------

void FigureColumns::redim(int n) {
  // Rows 0 to n: the runner analysis leaves row 0 unused, the per-horse analysis uses it for its
  // first value.
  SisuuAve.redim(0, n, 0, 1);
  AgariAve.redim(0, n, 0, 1);
  SisuuMax.redim(0, n);
  AgariMax.redim(0, n);
  WinCount.redim(0, n);
  Top3Count.redim(0, n);
}

Figures FigureColumns::row(int k) {
  return {SisuuAve(k, 0), SisuuAve(k, 1), AgariAve(k, 0), AgariAve(k, 1),
          SisuuMax(k),    AgariMax(k),    WinCount(k),    Top3Count(k)};
}

// All six selectors are checked before any is read, then returned in predicate order: selectors 0,
// 2, 3, 4, 5, then 1.
std::array<QString, 6> conditionTexts() {
  const auto& ana = window().cmbAna;
  for (QComboBox* box : ana)
    if (!box) vberr::raise(vberr::kObjectMissing);
  return {ana[0]->currentText(), ana[2]->currentText(), ana[3]->currentText(),
          ana[4]->currentText(), ana[5]->currentText(), ana[1]->currentText()};
}

void countRuns(int i, const std::array<QString, 6>& conditions, const QString& kankaku, const Figures& row) {
  // Maxima start at -100; a row without counted runs keeps them, but writeFigures writes nothing
  // for it since its counts stay 0.
  row.sisuuMax = -100;
  row.agariMax = -100;
  for (int j = 1; j <= maxRunCount; ++j) {
    const float sisuu = zenSisuu(i, j);
    // Runs without an index are skipped before any condition is tested.
    if (sisuu == 0 || !counts(i, j, conditions, kankaku)) continue;
    const float agari = zenAgariSisuu(i, j);
    add(row.sisuuAve, sisuu);
    add(row.sisuuCount, 1);
    if (agari != 0) {
      add(row.agariAve, agari);
      add(row.agariCount, 1);
    }
    row.sisuuMax = std::max(row.sisuuMax, sisuu);
    // Every counted run, also one without a last-3F index.
    row.agariMax = std::max(row.agariMax, agari);
    const Long jyuni = zenJyuni(i, j);
    if (jyuni == 1) ++row.winCount;
    // A placing of 0 is no finish and is kept out of the top-three count.
    if (jyuni != 0 && jyuni <= 3) ++row.top3Count;
  }
  // Means are formed once, after every run is seen.
  meanOf(row.sisuuAve, row.sisuuCount);
  meanOf(row.agariAve, row.agariCount);
}

// Column 3's null entries take the caller's headings, such as the horse-name heading or the
// analysis condition and its item.
void prepareAptitude(controls::GridModel& grid, int rows, const QString& nameHeading, const QString& nameSubheading) {
  prepare(grid, kCols, rows, 4);
  static const char16_t* const groups[kCols] = {u"",
                                                u"",
                                                u"",
                                                nullptr,
                                                u"基本指数",
                                                u"基本指数",
                                                u"指数分析",
                                                u"指数分析",
                                                u"指数分析",
                                                u"上がり指数分析",
                                                u"上がり指数分析",
                                                u"上がり指数分析",
                                                u"勝率・連対率",
                                                u"勝率・連対率",
                                                u"勝率・連対率"};
  static const char16_t* const headings[kCols] = {u"",     u"",     u"",     nullptr,   u"予想",
                                                  u"基礎", u"平均", u"最高", u"対象",   u"平均",
                                                  u"最高", u"対象", u"勝率", u"連対率", u"対象"};
  for (int c = 0; c < kCols; ++c) {
    grid.setTextMatrix(0, c, groups[c] ? QString::fromUtf16(groups[c]) : nameHeading);
    grid.setTextMatrix(1, c, headings[c] ? QString::fromUtf16(headings[c]) : nameSubheading);
  }
  // The underlined headings are the ones a click sorts by.
  RunnerBlock::styleHeadings(grid, kCols - 1);
  RunnerBlock::setRunnerWidths(grid);
  for (int c = 4; c < kCols; ++c) grid.setColWidth(c, 550);
}

// Cells of a group whose count is 0 are left as prepared; rates divide by the index count, so 2
// wins in 8 runs shows "25.0%".
void writeFigures(controls::GridModel& grid, int row, const Figures& f) {
  if (f.sisuuCount > 0) {
    grid.setTextMatrix(row, 6, wholeText(f.sisuuAve));
    grid.setTextMatrix(row, 7, wholeText(f.sisuuMax));
    grid.setTextMatrix(row, 8, wholeText(f.sisuuCount));
    grid.setTextMatrix(row, 12, vb::Format(double(f.winCount) / f.sisuuCount, u"#0.0%"));
    grid.setTextMatrix(row, 13, vb::Format(double(f.top3Count) / f.sisuuCount, u"#0.0%"));
    grid.setTextMatrix(row, 14, wholeText(f.sisuuCount));
  }
  if (f.agariCount > 0) {
    grid.setTextMatrix(row, 9, wholeText(f.agariAve));
    grid.setTextMatrix(row, 10, wholeText(f.agariMax));
    grid.setTextMatrix(row, 11, wholeText(f.agariCount));
  }
}

// --- The bar graph -------------------------------------------------------------------

void drawBars(const controls::GridModel& grid, ui::Picture& picture, const BarGraph& graph) {
  // The picture is cleared before the range check, so a table whose values are all 0 (top 0,
  // bottom 0, range 0) leaves it blank.
  Scale s = readScale(grid, graph);
  const Long w = vb::CLng(picture.ScaleWidth());
  const Long h = vb::CLng(picture.ScaleHeight());
  picture.Cls();
  if (s.range == 0) return;
  // Bars stand on a baseline 500 units above the bottom, leaving room for the slot labels.
  s.base = float(h - 500);
  // With width 9300 and divisor 18, each slot is 500 units wide.
  const float slot = float(analysis::divide(double(w - kLeft), graph.slotDivisor));
  for (int k = 0; k < graph.count; ++k) {
    const float x0 = kLeft + slot * float(k);
    const float x1 = kLeft + slot * float(k + 1);
    picture.DrawWidth = 1;
    picture.DrawStyle = ui::PenStyle::Solid;
    picture.Box(x0, 0, x1, s.base, kBlue);
    graph.slotLabels(k, x0, slot, s.base);
    // Left half holds the blue mean bar and right half the orange maximum bar, each inset by 50.
    picture.Box(x0 + 50, s.y(s.a[size_t(k)]), x0 + slot / 2 - 50, s.base, kBlue, true);
    picture.Box(x0 + slot / 2 + 50, s.y(s.m[size_t(k)]), x1 - 50, s.base, kOrange, true);
  }
  picture.DrawWidth = 2;
  picture.DrawStyle = ui::PenStyle::Solid;
  const float right = float(graph.count) * slot + kLeft;
  meanLine(picture, s, s.meanA, right, kMeanLine);
  meanLine(picture, s, s.meanM, right, kMaxLine);
  const BarGraph::LabelOffsets dx = graph.labelOffsets(slot);
  for (int k = 0; k < graph.count; ++k) {
    const float x0 = kLeft + slot * float(k);
    const float yA = s.y(s.a[size_t(k)]);
    const float yM = s.y(s.m[size_t(k)]);
    // The mean value sits 150 above its bar; "Max" sits 300 above the maximum bar with its value
    // below it.
    printText(picture, x0 + dx.mean, yA - 150, QString::number(s.a[size_t(k)]), 8);
    printText(picture, x0 + slot / 2 + dx.maxText, yM - 300, QStringLiteral("Max"), 8);
    printText(picture, x0 + slot / 2 + dx.max, yM - 150, QString::number(s.m[size_t(k)]), 8);
  }
}

void printText(ui::Picture& picture, float x, float y, const QString& text, float size) {
  // Position, size and font are set before each Print because Print draws with the picture's
  // current state.
  picture.CurrentX = x;
  picture.CurrentY = y;
  picture.FontSize = size;
  picture.FontName = QStringLiteral("ＭＳ Ｐゴシック");
  picture.Print(text);
}

}  // namespace AnalysisTable
