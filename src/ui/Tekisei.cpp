#include "ui/Tekisei.h"

#include "analysis/RunnerBlock.h"
#include "platform/ErrorTrap.h"
#include "platform/GridModel.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AnaMain.h"
#include "ui/AnalysisTable.h"

namespace Tekisei {

using namespace ZA_public;

namespace {

constexpr int kCols = 13;
const QColor kRed(255, 0, 0);  // &HFF
const QColor kBlack(0, 0, 0);

// An aptitude as a signed percentage: red below 0, black from 0 on, and
// nothing where it rounds to +0.0%. A small negative one keeps its "-0.0%".
void writeAptitude(controls::GridCell& cell, float value) {
  cell.text = vb::Format(value, u"+0.0%;-0.0%");
  if (cell.text.startsWith(QLatin1Char('-'))) cell.fore = kRed;
  if (cell.text.startsWith(QLatin1Char('+'))) cell.fore = kBlack;
  if (cell.text == u"+0.0%") cell.text.clear();
}

void writeHeadings(controls::GridModel& grid) {
  static const char16_t* const top[kCols] = {u"",           u"",           u"",           u"馬名",       u"基本指数",
                                             u"基本指数",   u"予想・適性", u"予想・適性", u"予想・適性", u"予想・適性",
                                             u"予想・適性", u"予想・適性", u"予想・適性"};
  static const char16_t* const second[kCols] = {u"",           u"",         u"",       u"",        u"予想",
                                                u"基礎",       u"総合適性", u"場適性", u"芝D適性", u"距離適性",
                                                u"レース間隔", u"騎手条件", u"枠条件"};
  RunnerBlock::writeHeadings(grid, top, second);
}

void writeRow(controls::GridModel& grid, Long h) {
  const int row = h + 1;
  RunnerBlock::writeRunnerIndices(grid, row, h);
  const float aptitudes[7] = {tekiseiSougou(h),  tekiseiZyo(h),   tekiseiSiba(h), tekiseiKyori(h),
                              tekiseiKankaku(h), tekiseiKisyu(h), tekiseiWaku(h)};
  for (int k = 0; k < 7; ++k) writeAptitude(grid.cell(row, 6 + k), aptitudes[k]);
}

}  // namespace

void writeGridTekiseiYosou() {
  controls::GridModel* table = AnaMain::surfaces().gridTekisei;
  errtrap::run(!kanriMode, QStringLiteral("Error-anaMain-03"), [&] {
    controls::GridModel& grid = AnalysisTable::required(table);
    RunnerBlock::prepare(grid, kCols, umaCount + 2, 4);
    // The underlined headings are the ones a click sorts by.
    RunnerBlock::styleHeadings(grid, kCols - 1);
    RunnerBlock::setRunnerWidths(grid);
    for (int c = 4; c < kCols; ++c) grid.setColWidth(c, c < 6 ? 500 : 1000);
    writeHeadings(grid);
    for (umaIdx = 1; umaIdx <= umaCount; ++umaIdx) writeRow(grid, umaIdx);
    grid.setRedraw(true);
    AnalysisTable::fitToTab(grid);
  });
  // The rows written before a failure are shown all the same.
  if (table) table->setRedraw(true);
}

}  // namespace Tekisei
