// The database files that go with a world: the track information file, the
// maker's working database and template, the sibling's local variants and
// the empty meeting table.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <set>
#include <tuple>

#include "Courses.h"
#include "TrackFiles.h"
#include "WorldFixture.h"
#include "analysis/TrackFileLayout.h"
#include "platform/Db.h"
#include "support/AppFolder.h"

using namespace worldtest;
using namespace synthworld;

namespace {

qint64 count(db::Connection& c, const QString& sql, const QVariantList& params = {}) {
  return c.scalar(sql, params).toLongLong();
}

QString zyoText(const Race& r) { return r.local ? localName(r.jyo) : r.jyo; }

}  // namespace

TEST(TrackFiles, TheTrackFileCarriesTheWorldsVariantsBaseTimesDrawsAndJockeys) {
  TempAppFolder folder;
  const World& w = smallWorld();
  const QString path = folder.file(QStringLiteral("Moskel.dat"));
  writeTrackFile(w, path, QString());
  db::Connection c;
  c.open(path);
  EXPECT_EQ(TrackFile::readEditionDate(c), w.lastResultDay);

  // One variant per race day, racecourse and flat surface, with its races.
  std::map<std::tuple<QString, QString, int>, int> days;
  std::set<std::tuple<QString, int, int>> raced;
  for (const Race& r : w.races) {
    if (r.surface == Surface::Jump) continue;
    raced.insert({zyoText(r), r.kyori, static_cast<int>(r.surface)});
    if (r.stage == Stage::Result) ++days[{r.date.toString(Qt::ISODate), zyoText(r), static_cast<int>(r.surface)}];
  }
  EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM T_sisuu")), static_cast<qint64>(days.size()));
  for (const auto& [key, races] : days) {
    const auto& [date, zyo, surface] = key;
    EXPECT_EQ(count(c, QStringLiteral("SELECT S_taisyo FROM T_sisuu WHERE S_date = ? AND S_zyo = ? AND S_siba = ?"),
                    {date, zyo, surface}),
              races);
  }
  EXPECT_GT(count(c, QStringLiteral("SELECT COUNT(*) FROM T_sisuu WHERE S_zyo NOT GLOB '[0-9][0-9]'")), 0);
  // A base time "ave" for every racecourse, surface and distance raced, the
  // par the times were made from.
  EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM T_avetime WHERE A_class = 'ave'")),
            static_cast<qint64>(raced.size()));
  for (const auto& [zyo, kyori, surface] : raced) {
    const QString code = zyo.front().isDigit() ? zyo : [&] {
      for (const Course& lc : localCourses())
        if (lc.name == zyo) return lc.jyo;
      return QString();
    }();
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT A_time FROM T_avetime WHERE A_zyo = ? AND A_kyori = ? AND "
                                             "A_siba = ? AND A_class = 'ave'"),
                              {zyo, kyori, surface})
                         .toDouble(),
                     parTime(code, static_cast<Surface>(surface), kyori));
  }
  // Draw factors by group 0 to 2, jump courses included; jockeys by the
  // first three characters of their short names, each once.
  EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM T_waku")) % 3, 0);
  EXPECT_GT(count(c, QStringLiteral("SELECT COUNT(*) FROM T_waku WHERE W_sibaD = 2")), 0);
  EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(DISTINCT name) FROM T_kisyu")),
            static_cast<qint64>(w.jockeys.size()));
  EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM T_kisyu WHERE length(name) <> 3")), 0);
}

TEST(TrackFiles, MakerFilesHoldTheClassBaseTimesAndAreLeftAloneOnceThere) {
  TempAppFolder folder;
  const World& w = smallWorld();
  writeMakerFiles(w, folder.path(), QString());
  db::Connection work;
  work.open(folder.file(QStringLiteral("jra_data.mdb")));
  EXPECT_EQ(count(work, QStringLiteral("SELECT COUNT(*) FROM T_Rdata")), 0);
  EXPECT_EQ(count(work, QStringLiteral("SELECT COUNT(*) FROM T_sisuu")), 0);
  // A race added without its results is not yet timed (0), not yet rated
  // (NULL) and of an unknown surface (9), as an edition build expects.
  work.execute(QStringLiteral("INSERT INTO T_Rdata (R_code) VALUES ('x')"));
  const db::Recordset added = work.query(QStringLiteral("SELECT R_time, R_sisuu, R_siba FROM T_Rdata"));
  EXPECT_EQ(added.rows().front(), (QVariantList{0.0, QVariant(), 9}));
  for (const Race& r : w.races) {
    if (r.stage != Stage::Result || r.local || r.surface == Surface::Jump) continue;
    EXPECT_EQ(count(work,
                    QStringLiteral("SELECT COUNT(*) FROM T_avetime WHERE A_zyo = ? AND A_class = ? AND A_kyori = ? "
                                   "AND A_siba = ?"),
                    {r.jyo, makerClass(r), r.kyori, static_cast<int>(r.surface)}),
              1)
        << makerClass(r).toStdString();
  }
  work.close();
  db::Connection motofile;
  motofile.open(folder.file(QStringLiteral("情報ファイル/motofile.mdb")));
  EXPECT_TRUE(TrackFile::readEditionDate(motofile).isValid());
  EXPECT_EQ(count(motofile, QStringLiteral("SELECT COUNT(*) FROM T_sisuu")), 0);
  EXPECT_GT(count(motofile, QStringLiteral("SELECT COUNT(*) FROM T_avetime WHERE A_class = 'ave'")), 0);
  motofile.close();
  db::Connection sibling;
  sibling.open(folder.file(QStringLiteral("Vostrane_data.dat")));
  EXPECT_GT(count(sibling, QStringLiteral("SELECT COUNT(*) FROM T_sisuu")), 0);
  EXPECT_EQ(count(sibling, QStringLiteral("SELECT COUNT(*) FROM T_sisuu WHERE S_zyo GLOB '[0-9][0-9]'")), 0);
  sibling.close();

  const QByteArray before = folder.read(QStringLiteral("jra_data.mdb"));
  writeMakerFiles(w, folder.path(), QString());
  EXPECT_EQ(folder.read(QStringLiteral("jra_data.mdb")), before);

  // A folder not there yet is made.
  const QString fresh = folder.file(QStringLiteral("new/app"));
  writeMakerFiles(w, fresh, QString());
  EXPECT_TRUE(QFileInfo::exists(fresh + QStringLiteral("/jra_data.mdb")));
  EXPECT_TRUE(QFileInfo::exists(fresh + QStringLiteral("/情報ファイル/motofile.mdb")));
}

TEST(TrackFiles, AnEditionBuildWouldFindTheTrueVariants) {
  // The variant an edition build finds over a racecourse day is the mean of
  // its races' deviations, in seconds: close to the true variant scaled by
  // the distance the races average.
  const World& w = demoWorld();
  double error = 0;
  int days = 0;
  for (const TrueVariant& v : trueVariants(w)) {
    if (v.dayRaces < 10 || v.races < 4 || !v.zyo.front().isDigit()) continue;
    double distance = 0;
    int n = 0;
    for (const Race& r : w.races)
      if (r.stage == Stage::Result && r.date == v.date && r.jyo == v.zyo && static_cast<int>(r.surface) == v.surface) {
        distance += r.kyori;
        ++n;
      }
    error += std::abs(v.makerVariant - v.variant * distance / n / 1600);
    ++days;
  }
  ASSERT_GT(days, 100);
  EXPECT_LT(error / days, 0.35);
}

TEST(TrackFiles, MakerClassesAreFormedAsTheEditionBuildFormsThem) {
  struct Case {
    char grade;
    const char* jyoken;
    int syubetu;
    const char* kigo;
    const char* expected;
  };
  const Case cases[] = {
      {'C', "999", 12, "A23", "GIII3歳牝"},   {' ', "701", 11, "A00", "新馬2歳"}, {' ', "005", 13, "000", "500万下"},
      {' ', "703", 11, "020", "未勝利2歳牝"}, {' ', "008", 13, "A00", "800万下"}, {'A', "999", 14, "A00", "GI"},
      {'E', "999", 13, "A03", "オープン"},
  };
  for (const Case& c : cases) {
    Race r;
    r.grade = c.grade;
    r.jyoken[4] = QString::fromLatin1(c.jyoken);
    r.syubetu = c.syubetu;
    r.kigo = QString::fromLatin1(c.kigo);
    EXPECT_EQ(makerClass(r), QString::fromUtf8(c.expected));
  }
}

TEST(TrackFiles, MakerRaceTimeIsTheMeanWithinTwoSecondsOfTheMiddleRunner) {
  // 16 starters: the reference is the runner placed 8th or 9th, the last of
  // them by horse number.
  Race r;
  const int times[] = {930, 935, 940, 945, 950, 951, 952, 953, 955, 956, 960, 970, 976, 977, 990, 1100};
  for (int i = 0; i < 16; ++i) {
    Runner run;
    run.umaban = i + 1;
    run.place = i + 1;
    run.time = times[i];
    r.runners.push_back(run);
  }
  // Reference 95.5 (9th): 93.5 and 97.5 lie outside, 93.6 .. 97.4 inside.
  r.runners[0].time = 935;
  r.runners[12].time = 975;
  double sum = 0;
  int n = 0;
  for (const Runner& run : r.runners)
    if (run.time > 935 && run.time < 975) {
      sum += run.time / 10.0;
      ++n;
    }
  EXPECT_NEAR(makerRaceTime(r), sum / n, 1e-4);
}

TEST(TrackFiles, KaisaiDbHasTheEmptyMeetingTableAndIsNotMadeTwice) {
  TempAppFolder folder;
  const QString path = folder.file(QStringLiteral("Kaisai.mdb"));
  ASSERT_TRUE(createKaisaiDb(path));
  {
    db::Connection c;
    c.open(path);
    QStringList columns;
    for (const db::ColumnInfo& col : c.columns(QStringLiteral("KAISAI")))
      columns << col.name + QString::number(col.width);
    EXPECT_EQ(columns, (QStringList{"Year4", "MonthDay4", "JyoCD2", "Kaiji2", "Nichiji2", "RaceNum2", "Ryakusyo1020",
                                    "GradeCD1", "YoubiCD1", "JyokenCD53", "Kaisai1"}));
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM KAISAI")), 0);
    // The look-up index of the rebuild and the calendar, not unique: the table has no key.
    const QList<db::IndexInfo> indexes = c.indexes(QStringLiteral("KAISAI"));
    ASSERT_EQ(indexes.size(), 1);
    EXPECT_EQ(indexes[0].columns, (QStringList{"Year", "MonthDay", "JyoCD", "RaceNum"}));
    EXPECT_FALSE(indexes[0].unique);
    c.execute(QStringLiteral("INSERT INTO KAISAI (Year, Kaisai) VALUES ('2024', '0')"));
  }
  EXPECT_FALSE(createKaisaiDb(path));
  db::Connection c;
  c.open(path);
  EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM KAISAI")), 1);
}
