/*
 * Draws the speed-index graph of horse umaIdx over a window of kWindowDays days, with the series
 * the graph options switch on, and for horse 1 also the horse list and the legend. All steps share
 * the file-scope `drawing` record: its surface, plot size, chosen emphasis kind and the previous
 * point of the series being drawn. drawGraph resets that record, points it at picture1 and fills
 * zenStress through calStress. It then calls computeGeometry before any step that uses graphX or
 * graphY, and draws grid, label, the last-3-furlong index, the speed index and the optional series
 * in that order. Each step runs inside its own errtrap::run, and `plotted` keeps which speed-index
 * runs were drawn for plottedByLatestDrawing.
 */
#include "ui/AD_drawGraph.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPalette>

#include "analysis/AnaFunction.h"
#include "app/AE_iniPara.h"
#include "platform/ErrorTrap.h"
#include "platform/GridModel.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AnalysisTable.h"
#include "ui/MainLayout.h"
#include "ui/Picture.h"

namespace AD_drawGraph {

using namespace ZA_public;

// One flag per (horse, run), set by calStress. plotSisuu and emphasised read it to draw a flagged
// run's marker 1.5 times larger.
vb::Array2<unsigned char> zenStress;

namespace {

const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);
const QColor kDarkCyan(0, 128, 128);
const QColor kPurple(128, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kPink(255, 128, 128);
const QColor kOlive(192, 192, 0);

// The state of one drawing: its surface, geometry, the emphasis kind chosen
// and the previous point of the series being drawn (x 0: none).
struct Drawing {
  // Set to picture1 by drawGraph and to picture2 by drawHanrei; surface() raises kObjectMissing
  // while it is null.
  ui::Picture* surface = nullptr;
  // Scale of marker sizes and of the speed-index pen width: a speed-index circle has radius 0.9 ×
  // 80 = 72.
  float s = 0.9f;
  float plotWidth = 0;
  float plotHeight = 0;
  QString stressKind;
  // prevX of 0 means no previous point, so the next point starts a new segment instead of joining.
  float prevX = 0;
  float prevY = 0;
};
Drawing drawing;

// The runs whose speed index the latest drawing plotted, of which horse.
struct Plotted {
  // -1 until a drawing has run; `runs` is indexed by run number 0..maxRunCount.
  int horse = -1;
  std::vector<bool> runs;
};
Plotted plotted;

// Failures are trapped only outside kanriMode.
bool trapOn() { return !kanriMode; }

ui::Picture& surface() {
  if (!drawing.surface) vberr::raise(vberr::kObjectMissing);
  return *drawing.surface;
}

qint64 raceDay() { return dayNumber(raceDate); }
// With graphOffsetDays 0 the window starts 420 days before the race; an offset of 30 moves the
// whole window 30 days earlier.
qint64 windowStart() { return raceDay() - kWindowDays - graphOffsetDays; }

// For example, -5 becomes 0 and 130 becomes 100.
float clamp100(double v) { return static_cast<float>(v < 0 ? 0 : v > 100 ? 100 : v); }

// The setting must read exactly "true". Indexes as used below: 0 weight, 1 bracket, 2 distance, 3
// going, 4 corner, 5 finishing position, 6 last-3-furlong index.
bool optionOn(size_t option) { return AE_iniPara::iniGraph[option] == QStringLiteral("true"); }

// A run the optional series draw: dated, and after the window start.
bool inWindow(int i, int r) {
  const QDate& day = zenDate(i, r);
  // A run dated exactly on the window start is excluded, because the comparison is strict.
  return !day.isNull() && dayNumber(day) > windowStart();
}

// The text of emphasis selector `index`; empty when there is none.
QString stressText(size_t index) {
  const QComboBox* box = surfaces().cmbGraphStress[index];
  return box ? box->currentText() : QString();
}

// A flagged run's marker of a series that the emphasis kind `kind` enlarges.
float emphasised(float size, const QString& kind, int i, int r) {
  // A size of 0.9 × 50 = 45 becomes 67.5 only when the selected kind equals `kind` and the run is
  // flagged.
  return drawing.stressKind == kind && zenStress(i, r) ? size * 1.5f : size;
}

void square(float x, float y, float half, const QColor& color, bool filled) {
  // `half` is half the side length, so the square is centred on (x, y).
  surface().Box(x - half, y - half, x + half, y + half, color, filled);
}

void circle(float x, float y, float radius, const QColor& color, bool filled) {
  if (filled)
    filledCircle(surface(), x, y, radius, color, color);
  else
    surface().Circle(x, y, radius, color);
}

// A point of a connected series: joined to the previous point, if any, in
// the series' colour; it becomes the previous point.
void joinToPrevious(const QPointF& at, const QColor& color) {
  const auto x = float(at.x()), y = float(at.y());
  if (drawing.prevX > 0) surface().Line(x, y, drawing.prevX, drawing.prevY, color);
  drawing.prevX = x;
  drawing.prevY = y;
}

// The marker of a series that plots one value v per run at the run's date.
struct Marker {
  bool isSquare;
  bool filled;
  float size;
  QColor color;
};

void drawMarker(float x, float y, const Marker& m) {
  if (m.isSquare)
    square(x, y, m.size, m.color, m.filled);
  else
    circle(x, y, m.size, m.color, m.filled);
}

// Draws the marker of run r at value v; where it stands.
QPointF mark(int i, int r, double v, const Marker& m) {
  // Does not clamp v; callers clamp it where the point must stay inside the plot.
  const float x = graphX(dayNumber(zenDate(i, r)));
  const float y = graphY(v);
  drawMarker(x, y, m);
  return QPointF(x, y);
}

// The first non-zero position from corner 1 to corner 4; 0 without one.
Long firstCorner(int i, int r) {
  // Scans corners 1 to 4 and returns the first recorded position.
  for (int c = 1; c <= 4; ++c)
    if (zenCorner(i, r, c) != 0) return zenCorner(i, r, c);
  return 0;
}

void computeGeometry() {
  const ui::Picture& pic = surface();
  // The plot area is the picture's scale size minus the margins. graphX and graphY read these
  // fields, so this must run before any series is drawn.
  drawing.plotWidth = pic.ScaleWidth() - kLeft - kRight;
  drawing.plotHeight = pic.ScaleHeight() - kTop - kBottom;
}

void setPen(int width, ui::PenStyle style) {
  surface().DrawWidth = width;
  surface().DrawStyle = style;
}

// One optional series: its own failure trap and pen, no previous point, and
// the runs of horse umaIdx from `first` to `last`, either way.
template <class Plot>
void drawSeries(const char16_t* message, int pen, int first, int last, Plot&& plot) {
  // One trap per series, so a failure stops only this series and not the rest of the drawing.
  errtrap::run(trapOn(), QString::fromUtf16(message), [&] {
    setPen(pen, ui::PenStyle::Solid);
    drawing.prevX = 0;
    // With first = maxRunCount and last = 0 the step is -1 and the loop ends after r = 0; first ==
    // last plots a single run.
    const int step = first <= last ? 1 : -1;
    for (int r = first; r != last + step; r += step) plot(umaIdx, r);
  });
}

void horizontalGrid() {
  const float right = kLeft + drawing.plotWidth;
  setPen(1, ui::PenStyle::Dot);
  // Nine dotted lines at each tenth of the height. The fifth is drawn over again in solid black as
  // the middle line.
  for (int a = 1; a <= 9; ++a) {
    const float y = drawing.plotHeight / 10 * a + kTop;
    surface().Line(kLeft, y, right, y, kGrey);
  }
  setPen(1, ui::PenStyle::Solid);
  const float middle = drawing.plotHeight / 10 * 5 + kTop;
  surface().Line(kLeft, middle, right, middle, kBlack);
  // Labels run from 100 + graphBase at the top down to 10 + graphBase; with graphBase 0 they read
  // 100, 90, …, 10.
  for (int a = 0; a <= 9; ++a)
    printText(0, drawing.plotHeight / 10 * a + kTop - 40, QString::number(100 - 10 * a + graphBase), 8);
}

void verticalGrid() {
  setPen(1, ui::PenStyle::Dot);
  // 420 / 14 = 30 columns, one per 14 days.
  const int divisions = kWindowDays / 14;
  for (int b = 1; b <= divisions; ++b) {
    const float x = drawing.plotWidth / divisions * b + kLeft;
    surface().Line(x, kTop, x, kTop + drawing.plotHeight, kGrey);
  }
  const float labelY = drawing.plotHeight + kTop + 5;
  // 420 / 70 = 6 steps, so seven date labels 70 days apart.
  const int steps = kWindowDays / 70;
  for (int d = 0; d <= steps; ++d) {
    const QDate day = raceDate.addDays(-kWindowDays + 70 * d - graphOffsetDays);
    // Only the last label moves: e = 120 shifts it 120 further left, and e = -500 shifts it 500
    // right when the window is offset.
    const float e = d < steps ? 0.0f : graphOffsetDays == 0 ? 120.0f : -500.0f;
    printText(drawing.plotWidth / steps * d + kLeft - 170 - e, labelY, vb::Format(day, u"m/d"), 8);
  }
}

void yearLine() {
  setPen(1, ui::PenStyle::Solid);
  // Same x that graphX gives a day 365 days before the race. With offset 0 that is 1 - 365/420 ≈
  // 0.13 of the plot width from the left.
  const float x = static_cast<float>((1.0 - (365.0 - graphOffsetDays) / kWindowDays) * drawing.plotWidth + kLeft);
  surface().Line(x, kTop, x, kTop + drawing.plotHeight, kBlack);
  printText(x - 300, drawing.plotHeight + kTop + 5, QStringLiteral("1年前"), 8);
}

void referenceLine() {
  // Equal to graphY(rentaiLine - graphBase).
  const float y = static_cast<float>((100.0 - (double(rentaiLine) - graphBase)) / 100.0 * drawing.plotHeight + kTop);
  referenceLineOn(surface(), drawing.plotWidth, y);
}

void frame() { frameOn(surface(), drawing.plotWidth, drawing.plotHeight); }

// One plotted run of the speed-index series.
void plotSisuu(int i, int r) {
  const float sisuu = zenSisuu(i, r);
  const float x = graphX(dayNumber(zenDate(i, r)));
  // v stays unclamped for the label choice below, while the point itself is clamped into the plot.
  const double v = double(sisuu) - graphBase;
  const float y = graphY(clamp100(v));
  joinToPrevious(QPointF(x, y), kBlue);

  // Turf runs (zenSibaDirt 1) get a green outline. The fill matches the outline when zenBabaSisuu
  // is non-zero and is white otherwise.
  const QColor outline = zenSibaDirt(i, r) == 1 ? kGreen : kBlue;
  // Reads the flag directly, whatever emphasis kind is selected: radius 72, or 108 when flagged.
  const float radius = drawing.s * 80 * (zenStress(i, r) ? 1.5f : 1.0f);
  filledCircle(surface(), x, y, radius, outline, zenBabaSisuu(i, r) != 0 ? outline : kWhite);

  const QString initial = courseInitial(zenJyo(i, r));
  // Above 100 the point sits on the top edge, so initial and value go below it. Inside 0..100 only
  // the initial goes above, and below 0 the initial and value go above.
  if (v > 100)
    printText(x - 130, y + 150, initial + vb::Format(sisuu, u"000"), 10);
  else if (v >= 0)
    printText(x - 130, y - 350, initial, 10);
  else
    printText(x - 130, y - 350, initial + vb::Format(sisuu, u"00"), 10);

  // Records the rounded x and the offset this run was drawn with.
  zenGraphX(i, r) = vb::CLng(x);
  zenGraphOffset(i, r) = graphOffsetDays;
  // Marks the run only for the horse the drawing was started for, and only within the vector's
  // range.
  if (plotted.horse == i && r < static_cast<int>(plotted.runs.size())) plotted.runs[size_t(r)] = true;
}

// One row of the horse list.
void gridGraphRow(controls::GridModel& grid, int j) {
  // Horse j goes on row j + 1, below the two fixed header rows.
  const int row = j + 1;
  AnalysisTable::writeRunner(grid, row, j);
  // The names are links to their graphs.
  controls::GridCell& name = grid.cell(row, 3);
  name.underline = true;
  name.fore = kBlue;
  grid.cell(row, 4).text = vb::Format(yosouSisuu(j), u"###");
  grid.cell(row, 5).text = vb::Format(kisoSisuu(j), u"###");
}

void buildGridGraph(controls::GridModel& grid) {
  grid.Clear();
  // Redraw stays off until drawGridGraph has finished sizing and marking.
  grid.setRedraw(false);
  grid.setCols(6);
  // Two header rows plus horses 1..umaCount on rows 2..umaCount + 1.
  grid.setRows(umaCount + 2);
  grid.RowHeightMin = 280;
  grid.FixedRows = 2;
  grid.FixedCols = 3;
  grid.mergeCells = controls::flexMergeFree;
  // Only row 0 merges, so the two identical "基本指数" headers over columns 4 and 5 join into one.
  for (int r = 0; r < grid.Rows(); ++r) grid.setMergeRow(r, r == 0);
  grid.FontSize = 8;
  grid.FontName = QStringLiteral("ＭＳゴシック");
  grid.ForeColor = QColor(1, 1, 1);
  grid.cell(0, 4).text = QStringLiteral("基本指数");
  grid.cell(0, 5).text = QStringLiteral("基本指数");
  grid.cell(1, 4).text = QStringLiteral("予想");
  grid.cell(1, 5).text = QStringLiteral("基礎");
  for (int j = 1; j <= umaCount; ++j) gridGraphRow(grid, j);
  for (int c = 0; c < grid.Cols(); ++c) grid.cell(0, c).alignment = controls::flexAlignCenterCenter;
  const float widths[] = {200, 350, 250, 1400, 400, 400};
  for (int c = 0; c < 6; ++c) grid.setColWidth(c, widths[c]);
  grid.cell(0, 3).text = QStringLiteral("馬名");
}

// Used both for the legend's place and for the picture's size.
constexpr float kLegendWidth = 1800;

// The legend's scales: markers at the heights the graph gives their values.
void legendScales() {
  if (optionOn(1)) {
    setPen(3, ui::PenStyle::Solid);
    for (int b = 1; b <= 8; ++b) {
      // b = 1 lands at graphY(40) and b = 8 at graphY(5), the heights drawWaku gives brackets 1
      // and 8.
      const float y = graphY(45 - 5 * b);
      square(50, y, 50, kDarkCyan, true);
      printText(150, y - 100, QString::number(b) + QStringLiteral("枠"), 8);
    }
  }
  if (optionOn(2)) {
    setPen(3, ui::PenStyle::Solid);
    for (int c = 900; c <= 2400; c += 100) {
      // Same formula as drawKyori: 900 m → 0, 1900 m → 50, 2400 m → 75; labels are in hundreds of
      // metres.
      const float y = graphY((c - 1900) / 100.0 * 5 + 50);
      circle(560, y, 60, kPurple, false);
      printText(660, y - 100, QString::number(c / 100), 8);
    }
    printText(460, graphY(80) - 50, QStringLiteral("×"), 8);
    printText(460, graphY(80) + 70, QStringLiteral("100m"), 8);
  }
  if (optionOn(4)) {
    setPen(3, ui::PenStyle::Solid);
    for (int b = 1; b <= 9; ++b) {
      // Corner position 1 lands at 100 and position 9 at 60, matching drawTuka.
      const float y = graphY(105 - 5 * b);
      square(60, y, 60, kRed, false);
      printText(180, y - 100, QString::number(b), 8);
    }
    printText(0, 5, QStringLiteral("1角通過"), 8);
  }
  if (optionOn(3)) {
    setPen(1, ui::PenStyle::Solid);
    const char16_t* const letters[] = {u"良", u"稍", u"重", u"不"};
    for (int c = 1; c <= 4; ++c) {
      // Going codes 1 to 4 land at 100 down to 85, matching drawBaba's (21 - code) × 5.
      const float y = graphY(105 - 5 * c);
      circle(560, y, 60, kGrey, true);
      printText(660, y - 100, QString::fromUtf16(letters[c - 1]), 8);
    }
  }
}

// The legend's series entries: a marker on a stroke of the series' line.
void legendSeries() {
  // An entry's marker and line colours may differ: the turf entry has a green marker on a blue
  // line, as plotSisuu draws it.
  const struct {
    int option;  // -1: always shown
    bool isSquare;
    float size;
    int pen;
    QColor marker, line;
    float y;
    const char16_t* caption;
  } entries[] = {{-1, false, 80, 3, kBlue, kBlue, 500, u"SP指数D"},
                 {-1, false, 80, 3, kGreen, kBlue, 1000, u"SP指数芝"},
                 {0, true, 30, 1, kBlack, kBlack, 1500, u"馬体重推移"},
                 {5, true, 30, 1, kGrey, kPink, 2000, u"着順"}};
  for (const auto& e : entries) {
    if (e.option >= 0 && !optionOn(size_t(e.option))) continue;
    setPen(e.pen, ui::PenStyle::Solid);
    drawMarker(1300, e.y, {e.isSquare, true, e.size, e.marker});
    surface().Line(900, e.y, 1700, e.y, e.line);
    printText(950, e.y - 250, QString::fromUtf16(e.caption), 8);
  }
}

}  // namespace

Surfaces& surfaces() {
  // A single instance shared by every caller, the main window and printing alike.
  static Surfaces s;
  return s;
}

float graphX(qint64 day) {
  // A run dated raceDay - graphOffsetDays lands on the right edge, and one 420 days earlier on
  // kLeft. Older runs fall left of the plot.
  return static_cast<float>((1.0 - double(raceDay() - graphOffsetDays - day) / kWindowDays) * drawing.plotWidth +
                            kLeft);
}

// Value 100 maps to kTop, 50 to the middle line and 0 to the bottom edge.
float graphY(double value) { return static_cast<float>((100.0 - value) / 100.0 * drawing.plotHeight + kTop); }

QString kyakusituLetter(float value) {
  // For example, 1.5 gives 逃, 2.5 gives 先 and 6 gives 追.
  if (value == 0) return QString();
  if (value < 2) return QStringLiteral("逃");
  if (value < 3) return QStringLiteral("先");
  if (value < 6) return QStringLiteral("差");
  return QStringLiteral("追");
}

QString courseInitial(const QString& code) {
  // Non-numeric codes are treated as course names; numeric codes index jyoName.
  if (!vb::IsNumeric(code)) return code.left(1);
  const QString& name = jyoName.at(static_cast<size_t>(vb::CLng(vb::Val(code))));
  return name == QStringLiteral("中京") ? QStringLiteral("名") : name.left(1);
}

void printText(float x, float y, const QString& text, float size) {
  // Each text gets its own trap with the same message.
  errtrap::run(trapOn(), QStringLiteral("Error-modAC-2"),
               [&] { AnalysisTable::printText(surface(), x, y, text, size); });
}

void filledCircle(ui::Picture& pic, float x, float y, float radius, const QColor& outline, const QColor& fill) {
  // Solid fill only for this circle; resetting to transparent keeps later Circle calls on the
  // picture as outlines.
  pic.fillStyle = ui::FillStyle::Solid;
  pic.FillColor = fill;
  pic.Circle(x, y, radius, outline);
  pic.fillStyle = ui::FillStyle::Transparent;
}

void referenceLineOn(ui::Picture& pic, float plotWidth, float y) {
  // Leaves the picture's pen at width 4 dash-dot; the steps here set their own pen before drawing
  // again.
  pic.DrawWidth = 4;
  pic.DrawStyle = ui::PenStyle::DashDot;
  pic.Line(kLeft, y, kLeft + plotWidth, y, kYellow);
  AnalysisTable::printText(pic, kLeft + 50, y - 200,
                           vb::Format(AE_iniPara::kakeritu, u"00%") + QStringLiteral("ライン"), 8);
}

void frameOn(ui::Picture& pic, float plotWidth, float plotHeight) {
  pic.DrawWidth = 2;
  pic.DrawStyle = ui::PenStyle::Solid;
  pic.Box(kLeft, kTop, kLeft + plotWidth, kTop + plotHeight, kBlack);
}

QColor systemWindowColor() { return QGuiApplication::palette().color(QPalette::Base); }

QColor systemWindowTextColor() { return QGuiApplication::palette().color(QPalette::Text); }

void calStress() {
  // Only row umaIdx, runs 1..maxRunCount, is cleared here before the selected predicate sets it.
  zenStress.redim(0, umaCount, 0, maxRunCount);
  for (int r = 1; r <= maxRunCount; ++r) zenStress(umaIdx, r) = 0;
  using Test = bool (*)(const std::int32_t&, const std::int32_t&, const QString&);
  static const std::pair<const char16_t*, Test> kinds[] = {{u"場条件", AnaFunction::isZyo},
                                                           {u"芝orD", AnaFunction::isSiba},
                                                           {u"距離条件", AnaFunction::isKyori},
                                                           {u"馬場条件", AnaFunction::isBaba},
                                                           {u"枠条件", AnaFunction::isWaku}};
  // Selector 0 holds the kind and selector 1 the value. The kind is kept for emphasised.
  const QString kind = stressText(0);
  drawing.stressKind = kind;
  for (const auto& [name, test] : kinds) {
    // Only the predicate named by the kind runs. An unknown or empty kind leaves every flag of the
    // horse off.
    if (kind != QStringView(name)) continue;
    const QString value = stressText(1);
    const std::int32_t i = umaIdx;
    for (std::int32_t r = 1; r <= maxRunCount; ++r) zenStress(i, r) = test(i, r, value) ? 1 : 0;
  }
}

void drawKeisen() {
  // Grid first and frame last, so the frame lies over the grid lines' ends.
  errtrap::run(trapOn(), QStringLiteral("罫線エラー(err-AD01)"), [] {
    horizontalGrid();
    verticalGrid();
    yearLine();
    referenceLine();
    frame();
  });
}

void drawUlabel() {
  errtrap::run(trapOn(), QStringLiteral("U_labelエラー(err-AD02)"), [] {
    const int i = umaIdx;
    // Run 0 supplies the current race's bracket, weight, jockey and burden.
    const QString text = QString::number(zenWakuban(i, 0)) + QStringLiteral("枠 ") + QString::number(i) +
                         QStringLiteral("番 ") + umaBamei(i) + QLatin1Char(' ') + umaSexAge(i) + QLatin1Char(' ') +
                         QString::number(zenBaTaijyu(i, 0)) + QStringLiteral("kg ") + zenKisyu(i, 0) +
                         QLatin1Char('(') + vb::Str(zenFutan(i, 0)) + QLatin1Char(')') + QStringLiteral("   ") +
                         kyakusituLetter(kyakusituVal(i, 0)) + vb::Format(kyakusituVal(i, 0), u"0.0");
    printText(kLeft, 0, text, 10);
  });
}

void drawSpSisuu() {
  errtrap::run(trapOn(), QStringLiteral("SP_sisuuエラー(err-AD03)"), [] {
    setPen(vb::CLng(drawing.s * 3), ui::PenStyle::Solid);
    drawing.prevX = 0;
    const int i = umaIdx;
    const qint64 start = windowStart();
    // Runs without a date are skipped. A zero index breaks the line, so the next plotted run
    // starts a new segment.
    for (int r = 0; r <= maxRunCount; ++r) {
      const QDate day = zenDate(i, r);
      if (day.isNull()) continue;
      if (zenSisuu(i, r) == 0)
        drawing.prevX = 0;
      else
        plotSisuu(i, r);
      // The first run on or before the window start still joins the line to
      // the plot's left edge; nothing older is drawn.
      if (dayNumber(day) <= start) break;
    }
  });
}

void drawAgariSisuu() {
  // Drawn before the speed index, so the speed-index line and circles lie above it.
  drawSeries(u"SP_sisuuエラー(err-AD03)", 3, 0, maxRunCount, [](int i, int r) {
    const float agari = zenAgariSisuu(i, r);
    if (!inWindow(i, r) || agari == 0) return;
    // A hollow olive circle of radius 0.9 × 60 = 54.
    const QPointF at = mark(i, r, clamp100(double(agari) - graphBase), {false, false, drawing.s * 60, kOlive});
    const auto x = float(at.x()), y = float(at.y());
    // A blue stroke to the height of the same run's speed index.
    setPen(1, ui::PenStyle::Solid);
    surface().Line(x, y, x, graphY(clamp100(double(zenSisuu(i, r)) - graphBase)), kBlue);
    setPen(3, ui::PenStyle::Solid);
    // Labelled when the index itself lies outside 0..100.
    if (agari > 100)
      printText(x - 130, y + 350, vb::Format(agari, u"000"), 10);
    else if (agari < 0)
      printText(x - 130, y - 350, vb::Format(agari, u"00"), 10);
  });
}

void drawTaizyu() {
  // The oldest weight in the window lies on the middle line.
  Long base = 0;
  // Walks from maxRunCount down to 0, so `base` is the first in-window weight met in that order.
  // With base 480, a weight of 490 plots at 60.
  drawSeries(u"taizyuエラー(err-AD04)", 1, maxRunCount, 0, [&base](int i, int r) {
    if (zenDate(i, r).isNull()) return;
    const Long weight = zenBaTaijyu(i, r);
    // A run outside the window or without a weight breaks the line.
    if (!inWindow(i, r) || weight <= 0) {
      drawing.prevX = 0;
      return;
    }
    if (base == 0) base = weight;
    joinToPrevious(mark(i, r, double(weight - base) + 50, {true, true, drawing.s * 30, kBlack}), kBlack);
  });
}

void drawWaku() {
  drawSeries(u"wakuエラー(err-AD05)", 3, 0, maxRunCount, [](int i, int r) {
    if (!inWindow(i, r)) return;
    const float half = emphasised(drawing.s * 50, QStringLiteral("枠条件"), i, r);
    // Bracket b plots at (9 - b) × 5: bracket 1 at 40 and bracket 8 at 5.
    mark(i, r, (9.0 - zenWakuban(i, r)) * 5, {true, true, half, kDarkCyan});
  });
}

void drawKyori() {
  drawSeries(u"kyoriエラー(err-AD06)", 3, 0, maxRunCount, [](int i, int r) {
    if (!inWindow(i, r)) return;
    const Long kyori = zenKyori(i, r);
    // The long distances sit on the top edge, written out.
    const bool long_ = kyori >= 2900;
    // 1200 m plots at 15 and 2400 m at 75; 2900 m and more sit at 100 with the distance written.
    const double v = long_ ? 100.0 : (double(kyori) - 1900) / 100 * 5 + 50;
    const float radius = emphasised(drawing.s * 60, QStringLiteral("距離条件"), i, r);
    const QPointF at = mark(i, r, v, {false, false, radius, kPurple});
    if (long_) printText(float(at.x()) + 60, float(at.y()) + 320, vb::Format(kyori, u"0000"), 10);
  });
}

void drawBaba() {
  // The race's own going is not known before it is run.
  drawSeries(u"babaエラー(err-AD07)", 3, 1, maxRunCount, [](int i, int r) {
    // Going code g plots at (21 - g) × 5, so code 1 sits at the top edge.
    if (inWindow(i, r)) mark(i, r, (21.0 - zenBaba(i, r)) * 5, {false, true, drawing.s * 40, kGrey});
  });
}

void drawTuka() {
  drawSeries(u"tukaエラー(err-AD08)", 3, 0, maxRunCount, [](int i, int r) {
    const Long position = firstCorner(i, r);
    if (!inWindow(i, r) || position == 0) return;
    // Positions 1 to 9 plot at 100 down to 60; 10 and above all sit on the middle line.
    mark(i, r, position < 10 ? (21.0 - position) * 5 : 50.0, {true, false, drawing.s * 60, kRed});
  });
}

void drawCyaku() {
  drawSeries(u"cyakuエラー(err-AD09)", 1, 0, maxRunCount, [](int i, int r) {
    const Long position = zenJyuni(i, r);
    if (!inWindow(i, r) || position <= 0) {
      drawing.prevX = 0;
      return;
    }
    // Position p plots at 105 - 5p: 1st at 100, 21st at 0.
    joinToPrevious(mark(i, r, 105.0 - 5.0 * position, {true, true, drawing.s * 30, kPink}), kPink);
  });
}

void drawGridGraph() {
  errtrap::run(trapOn(), QStringLiteral("Error-graphDrawGraph-2"), [] {
    Surfaces& target = surfaces();
    // Without a horse list nothing is built or sized.
    if (!target.gridGraph) return;
    controls::GridModel& grid = *target.gridGraph;
    buildGridGraph(grid);
    float width = grid.ColWidth(0);
    // The sum of the six column widths, plus 10 per column after the first.
    for (int c = 1; c <= 5; ++c) width += grid.ColWidth(c) + 10;
    if (target.gridGraphPlace) target.gridGraphPlace->setWidth(width);
    markSelectedHorse(grid);
    grid.setRedraw(true);
    // Capped at picture1's height minus 500 when picture1 is given.
    float height = (grid.RowHeight(0) + 25) * float(grid.Rows() + 1);
    if (target.picture1 && height > target.picture1->ScaleHeight() - 500) height = target.picture1->ScaleHeight() - 500;
    if (target.gridGraphPlace) target.gridGraphPlace->setHeight(height);
  });
}

void markSelectedHorse(controls::GridModel& grid) {
  // Row umaIdx + 1 is that horse's row, as gridGraphRow lays them out.
  controls::GridCell& current = grid.cell(umaIdx + 1, 3);
  current.underline = false;
  current.fore = kBlack;
}

void drawHanrei() {
  errtrap::run(trapOn(), QStringLiteral("凡例作成エラー(err-AD10)"), [] {
    Surfaces& target = surfaces();
    if (!target.picture2) return;
    drawing.surface = target.picture2;
    ui::Picture& legend = surface();
    legend.Cls();
    legend.BackColor = systemWindowColor();
    // Both pictures end level.
    const float graphHeight = target.picture1 ? target.picture1->ScaleHeight() : legend.ScaleHeight();
    float height = graphHeight;
    if (target.picture1Place && target.picture2Place)
      height = target.picture1Place->top + graphHeight - target.picture2Place->top;
    if (target.picture2Place) {
      target.picture2Place->setWidth(kLegendWidth);
      target.picture2Place->setHeight(height);
    }
    legend.setSize(kLegendWidth, height);
    legendScales();
    legendSeries();
  });
}

bool plottedByLatestDrawing(int horse, int run) {
  // False for any other horse, a negative run or a run beyond the last drawing's range.
  return horse == plotted.horse && run >= 0 && run < static_cast<int>(plotted.runs.size()) && plotted.runs[size_t(run)];
}

void drawGraph() {
  // A condition text the predicates cannot read is one fault of the drawing.
  AnaFunction::ReportErrorsOnce once;
  errtrap::run(trapOn(), QStringLiteral("Error-modAD-1"), [] {
    // Clears the previous drawing's surface, geometry, emphasis kind and previous point.
    drawing = Drawing{};
    graphKind = QStringLiteral("graph");
    Surfaces& target = surfaces();
    drawing.surface = target.picture1;
    surface().Cls();
    // One entry per run 0..maxRunCount, never a negative size.
    plotted = Plotted{umaIdx, std::vector<bool>(size_t(std::max<Long>(maxRunCount + 1, 0)), false)};
    calStress();
    if (target.hideDetail) target.hideDetail();
    computeGeometry();
    drawKeisen();
    drawUlabel();
    if (optionOn(6)) drawAgariSisuu();
    drawSpSisuu();
    // Later series cover earlier ones.
    static const std::pair<size_t, void (*)()> series[] = {{5, drawCyaku}, {0, drawTaizyu}, {1, drawWaku},
                                                           {4, drawTuka},  {2, drawKyori},  {3, drawBaba}};
    for (const auto& [option, draw] : series)
      if (optionOn(option)) draw();
    // The list and legend are rebuilt only with horse 1, and drawHanrei leaves picture2 as the
    // drawing surface.
    if (umaIdx == 1) {
      drawGridGraph();
      drawHanrei();
    }
  });
}

}  // namespace AD_drawGraph
