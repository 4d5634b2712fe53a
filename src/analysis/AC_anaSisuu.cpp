/*
 * Works out, for every horse of the loaded race, each past run's speed index, last-3-furlong index
 * and track variant from the track information file, then the horse's head-to-head record and
 * running style, and finally the field-wide reference line and graph offset, all held in the
 * ZA_public arrays. anaSisuuAll walks umaIdx over the field, and each per-horse step reads the
 * horse from umaIdx, so they must run inside that loop. The head-to-head and style steps need the
 * indices calUmaSisuu has just written, and the field-wide steps need those of every horse. Each
 * step runs under errtrap::run, trapped unless kanriMode is set.
 */
#include "analysis/AC_anaSisuu.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/AnalysisNumbers.h"
#include "analysis/TrackFileLayout.h"
#include "analysis/TrackFileSession.h"
#include "app/AE_iniPara.h"
#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/Progress.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"

namespace AC_anaSisuu {

using namespace ZA_public;
using analysis::toSingle;

namespace {

// The trap flag handed to every errtrap::run in this file: off in kanriMode.
bool trapOn() { return !kanriMode; }

// The two track-file tables a run's index needs, looked up once per file open and held by
// reference, so a SpeedLookups must not outlive its Reader.
struct SpeedLookups {
  explicit SpeedLookups(TrackFile::Reader& file)
      : variant(file.lookup(TrackFile::kVariant)), base(file.lookup(TrackFile::kBaseTime)) {}
  TrackFile::Lookup& variant;
  TrackFile::Lookup& base;
};

// Slot 0 is cleared along with the past runs, because calUmaSisuu also computes slot 0.
void clearRuns(Long h) {
  for (Long r = 0; r <= maxRunCount; ++r) {
    zenSisuu(h, r) = 0;
    zenAgariSisuu(h, r) = 0;
    zenBabaSisuu(h, r) = 0;
  }
}

// For a horse with three recorded runs this gives 4; with every slot dated it gives maxRunCount +
// 1.
Long firstEmptySlot(Long h) {
  for (Long r = 1; r <= maxRunCount; ++r)
    if (zenDate(h, r).isNull()) return r;
  return maxRunCount + 1;
}

void calRun(Long h, Long r, SpeedLookups& q) {
  const double t = zenTime(h, r);
  const Long siba = zenSibaDirt(h, r);
  if (!(t > 0) || siba == 2) return;
  const QString& jyo = zenJyo(h, r);
  const Long d = zenKyori(h, r);

  double s = 0;
  // The variant, when listed for the day, course and surface, is both stored and added into both
  // indices.
  if (const auto row = q.variant.first({TrackFile::dateValue(zenDate(h, r)), jyo, siba})) {
    const float variant = analysis::singleOf(*row);
    zenBabaSisuu(h, r) = variant;
    s = variant;
  }
  const auto baseRow = q.base.first({TrackFile::kBaseTimeClass, d, jyo, siba});
  if (!baseRow) {
    zenSisuu(h, r) = 0;
    return;
  }
  const double a = analysis::singleOf(*baseRow);
  // Central courses are stored by code, every other course by its name.
  const bool central = vb::IsNumeric(jyo);
  const double perMetre = analysis::divide(a - t, d);
  zenSisuu(h, r) = central ? toSingle((perMetre * 1600 + s) * 10 + 70) : toSingle((perMetre * 1500 + s) * 10 + 30);

  const double l = zenHaronL3(h, r);
  if (!(l > 0)) return;
  const double last600 = analysis::divide(a * 600, d);
  const double agari = (analysis::divide(last600 - l, d) * 1500 + 0.4 * s) * 10 + (central ? 70 : 40);
  zenAgariSisuu(h, r) = toSingle(agari);
}

// A step that would pass the maximum is dropped whole, not clamped: at value 35 of 36, a step of 2
// leaves the bar at 35.
void advance(double step) {
  progress::Sink& bar = progress::sink();
  if (bar.value() + step <= bar.max()) bar.setValue(bar.value() + step);
}

// Gives "07/18." followed by the horse's name and the fixed suffix, both numbers padded to two
// digits.
QString progressLabel(Long h) {
  return vb::Format(h, u"00") + QLatin1Char('/') + vb::Format(umaCount, u"00") + QLatin1Char('.') + umaBamei(h) +
         QStringLiteral("指数算出中･･･(3/3)\"");
}

// The runs 1.. of one opponent ordered by day, then slot: the race of a run
// is found by a search, not by a walk over the opponent's runs for every
// run of every runner.
class RunsByDay {
 public:
  // Sorting (day, slot) pairs groups each day's slots together in slot order.
  explicit RunsByDay(Long a) : a_(a) {
    for (Long s = 1; s <= maxRunCount; ++s) slots_.push_back({zenDate(a, s).toJulianDay(), s});
    std::sort(slots_.begin(), slots_.end());
  }

  // The first run of the opponent in the race of run r of horse h, or 0.
  Long sharedRun(Long h, Long r) const {
    // Slot numbers start at 1, so searching with slot 0 lands on the first entry of the day; a
    // slot counts only when race number and course also match.
    const qint64 day = zenDate(h, r).toJulianDay();
    for (auto it = std::lower_bound(slots_.begin(), slots_.end(), std::pair<qint64, Long>{day, 0});
         it != slots_.end() && it->first == day; ++it) {
      const Long s = it->second;
      if (zenRaceNum(a_, s) == zenRaceNum(h, r) && zenJyo(a_, s) == zenJyo(h, r)) return s;
    }
    return 0;
  }

 private:
  Long a_;
  std::vector<std::pair<qint64, Long>> slots_;
};

// Corners 1 to 4 are tried in order, so a run with no position at corner 1 falls back to the next
// recorded one.
Long firstCorner(Long h, Long r) {
  for (int c = 1; c <= 4; ++c)
    if (zenCorner(h, r, c) != 0) return zenCorner(h, r, c);
  return 0;
}

}  // namespace

// With a race day numbered 1000, a run on day 581 counts and one on day 580 does not; a run with
// index 0 never counts.
bool isRecent(std::int32_t h, std::int32_t r) {
  return zenSisuu(h, r) != 0 && dayNumber(zenDate(h, r)) > dayNumber(raceDate) - kRecentDays;
}

void calUmaSisuu() {
  const Long h = umaIdx;
  const QString message = QStringLiteral("U_sisuu算出エラー(err-AC01)");
  errtrap::run(trapOn(), message, [&] {
    TrackFile::Reader file(TrackFile::OwnConnection::Baba);
    // A rerun starts from clean results, as a fresh load does.
    clearRuns(h);
    // Set before the file is opened, so the run count is right even when the file is missing.
    umaRunEnd(h) = firstEmptySlot(h);
    // The runs keep no index.
    if (!file.open()) {
      ZB_function::reportStepWithoutFile(message);
      return;
    }
    SpeedLookups lookups(file);
    // Slot 0 is computed as well as the past runs.
    for (Long r = 0; r <= maxRunCount; ++r) calRun(h, r, lookups);
  });
}

// Column 0 counts runs where horse h finished ahead, column 1 runs where it finished behind, and
// row 0 holds the totals over all opponents. An opponent's day index is built the first time the
// opponent is needed and then reused for every later run.
void calTaisenSeiseki() {
  const Long h = umaIdx;
  errtrap::run(trapOn(), QStringLiteral("指数の分析エラー(err-AC13)"), [&] {
    // Row 0 is cleared too, so the totals start from zero on a rerun.
    for (Long a = 0; a <= umaCount; ++a) taisenWinLose(h, a, 0) = taisenWinLose(h, a, 1) = 0;
    std::vector<std::optional<RunsByDay>> opponents(size_t(umaCount) + 1);
    for (Long r = 1; r <= maxRunCount; ++r) {
      if (!isRecent(h, r)) continue;
      for (Long a = 1; a <= umaCount; ++a) {
        if (a == h) continue;
        if (!opponents[size_t(a)]) opponents[size_t(a)].emplace(a);
        const Long s = opponents[size_t(a)]->sharedRun(h, r);
        if (s == 0) continue;
        // A position of 0 (none) counts as ahead of every placed one.
        const Long mine = zenJyuni(h, r);
        const Long theirs = zenJyuni(a, s);
        // Equal positions count for neither side.
        if (mine < theirs) taisenWinLose(h, a, 0) += 1;
        if (theirs < mine) taisenWinLose(h, a, 1) += 1;
      }
    }
    for (Long a = 1; a <= umaCount; ++a) {
      taisenWinLose(h, 0, 0) = toSingle(double(taisenWinLose(h, 0, 0)) + taisenWinLose(h, a, 0));
      taisenWinLose(h, 0, 1) = toSingle(double(taisenWinLose(h, 0, 1)) + taisenWinLose(h, a, 1));
    }
  });
}

// Each recent run with a corner position adds position × 8 / umaCount: position 4 in a field of 16
// adds 2. The sum is then divided by the number of runs counted, which is kept in column 1.
void calKyakusitu() {
  const Long h = umaIdx;
  errtrap::run(trapOn(), QStringLiteral("指数の分析エラー(err-AC14)"), [&] {
    kyakusituVal(h, 0) = 0;
    kyakusituVal(h, 1) = 0;
    for (Long r = 0; r <= maxRunCount; ++r) {
      if (!isRecent(h, r)) continue;
      const Long position = firstCorner(h, r);
      if (position == 0) continue;
      const qint64 scaled = qint64(position) * 8;
      // The product is checked against Long and raises the VB overflow error when it does not fit.
      if (scaled != Long(scaled)) vberr::raise(vberr::kOverflow);
      kyakusituVal(h, 1) += 1;
      kyakusituVal(h, 0) = toSingle(kyakusituVal(h, 0) + analysis::divide(double(scaled), umaCount));
    }
    // With no run counted, the style stays 0.
    if (kyakusituVal(h, 1) > 0) kyakusituVal(h, 0) = toSingle(double(kyakusituVal(h, 0)) / kyakusituVal(h, 1));
  });
}

// Recent indices of the whole field, including slot 0, are sorted highest first and the line is
// read at position CLng(kakeritu × n): with n = 200 and kakeritu 0.3 it is position 60, the 61st
// highest index.
void calKakerituLine() {
  errtrap::run(trapOn(), QStringLiteral("平均指数の分析エラー(err-AC16)"), [&] {
    Long n = 0;
    for (Long h = 1; h <= umaCount; ++h)
      for (Long r = 0; r <= maxRunCount; ++r)
        if (isRecent(h, r)) ++n;
    // One extra 0 at the end, so that kakeritu 1 points at a value.
    vb::Array1<float> indices(0, n);
    Long next = 0;
    for (Long h = 1; h <= umaCount; ++h)
      for (Long r = 0; r <= maxRunCount; ++r)
        if (isRecent(h, r)) indices(next++) = zenSisuu(h, r);
    std::sort(indices.raw().begin(), indices.raw().end(), std::greater<float>());
    const Long k = vb::CLng(double(AE_iniPara::kakeritu) * n);
    rentaiLine = indices(k);
  });
}

// graphBase is cleared before the trap, so a trapped error leaves it at 0. When both counts pass 5
// the test for below runs last, so -30 wins.
void calGraphBase() {
  graphBase = 0;
  errtrap::run(trapOn(), QStringLiteral("Error-modAC-2"), [&] {
    Long n = 0, above = 0, below = 0;
    for (Long h = 1; h <= umaCount; ++h) {
      for (Long r = 1; r <= maxRunCount; ++r) {
        if (!isRecent(h, r)) continue;
        ++n;
        if (zenSisuu(h, r) > 100) ++above;
        if (zenSisuu(h, r) < 0) ++below;
      }
    }
    if (n == 0) return;
    if (above > 5) graphBase = 30;
    if (below > 5) graphBase = -30;
  });
}

// Each horse advances the bar by 2 + 0.5 + 0.5 = 3.
void anaSisuuAll() {
  const bool completed = errtrap::run(trapOn(), QStringLiteral("Error-modAC-1"), [&] {
    for (umaIdx = 1; umaIdx <= umaCount; ++umaIdx) {
      progress::sink().setLabel(progressLabel(umaIdx));
      progress::sink().refresh();
      calUmaSisuu();
      advance(2);
      advance(0.5);
      calTaisenSeiseki();
      calKyakusitu();
      advance(0.5);
    }
  });
  // The field-wide steps need every horse's indices, so they are skipped when the per-horse loop
  // did not complete.
  if (!completed) return;
  calKakerituLine();
  calGraphBase();
}

}  // namespace AC_anaSisuu
