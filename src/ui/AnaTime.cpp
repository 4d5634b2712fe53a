/*
 * Computes each runner's best race time at seven distances, from 300 m below today's distance to
 * 300 m above in 100 m steps, and writes them to the shared analysis table. anaMochiTime sizes
 * mochiTimeVal, then for each slot sets the shared mochiKyoriIdx and mochiKyori before calling
 * calMochiTime, which reads both. Calling calMochiTime on its own therefore works on whatever slot
 * those globals last held. writeGridMochiTime then lays out the runner columns, two heading rows
 * and one row per runner, leaving a slot's cell empty where no time was found.
 */
#include "ui/AnaTime.h"

#include <QComboBox>

#include "analysis/AnaFunction.h"
#include "analysis/RunnerBlock.h"
#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/GridModel.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AnaMain.h"
#include "ui/AnalysisTable.h"

namespace AnaTime {

using namespace ZA_public;
using AnalysisTable::required;

vb::Array2<float> mochiTimeVal;
std::int32_t mochiKyoriIdx = 0;
std::int32_t mochiKyori = 0;

namespace {

bool trapOn() { return !kanriMode; }

// Columns 0 to 5 hold the runner block and the two base indices; columns 6 to 12 are the seven
// distance slots.
constexpr int kCols = 13;
constexpr int kSlots = 7;

QString selectorText(int k) { return required(AnaMain::surfaces().cmbAna[size_t(k)]).currentText(); }

// Every condition of the selectors but the distance, in the order a run is
// tested: period, surface, the distance of the slot, going, draw, racecourse.
struct Conditions {
  // These initialisers read the selectors each time a Conditions is built, once per slot; selector
  // 3, the distance, is skipped.
  QString kikan = selectorText(0);
  QString zyo = selectorText(1);
  QString siba = selectorText(2);
  QString baba = selectorText(4);
  QString waku = selectorText(5);

  // Runs without an index are dropped first; the distance must equal mochiKyori exactly, so a 1650
  // m run falls in no slot.
  bool counts(Long i, Long r) const {
    return zenSisuu(i, r) != 0 && AnaFunction::isKikan(i, r, kikan) && AnaFunction::isSiba(i, r, siba) &&
           zenKyori(i, r) == mochiKyori && AnaFunction::isBaba(i, r, baba) && AnaFunction::isWaku(i, r, waku) &&
           AnaFunction::isZyo(i, r, zyo);
  }
};

void writeHeadings(controls::GridModel& grid) {
  grid.setTextMatrix(0, 3, QStringLiteral("馬名"));
  for (int c = 4; c <= 5; ++c) grid.setTextMatrix(0, c, QStringLiteral("基本指数"));
  grid.setTextMatrix(1, 4, QStringLiteral("予想"));
  grid.setTextMatrix(1, 5, QStringLiteral("基礎"));
  for (int k = 0; k < kSlots; ++k) {
    grid.setTextMatrix(0, 6 + k, QStringLiteral("持時計"));
    // With raceKyori 1600, slot 0 is headed 1300m and slot 6 1900m.
    grid.setTextMatrix(1, 6 + k, vb::Format(raceKyori + 100 * k - 300, u"#m"));
  }
}

void writeRow(controls::GridModel& grid, Long i) {
  const int row = i + 1;
  RunnerBlock::writeRunnerIndices(grid, row, i);
  for (int k = 0; k < kSlots; ++k) {
    const float best = mochiTimeVal(i, k);
    // A slot still at kNoTime stays an empty cell.
    if (best < kNoTime) grid.setTextMatrix(row, 6 + k, ZB_function::fmtTime(best));
  }
}

}  // namespace

void setMochiTimeCombo() {
  errtrap::run(trapOn(), QStringLiteral("Error-anaTime-04"), [] {
    AnaMain::Surfaces& s = AnaMain::surfaces();
    // The seven slots replace the distance condition, so its selector is hidden.
    required(s.cmbAna[3]).hide();
    required(s.txtAnaLabel[3]).hide();
    if (raceSibaDirt == 0) required(s.cmbAna[2]).setEditText(QStringLiteral("D"));
    if (raceSibaDirt == 1) required(s.cmbAna[2]).setEditText(QStringLiteral("芝"));
  });
}

void anaMochiTime() {
  errtrap::run(trapOn(), QStringLiteral("Error-anaTime-01"), [] {
    // A condition text a predicate cannot read is reported once per analysis.
    AnaFunction::ReportErrorsOnce once;
    // Rows 0 to umaCount with row 0 unused, slots 0 to 6.
    mochiTimeVal.redim(0, umaCount, 0, kSlots - 1);
    for (mochiKyoriIdx = 0; mochiKyoriIdx < kSlots; ++mochiKyoriIdx) {
      // With raceKyori 2000, slot 0 is 1700 m and slot 6 is 2300 m.
      mochiKyori = raceKyori + 100 * mochiKyoriIdx - 300;
      calMochiTime();
    }
    writeGridMochiTime();
    AnaMain::whiteConditions();
  });
}

void calMochiTime() {
  errtrap::run(trapOn(), QStringLiteral("Error-anaTime-02"), [] {
    const Conditions conditions;
    for (Long i = 1; i <= umaCount; ++i) {
      float& best = mochiTimeVal(i, mochiKyoriIdx);
      // A runner without a qualifying run keeps kNoTime for this slot.
      best = kNoTime;
      // Newest first: of two equal times the newer stays.
      for (Long r = 1; r <= maxRunCount; ++r) {
        if (!conditions.counts(i, r)) continue;
        const float time = zenTime(i, r);
        // A zero time counts as no time; the strict less-than keeps the earlier of equal times.
        if (time > 0 && time < best) best = time;
      }
    }
  });
}

void writeGridMochiTime() {
  controls::GridModel* table = AnaMain::surfaces().gridTekisei;
  errtrap::run(trapOn(), QStringLiteral("Error-anaTime-03"), [&] {
    controls::GridModel& grid = required(table);
    // Two heading rows plus one row per runner.
    RunnerBlock::prepare(grid, kCols, umaCount + 2, 4);
    RunnerBlock::setRunnerWidths(grid);
    for (int c = 4; c < kCols; ++c) grid.setColWidth(c, 850);
    writeHeadings(grid);
    // The underlined headings are the ones a click sorts by.
    RunnerBlock::styleHeadings(grid, kCols - 1);
    // Runner i goes on row i + 1, below the two heading rows.
    for (umaIdx = 1; umaIdx <= umaCount; ++umaIdx) writeRow(grid, umaIdx);
    grid.setRedraw(true);
    AnalysisTable::fitToTab(grid);
  });
  // The rows written before a failure are shown all the same.
  if (table) table->setRedraw(true);
}

}  // namespace AnaTime
