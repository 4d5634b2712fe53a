// The export of a month over a synthetic world imported as a user imports
// it: every central race of the month and every runner reach the sibling's
// database, and the indices are the world's own runs by the export's
// formula.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <cstdio>
#include <map>

#include "DemoImport.h"
#include "Publish.h"
#include "TrackFiles.h"
#include "WorldFixture.h"
#include "analysis/AnalysisFixtures.h"
#include "analysis/TrackFileLayout.h"
#include "app/ZB_function.h"
#include "maker/DD_WriteSisuu.h"
#include "maker/MakerFiles.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "support/AppFolder.h"

namespace {

using synthworld::Race;

// A race counts as central when it is not local and has reached the Result stage.
bool central(const Race& r) { return !r.local && r.stage == synthworld::Stage::Result; }

// The first month of the world with a scratched runner, a jump race and a
// graded race among its central races, all run.
QDate monthWithEverything(const synthworld::World& w) {
  // The bit values are: 1 a scratched runner, 2 a jump race, 4 a graded race. A month holding all
  // three sums to 7.
  std::map<QDate, int> found;  // month -> kinds seen, as bits
  for (const Race& r : w.races) {
    if (!central(r) || r.date > w.lastResultDay) continue;
    const QDate month(r.date.year(), r.date.month(), 1);
    if (r.scratch >= 0) found[month] |= 1;
    if (r.surface == synthworld::Surface::Jump) found[month] |= 2;
    if (synthworld::isGraded(r.grade)) found[month] |= 4;
  }
  for (const auto& [month, kinds] : found)
    if (kinds == 7 && month.addMonths(1) <= w.lastResultDay) return month;
  // An invalid date means no month qualifies; the test stops on it.
  return QDate();
}

QString raceCode(const Race& r) {
  // The code is "Ｊ", the course name indexed by the numeric course code, yyMMdd and a two-digit
  // race number. For example, race 5 on 2009-05-03 ends in "09050305".
  return QStringLiteral("Ｊ") + ZA_public::jyoName.at(size_t(r.jyo.toInt())) +
         r.date.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(r.raceNum, 2, 10, QLatin1Char('0'));
}

}  // namespace

TEST(SyntheticExport, EveryCentralRaceOfTheMonthWithItsRunnersAndTheirIndices) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  anatest::defaultSettings();
  const synthworld::World& w = worldtest::smallWorld();
  const QDate month = monthWithEverything(w);
  ASSERT_TRUE(month.isValid()) << "the world has no month with a scratch, a jump race and a graded race";
  synthworld::writeFiles(w, folder.file(QStringLiteral("data")));
  ASSERT_TRUE(synthworld::importFolder(folder.file(QStringLiteral("data"))).outcome.ok());
  QFile::copy(QStringLiteral(VELTRANO_SOURCE_DIR "/data/codetable/CodeTable.csv"),
              folder.file(QStringLiteral("CodeTable.csv")));
  synthworld::writeTrackFile(w, TrackFile::defaultPath(), QString());
  synthworld::writeSiblingDatabase(MakerFiles::narDataPath(), QString());
  // The host is cleared so that only the export's own prompts are counted.
  host->shown.clear();
  ZA_public::iniRaceData();

  QStringList days;
  ZA_public::kanriMode = true;
  const bool exported =
      DD_WriteSisuu::writeSisuuMonth({month.toString(QStringLiteral("yyyy")), month.toString(QStringLiteral("MM")),
                                      [&days](const QString& day) { days << day; }});
  ZA_public::kanriMode = false;
  ASSERT_TRUE(exported);
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("完了")});
  EXPECT_EQ(days.size(), month.daysInMonth());

  db::Connection nar;
  nar.open(MakerFiles::narDataPath());
  std::map<QString, QVariantList> races;
  const db::Recordset raceRows =
      nar.query(QStringLiteral("SELECT R_code, R_name, R_siba, R_baba, R_tousuu FROM T_Rdata"));
  for (const QVariantList& r : raceRows.rows()) races[r[0].toString()] = r;
  std::map<std::pair<QString, int>, QVariantList> runners;
  const db::Recordset runnerRows =
      nar.query(QStringLiteral("SELECT R_code, U_no, U_name, U_time, U_sisuu, U_sisuu3f, U_hutan FROM T_Useiseki"));
  // Runners are keyed by race code and horse number, so each runner can be looked up on its own.
  for (const QVariantList& r : runnerRows.rows()) runners[{r[0].toString(), r[1].toInt()}] = r;

  size_t expectedRaces = 0, expectedRunners = 0;
  int scratched = 0, jumps = 0, graded = 0, rated = 0, close = 0;
  double worst = 0;
  for (const Race& r : w.races) {
    if (!central(r) || r.date.year() != month.year() || r.date.month() != month.month()) continue;
    ++expectedRaces;
    const QString code = raceCode(r);
    const auto race = races.find(code);
    ASSERT_NE(race, races.end()) << code.toStdString();
    // R_tousuu counts every runner, scratched ones included.
    EXPECT_EQ(race->second[4].toInt(), int(r.runners.size())) << code.toStdString();
    if (synthworld::isGraded(r.grade)) {
      ++graded;
      // Grades A and B map to GI and GII, and any other graded code to GIII. The grade follows the
      // first ten characters of Ryakusyo10 with spaces removed.
      const QString grade = r.grade == 'A'   ? QStringLiteral("GI")
                            : r.grade == 'B' ? QStringLiteral("GII")
                                             : QStringLiteral("GIII");
      EXPECT_EQ(race->second[1].toString(), ZB_function::delSpace(r.ryakusyo10).left(10) + u' ' + grade);
    }
    const bool jump = r.surface == synthworld::Surface::Jump;
    if (jump) {
      ++jumps;
      // A jump race is stored with R_siba 2 and R_baba 0.
      EXPECT_EQ(race->second[2].toInt(), 2);
      EXPECT_EQ(race->second[3].toInt(), 0);
    }
    for (size_t k = 0; k < r.runners.size(); ++k) {
      ++expectedRunners;
      const synthworld::Runner& run = r.runners[k];
      const auto row = runners.find({code, run.umaban});
      ASSERT_NE(row, runners.end()) << code.toStdString() << " " << run.umaban;
      const QVariantList& u = row->second;
      EXPECT_EQ(u[2].toString(), ZB_function::delSpace(w.horseOf(run).name));
      // The run's time is kept in tenths and exported in seconds; a scratched runner's time is 0.
      EXPECT_FLOAT_EQ(u[3].toFloat(), run.scratched ? 0.0f : float(run.time / 10.0));
      // Scratched runners and every runner of a jump race get zero for both indices and are not
      // rated.
      if (run.scratched || jump) {
        scratched += run.scratched;
        EXPECT_EQ(u[4].toFloat(), 0.0f);
        EXPECT_EQ(u[5].toFloat(), 0.0f);
        continue;
      }
      // The export's index is the run in index points, with 14 and the
      // weight carried over 55 kg added.
      ++rated;
      // For example, perf 50 over 1600 m carrying 570 (57.0 kg) gives 50 + 14 + 1600 × 2 / 1600 =
      // 66.
      const double expected = run.perf + 14 + r.kyori * (run.futan / 10.0 - 55) / 1600;
      const double off = std::abs(u[4].toDouble() - expected);
      worst = std::max(worst, off);
      if (off < 1.0) ++close;
      EXPECT_GT(u[5].toFloat(), 0.0f);
    }
  }
  // The maps hold no races or runners beyond the month's central ones.
  EXPECT_EQ(races.size(), expectedRaces);
  EXPECT_EQ(runners.size(), expectedRunners);
  EXPECT_GT(scratched, 0);
  EXPECT_GT(jumps, 0);
  EXPECT_GT(graded, 0);
  // Times are whole tenths: an index is off the run by that rounding alone.
  EXPECT_GT(rated, 0);
  EXPECT_EQ(close, rated);
  std::printf("exported %zu races and %zu runners of %s; %d indices, %d within 1 point of the run, worst %.2f\n",
              expectedRaces, expectedRunners, qPrintable(month.toString(QStringLiteral("yyyy-MM"))), rated, close,
              worst);
}
