// The analysis tables sorted by a click on their label row.
#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/GridWidget.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AA_main.h"

namespace {

bool trapOn() { return !ZA_public::kanriMode; }

// The first column a click sorts by: left of it stand the runner block's
// fixed columns.
constexpr int kFirstSortCol = 4;
// The sort key of a cell without a time: below every time's.
const QString kNoTimeKey = QStringLiteral("-100000");

// A part of a time text as a number; one that is none is an error.
double numberIn(const QString& text, qsizetype from, qsizetype length) { return vb::CDbl(text.mid(from, length)); }

// "1:34:5" or "59:8" in seconds.
float secondsOf(const QString& time) {
  if (time.mid(1, 1) == u":")
    return float(60 * vb::CInt(numberIn(time, 0, 1)) + vb::CInt(numberIn(time, 2, 2))) +
           float(numberIn(time, 5, 1)) / 10;
  return float(vb::CInt(numberIn(time, 0, 2))) + float(numberIn(time, 3, 1)) / 10;
}

// Sorts with the drawing off, and always turns it on again.
class DrawingOff {
 public:
  explicit DrawingOff(controls::GridModel& grid) : grid_(grid) { grid_.setRedraw(false); }
  ~DrawingOff() { grid_.setRedraw(true); }

 private:
  controls::GridModel& grid_;
};

}  // namespace

void AA_main::gridTekisei_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-frmMain-18"), [this] {
    controls::GridModel& grid = gridTekisei->model();
    // Only the label row sorts, and only from the first column of figures on.
    if (grid.Row != 1 || grid.Col < kFirstSortCol) return;
    if (selectedTabCaption() != QStringLiteral("持ち時計") || grid.Col <= kFirstSortCol + 1) {
      grid.setSort(controls::flexSortGenericDescending);
      return;
    }
    const DrawingOff quiet(grid);
    timeToSortKey();
    grid.setSort(controls::flexSortGenericDescending);
    sortKeyToTime();
  });
}

void AA_main::timeToSortKey() {
  errtrap::run(trapOn(), QStringLiteral("Error-frmMain-18-1"), [this] {
    controls::GridModel& grid = gridTekisei->model();
    for (int i = 1; i <= ZA_public::umaCount; ++i) {
      controls::GridCell& cell = grid.cell(i + 1, grid.Col);
      // The fastest time is the largest key.
      cell.text = cell.text.isEmpty() ? kNoTimeKey : vb::Format(-secondsOf(cell.text), u"##.0");
    }
  });
}

void AA_main::sortKeyToTime() {
  errtrap::run(trapOn(), QStringLiteral("Error-frmMain-18-2"), [this] {
    controls::GridModel& grid = gridTekisei->model();
    for (int i = 1; i <= ZA_public::umaCount; ++i) {
      controls::GridCell& cell = grid.cell(i + 1, grid.Col);
      cell.text = cell.text == kNoTimeKey ? QString() : ZB_function::fmtTime(-vb::CSng(cell.text));
    }
  });
}
