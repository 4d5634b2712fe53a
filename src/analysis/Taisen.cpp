#include "analysis/Taisen.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "analysis/AnalysisNumbers.h"
#include "analysis/RunnerBlock.h"
#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/GridModel.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"

namespace Taisen {

using namespace ZA_public;

std::vector<Entry> taisenRaces;

namespace {

bool trapOn() { return !kanriMode; }

constexpr int kDesignCols = 98;  // the grid's columns before the races
constexpr int kFirstRaceCol = 9;

// What makes two runs one race: course text, day and race number. Worked
// out once per run, so finding the shared races is one pass over the runs.
struct RaceKey {
  QString jyo;
  qint64 day = 0;
  Long raceNum = 0;
  bool operator==(const RaceKey&) const = default;
};

size_t qHash(const RaceKey& k, size_t seed = 0) { return qHashMulti(seed, k.jyo, k.day, k.raceNum); }

RaceKey keyOf(const Entry& e) { return {e.jyo, dayNumber(e.date), e.raceNum}; }
RaceKey keyOf(Long h, Long r) { return {zenJyo(h, r), dayNumber(zenDate(h, r)), zenRaceNum(h, r)}; }
// A slot past a runner's last run has the zero date.
bool holdsRun(Long h, Long r) { return !zenDate(h, r).isNull(); }

std::vector<Entry> findSharedRaces() {
  // The highest runner that ran each race: a run of runner a is shared with
  // a later runner exactly when that is above a.
  QHash<RaceKey, Long> lastRunner;
  for (Long h = 1; h <= umaCount; ++h)
    for (Long r = 1; r <= maxRunCount; ++r)
      if (holdsRun(h, r)) lastRunner.insert(keyOf(h, r), h);
  std::vector<Entry> races;
  QSet<RaceKey> listed;
  for (Long a = 1; a < umaCount; ++a)
    for (Long r = 1; r <= maxRunCount; ++r) {
      if (!holdsRun(a, r)) continue;
      const RaceKey key = keyOf(a, r);
      if (lastRunner.value(key) <= a || listed.contains(key)) continue;
      listed.insert(key);
      races.push_back({zenJyo(a, r), zenDate(a, r), zenRaceNum(a, r)});
    }
  // Newest first; a race keeps its place among the races of its date.
  std::stable_sort(races.begin(), races.end(), [](const Entry& x, const Entry& y) { return x.date > y.date; });
  return races;
}

const QColor kWindowText(0, 0, 0);  // &H80000008

template <class T>
T& required(T* surface) {
  if (!surface) vberr::raise(vberr::kObjectMissing);
  return *surface;
}

void writeHeadings(controls::GridModel& grid) {
  static const char16_t* const top[9] = {
      u"", u"", u"", u"馬名", u"基本指数", u"基本指数", u"他馬との勝敗", u"他馬との勝敗", u"他馬との勝敗"};
  static const char16_t* const second[9] = {u"", u"", u"", u"", u"予想", u"基礎", u"勝数", u"負数", u"勝率"};
  RunnerBlock::writeHeadings(grid, top, second);
}

void writeRunnerRow(controls::GridModel& grid, Long i) {
  const int row = i + 2;
  RunnerBlock::writeRunnerIndices(grid, row, i);
  const float wins = taisenWinLose(i, 0, 0);
  const float losses = taisenWinLose(i, 0, 1);
  grid.setTextMatrix(row, 6, vb::Str(wins));
  grid.setTextMatrix(row, 7, vb::Str(losses));
  const float games = analysis::toSingle(double(wins) + losses);
  if (games > 0) grid.setTextMatrix(row, 8, vb::Format(analysis::toSingle(double(wins) / games), u"#0.0%"));
}

// Row 2 of every race column as a heading a click would sort by, row 1 plain
// on the button face.
void styleRaceColumns(controls::GridModel& grid) {
  for (int c = kFirstRaceCol; c < grid.Cols(); ++c) {
    RunnerBlock::styleSortHeading(grid, 2, c);
    controls::GridCell& distance = grid.cell(1, c);
    distance.alignment = controls::flexAlignCenterCenter;
    distance.underline = false;
    distance.fore = kWindowText;
    distance.back = grid.BackColorFixed;
    grid.setColWidth(c, 600);
  }
}

QString distanceHeading(Long j, Long r) {
  const Long siba = zenSibaDirt(j, r);
  return QString::number(zenKyori(j, r)) + (siba == 0   ? QStringLiteral("D")
                                            : siba == 1 ? QStringLiteral("芝")
                                                        : QString());
}

// Race g (from 1) in its two columns, with the runs that ran it.
void writeRace(controls::GridModel& grid, int g, const Entry& race, const QString& courseName,
               const std::vector<std::pair<Long, Long>>& runs) {
  const int left = 2 * g + 7;
  grid.setTextMatrix(2, left, QStringLiteral("着順"));
  grid.setTextMatrix(2, left + 1, QStringLiteral("指数"));
  const QString heading = vb::Format(race.date, u"yy/mm/dd") + courseName;
  grid.setTextMatrix(0, left, heading);
  grid.setTextMatrix(0, left + 1, heading);
  for (const auto& [j, r] : runs) {
    grid.setTextMatrix(j + 2, left, QString::number(zenJyuni(j, r)));
    grid.setTextMatrix(j + 2, left + 1, vb::Format(zenSisuu(j, r), u"###"));
    // A heading equal to the one before stands padded, so the two do not
    // merge into one.
    QString distance = distanceHeading(j, r);
    if (grid.TextMatrix(1, left - 1) == distance) distance = QLatin1Char(' ') + distance + QLatin1Char(' ');
    grid.setTextMatrix(1, left, distance);
    grid.setTextMatrix(1, left + 1, distance);
  }
}

void writeRaces(controls::GridModel& grid) {
  QHash<RaceKey, size_t> raceOf;
  for (size_t g = 0; g < taisenRaces.size(); ++g) raceOf.insert(keyOf(taisenRaces[g]), g);
  // The runs of each race, runner by runner.
  std::vector<std::vector<std::pair<Long, Long>>> runs(taisenRaces.size());
  for (Long j = 1; j <= umaCount; ++j)
    for (Long r = 1; r <= maxRunCount; ++r) {
      if (!holdsRun(j, r)) continue;
      const auto found = raceOf.constFind(keyOf(j, r));
      if (found != raceOf.cend()) runs[*found].emplace_back(j, r);
    }
  QHash<QString, QString> courseNames;
  for (size_t g = 0; g < taisenRaces.size(); ++g) {
    const Entry& race = taisenRaces[g];
    if (!courseNames.contains(race.jyo)) courseNames.insert(race.jyo, ZB_function::getJyoName(race.jyo));
    writeRace(grid, int(g) + 1, race, courseNames.value(race.jyo), runs[g]);
  }
}

}  // namespace

Surfaces& surfaces() {
  static Surfaces s;
  return s;
}

void drawTaisen() {
  errtrap::run(trapOn(), QStringLiteral("Error-Taisen-01"), [] {
    taisenRaces = findSharedRaces();
    writeGridTaisen();
  });
}

void writeGridTaisen() {
  controls::GridModel* table = surfaces().gridTaisen;
  errtrap::run(trapOn(), QStringLiteral("Error-Taisen-02"), [&] {
    controls::GridModel& grid = required(table);
    // Every race adds its two columns at the right; they are all made at
    // once, so the design's 89 empty columns still follow the last race.
    const int cols = kDesignCols + 2 * int(taisenRaces.size());
    RunnerBlock::prepare(grid, cols, umaCount + 3, 4);
    grid.FixedRows = 3;
    grid.setMergeRow(1, true);
    RunnerBlock::setRunnerWidths(grid);
    for (int c = 4; c < cols; ++c) grid.setColWidth(c, 550);
    writeHeadings(grid);
    RunnerBlock::styleHeadings(grid, kDesignCols - 1);
    for (umaIdx = 1; umaIdx <= umaCount; ++umaIdx) writeRunnerRow(grid, umaIdx);
    if (!taisenRaces.empty()) styleRaceColumns(grid);
    writeRaces(grid);
    grid.setRedraw(true);
    if (surfaces().setHeight) surfaces().setHeight(RunnerBlock::tableHeight(grid));
  });
  // The rows written before a failure are shown all the same.
  if (table) table->setRedraw(true);
}

}  // namespace Taisen
