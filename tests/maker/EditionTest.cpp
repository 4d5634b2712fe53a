// Step 7 of the edition build and the build as a whole: the template filled
// with every variant and the sibling's local ones, dated with the newest race
// day and copied to the edition named after it.
#include <QFileInfo>

#include "MakerFixtures.h"
#include "analysis/AnalysisFixtures.h"
#include "app/ZB_function.h"
#include "maker/MakerText.h"
#include "support/FullDisk.h"

using namespace makertest;

namespace {

const QDate kNewest(2006, 12, 24);

class Edition : public MakerTest {
 protected:
  Edition() {
    // Variants of two years, the newest on 24 December 2006.
    addRatedDay(QStringLiteral("06"), kNewest, 1, 1, std::vector<double>(10, 0.5));
    addRatedDay(QStringLiteral("08"), QDate(2005, 11, 6), 0, 1, std::vector<double>(12, -0.4));
    rateAndAverage();
    writeSibling(ZB_function::getAppPath() + QStringLiteral("Vostrane_data.dat"));
    // The installed track file the template is first made from.
    anatest::TrackRows rows;
    rows.avetime.push_back({QStringLiteral("06"), TrackFile::kBaseTimeClass, 1600, 1, 95.2});
    rows.waku.push_back({QStringLiteral("06"), 1600, 0, 1, 1.1});
    rows.kisyu.push_back({QStringLiteral("武豊"), 14.5});
    rows.sisuu.push_back({QDate(2001, 1, 6), QStringLiteral("06"), 1, 1, 9.9, 12});
    rows.edition = QDate(2001, 1, 7);
    anatest::writeTrackFile(folder.file(QStringLiteral("Moskel.dat")), rows);
  }

  static void writeSibling(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    anatest::TrackRows local;
    local.sisuu.push_back({QDate(2007, 1, 3), QStringLiteral("大井"), 0, 2, 0.7, 11});
    local.sisuu.push_back({QDate(2006, 12, 29), QStringLiteral("川崎"), 0, 1, -0.3, 10});
    anatest::writeTrackFile(path, local);
  }

  QString edition() const { return MakerFiles::editionPath(kNewest); }

  // The error a build of 2006 stops with; a build that ends is a failure.
  static VbError failedBuild(DB_calSisuu::Bar& step) {
    DB_calSisuu::Bar rows;
    DB_calSisuu::Panel panel{QStringLiteral("2006"), step, rows, {}};
    try {
      DB_calSisuu::makeBabaFile(panel);
    } catch (const VbError& e) {
      return e;
    }
    ADD_FAILURE() << "no error";
    return VbError(0, QString());
  }

  // One race of 2006 in the store, on 23 December, rated on a day that has
  // ten (base time 100.0 s): the day's variant is (-4.0 + 9 * 0.5) / 10.
  void addRaceOfARatedDay() {
    RaceRow r;
    r.monthDay = QStringLiteral("1223");
    addRace(r);
    std::vector<Result> results;
    for (int p = 1; p <= 16; ++p) results.push_back({p, QStringLiteral("1360")});
    addResults(r, results);
    addRatedDay(r.jyo, QDate(2006, 12, 23), 1, 2, std::vector<double>(9, 0.5));
  }

  static qint64 count(const QString& file, const QString& sql) {
    db::Connection c;
    c.open(file);
    return c.scalar(sql).toLongLong();
  }
  static QDate editionDate(const QString& file) {
    db::Connection c;
    c.open(file);
    return TrackFile::readEditionDate(c);
  }
};

}  // namespace

TEST_F(Edition, HoldsEveryWorkingVariantAndEachSiblingRowOnceAfterTwoBuildsDatedByTheNewestRaceDay) {
  for (int build = 0; build < 2; ++build) {
    DB_calSisuu::writeBabaFile();
    EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("ファイル作成完了")});
    host->shown.clear();
  }
  const QString templ = MakerFiles::templatePath();
  EXPECT_EQ(count(templ, QStringLiteral("SELECT COUNT(*) FROM T_sisuu")), 4);
  EXPECT_EQ(count(templ, QStringLiteral("SELECT COUNT(*) FROM T_sisuu WHERE S_zyo = '大井'")), 1);
  EXPECT_EQ(count(templ, QStringLiteral("SELECT COUNT(*) FROM T_sisuu WHERE S_zyo = '08' AND S_date = '2005-11-06'")),
            1);
  EXPECT_EQ(editionDate(templ), kNewest);
  // The edition: named after the newest central race day, not today nor the
  // sibling's newer rows, and a file the installer and the analysis read.
  EXPECT_TRUE(edition().endsWith(QStringLiteral("/情報ファイル/JRA更新ファイル061224版.dat")));
  ASSERT_TRUE(QFileInfo::exists(edition()));
  EXPECT_EQ(editionDate(edition()), kNewest);
  db::Connection c;
  c.open(edition());
  for (const TrackFile::Table& t : TrackFile::layout()) {
    QStringList expected, actual;
    for (const TrackFile::Column& col : t.columns) expected << col.name;
    for (const db::ColumnInfo& col : c.columns(t.name)) actual << col.name;
    EXPECT_EQ(actual, expected) << t.name.toStdString();
  }
  TrackFile::Lookup variant(c, TrackFile::kVariant);
  const auto found = variant.first({TrackFile::dateValue(kNewest), QStringLiteral("06"), 1});
  ASSERT_TRUE(found.has_value());
  EXPECT_NEAR(found->toDouble(), 0.5, 1e-6);
  // The tables the template took from the installed track file.
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT A_time FROM T_avetime")).toDouble(), 95.2);
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT point FROM T_kisyu")).toDouble(), 14.5);
}

TEST_F(Edition, ASecondBuildOfTheSameNewestDayReplacesTheEdition) {
  DB_calSisuu::writeBabaFile();
  addRatedDay(QStringLiteral("09"), QDate(2006, 12, 2), 1, 1, std::vector<double>(10, 0.1));
  rateAndAverage();
  DB_calSisuu::writeBabaFile();
  EXPECT_EQ(count(edition(), QStringLiteral("SELECT COUNT(*) FROM T_sisuu WHERE S_zyo = '09'")), 1);
  QDir info(ZB_function::getAppPath() + QStringLiteral("情報ファイル"));
  EXPECT_EQ(info.entryList(QDir::Files),
            (QStringList{QStringLiteral("JRA更新ファイル061224版.dat"), QStringLiteral("motofile.mdb")}));
}

TEST_F(Edition, TheSiblingIsFoundInTheFolderOfItsOwnName) {
  // Installed under …/Pendrikol/, the sibling's file lies under …/Quendrel/.
  const QString base = ZB_function::getAppPath();
  ZB_function::appPath = base + QStringLiteral("Pendrikol/");
  EXPECT_EQ(MakerFiles::siblingDataPath(), base + QStringLiteral("Quendrel/Vostrane_data.dat"));
  ZB_function::appPath = base + QStringLiteral("pendrikol/");
  EXPECT_EQ(MakerFiles::siblingDataPath(), base + QStringLiteral("pendrikol/Vostrane_data.dat"));
  ZB_function::appPath = base;
}

TEST_F(Edition, WithoutTheSiblingsFileTheBuildStopsNamingItAndWritesNoEdition) {
  QFile::remove(MakerFiles::siblingDataPath());
  try {
    DB_calSisuu::writeBabaFile();
    FAIL() << "no error";
  } catch (const VbError& e) {
    EXPECT_TRUE(e.description().contains(MakerFiles::siblingDataPath())) << e.description().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(edition()));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(Edition, WithoutVariantsOrAVersionRowTheBuildStopsBeforeAnyEdition) {
  {
    db::Connection work;
    work.open(MakerFiles::workingPath());
    work.execute(QStringLiteral("DELETE FROM T_sisuu"));
  }
  EXPECT_THROW(DB_calSisuu::writeBabaFile(), VbError);
  addRatedDay(QStringLiteral("06"), kNewest.addDays(1), 1, 1, std::vector<double>(10, 0.5));
  rateAndAverage();
  {
    db::Connection templ;
    templ.open(MakerFiles::templatePath());
    templ.execute(QStringLiteral("DELETE FROM version"));
  }
  EXPECT_THROW(DB_calSisuu::writeBabaFile(), VbError);
  EXPECT_TRUE(QDir(ZB_function::getAppPath() + QStringLiteral("情報ファイル"))
                  .entryList({QStringLiteral("JRA*")}, QDir::Files)
                  .isEmpty());
  EXPECT_TRUE(host->shown.empty());
}

// With neither a template nor an installed track file, an edition would
// lack the base times, draw and jockey tables: the build stops at its last
// step and leaves the working database as the steps before left it.
TEST_F(Edition, WithoutTemplateOrInstalledTrackFileTheBuildStopsNamingTheTemplate) {
  QFile::remove(folder.file(QStringLiteral("Moskel.dat")));
  addRaceOfARatedDay();
  DB_calSisuu::Bar step;
  const QString why = failedBuild(step).description();
  EXPECT_TRUE(why.startsWith(QStringLiteral("馬場情報ファイルの作成を手順7"))) << why.toStdString();
  EXPECT_TRUE(why.contains(MakerFiles::templatePath())) << why.toStdString();
  EXPECT_TRUE(why.contains(QStringLiteral("インストールしてください"))) << why.toStdString();
  EXPECT_TRUE(host->shown.empty());
  EXPECT_FALSE(QFileInfo::exists(MakerFiles::templatePath()));
  EXPECT_TRUE(QDir(ZB_function::getAppPath() + QStringLiteral("情報ファイル"))
                  .entryList({QStringLiteral("JRA*")}, QDir::Files)
                  .isEmpty());
  // Steps 1 to 6 did their work: the day's variant is worked out.
  EXPECT_NEAR(scalar(QStringLiteral("SELECT S_sisuu FROM T_sisuu WHERE S_date = '2006-12-23'")).toDouble(),
              (-4.0 + 9 * 0.5) / 10, 1e-6);
}

TEST_F(Edition, TheWholeBuildRunsTheStepsInOrderAndHidesTheFormBeforeTheEdition) {
  addRaceOfARatedDay();
  RecordingBar step, rows;
  QStringList order;
  DB_calSisuu::Panel panel{QStringLiteral("2006"), step, rows, [&] {
                             order << QStringLiteral("hide");
                             EXPECT_EQ(host->prompts(), QStringList());
                           }};
  DB_calSisuu::makeBabaFile(panel);
  EXPECT_EQ(step.max(), 6);
  EXPECT_EQ(step.values, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(order, QStringList{QStringLiteral("hide")});
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("ファイル作成完了")});
  EXPECT_NEAR(scalar(QStringLiteral("SELECT S_sisuu FROM T_sisuu WHERE S_date = '2006-12-23'")).toDouble(),
              (-4.0 + 9 * 0.5) / 10, 1e-6);
  EXPECT_EQ(rows.value(), rows.max() - 1);
}

TEST_F(Edition, ASecondBuildWithNothingNewChangesNoRow) {
  RaceRow r;
  addRace(r);
  std::vector<Result> results;
  for (int p = 1; p <= 16; ++p) results.push_back({p, QStringLiteral("1360")});
  addResults(r, results);
  addBase(r.jyo, QStringLiteral("500万下"), 1600, 1, 95.0);
  DB_calSisuu::Bar step, rows;
  DB_calSisuu::Panel panel{QStringLiteral("2006"), step, rows, {}};
  DB_calSisuu::makeBabaFile(panel);
  const QStringList before = dump();
  ASSERT_FALSE(before.filter(QStringLiteral("2006060508")).isEmpty());
  DB_calSisuu::makeBabaFile(panel);
  EXPECT_EQ(dump(), before);
}

TEST_F(Edition, AStepThatFailsIsNamedWithItsCauseAndKeepsWhatWasSaved) {
  RaceRow good;
  addRace(good);
  RaceRow bad;
  bad.raceNum = QStringLiteral("02");
  bad.jyo = QStringLiteral("05");      // read after the good one (racecourse descending)
  bad.kyori = QStringLiteral("ABCD");  // not a number: step 1 stops at this race
  addRace(bad);
  RaceRow after;
  after.raceNum = QStringLiteral("03");
  after.monthDay = QStringLiteral("1223");  // read after the others (newest first)
  addRace(after);
  DB_calSisuu::Bar step;
  const VbError e = failedBuild(step);
  EXPECT_EQ(e.number(), vberr::kTypeMismatch);
  EXPECT_TRUE(
      e.description().startsWith(QStringLiteral("馬場情報ファイルの作成を手順1（レースの取込み）で中断しました。\n")))
      << e.description().toStdString();
  EXPECT_EQ(step.value(), 1);
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_Rdata WHERE R_code = ?"), {good.code()}).toInt(), 1);
  EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_Rdata WHERE R_code = ?"), {after.code()}).toInt(), 0);
}

TEST_F(Edition, AFullDiskStopsTheBuildAtItsStepNamingTheDiskNotInSQLitesWords) {
  addRace(RaceRow{});  // for step 1 to copy
  const struct {
    const char* full;  // below the application folder
    const char* stopped;
  } cases[] = {
      {"jra_data.mdb", "馬場情報ファイルの作成を手順1（レースの取込み）で中断しました。\n"},
      {"情報ファイル/", "馬場情報ファイルの作成を手順7（馬場情報ファイルの書込み）で中断しました。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full);
    const FullDisk disk(folder.file(QString::fromUtf8(c.full)));
    DB_calSisuu::Bar step, rows;
    DB_calSisuu::Panel panel{QStringLiteral("2006"), step, rows, {}};
    try {
      DB_calSisuu::makeBabaFile(panel);
      ADD_FAILURE() << "the build went on";
    } catch (const VbError& e) {
      EXPECT_EQ(e.description(),
                QString::fromUtf8(c.stopped) + fullDiskWords(folder.path(), QStringLiteral("馬場情報ファイルの作成")));
    }
  }
  EXPECT_FALSE(QFileInfo::exists(edition()));
}
