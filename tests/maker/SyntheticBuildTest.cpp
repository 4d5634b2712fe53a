// The edition build over a synthetic world imported as a user imports it:
// every variant it builds is the one the world's races give by the maker's
// rules (kept apart in tools/synthworld), on exactly the racecourse days
// with ten rated races; and how close that comes to the world's truth.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "DemoImport.h"
#include "Publish.h"
#include "TrackFiles.h"
#include "WorldFixture.h"
#include "analysis/AnalysisFixtures.h"
#include "analysis/TrackFileLayout.h"
#include "maker/DB_calSisuu.h"
#include "maker/MakerFiles.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "support/AppFolder.h"

namespace {

using Key = std::tuple<QString, QString, int>;  // day, racecourse, surface

struct Built {
  double variant;
  int races;
};

// Two calendar years, so that a build of the second keeps the first's.
const synthworld::World& twoYears() {
  static const synthworld::World w = [] {
    synthworld::Params p = worldtest::smallParams();
    p.years = 2;
    p.meetingsPerYear = 3;
    return synthworld::generate(p);
  }();
  return w;
}

}  // namespace

TEST(SyntheticBuild, EveryVariantIsTheMakerVariantOfItsDayOnTheDaysWithTenRatedRaces) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  anatest::defaultSettings();
  const synthworld::World& w = twoYears();
  synthworld::writeFiles(w, folder.file(QStringLiteral("data")));
  ASSERT_TRUE(synthworld::importFolder(folder.file(QStringLiteral("data"))).outcome.ok());
  QFile::copy(QStringLiteral(VELTRANO_SOURCE_DIR "/data/codetable/CodeTable.csv"),
              folder.file(QStringLiteral("CodeTable.csv")));
  synthworld::writeMakerFiles(w, folder.path(), QString());
  host->shown.clear();

  ZA_public::kanriMode = true;
  for (int year = w.firstDay.year(); year <= w.lastResultDay.year(); ++year) {
    DB_calSisuu::Bar step, rows;
    DB_calSisuu::Panel panel{QString::number(year), step, rows, {}};
    DB_calSisuu::makeBabaFile(panel);
  }
  ZA_public::kanriMode = false;
  EXPECT_EQ(host->prompts(),
            QStringList(w.lastResultDay.year() - w.firstDay.year() + 1, QStringLiteral("ファイル作成完了")));

  std::map<Key, Built> built;
  {
    db::Connection work;
    work.open(MakerFiles::workingPath());
    const db::Recordset rows =
        work.query(QStringLiteral("SELECT S_date, S_zyo, S_siba, S_sisuu, S_taisyo FROM T_sisuu"));
    for (const QVariantList& r : rows.rows())
      built[{r[0].toString(), r[1].toString(), r[2].toInt()}] = {r[3].toDouble(), r[4].toInt()};
  }
  std::map<Key, const synthworld::TrueVariant*> expected;
  const std::vector<synthworld::TrueVariant> truth = synthworld::trueVariants(w);
  for (const synthworld::TrueVariant& v : truth)
    if (v.zyo.front().isDigit() && v.makerRaces > 0 && v.dayRaces >= 10)
      expected[{v.date.toString(Qt::ISODate), v.zyo, v.surface}] = &v;
  ASSERT_GT(expected.size(), 50u);

  // Rows stand exactly for those days and surfaces, each with the maker's
  // variant (the file keeps four decimals) over the races the maker rates.
  QStringList missing, extra;
  for (const auto& [key, v] : expected)
    if (!built.count(key)) missing << std::get<0>(key) + u' ' + std::get<1>(key);
  for (const auto& [key, b] : built)
    if (!expected.count(key)) extra << std::get<0>(key) + u' ' + std::get<1>(key);
  EXPECT_TRUE(missing.isEmpty()) << missing.join(u',').toStdString();
  EXPECT_TRUE(extra.isEmpty()) << extra.join(u',').toStdString();
  double worst = 0;
  for (const auto& [key, v] : expected) {
    const auto b = built.find(key);
    if (b == built.end()) continue;
    worst = std::max(worst, std::abs(b->second.variant - v->makerVariant));
    EXPECT_EQ(b->second.races, v->makerRaces) << std::get<0>(key).toStdString();
  }
  EXPECT_LT(worst, 1e-4);

  // Against the world's own variant (a measure of the method, not a mark).
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, signedDiff = 0, absDiff = 0;
  for (const auto& [key, v] : expected) {
    const auto b = built.find(key);
    if (b == built.end()) continue;
    const double x = b->second.variant, y = v->variant;
    n += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
    signedDiff += x - y;
    absDiff += std::abs(x - y);
  }
  const double r = (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
  std::printf(
      "built variants against the world's: %.0f rows, correlation %.3f, mean difference %+.3f s, mean "
      "absolute difference %.3f s, largest difference from the maker's rule %.2g s\n",
      n, r, signedDiff / n, absDiff / n, worst);
  RecordProperty("correlation", QString::number(r, 'f', 3).toStdString());
}
