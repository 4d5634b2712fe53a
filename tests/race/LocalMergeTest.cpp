// The local-racing merge: a runner's local runs of the 420 days before the
// race day added to its runs, all of them re-sorted newest first.
#include <QFileInfo>

#include "RaceTestSupport.h"
#include "analysis/TrackFileLayout.h"
#include "race/AG_Nar.h"

using namespace ZA_public;

namespace {

const QDate kDay(2024, 6, 2);
const QString kName = QStringLiteral("ミナミノカゼ");

struct LocalRun {
  QVariant date;  // a "yyyy-MM-dd" text
  QString name = kName;
  QVariant l3 = 38.5;
  QString zyo = QStringLiteral("大井");
  QString cls = QStringLiteral("C1");
};

// NAR_data.mdb in the maker's project folder: the races in T_Rdata, their
// runners in T_Useiseki.
void writeNarData(const QString& path, const std::vector<LocalRun>& runs) {
  using T = TrackFile::ColumnType;
  db::Connection c;
  c.open(path, QString(), db::OpenMode::CreateNew);
  TrackFile::createTable(c, {"T_Rdata",
                             {{"R_code", T::Text, 12},
                              {"R_date", T::Date},
                              {"R_zyo", T::Text, 10},
                              {"R_no", T::Long},
                              {"R_name", T::Text, 30},
                              {"R_class", T::Text, 20},
                              {"R_kyori", T::Long},
                              {"R_baba", T::Long},
                              {"R_zyo02", T::Text, 10},
                              {"R_tousuu", T::Long},
                              {"R_siba", T::Long}},
                             {}});
  TrackFile::createTable(c, {"T_Useiseki",
                             {{"R_code", T::Text, 12},
                              {"U_name", T::Text, 30},
                              {"U_waku", T::Long},
                              {"U_no", T::Long},
                              {"U_ninki", T::Long},
                              {"U_cyaku", T::Long},
                              {"U_time", T::Double},
                              {"U_cyakusa", T::Double},
                              {"U_3f", T::Double},
                              {"U_taizyu", T::Long},
                              {"U_kisyu", T::Text, 20},
                              {"U_hutan", T::Double},
                              {"U_cyoukyou", T::Text, 20},
                              {"U_tuka01", T::Long},
                              {"U_tuka02", T::Long},
                              {"U_tuka03", T::Long},
                              {"U_tuka04", T::Long}},
                             {}});
  int n = 0;
  for (const LocalRun& r : runs) {
    const QString code = QStringLiteral("L%1").arg(++n);
    c.execute("INSERT INTO T_Rdata VALUES (?, ?, ?, 11, '大井記念', ?, 2000, 2, '南関東', 14, 0)",
              {code, r.date, r.zyo, r.cls});
    c.execute("INSERT INTO T_Useiseki VALUES (?, ?, 3, 5, 1, 2, 125.3, 0.2, ?, 470, '的場', 56, '坂路', 1, 2, 2, 2)",
              {code, r.name, r.l3});
  }
}

QString day(int daysBefore) { return kDay.addDays(-daysBefore).toString("yyyy-MM-dd"); }

class LocalMerge : public racetest::RaceTest {
 protected:
  LocalMerge() {
    narFile = ZB_function::getAppPath() + "maker/NAR_data.mdb";
    QDir().mkpath(ZB_function::getAppPath() + "maker");
    QFile ini(ZB_function::getAppPath() + "Veltrano.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write(
        ("[Database]\r\nTrackFilePassword=qiso\r\n[Maker]\r\nProjectFolder=" + ZB_function::getAppPath() + "maker\r\n")
            .toUtf8());
    iniRaceData();
    raceDate = kDay;
    umaCount = 2;
    maxRunCount = 5;
    redimRaceData(18, 100);
    umaIdx = 2;
    umaBamei(2) = kName;
  }
  // A central run of the web in `slot`.
  void central(int slot, int daysBefore) {
    zenDate(2, slot) = kDay.addDays(-daysBefore);
    zenJyo(2, slot) = "05";
    zenRaceName(2, slot) = QStringLiteral("中央%1").arg(slot);
    zenTime(2, slot) = 95.5f;
    zenHaronL3(2, slot) = 34.0f;
    zenTenko(2, slot) = "晴";
  }
  QStringList names() const {
    QStringList out;
    for (int s = 1; s <= 100 && !zenDate(2, s).isNull(); ++s) out << zenRaceName(2, s);
    return out;
  }
  QString narFile;
};

}  // namespace

TEST_F(LocalMerge, CentralAndLocalRunsEndNewestFirst) {
  central(1, 20);
  central(2, 60);
  central(3, 100);
  writeNarData(narFile, {{day(40)}, {day(80)}, {day(30), "ホカノウマ"}});
  AG_Nar::readNar();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(names(), QStringList({"中央1", "大井記念", "中央2", "大井記念", "中央3"}));
  EXPECT_EQ(zenDate(2, 2), kDay.addDays(-40));
  EXPECT_EQ(zenDate(2, 4), kDay.addDays(-80));
  for (int s = 1; s <= 5; ++s) {
    SCOPED_TRACE(s);
    const bool local = s == 2 || s == 4;
    EXPECT_EQ(zenClass(2, s), local ? "C1" : "");
    EXPECT_EQ(zenZyo02(2, s), local ? "南関東" : "");
    EXPECT_EQ(zenCyoukyou(2, s), local ? "坂路" : "");
    EXPECT_EQ(zenJyo(2, s), local ? "大井" : "05");
  }
  EXPECT_EQ(zenTime(2, 2), 125.3f);
  EXPECT_EQ(zenFutan(2, 2), 56.0f);
  EXPECT_EQ(zenKisyu(2, 2), "的場");
  EXPECT_EQ(zenCorner(2, 2, 1), 1);
  EXPECT_EQ(zenTosu(2, 2), 14);
  EXPECT_EQ(zenTime(2, 3), 95.5f);
  EXPECT_EQ(umaBamei(2), kName);
  // Other runners are not touched.
  EXPECT_TRUE(zenDate(1, 1).isNull());
  EXPECT_TRUE(QFileInfo::exists(AG_Nar::tempFile()));
}

TEST_F(LocalMerge, OnlyRunsStrictlyInsideTheWindowAreMerged) {
  central(1, 10);
  writeNarData(narFile, {{day(420)}, {day(419)}, {day(0)}, {day(1)}, {day(-3)}});
  AG_Nar::readNar();
  QList<QDate> dates;
  for (int s = 1; s <= 4; ++s) dates << zenDate(2, s);
  EXPECT_EQ(dates, QList<QDate>({kDay.addDays(-1), kDay.addDays(-10), kDay.addDays(-419), QDate()}));
}

// A local run without its last-3-furlong time keeps what its slot held.
TEST_F(LocalMerge, ANullLastThreeFurlongTimeKeepsTheSlotsValue) {
  central(1, 10);
  zenHaronL3(2, 2) = 36.6f;
  writeNarData(narFile, {{day(50), kName, QVariant()}});
  AG_Nar::readNar();
  EXPECT_EQ(zenDate(2, 2), kDay.addDays(-50));
  EXPECT_EQ(zenHaronL3(2, 2), 36.6f);
  EXPECT_EQ(zenHaronL3(2, 1), 34.0f);
}

TEST_F(LocalMerge, WithoutLocalRunsTheOrderStays) {
  for (int s = 1; s <= 4; ++s) central(s, 14 * s);
  writeNarData(narFile, {{day(30), "ホカノウマ"}});
  AG_Nar::readNar();
  EXPECT_EQ(names(), QStringList({"中央1", "中央2", "中央3", "中央4"}));
  EXPECT_EQ(zenTenko(2, 3), "晴");
  EXPECT_EQ(maxRunCount, 5);
}

// Runs of one day keep the order they had; the merged runs come after the
// runner's own.
TEST_F(LocalMerge, RunsOfOneDayKeepTheirOrder) {
  central(1, 30);
  central(2, 30);
  writeNarData(narFile, {{day(30)}});
  AG_Nar::readNar();
  EXPECT_EQ(names(), QStringList({"中央1", "中央2", "大井記念"}));
}

// Every slot takes part: with the slots full, the oldest runs give way, and
// maxRunCount covers the runs.
TEST_F(LocalMerge, WithTheSlotsFullTheOldestRunsAreLeftOut) {
  for (int s = 1; s <= 100; ++s) central(s, 2 * s);
  writeNarData(narFile, {{day(3)}, {day(7)}});
  AG_Nar::readNar();
  EXPECT_EQ(zenDate(2, 1), kDay.addDays(-2));
  EXPECT_EQ(zenRaceName(2, 2), "大井記念");
  EXPECT_EQ(zenDate(2, 2), kDay.addDays(-3));
  EXPECT_EQ(zenDate(2, 5), kDay.addDays(-7));
  EXPECT_EQ(zenDate(2, 100), kDay.addDays(-196));
  EXPECT_EQ(maxRunCount, 100);
  EXPECT_TRUE(messages().isEmpty());
}

// A local run that found no free slot has no value of its own to keep: a
// null last-3-furlong time is that of a free slot, 0, wherever the run ends.
TEST_F(LocalMerge, ARunWithoutASlotAndWithoutItsLastThreeFurlongTimeHasNone) {
  for (int s = 1; s <= 98; ++s) central(s, 2 * s + 1);
  // The third run is read last and so finds no slot; it is the newest.
  writeNarData(narFile, {{day(4)}, {day(6)}, {day(1), kName, QVariant()}});
  AG_Nar::readNar();
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(zenDate(2, 1), kDay.addDays(-1));
  EXPECT_EQ(zenRaceName(2, 1), "大井記念");
  EXPECT_EQ(zenHaronL3(2, 1), 0.0f);
  EXPECT_EQ(zenHaronL3(2, 2), 34.0f);
  EXPECT_EQ(zenDate(2, 3), kDay.addDays(-4));
  EXPECT_EQ(zenHaronL3(2, 3), 38.5f);
  EXPECT_EQ(zenDate(2, 100), kDay.addDays(-195));
}

TEST_F(LocalMerge, MaxRunCountCoversTheMergedRuns) {
  for (int s = 1; s <= 5; ++s) central(s, 20 * s);
  writeNarData(narFile, {{day(30)}, {day(50)}});
  AG_Nar::readNar();
  EXPECT_EQ(maxRunCount, 7);
}

TEST_F(LocalMerge, AMissingFileIsReportedThenTheMergesError) {
  central(1, 10);
  AG_Nar::readNar();
  EXPECT_EQ(messages(), QStringList({"dataファイルが開けません", "Error-modAG-1"}));
  EXPECT_EQ(names(), QStringList({"中央1"}));
}

TEST_F(LocalMerge, ANullWhereAValueMustBeIsTheMergesError) {
  central(1, 10);
  writeNarData(narFile, {{day(20)}});
  {
    db::Connection c;
    c.open(narFile);
    c.execute("UPDATE T_Useiseki SET U_time = NULL");
  }
  AG_Nar::readNar();
  EXPECT_EQ(messages(), QStringList({"Error-modAG-1"}));
  EXPECT_EQ(names(), QStringList({"中央1"}));
}

// The scratch database is made when it is missing and kept, holding the
// sorted copy of the last runner's runs.
TEST_F(LocalMerge, TheScratchTableHoldsTheSortedRuns) {
  central(1, 10);
  writeNarData(narFile, {{day(5)}});
  ASSERT_FALSE(QFileInfo::exists(AG_Nar::tempFile()));
  AG_Nar::readNar();
  // Again, on the file made the first time, for a name without local runs:
  // the table is emptied and holds the runs as they stand.
  umaBamei(2) = "ホカノウマ";
  AG_Nar::readNar();
  EXPECT_TRUE(messages().isEmpty());
  db::Connection c;
  c.open(AG_Nar::tempFile());
  const db::Recordset rows = c.query("SELECT R_date, R_name FROM T_henkan ORDER BY rowid");
  ASSERT_EQ(rows.recordCount(), 2);
  EXPECT_EQ(rows.rows()[0][0].toString(), day(5));
  EXPECT_EQ(rows.rows()[1][1].toString(), "中央1");
  EXPECT_FALSE(ZB_function::cnBaba.isOpen());
}
