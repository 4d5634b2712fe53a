// The main window's graph controls beyond the drawing: the emphasis
// selectors and the run detail a click on the graph opens.
#include <QComboBox>
#include <QSignalBlocker>

#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/GridWidget.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AA_main.h"
#include "ui/AD_drawGraph.h"
#include "ui/AnaMain.h"
#include "ui/Paint.h"

namespace {

using namespace ZA_public;

bool trapOn() { return !kanriMode; }

constexpr float kDetailWidth = 2600;
constexpr float kDetailHeight = 1070;
constexpr float kDetailFirstColumn = 380;

// An index as the detail shows it: at least three digits from 100 up.
QString indexText(float index) { return vb::Format(index, index >= 100 ? u"000" : u"00"); }

QString goingLetter(Long baba) {
  static const char16_t* const letters[] = {u"良", u"稍", u"重", u"不"};
  return baba >= 1 && baba <= 4 ? QString::fromUtf16(letters[baba - 1]) : QString();
}

// The positions from the first corner that has one, joined by "-".
QString cornerText(int h, int r) {
  QStringList positions;
  for (int c = 1; c <= 4; ++c)
    if (!positions.isEmpty() || zenCorner(h, r, c) != 0) positions << QString::number(zenCorner(h, r, c));
  return positions.join(QLatin1Char('-'));
}

void fillRunDetail(controls::GridModel& grid, int h, int r) {
  grid.setCols(2);
  grid.setRows(5);
  grid.setColWidth(0, kDetailFirstColumn);
  grid.setColWidth(1, float(vb::CLng(kDetailWidth - kDetailFirstColumn)));

  const float sisuu = zenSisuu(h, r);
  controls::GridCell& index = grid.cell(0, 0);
  index.text = indexText(sisuu);
  index.bold = true;
  index.fore = sisuu > rentaiLine ? QColor(255, 0, 0) : QColor(0, 0, 0);
  const float agari = zenAgariSisuu(h, r);
  controls::GridCell& agariCaption = grid.cell(1, 0);
  agariCaption.text = agari != 0 ? QStringLiteral("上3F") : QString();
  agariCaption.fontSize = 6;
  agariCaption.bold = false;
  controls::GridCell& agariIndex = grid.cell(2, 0);
  agariIndex.text = agari != 0 ? indexText(agari) : QString();
  agariIndex.bold = false;
  grid.cell(3, 0).text.clear();
  grid.cell(4, 0).text.clear();

  const QString blank(QLatin1Char(' '));
  grid.cell(0, 1).text = ZB_function::getCodeName(QStringLiteral("2001"), zenJyo(h, r), 3) + blank +
                         vb::Format(zenDate(h, r), u"mmdd") + blank + goingLetter(zenBaba(h, r)) + blank +
                         (zenSibaDirt(h, r) == 1 ? QStringLiteral("芝") : QString()) + QString::number(zenKyori(h, r));
  grid.cell(1, 1).text = zenRaceName(h, r);
  grid.cell(1, 1).fontSize = grid.FontSize - 1;
  grid.cell(2, 1).text = QString::number(zenJyuni(h, r)) + QLatin1Char('/') + QString::number(zenTosu(h, r)) + blank +
                         QString::number(zenNinki(h, r)) + QStringLiteral("人") + blank + zenKisyu(h, r).left(3) +
                         blank + vb::Str(zenFutan(h, r));
  QString weight = QString::number(zenUmaban(h, r)) + QStringLiteral("番 ") + QString::number(zenBaTaijyu(h, r));
  if (zenHaronL3(h, r) != 0) weight += QStringLiteral("　  ") + vb::Format(zenHaronL3(h, r), u"00.0");
  grid.cell(3, 1).text = weight;
  grid.cell(4, 1).text = ZB_function::fmtTime(zenTime(h, r)) + QLatin1Char('(') +
                         vb::Format(zenTimeDiff(h, r), u"#0.0") + QStringLiteral(")  ") + cornerText(h, r);
  grid.setColAlignment(1, controls::flexAlignLeftCenter);
  grid.notify();
}

}  // namespace

void AA_main::cmbGraphStress_Click(int index) {
  if (index == 1) {
    drawGraph();
    return;
  }
  const QString kind = cmbGraphStress[0]->currentText();
  QComboBox* values = cmbGraphStress[1];
  {
    // The value box keeps its text: a value of the earlier kind, or the prompt.
    const QSignalBlocker quiet(values);
    const QString text = values->currentText();
    values->clear();
    values->addItems(AnaMain::graphStressItems(kind));
    values->setEditText(text);
  }
  if (kind == QStringLiteral("強調表示解除")) drawGraph();
}

void AA_main::Picture1_Click(float x, float y) {
  errtrap::run(trapOn(), QStringLiteral("Error-AA_main-22"), [&] {
    if (gridDetail->isVisible()) gridDetail->hide();
    // Measured from the window's outer corner, as the cursor position is.
    const QPointF frame = outerFrame ? outerFrame() : QPointF();
    const auto xr = float(vb::CLng(frame.x() + x));
    const auto yr = float(vb::CLng(frame.y() + y));
    detailPlace_.left = xr + 3300;
    detailPlace_.top = yr + detailPlace_.height + 400;
    const float bottom = places().Picture1.height + 400;
    if (bottom < detailPlace_.top + detailPlace_.height) detailPlace_.top = bottom - detailPlace_.height;
    gridDetail->setGeometry(
        ui::pixelRect(detailPlace_.left, detailPlace_.top, detailPlace_.width, detailPlace_.height));
    // Only the points of the speed-index graph shown can be hit; the
    // comparison graph keeps none.
    if (graphKind != QStringLiteral("graph")) return;
    // Every run hit fills the grid in turn: the oldest one stays shown.
    for (int r = 1; r <= maxRunCount; ++r) {
      const float g = float(zenGraphX(umaIdx, r));
      if (g - 60 < xr && xr < g + 160 && zenGraphOffset(umaIdx, r) == graphOffsetDays &&
          AD_drawGraph::plottedByLatestDrawing(umaIdx, r)) {
        showRunDetail(r);
        gridDetail->raise();
        gridDetail->show();
      }
    }
  });
}

void AA_main::showRunDetail(int run) {
  detailPlace_.setWidth(kDetailWidth);
  detailPlace_.setHeight(kDetailHeight);
  fillRunDetail(gridDetail->model(), umaIdx, run);
  gridDetail->setGeometry(ui::pixelRect(detailPlace_.left, detailPlace_.top, detailPlace_.width, detailPlace_.height));
}

void AA_main::gridDetail_Click() { gridDetail->hide(); }
