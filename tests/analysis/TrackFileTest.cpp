/*
 * Checks the track information file: createFile builds every table, column and key listed by
 * TrackFile::layout, Writer adds rows and keeps the edition date, and Lookup reads one value for a
 * set of keys. dateValue and dateFrom turn days into stored texts and back. Each test works in the
 * fresh folder AppFolder gives it, writing rows either through createFile and Writer or through
 * the fixtures' writeTrackFile. The lookups are checked for found, missing and null values, with
 * and without kept results, and for failing on a closed connection or a file without the table.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "AnalysisFixtures.h"

namespace {

class TrackFileLayout : public ::testing::Test {
 protected:
  anatest::AppFolder folder;
};

TEST_F(TrackFileLayout, AFileHasEveryTableColumnAndKeyOfTheLayout) {
  TrackFile::createFile(folder.trackFile(), QStringLiteral("secret"));
  db::Connection conn;
  // The file is opened with the same second argument it was created with.
  conn.open(folder.trackFile(), QStringLiteral("secret"));
  for (const TrackFile::Table& t : TrackFile::layout()) {
    ASSERT_TRUE(conn.tableExists(t.name)) << t.name.toStdString();
    QStringList names;
    for (const db::ColumnInfo& c : conn.columns(t.name)) names << c.name;
    QStringList expected;
    for (const TrackFile::Column& c : t.columns) expected << c.name;
    EXPECT_EQ(names, expected) << t.name.toStdString();
  }
  db::IndexInfo key;
  ASSERT_TRUE(conn.indexInfo(QStringLiteral("T_sisuu"), QStringLiteral("PrimaryKey"), key));
  EXPECT_TRUE(key.unique);
  // T_sisuu's unique key is day, course and surface, so the variant value and the last column play
  // no part in it.
  EXPECT_EQ(key.columns, (QStringList{"S_date", "S_zyo", "S_siba"}));
  ASSERT_TRUE(conn.indexInfo(QStringLiteral("T_avetime"), QStringLiteral("PrimaryKey"), key));
  EXPECT_EQ(key.columns, (QStringList{"A_class", "A_kyori", "A_zyo", "A_siba"}));
  EXPECT_EQ(conn.indexes(QStringLiteral("T_waku")).size(), 1);
  EXPECT_EQ(conn.indexes(QStringLiteral("T_kisyu")).size(), 1);

  // One row per day, course and surface.
  TrackFile::Writer w(conn);
  w.add(TrackFile::SisuuRow{QDate(2024, 5, 26), QStringLiteral("05"), 1, 1, 0.3, 12});
  // The second row differs from the first only outside the key, so the add must throw a
  // duplicate-key DbError; reaching the next line fails the test.
  try {
    w.add(TrackFile::SisuuRow{QDate(2024, 5, 26), QStringLiteral("05"), 1, 2, 0.4, 12});
    ADD_FAILURE() << "a second row for the key";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isDuplicateKey());
  }
  conn.close();

  // createFile on a file that already exists throws rather than reusing or replacing it.
  EXPECT_THROW(TrackFile::createFile(folder.trackFile(), QString()), db::DbError);
}

TEST_F(TrackFileLayout, RowsReadBackThroughTheLookupsAndTheEditionDate) {
  anatest::TrackRows rows;
  rows.sisuu = {{QDate(2024, 5, 26), QStringLiteral("大井"), 0, 3, -0.25, 9}};
  rows.avetime = {{QStringLiteral("05"), QStringLiteral("ave"), 1600, 1, 96.5}};
  rows.waku = {{QStringLiteral("05"), 1600, 2, 1, 1.1}};
  rows.kisyu = {{QStringLiteral("騎手A"), 12.5}};
  anatest::writeTrackFile(folder.trackFile(), rows);

  db::Connection conn;
  conn.open(folder.trackFile());
  EXPECT_TRUE(TrackFile::readEditionDate(conn).isNull());  // no row in version

  TrackFile::Lookup variant(conn, TrackFile::kVariant);
  EXPECT_EQ(variant.first({TrackFile::dateValue(QDate(2024, 5, 26)), QStringLiteral("大井"), 0})->toDouble(), -0.25);
  EXPECT_FALSE(variant.first({TrackFile::dateValue(QDate(2024, 5, 27)), QStringLiteral("大井"), 0}));
  // dateValue of a null day is a null value, which matches no stored day.
  EXPECT_FALSE(variant.first({TrackFile::dateValue(QDate()), QStringLiteral("大井"), 0}));
  TrackFile::Lookup base(conn, TrackFile::kBaseTime);
  // The base-time key runs class, distance, course, surface, the order of T_avetime's primary key
  // columns.
  EXPECT_EQ(base.first({TrackFile::kBaseTimeClass, 1600, QStringLiteral("05"), 1})->toDouble(), 96.5);
  TrackFile::Lookup draw(conn, TrackFile::kDraw);
  EXPECT_EQ(draw.first({QStringLiteral("05"), 1600, 2, 1})->toDouble(), 1.1);
  TrackFile::Lookup jockey(conn, TrackFile::kJockey);
  EXPECT_EQ(jockey.first({QStringLiteral("騎手A")})->toDouble(), 12.5);
  // A key holding quotes and an OR clause matches no row, so the key is compared as a value.
  EXPECT_FALSE(jockey.first({QStringLiteral("騎手A' OR '1'='1")}));

  // The edition date is set in the one row of version.
  TrackFile::Writer w(conn);
  w.setEditionDate(QDate(2024, 5, 26));
  // The second call replaces the first date, leaving one row in version.
  w.setEditionDate(QDate(2024, 6, 2));
  EXPECT_EQ(TrackFile::readEditionDate(conn), QDate(2024, 6, 2));
  EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM version")).toInt(), 1);
  // clearSisuu empties T_sisuu without any other table being checked here.
  w.clearSisuu();
  EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_sisuu")).toInt(), 0);
}

// A lookup that keeps its results gives, for every set of keys asked again
// in any order, what the file holds for that set, null and missing rows
// too; keys whose texts run together alike are different keys.
TEST_F(TrackFileLayout, ALookupThatKeepsItsResultsGivesWhatTheFileHolds) {
  anatest::TrackRows rows;
  // Joined as texts, "05",1600 and "051",600 both read "051600", and "05",16001 reads "0516001";
  // all three are separate rows.
  rows.waku = {{QStringLiteral("05"), 1600, 1, 1, 1.5},
               {QStringLiteral("051"), 600, 1, 1, 2.5},
               {QStringLiteral("05"), 16001, 1, 1, 3.5}};
  rows.kisyu = {{QStringLiteral("騎手A"), 12.5}, {QStringLiteral("騎手AB"), 7}};
  anatest::writeTrackFile(folder.trackFile(), rows);
  db::Connection conn;
  conn.open(folder.trackFile());
  // A jockey row whose value is NULL, to tell a null result apart from a missing row.
  conn.execute(QStringLiteral("INSERT INTO T_kisyu VALUES ('騎手N', NULL)"));
  TrackFile::holdReadLock(conn);

  const auto text = [](const std::optional<db::Value>& v) {
    if (!v) return QStringLiteral("none");
    return v->isNull() ? QStringLiteral("null") : v->toString();
  };
  // Keys 4 and 5 join to the same texts as rows that exist ("0516111" and "051600111") but match
  // none, and key 6 repeats key 1.
  const QList<QVariantList> drawKeys = {{QStringLiteral("05"), 1600, 1, 1},  {QStringLiteral("051"), 600, 1, 1},
                                        {QStringLiteral("05"), 16001, 1, 1}, {QStringLiteral("0516"), 1, 1, 1},
                                        {QStringLiteral("05"), 1600, 11, 1}, {QStringLiteral("05"), 1600, 1, 1}};
  const QList<QVariantList> jockeyKeys = {{QStringLiteral("騎手A")}, {QStringLiteral("騎手AB")},
                                          {QStringLiteral("騎手N")}, {QStringLiteral("騎手")},
                                          {QStringLiteral("騎手A")}, {QStringLiteral("騎手N")}};
  TrackFile::Lookup draw(conn, TrackFile::kDraw);
  TrackFile::Lookup jockey(conn, TrackFile::kJockey);
  TrackFile::Lookup keptDraw(conn, TrackFile::kDraw, TrackFile::Lookup::Remember::Results);
  TrackFile::Lookup keptJockey(conn, TrackFile::kJockey, TrackFile::Lookup::Remember::Results);
  // The second round asks every key again, so the kept lookups answer from what the first round
  // kept, and must still match the plain ones.
  for (int round = 0; round < 2; ++round) {
    for (const QVariantList& k : drawKeys) EXPECT_EQ(text(keptDraw.first(k)), text(draw.first(k)));
    for (const QVariantList& k : jockeyKeys) EXPECT_EQ(text(keptJockey.first(k)), text(jockey.first(k)));
  }
  EXPECT_EQ(text(keptDraw.first({QStringLiteral("051"), 600, 1, 1})), QStringLiteral("2.5"));
  EXPECT_EQ(text(keptJockey.first({QStringLiteral("騎手N")})), QStringLiteral("null"));
  EXPECT_EQ(text(keptJockey.first({QStringLiteral("騎手")})), QStringLiteral("none"));
}

TEST_F(TrackFileLayout, DaysAreStoredAsYearMonthDayTexts) {
  const struct {
    QDate day;
    const char* text;
  } days[] = {{QDate(2024, 5, 26), "2024-05-26"},
              {QDate(1999, 12, 31), "1999-12-31"},
              {QDate(2003, 4, 1), "2003-04-01"},
              {QDate(987, 6, 5), "0987-06-05"},
              {QDate(9999, 12, 31), "9999-12-31"}};
  // Years below 1000 are padded to four digits, and every text reads back to the same day.
  for (const auto& d : days) {
    EXPECT_EQ(TrackFile::dateValue(d.day), QVariant(QString::fromLatin1(d.text))) << d.text;
    EXPECT_EQ(TrackFile::dateFrom(TrackFile::dateValue(d.day)), d.day) << d.text;
  }
  // A null day is stored as a null value, not as a text.
  EXPECT_TRUE(TrackFile::dateValue(QDate()).isNull());
}

TEST_F(TrackFileLayout, ALookupOnAClosedConnectionOrAMissingTableFails) {
  db::Connection closed;
  TrackFile::Lookup onClosed(closed, TrackFile::kJockey);
  EXPECT_THROW(onClosed.first({QStringLiteral("騎手A")}), db::DbError);

  db::Connection conn;
  // A file created new holds no tables, so the jockey lookup fails on the missing table.
  conn.open(folder.path(QStringLiteral("other.dat")), QString(), db::OpenMode::CreateNew);
  TrackFile::Lookup missing(conn, TrackFile::kJockey);
  EXPECT_THROW(missing.first({QStringLiteral("騎手A")}), db::DbError);
}

}  // namespace
