// The maker's files: the working database made in its one layout or
// converted from the layout of the first demo folders, and the template
// made from the installed track file.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "analysis/AnalysisFixtures.h"
#include "analysis/TrackFileLayout.h"
#include "maker/MakerFiles.h"
#include "support/AppFolder.h"

namespace {

// Opens the file on its own connection and turns each row into one string of cells joined by '|';
// a null cell becomes "NULL", so a null never compares equal to a 0 or an empty value.
QStringList rows(const QString& file, const QString& sql) {
  db::Connection c;
  c.open(file);
  QStringList out;
  const db::Recordset rs = c.query(sql);
  for (const QVariantList& row : rs.rows()) {
    QStringList cells;
    for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    out << cells.join(u'|');
  }
  return out;
}

}  // namespace

TEST(MakerFiles, AMissingWorkingDatabaseIsMadeWithItsLookupIndexes) {
  TempAppFolder folder;
  const QString path = MakerFiles::workingPath();
  MakerFiles::ensureWorkingDatabase(path);
  db::Connection c;
  c.open(path);
  // Each table of the working layout is expected with as many columns as the layout lists and with
  // an index named PrimaryKey.
  for (const TrackFile::Table& t : MakerFiles::workingLayout()) {
    QStringList columns;
    for (const db::ColumnInfo& col : c.columns(t.name)) columns << col.name;
    EXPECT_EQ(columns.size(), static_cast<qsizetype>(t.columns.size())) << t.name.toStdString();
    db::IndexInfo key;
    EXPECT_TRUE(c.indexInfo(t.name, QStringLiteral("PrimaryKey"), key)) << t.name.toStdString();
  }
  EXPECT_EQ(c.columns(QStringLiteral("T_Rdata")).size(), 18);
  db::IndexInfo day;
  EXPECT_TRUE(c.indexInfo(QStringLiteral("T_Rdata"), QStringLiteral("T_Rdata_R_day"), day));
  EXPECT_EQ(day.columns, (QStringList{"R_date", "R_zyo", "R_siba"}));
  c.close();
  // No file with a ".new" suffix may remain beside the database once it is made.
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".new")));
}

TEST(MakerFiles, AWorkingDatabaseWithZeroMarkersIsConvertedOnceTheirZerosBecomingNull) {
  TempAppFolder folder;
  const QString path = MakerFiles::workingPath();
  {
    // The layout the first demo folders were made with.
    db::Connection c;
    // CreateNew makes the file by hand in the old layout before ensureWorkingDatabase has seen it.
    c.open(path, QString(), db::OpenMode::CreateNew);
    // Here R_time and R_sisuu are NOT NULL DEFAULT 0, so a row never rated holds 0 rather than
    // null.
    c.execute(QStringLiteral(
        "CREATE TABLE T_Rdata (R_code VARCHAR(12) NOT NULL, R_date DATETIME, R_no INTEGER, R_class01 VARCHAR(20), "
        "R_class02 VARCHAR(10), R_class03 VARCHAR(10), R_class VARCHAR(30), R_name VARCHAR(20), R_siba SMALLINT, "
        "R_baba INTEGER, R_kyori INTEGER, R_syurui SMALLINT, R_tousuu INTEGER, R_zyo VARCHAR(2), R_zyo02 "
        "VARCHAR(10), R_time DOUBLE NOT NULL DEFAULT 0, R_timeTousuu INTEGER, R_sisuu DOUBLE NOT NULL DEFAULT 0, "
        "PRIMARY KEY (R_code))"));
    c.execute(
        QStringLiteral("CREATE TABLE T_avetime (A_zyo VARCHAR(10) NOT NULL, A_class VARCHAR(30) NOT NULL, "
                       "A_kyori INTEGER NOT NULL, A_siba SMALLINT NOT NULL, A_time DOUBLE, "
                       "PRIMARY KEY (A_class, A_kyori, A_zyo, A_siba))"));
    c.execute(
        QStringLiteral("CREATE TABLE T_sisuu (S_zyo VARCHAR(10) NOT NULL, S_date DATETIME NOT NULL, S_siba "
                       "SMALLINT NOT NULL, S_baba INTEGER, S_sisuu DOUBLE NOT NULL DEFAULT 0, S_taisyo INTEGER, "
                       "PRIMARY KEY (S_date, S_zyo, S_siba))"));
    // Row 'b' takes the default 0 for R_sisuu; row 'a' gets 0.5 below, a value the conversion must
    // keep.
    c.execute(
        QStringLiteral("INSERT INTO T_Rdata (R_code, R_no, R_siba, R_time) VALUES ('a', 1, 1, 95.5), "
                       "('b', 2, 0, 0)"));
    c.execute(QStringLiteral("UPDATE T_Rdata SET R_sisuu = 0.5 WHERE R_code = 'a'"));
    c.execute(QStringLiteral("INSERT INTO T_avetime VALUES ('06', '500万下', 1600, 1, 95.0)"));
    // The 0 of 24 December is a marker and turns to NULL; the -0.25 of 23 December is a real value
    // and stays with its count of 10.
    c.execute(
        QStringLiteral("INSERT INTO T_sisuu VALUES ('06', '2006-12-24', 1, 1, 0, NULL), "
                       "('06', '2006-12-23', 1, 1, -0.25, 10)"));
  }
  MakerFiles::ensureWorkingDatabase(path);
  const QStringList converted =
      rows(path, QStringLiteral("SELECT R_code, R_no, R_siba, R_time, R_sisuu FROM T_Rdata ORDER BY R_code")) +
      rows(path, QStringLiteral("SELECT S_date, S_sisuu, S_taisyo FROM T_sisuu ORDER BY S_date")) +
      rows(path, QStringLiteral("SELECT * FROM T_avetime"));
  // Only the _sisuu columns change: b's R_time of 0 stays 0, and T_avetime comes through
  // unchanged, its 95.0 read back as "95".
  EXPECT_EQ(converted, (QStringList{"a|1|1|95.5|0.5", "b|2|0|0|NULL", "2006-12-23|-0.25|10", "2006-12-24|NULL|NULL",
                                    "06|500万下|1600|1|95"}));
  db::Connection c;
  c.open(path);
  // After conversion no _sisuu column of either table may be NOT NULL, or the converted nulls
  // could not be stored.
  for (const QString& table : {QStringLiteral("T_Rdata"), QStringLiteral("T_sisuu")})
    for (const db::ColumnInfo& col : c.columns(table))
      if (col.name.endsWith(QStringLiteral("_sisuu"))) {
        EXPECT_FALSE(col.notNull) << table.toStdString();
      }
  // No table named T_Rdata_old may remain afterwards.
  EXPECT_FALSE(c.tableExists(QStringLiteral("T_Rdata_old")));
  c.close();
  // Once converted, a marker set to 0 by a build stays 0.
  db::Connection w;
  w.open(path);
  // A second call must leave this 0 alone: the conversion does not run again on a file already
  // converted.
  w.execute(QStringLiteral("UPDATE T_Rdata SET R_sisuu = 0 WHERE R_code = 'b'"));
  w.close();
  MakerFiles::ensureWorkingDatabase(path);
  EXPECT_EQ(rows(path, QStringLiteral("SELECT R_sisuu FROM T_Rdata WHERE R_code = 'b'")), QStringList{"0"});
}

TEST(MakerFiles, TheTemplateIsMadeOnlyFromTheInstalledTrackFile) {
  TempAppFolder folder;
  const QString templ = MakerFiles::templatePath();
  // Without an installed track file there is nothing to make it from.
  try {
    MakerFiles::ensureTemplate(templ);
    ADD_FAILURE() << "no error";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), vberr::kFileNotFound);
    EXPECT_TRUE(e.description().contains(templ)) << e.description().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(templ));
  EXPECT_FALSE(QFileInfo::exists(templ + QStringLiteral(".new")));

  // One row in each of four tables of an installed track file, with edition 10 December 2006.
  anatest::TrackRows installed;
  installed.edition = QDate(2006, 12, 10);
  installed.sisuu.push_back({QDate(2006, 12, 9), QStringLiteral("05"), 1, 2, 0.3, 11});
  installed.avetime.push_back({QStringLiteral("05"), TrackFile::kBaseTimeClass, 2400, 1, 145.1});
  installed.waku.push_back({QStringLiteral("05"), 2400, 2, 1, 0.97});
  installed.kisyu.push_back({QStringLiteral("武豊"), 14.5});
  anatest::writeTrackFile(folder.file(QStringLiteral("Moskel.dat")), installed);
  MakerFiles::ensureTemplate(templ);
  // Every table of the track file layout must hold the same rows in the template as in the
  // installed file.
  for (const TrackFile::Table& t : TrackFile::layout())
    EXPECT_EQ(
        rows(templ, QStringLiteral("SELECT * FROM ") + db::quoteIdent(t.name)),
        rows(folder.file(QStringLiteral("Moskel.dat")), QStringLiteral("SELECT * FROM ") + db::quoteIdent(t.name)))
        << t.name.toStdString();
  // A template that is there is the maker's and stays as it is.
  const QByteArray before = folder.read(QStringLiteral("情報ファイル/motofile.mdb"));
  // With the track file gone, a further call must neither throw nor change the template's bytes.
  QFile::remove(folder.file(QStringLiteral("Moskel.dat")));
  MakerFiles::ensureTemplate(templ);
  EXPECT_EQ(folder.read(QStringLiteral("情報ファイル/motofile.mdb")), before);
}

// The sibling product's database lies where its folder takes the place of
// this product's: every "/Pendrikol" of the application path, and nothing
// else, becomes "/Quendrel".
TEST(MakerFiles, TheSiblingsDatabaseLiesInItsOwnFolderBesideThisOne) {
  // appPath is global state; it is saved here and restored after the loop, which failing EXPECTs
  // do not cut short.
  const QString saved = ZB_function::appPath;
  // Each occurrence of the whole folder segment is replaced; a name merely ending in it is not,
  // and the match is case-sensitive, as the last two cases show.
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/Pendrikol/", "/opt/Quendrel/NAR_data.dat"},
      {"/Pendrikol/x/Pendrikol/", "/Quendrel/x/Quendrel/NAR_data.dat"},
      {"/opt/MyPendrikol/", "/opt/MyPendrikol/NAR_data.dat"},
      {"/opt/pendrikol/", "/opt/pendrikol/NAR_data.dat"},
  };
  for (const auto& [app, expected] : cases) {
    ZB_function::appPath = QString::fromLatin1(app);
    EXPECT_EQ(MakerFiles::narDataPath(), QString::fromLatin1(expected)) << app;
  }
  ZB_function::appPath = saved;
}
