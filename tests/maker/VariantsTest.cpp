// Steps 3 to 6 of the edition build: the races rated against their base
// times and the ratings of a racecourse day averaged by surface.
#include "MakerFixtures.h"

using namespace makertest;

namespace {

const QDate kDay(2006, 12, 24);

class Variants : public MakerTest {
 protected:
  // The variant rows as (racecourse, surface, variant, races).
  std::vector<std::tuple<QString, int, double, int>> variants(const QDate& day = kDay) {
    std::vector<std::tuple<QString, int, double, int>> out;
    const db::Recordset rows = query(
        QStringLiteral("SELECT S_zyo, S_siba, S_sisuu, S_taisyo FROM T_sisuu WHERE S_date = ? ORDER BY S_zyo, S_siba"),
        {TrackFile::dateValue(day)});
    for (const QVariantList& row : rows.rows())
      out.emplace_back(row[0].toString(), row[1].toInt(), row[2].toDouble(), row[3].toInt());
    return out;
  }
};

}  // namespace

TEST_F(Variants, ARaceIsRatedOnlyAgainstTheBaseTimeOfExactlyItsCourseClassDistanceAndSurface) {
  addBase(QStringLiteral("06"), QStringLiteral("500万下"), 1600, 1, 95.0);
  struct Case {
    const char* zyo;
    const char* cls;
    int kyori;
    int siba;
    QVariant rating;
  };
  const Case cases[] = {
      {"06", "500万下", 1600, 1, 1.5},         {"05", "500万下", 1600, 1, QVariant()},
      {"06", "1000万下", 1600, 1, QVariant()}, {"06", "500万下", 1800, 1, QVariant()},
      {"06", "500万下", 1600, 0, QVariant()},  {"06", "500万下", 1600, 2, QVariant()},
  };
  int n = 0;
  for (const Case& c : cases) {
    WorkRace r;
    r.code = QStringLiteral("R%1").arg(++n);
    r.zyo = QString::fromLatin1(c.zyo);
    r.cls = QString::fromUtf8(c.cls);
    r.kyori = c.kyori;
    r.siba = c.siba;
    r.time = 96.5;
    addWorkRace(r);
  }
  // A jump race is not rated even with a base time of its own.
  addBase(QStringLiteral("06"), QStringLiteral("500万下"), 1600, 2, 95.0);
  rateAndAverage();
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT R_sisuu FROM T_Rdata WHERE R_code = ?"), {QStringLiteral("R%1").arg(i + 1)}),
        cases[i].rating)
        << i;
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_sisuu WHERE S_siba = 2")).toInt(), 0);
}

TEST_F(Variants, ADayNeedsTenRatedRacesAndAveragesEachSurfaceOverItsOwnRaces) {
  const QDate before = kDay.addDays(-1);
  addRatedDay(QStringLiteral("06"), before, 1, 1, std::vector<double>(9, 0.5));    // 9: dropped
  addRatedDay(QStringLiteral("05"), before, 0, 1, std::vector<double>(10, -0.2));  // 10: kept
  addRatedDay(QStringLiteral("06"), kDay, 1, 1, {0.5, -0.3, 1.0, 0.2, 0.2, 0.2});  // 6 turf
  addRatedDay(QStringLiteral("06"), kDay, 0, 7, {0.1, 0.1, 0.1, 0.5});             // 4 dirt
  rateAndAverage();
  const auto yesterday = variants(before);
  ASSERT_EQ(yesterday.size(), 1u);
  EXPECT_EQ(std::get<0>(yesterday[0]), QStringLiteral("05"));
  EXPECT_NEAR(std::get<2>(yesterday[0]), -0.2, 1e-6);
  EXPECT_EQ(std::get<3>(yesterday[0]), 10);
  const auto today = variants();
  ASSERT_EQ(today.size(), 2u);
  EXPECT_EQ(std::get<1>(today[0]), 0);
  EXPECT_NEAR(std::get<2>(today[0]), 0.2, 1e-6);
  EXPECT_EQ(std::get<3>(today[0]), 4);
  EXPECT_EQ(std::get<1>(today[1]), 1);
  EXPECT_NEAR(std::get<2>(today[1]), 1.8 / 6, 1e-6);
  EXPECT_EQ(std::get<3>(today[1]), 6);
}

TEST_F(Variants, TheVariantIsTheMeanDeviationOfTheDaysRacesOfItsSurface) {
  addRatedDay(QStringLiteral("06"), kDay, 1, 1, {0.5, -0.3, 1.0});
  addRatedDay(QStringLiteral("06"), kDay, 0, 4, std::vector<double>(7, 2.0));
  rateAndAverage();
  const auto rows = variants();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(std::get<2>(rows[1]), 0.4, 1e-6);
  EXPECT_EQ(std::get<3>(rows[1]), 3);
}

TEST_F(Variants, ARaceRunExactlyAtItsBaseTimeCountsAndAVariantOfZeroIsKept) {
  // Ten races, one of them at its base time: it is rated 0, counts towards
  // the ten, and the day's variant comes out at exactly 0.
  addRatedDay(QStringLiteral("06"), kDay, 1, 1, {0.0, 0.5, -0.5, 0.25, -0.25, 1.0, -1.0, 0.5, -0.5, 0.0});
  rateAndAverage();
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_Rdata WHERE R_sisuu = 0")).toInt(), 2);
  ASSERT_EQ(variants().size(), 1u);
  EXPECT_EQ(std::get<2>(variants()[0]), 0.0);
  EXPECT_EQ(std::get<3>(variants()[0]), 10);
  // Neither the ratings nor the variant are worked out again.
  db::Connection work;
  work.open(MakerFiles::workingPath());
  work.execute(QStringLiteral("UPDATE T_avetime SET A_time = A_time + 1"));
  work.execute(QStringLiteral("UPDATE T_Rdata SET R_sisuu = 5 WHERE R_no = 1"));
  rateAndAverage();
  EXPECT_EQ(std::get<2>(variants()[0]), 0.0);
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_Rdata WHERE R_sisuu = 0")).toInt(), 1);
}

TEST_F(Variants, TheGoingOfAVariantIsThatOfTheDaysFirstRaceOfItsSurface) {
  // Neither the order of writing nor that of the keys puts race 3 first.
  for (int no : {4, 5, 6, 7, 1, 2, 3, 8, 9, 10, 11, 12}) {
    WorkRace r;
    r.code = QStringLiteral("R%1").arg(13 - no, 2, 10, QLatin1Char('0'));
    r.no = no;
    r.baba = no == 3 ? 2 : 4;  // races 1 and 2 are jump races, race 3 the first flat one
    r.siba = no <= 2 ? 2 : 1;
    r.time = 96.0;
    addWorkRace(r);
  }
  addBase(QStringLiteral("06"), QStringLiteral("500万下"), 1600, 1, 95.0);
  rateAndAverage();
  EXPECT_EQ(scalar(QStringLiteral("SELECT S_baba FROM T_sisuu")).toInt(), 2);
}

TEST_F(Variants, RowProgressStopsOneShortOfTheMaximumAndADryStepLeavesTheBar) {
  addRatedDay(QStringLiteral("06"), kDay, 1, 1, std::vector<double>(12, 0.5));
  RecordingBar rows;
  DB_calSisuu::calRaceSisuu(rows);
  EXPECT_EQ(rows.max(), 12);
  EXPECT_EQ(rows.values.front(), 0);
  EXPECT_EQ(rows.values.back(), 11);
  EXPECT_EQ(rows.values.size(), 12u);
  rows.values.clear();
  DB_calSisuu::calRaceSisuu(rows);  // nothing left to rate
  EXPECT_TRUE(rows.values.empty());
  EXPECT_EQ(rows.max(), 12);
}
