#include "ui/AD_drawGraph.h"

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

vb::Array2<unsigned char> zenStress;

namespace {

const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);

// The state of one drawing: its surface, geometry and the previous point of
// the series being drawn (x 0: none).
struct Drawing {
  ui::Picture* surface = nullptr;
  float s = 0.9f;
  float plotWidth = 0;
  float plotHeight = 0;
  float prevX = 0;
  float prevY = 0;
};
Drawing drawing;

bool trapOn() { return !kanriMode; }

ui::Picture& surface() {
  if (!drawing.surface) vberr::raise(vberr::kObjectMissing);
  return *drawing.surface;
}

qint64 raceDay() { return dayNumber(raceDate); }
qint64 windowStart() { return raceDay() - kWindowDays - graphOffsetDays; }

float clamp100(double v) { return static_cast<float>(v < 0 ? 0 : v > 100 ? 100 : v); }

void computeGeometry() {
  const ui::Picture& pic = surface();
  drawing.plotWidth = pic.ScaleWidth() - kLeft - kRight;
  drawing.plotHeight = pic.ScaleHeight() - kTop - kBottom;
}

void setPen(int width, ui::PenStyle style) {
  surface().DrawWidth = width;
  surface().DrawStyle = style;
}

void horizontalGrid() {
  const float right = kLeft + drawing.plotWidth;
  setPen(1, ui::PenStyle::Dot);
  for (int a = 1; a <= 9; ++a) {
    const float y = drawing.plotHeight / 10 * a + kTop;
    surface().Line(kLeft, y, right, y, kGrey);
  }
  setPen(1, ui::PenStyle::Solid);
  const float middle = drawing.plotHeight / 10 * 5 + kTop;
  surface().Line(kLeft, middle, right, middle, kBlack);
  for (int a = 0; a <= 9; ++a)
    printText(0, drawing.plotHeight / 10 * a + kTop - 40, QString::number(100 - 10 * a + graphBase), 8);
}

void verticalGrid() {
  setPen(1, ui::PenStyle::Dot);
  const int divisions = kWindowDays / 14;
  for (int b = 1; b <= divisions; ++b) {
    const float x = drawing.plotWidth / divisions * b + kLeft;
    surface().Line(x, kTop, x, kTop + drawing.plotHeight, kGrey);
  }
  const float labelY = drawing.plotHeight + kTop + 5;
  const int steps = kWindowDays / 70;
  for (int d = 0; d <= steps; ++d) {
    const QDate day = raceDate.addDays(-kWindowDays + 70 * d - graphOffsetDays);
    const float e = d < steps ? 0.0f : graphOffsetDays == 0 ? 120.0f : -500.0f;
    printText(drawing.plotWidth / steps * d + kLeft - 170 - e, labelY, vb::Format(day, u"m/d"), 8);
  }
}

void yearLine() {
  setPen(1, ui::PenStyle::Solid);
  const float x = static_cast<float>((1.0 - (365.0 - graphOffsetDays) / kWindowDays) * drawing.plotWidth + kLeft);
  surface().Line(x, kTop, x, kTop + drawing.plotHeight, kBlack);
  printText(x - 300, drawing.plotHeight + kTop + 5, QStringLiteral("1年前"), 8);
}

void referenceLine() {
  setPen(4, ui::PenStyle::DashDot);
  const float y = static_cast<float>((100.0 - (double(rentaiLine) - graphBase)) / 100.0 * drawing.plotHeight + kTop);
  surface().Line(kLeft, y, kLeft + drawing.plotWidth, y, kYellow);
  printText(kLeft + 50, y - 200, vb::Format(AE_iniPara::kakeritu, u"00%") + QStringLiteral("ライン"), 8);
}

void frame() {
  setPen(2, ui::PenStyle::Solid);
  surface().Box(kLeft, kTop, kLeft + drawing.plotWidth, kTop + drawing.plotHeight, kBlack);
}

// One plotted run of the speed-index series.
void plotSisuu(int i, int r) {
  const float sisuu = zenSisuu(i, r);
  const float x = graphX(dayNumber(zenDate(i, r)));
  const double v = double(sisuu) - graphBase;
  const float y = graphY(clamp100(v));
  if (drawing.prevX > 0) surface().Line(x, y, drawing.prevX, drawing.prevY, kBlue);

  const QColor outline = zenSibaDirt(i, r) == 1 ? kGreen : kBlue;
  const float radius = drawing.s * 80 * (zenStress(i, r) ? 1.5f : 1.0f);
  surface().fillStyle = ui::FillStyle::Solid;
  surface().FillColor = zenBabaSisuu(i, r) != 0 ? outline : kWhite;
  surface().Circle(x, y, radius, outline);
  surface().fillStyle = ui::FillStyle::Transparent;

  const QString initial = courseInitial(zenJyo(i, r));
  if (v > 100)
    printText(x - 130, y + 150, initial + vb::Format(sisuu, u"000"), 10);
  else if (v >= 0)
    printText(x - 130, y - 350, initial, 10);
  else
    printText(x - 130, y - 350, initial + vb::Format(sisuu, u"00"), 10);

  zenGraphX(i, r) = vb::CLng(x);
  zenGraphOffset(i, r) = graphOffsetDays;
  drawing.prevX = x;
  drawing.prevY = y;
}

// One row of the horse list.
void gridGraphRow(controls::GridModel& grid, int j) {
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
  grid.setRedraw(false);
  grid.setCols(6);
  grid.setRows(umaCount + 2);
  grid.RowHeightMin = 280;
  grid.FixedRows = 2;
  grid.FixedCols = 3;
  grid.mergeCells = controls::flexMergeFree;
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

}  // namespace

Surfaces& surfaces() {
  static Surfaces s;
  return s;
}

float graphX(qint64 day) {
  return static_cast<float>((1.0 - double(raceDay() - graphOffsetDays - day) / kWindowDays) * drawing.plotWidth +
                            kLeft);
}

float graphY(double value) { return static_cast<float>((100.0 - value) / 100.0 * drawing.plotHeight + kTop); }

QString kyakusituLetter(float value) {
  if (value == 0) return QString();
  if (value < 2) return QStringLiteral("逃");
  if (value < 3) return QStringLiteral("先");
  if (value < 6) return QStringLiteral("差");
  return QStringLiteral("追");
}

QString courseInitial(const QString& code) {
  if (!vb::IsNumeric(code)) return code.left(1);
  const QString& name = jyoName.at(static_cast<size_t>(vb::CLng(vb::Val(code))));
  return name == QStringLiteral("中京") ? QStringLiteral("名") : name.left(1);
}

void printText(float x, float y, const QString& text, float size) {
  errtrap::run(trapOn(), QStringLiteral("Error-modAC-2"), [&] {
    ui::Picture& pic = surface();
    pic.CurrentX = x;
    pic.CurrentY = y;
    pic.FontSize = size;
    pic.FontName = QStringLiteral("ＭＳ Ｐゴシック");
    pic.Print(text);
  });
}

void calStress() { zenStress.redim(0, umaCount, 0, maxRunCount); }

void drawKeisen() {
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

void drawGridGraph() {
  errtrap::run(trapOn(), QStringLiteral("Error-graphDrawGraph-2"), [] {
    Surfaces& target = surfaces();
    if (!target.gridGraph) return;
    controls::GridModel& grid = *target.gridGraph;
    buildGridGraph(grid);
    float width = grid.ColWidth(0);
    for (int c = 1; c <= 5; ++c) width += grid.ColWidth(c) + 10;
    if (target.gridGraphPlace) target.gridGraphPlace->setWidth(width);
    markSelectedHorse(grid);
    grid.setRedraw(true);
    float height = (grid.RowHeight(0) + 25) * float(grid.Rows() + 1);
    if (target.picture1 && height > target.picture1->ScaleHeight() - 500) height = target.picture1->ScaleHeight() - 500;
    if (target.gridGraphPlace) target.gridGraphPlace->setHeight(height);
  });
}

void markSelectedHorse(controls::GridModel& grid) {
  controls::GridCell& current = grid.cell(umaIdx + 1, 3);
  current.underline = false;
  current.fore = kBlack;
}

void drawGraph() {
  errtrap::run(trapOn(), QStringLiteral("Error-modAD-1"), [] {
    drawing = Drawing{};
    graphKind = QStringLiteral("graph");
    Surfaces& target = surfaces();
    drawing.surface = target.picture1;
    surface().Cls();
    calStress();
    if (target.hideDetail) target.hideDetail();
    computeGeometry();
    drawKeisen();
    drawUlabel();
    drawSpSisuu();
    if (umaIdx == 1) drawGridGraph();
  });
}

}  // namespace AD_drawGraph
