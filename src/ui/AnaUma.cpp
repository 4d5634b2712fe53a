#include "ui/AnaUma.h"

#include <QComboBox>

#include "analysis/AnaFunction.h"
#include "platform/ErrorTrap.h"
#include "platform/GridModel.h"
#include "platform/Vb.h"
#include "platform/VbArray.h"
#include "racemodel/ZA_public.h"
#include "ui/AnaMain.h"
#include "ui/AnalysisTable.h"
#include "ui/Picture.h"

namespace AnaUma {

using namespace ZA_public;

namespace {

bool trapOn() { return !kanriMode; }

// The module state of the last analysis.
Long anaUmaIdx = 0;                // the runner analysed
vb::Array1<QString> anaUmaValues;  // the item's values, one per row 0 to n
QString anaUmaKankaku;             // the rest interval of the row computed; empty: none
int rowIdx = 0;                    // the row calAnaUma computes
// Per row, as the runner columns of the aptitude analysis.
AnalysisTable::FigureColumns anaUma;

constexpr int kNoSelector = -1;

struct Item {
  const char16_t* text;
  int selector;  // the condition selector varied, or kNoSelector for the rest interval
};
const Item kItems[] = {{u"場条件", 1},     {u"場条件-2", 1}, {u"芝・D", 2},  {u"距離条件", 3},
                       {u"距離条件-2", 3}, {u"馬場条件", 4}, {u"枠条件", 5}, {u"レース間隔", kNoSelector}};

QString items(const char16_t* text) { return QString::fromUtf16(text); }

// The values of an item, blank-separated.
QString valuesOf(int item) {
  switch (item) {
    case 0: return AnaMain::courseItems();
    case 1: return QStringLiteral("全場 ") + items(AnaMain::kCentralCourseItems);
    case 2: return items(AnaMain::kSurfaceItems);
    case 3: return AnaMain::distanceItems();
    case 4: return QStringLiteral("全距離 ") + items(AnaMain::kFixedDistanceItems);
    case 5: return items(AnaMain::kGoingItems);
    case 6: return items(AnaMain::kDrawItems);
    default: return QStringLiteral("全間隔 連闘 1ヶ月以内 3ヶ月以内 6ヶ月以内 6ヶ月以上");
  }
}

int itemIndex(const QString& text) {
  for (int i = 0; i < int(std::size(kItems)); ++i)
    if (text == QStringView(kItems[i].text)) return i;
  return -1;
}

using AnalysisTable::required;

void buildValues(int item) {
  const QStringList values = valuesOf(item).split(QLatin1Char(' '));
  const int n = int(values.size()) - 1;
  anaUmaValues.redim(0, n);
  for (int k = 0; k <= n; ++k) anaUmaValues(k) = values[k];
  anaUma.redim(n);
}

// The runner of the horse selector: the number its text begins with. One
// that names no runner is refused here, before any row is computed.
Long selectedRunner() {
  const Long i = vb::CLng(vb::CDbl(required(AnaMain::surfaces().cmbAnaUma).currentText().left(2)));
  if (i < 1 || i > umaCount) vberr::raise(vberr::kSubscript);
  return i;
}

// Every row with one condition selector set to the row's value; the selector
// is then hidden with its caption and gets its text back.
void varySelector(int selector) {
  AnaMain::Surfaces& s = AnaMain::surfaces();
  QComboBox& box = required(s.cmbAna[size_t(selector)]);
  const QString kept = box.currentText();
  for (rowIdx = 0; rowIdx <= anaUmaValues.ubound(); ++rowIdx) {
    box.setEditText(anaUmaValues(rowIdx));
    calAnaUma();
  }
  box.hide();
  required(s.txtAnaLabel[size_t(selector)]).hide();
  box.setEditText(kept);
}

void varyInterval() {
  for (rowIdx = 0; rowIdx <= anaUmaValues.ubound(); ++rowIdx) {
    anaUmaKankaku = anaUmaValues(rowIdx);
    calAnaUma();
  }
}

// The value under its slot: cut before its "～" into two lines, unless it
// begins with one.
void valueLabel(const QString& value, float x0, float base, float size) {
  const qsizetype band = value.indexOf(QStringLiteral("～"));
  if (band <= 0) {
    printPicText(x0 + 50, base + 20, value.left(10), size);
    return;
  }
  printPicText(x0 + 50, base + 20, value.left(band), size);
  printPicText(x0 + 50, base + 190, value.mid(band).left(10), size);
}

}  // namespace

void anaSisuuTekiseiUma() {
  errtrap::run(trapOn(), QStringLiteral("Error-anaUma-01"), [] {
    // A condition text a predicate cannot read is reported once per analysis.
    AnaFunction::ReportErrorsOnce once;
    anaUmaKankaku.clear();
    anaUmaIdx = selectedRunner();
    const int item = itemIndex(required(AnaMain::surfaces().cmbAnaItem).currentText());
    // An item this analysis does not know computes nothing: the rows of the
    // last analysis are shown under its text.
    if (item >= 0) {
      buildValues(item);
      if (kItems[item].selector == kNoSelector)
        varyInterval();
      else
        varySelector(kItems[item].selector);
    }
    writeGridAnaUma();
    drawAnaGraphUma();
    AnaMain::whiteConditions();
  });
}

void calAnaUma() {
  errtrap::run(trapOn(), QStringLiteral("Error-anaUma-02"), [] {
    AnalysisTable::countRuns(anaUmaIdx, AnalysisTable::conditionTexts(), anaUmaKankaku, anaUma.row(rowIdx));
  });
}

void writeGridAnaUma() {
  controls::GridModel* table = AnaMain::surfaces().gridTekisei;
  errtrap::run(trapOn(), QStringLiteral("Error-anaUma-03"), [&] {
    controls::GridModel& grid = required(table);
    const QString item = required(AnaMain::surfaces().cmbAnaItem).currentText();
    // Before any analysis there are no rows to show.
    if (anaUmaValues.raw().empty()) vberr::raise(vberr::kSubscript);
    const int n = anaUmaValues.ubound();
    AnalysisTable::prepareAptitude(grid, n + 3, QStringLiteral("分析条件"), item);
    for (umaIdx = 0; umaIdx <= n; ++umaIdx) {
      const int k = umaIdx;
      const int row = k + 2;
      for (int c = 1; c <= 3; ++c) grid.cell(row, c).back = QColor(255, 255, 255);
      controls::GridCell& value = grid.cell(row, 3);
      value.text = anaUmaValues(k);
      value.alignment = controls::flexAlignLeftCenter;
      value.bold = true;
      AnalysisTable::writeFigures(grid, row, anaUma.row(k));
    }
    AnalysisTable::fitToTab(grid);
  });
  // The rows written before a failure are shown all the same.
  if (table) table->setRedraw(true);
}

void drawAnaGraphUma() {
  errtrap::run(trapOn(), QStringLiteral("Error-anaMain-04"), [] {
    const AnaMain::Surfaces& s = AnaMain::surfaces();
    if (anaUmaValues.raw().empty()) vberr::raise(vberr::kSubscript);
    const int n = anaUmaValues.ubound();
    const float size = required(s.cmbAnaItem).currentText() == QStringLiteral("距離条件-2") ? 7 : 9;
    AnalysisTable::BarGraph graph;
    graph.firstRow = 2;
    graph.count = n + 1;
    graph.slotDivisor = n <= 10 ? 10 : n + 1;
    graph.slotLabels = [size](int k, float x0, float, float base) { valueLabel(anaUmaValues(k), x0, base, size); };
    graph.labelOffsets = [](float slot) {
      return AnalysisTable::BarGraph::LabelOffsets{50 + slot / 7, 50 + slot / 9, 50 + slot / 7};
    };
    AnalysisTable::drawBars(required(s.gridTekisei), required(s.picTekisei), graph);
  });
}

void clearState() {
  anaUmaIdx = 0;
  anaUmaValues = {};
  anaUmaKankaku.clear();
  anaUma = {};
}

void printPicText(float x, float y, const QString& text, float size) {
  AnalysisTable::printText(required(AnaMain::surfaces().picTekisei), x, y, text, size);
}

}  // namespace AnaUma
