/*
 * Fills the analysis selectors and runs the aptitude analysis over every runner. setAnaCombo fills
 * the six condition selectors, the horse selector and the item selector from blank-separated
 * lists. anaSisuuTekisei then reads the selectors' texts as conditions and counts each runner's
 * qualifying runs into the module-level FigureColumns. It writes the table, draws the bar graph
 * and whitens the selectors. The graph reads its values back from columns 6 and 7 of the table, so
 * writeGridAna must run before drawAnaGraph. Most procedures run under an error trap whose switch
 * is false while kanriMode is set.
 */
#include "ui/AnaMain.h"

#include <QComboBox>
#include <QPalette>

#include "analysis/AnaFunction.h"
#include "analysis/RunnerBlock.h"
#include "platform/ErrorTrap.h"
#include "platform/GridModel.h"
#include "platform/Vb.h"
#include "platform/VbArray.h"
#include "racemodel/ZA_public.h"
#include "ui/AnalysisTable.h"
#include "ui/Picture.h"

namespace AnaMain {

using namespace ZA_public;

namespace {

bool trapOn() { return !kanriMode; }

// The module state of the last analysis, runners 0 to umaCount (0 unused).
AnalysisTable::FigureColumns ana;

using AnalysisTable::required;

// Fills a selector from one text of blank-separated items and sets its text.
void fill(QComboBox* box, const QString& items, const QString& text) {
  QComboBox& combo = required(box);
  combo.clear();
  // Each blank-separated word becomes one item, so "芝+D" stays a single item; two adjacent blanks
  // would add an empty item.
  combo.addItems(items.split(QLatin1Char(' ')));
  combo.setEditText(text);
}

QString items(const char16_t* text) { return QString::fromUtf16(text); }

// One blank between the lists lets fill split them as a single list.
QString joined(const QString& first, const QString& second) { return first + QLatin1Char(' ') + second; }

// raceSibaDirt 0 gives "D" and 1 gives "芝"; any other value starts with both surfaces.
QString initialSurface() {
  if (raceSibaDirt == 0) return QStringLiteral("D");
  if (raceSibaDirt == 1) return QStringLiteral("芝");
  return QStringLiteral("芝+D");
}

// Today's course name and the eight direction and track-size classes.
QString courseClasses() {
  return AnaFunction::todaysCourseName() +
         QStringLiteral(" 右回り 左回り 大回り 小回り 右大回り 右小回り 左大回り 左小回り");
}

}  // namespace

// One function-local instance, created on first use, is shared by every analysis module that
// reaches the window's controls.
Surfaces& surfaces() {
  static Surfaces s;
  return s;
}

QString courseItems() { return QStringLiteral("全場 ") + courseClasses(); }

QString distanceItems() { return QStringLiteral("全距離 ") + AnaFunction::todaysDistances().join(QLatin1Char(' ')); }

// Each kind is compared with the whole text; a kind that matches none leaves the list null.
QStringList graphStressItems(const QString& kind) {
  QString list;
  if (kind == u"場条件") list = courseClasses();
  // The surface and draw lists without their "all" item.
  if (kind == u"芝orD") list = items(kSurfaceItems).section(QLatin1Char(' '), 1);
  if (kind == u"距離条件") list = AnaFunction::todaysDistances().join(QLatin1Char(' '));
  if (kind == u"馬場条件") list = QStringLiteral("良 稍重 重 不良");
  // For example, "全枠 内枠 中枠 外枠" from its second word on gives "内枠 中枠 外枠".
  if (kind == u"枠条件") list = items(kDrawItems).section(QLatin1Char(' '), 1);
  // An unknown course name leaves an empty first value.
  return list.isNull() ? QStringList() : list.split(QLatin1Char(' '));
}

// --- Selectors ------------------------------------------------------------------

void setAnaCombo() {
  errtrap::run(trapOn(), QStringLiteral("Error-anaMain-02"), [] {
    Surfaces& s = surfaces();
    for (QComboBox* box : s.cmbAna) required(box).clear();
    required(s.cmbAnaUma).clear();
    required(s.cmbAnaItem).clear();

    // Selector order is period, course, surface, distance, going, draw; the course list is today's
    // classes followed by the fixed courses.
    fill(s.cmbAna[0], items(kPeriodItems), QStringLiteral("1.5年以内"));
    fill(s.cmbAna[1], joined(courseItems(), items(kCentralCourseItems)), QStringLiteral("全場"));
    fill(s.cmbAna[2], items(kSurfaceItems), initialSurface());
    fill(s.cmbAna[3], joined(distanceItems(), items(kFixedDistanceItems)), QStringLiteral("全距離"));
    fill(s.cmbAna[4], items(kGoingItems), QStringLiteral("全馬場"));
    fill(s.cmbAna[5], items(kDrawItems), QStringLiteral("全枠"));

    // Each item starts with a two-digit runner number, so runner 3 reads "03:" and its name; the
    // per-horse analysis reads the runner back from those two characters.
    for (int i = 1; i <= umaCount; ++i) s.cmbAnaUma->addItem(vb::Format(i, u"00") + QLatin1Char(':') + umaBamei(i));
    // With no runners, itemText(0) is an empty text.
    s.cmbAnaUma->setEditText(s.cmbAnaUma->itemText(0));

    fill(s.cmbAnaItem, QStringLiteral("場条件 場条件-2 芝・D 距離条件 距離条件-2 馬場条件 枠条件 レース間隔"),
         QStringLiteral("場条件"));
  });
}

void setGraphStressCombo() {
  Surfaces& s = surfaces();
  fill(s.cmbGraphStress[0], QStringLiteral("強調表示解除 場条件 芝orD 距離条件 馬場条件 枠条件"),
       QStringLiteral("--強調表示する条件項目選択"));
  // Both texts are prompts, not items; the value list is the emphasis' own.
  required(s.cmbGraphStress[1]).setEditText(QStringLiteral("↑上記の項目選択後、強調する条件指定"));
}

// --- The aptitude analysis -------------------------------------------------------

void anaSisuuTekisei() {
  errtrap::run(trapOn(), QStringLiteral("Error-anaMain-01"), [] {
    // A condition text a predicate cannot read is reported once per analysis.
    AnaFunction::ReportErrorsOnce once;
    // Rows 0 to umaCount, row 0 unused; countRuns adds into each row's sums and counts, so the
    // arrays are sized afresh before any counting.
    ana.redim(umaCount);
    // The selectors are read once for all runners, already in the predicates' test order.
    const std::array<QString, 6> conditions = AnalysisTable::conditionTexts();
    // An empty interval text skips the rest-interval test.
    for (int i = 1; i <= umaCount; ++i) AnalysisTable::countRuns(i, conditions, QString(), ana.row(i));
    // The table comes first because the graph takes its bar values from the table's text.
    writeGridAna();
    drawAnaGraph();
    whiteConditions();
  });
}

void whiteConditions() {
  // Called from inside each analysis' trap, so a missing selector is reported under that analysis'
  // error code.
  for (QComboBox* box : surfaces().cmbAna) {
    QPalette palette = required(box).palette();
    palette.setColor(QPalette::Base, Qt::white);
    box->setPalette(palette);
  }
}

void writeGridAna() {
  // The table pointer is taken outside the trap so the redraw below still runs after a trapped
  // failure.
  controls::GridModel* table = surfaces().gridTekisei;
  errtrap::run(trapOn(), QStringLiteral("Error-anaMain-03"), [&] {
    controls::GridModel& grid = required(table);
    // Two heading rows plus one per runner: with 16 runners, 18 rows, runner 16 on row 17.
    AnalysisTable::prepareAptitude(grid, umaCount + 2, QStringLiteral("馬名"), QString());
    // The loop steps the shared umaIdx, which is left at umaCount + 1 afterwards.
    for (umaIdx = 1; umaIdx <= umaCount; ++umaIdx) {
      const int i = umaIdx;
      const int row = i + 1;
      RunnerBlock::writeRunnerIndices(grid, row, i);
      AnalysisTable::writeFigures(grid, row, ana.row(i));
    }
    AnalysisTable::fitToTab(grid);
  });
  // The rows written before a failure are shown all the same.
  if (table) table->setRedraw(true);
}

void drawAnaGraph() {
  errtrap::run(trapOn(), QStringLiteral("Error-anaMain-04"), [] {
    const Surfaces& s = surfaces();
    AnalysisTable::BarGraph graph;
    // Row 2 is runner 1's row, matching writeGridAna's layout.
    graph.firstRow = 2;
    graph.count = umaCount;
    // One slot per runner, so the bars always fill the picture's width.
    graph.slotDivisor = umaCount;
    // More than 16 runners leaves narrower slots, so names are cut to 4 characters instead of 5.
    const int nameLength = umaCount > 16 ? 4 : 5;
    graph.slotLabels = [nameLength](int k, float x0, float slot, float base) {
      const int i = k + 1;
      printPicText(x0 + slot / 4, base + 20, QString::number(i) + QStringLiteral("番"), 8);
      printPicText(x0, base + 150, umaBamei(i).left(nameLength), 7);
    };
    // The same value-label offsets are used for every slot width.
    graph.labelOffsets = [](float) { return AnalysisTable::BarGraph::LabelOffsets{110, 65, 110}; };
    AnalysisTable::drawBars(required(s.gridTekisei), required(s.picTekisei), graph);
  });
}

void printPicText(float x, float y, const QString& text, float size) {
  AnalysisTable::printText(required(surfaces().picTekisei), x, y, text, size);
}

}  // namespace AnaMain
