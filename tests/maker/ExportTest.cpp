// The export of a month's races and indices to the sibling product's
// database, on a store written race by race.
#include <QFileInfo>

#include "RaceTestSupport.h"
#include "TrackFiles.h"
#include "WebFixtures.h"
#include "maker/DD_WriteSisuu.h"
#include "maker/MakerFiles.h"
#include "support/FullDisk.h"

using namespace ZA_public;

namespace {

const QDate kDay(2009, 5, 3);

struct Runner {
  QString time = QStringLiteral("1365");
  QString haronL3 = QStringLiteral("352");
  QString futan = QStringLiteral("550");
  QString jyuni = QStringLiteral("03");
  bool result = true;  // a result row stored
};

class Export : public racetest::RaceTest {
 protected:
  Export() {
    kanriMode = true;
    anatest::TrackRows track;
    track.sisuu.push_back({kDay, QStringLiteral("05"), 1, 1, 0.3, 10});
    track.avetime.push_back({QStringLiteral("05"), QStringLiteral("ave"), 1600, 1, 96.5});
    track.avetime.push_back({QStringLiteral("08"), QStringLiteral("ave"), 1800, 0, 112.0});
    track.edition = kDay;
    world.setTrack(track);
    freshNarData();
  }
  ~Export() override { kanriMode = false; }

  // The sibling product's database as the sibling makes it, without rows.
  static void freshNarData() {
    QFile::remove(MakerFiles::narDataPath());
    synthworld::writeSiblingDatabase(MakerFiles::narDataPath(), ZB_function::trackFilePassword());
  }

  // A race of the day with its runners numbered 1, 2, ... in order.
  static void race(racetest::Batch& b, racetest::Race r, const std::vector<Runner>& runners) {
    r.torokuTosu = racetest::two(int(runners.size()));
    b.race(r);
    int umaban = 0;
    for (const Runner& x : runners) {
      racetest::Entry e;
      e.key = r.key;
      e.umaban = racetest::two(++umaban);
      e.wakuban = QString::number((umaban + 1) / 2);
      e.kettoNum = racetest::kettoNum(umaban + 100 * r.key.raceNum.toInt() + 10000 * r.key.jyo.toInt());
      e.time = x.time;
      e.haronL3 = x.haronL3;
      e.futan = x.futan;
      e.jyuni = x.jyuni;
      if (x.time == u"0000") {
        // Scratched: no placing, popularity or weight either.
        e.ninki = e.jyuni = QStringLiteral("00");
        e.baTaijyu = QStringLiteral("   ");
      }
      racetest::Fields fields = e.entryFields();
      fields.push_back({QStringLiteral("Bamei"), QStringLiteral("ウマ　%1").arg(umaban)});
      fields.push_back({QStringLiteral("SexCD"), QStringLiteral("2")});
      b.add("UMA_RACE_A", fields);
      if (x.result) b.add("UMA_RACE_B", e.resultFields());
    }
  }

  static racetest::Race raceAt(const QString& jyo, const QString& raceNum) {
    racetest::Race r;
    r.key = racetest::keyOn(kDay, jyo, raceNum);
    r.key.kaiji = QStringLiteral("02");
    r.key.nichiji = QStringLiteral("04");
    r.kyori = QStringLiteral("1600");
    r.sibaBabaCD = QStringLiteral("2");
    return r;
  }

  // 東京 11 (a graded race of 18, horse 5 scratched, horse 18 without its
  // result), 東京 12 (a jump race), 京都 01 (dirt, no variant for the day),
  // and rows the export passes over: a local course and a deleted race.
  void storeDay() {
    racetest::Batch b;
    racetest::Race nhk = raceAt(QStringLiteral("05"), QStringLiteral("11"));
    nhk.gradeCD = QStringLiteral("A");
    nhk.ryakusyo10 = QStringLiteral("ＮＨＫマイルカップ記念競走");
    std::vector<Runner> field(18);
    field[0] = {QStringLiteral("1360"), QStringLiteral("350"), QStringLiteral("550"), QStringLiteral("01")};
    field[1] = {QStringLiteral("1360"), QStringLiteral("350"), QStringLiteral("570"), QStringLiteral("02")};
    field[4].time = QStringLiteral("0000");
    field[17].result = false;
    race(b, nhk, field);

    racetest::Race jump = raceAt(QStringLiteral("05"), QStringLiteral("12"));
    jump.trackCD = QStringLiteral("51");
    jump.kyori = QStringLiteral("3000");
    jump.ryakusyo10 = QStringLiteral("障害オープン記念ステークス");
    race(b, jump, std::vector<Runner>(2));

    racetest::Race kyoto = raceAt(QStringLiteral("08"), QStringLiteral("01"));
    kyoto.trackCD = QStringLiteral("24");
    kyoto.kyori = QStringLiteral("1800");
    kyoto.dirtBabaCD = QStringLiteral("3");
    kyoto.ryakusyo10 = QStringLiteral("　");
    race(b, kyoto, {Runner{QStringLiteral("1520"), QStringLiteral("380"), QStringLiteral("550")}});

    race(b, raceAt(QStringLiteral("30"), QStringLiteral("01")), std::vector<Runner>(2));
    racetest::Race deleted = raceAt(QStringLiteral("08"), QStringLiteral("02"));
    deleted.dataKubun = QStringLiteral("1");
    race(b, deleted, std::vector<Runner>(2));
  }

  bool exportMonth(const QString& year, const QString& month) {
    days.clear();
    return DD_WriteSisuu::writeSisuuMonth({year, month, [this](const QString& day) { days << day; }});
  }

  static db::Recordset rows(const QString& sql, const QVariantList& params = {}) {
    db::Connection conn;
    conn.open(MakerFiles::narDataPath());
    return conn.query(sql, params);
  }
  static int count(const QString& table) {
    return rows(QStringLiteral("SELECT COUNT(*) FROM ") + table).rows().front().front().toInt();
  }
  // A runner's row as "name|U_time|U_sisuu|U_sisuu3f".
  static QVariantList runner(const QString& code, int umaban) {
    const db::Recordset r =
        rows(QStringLiteral("SELECT * FROM T_Useiseki WHERE R_code = ? AND U_no = ?"), {code, umaban});
    EXPECT_EQ(r.recordCount(), 1) << code.toStdString() << " " << umaban;
    return r.recordCount() ? r.rows().front() : QVariantList();
  }

  QStringList days;
};

QString nhkCode() { return QStringLiteral("Ｊ東京09050311"); }

// A host that notes the race the model holds while each box is up: the
// window behind it may redraw meanwhile (a resize draws the graph anew).
class ModelAtMessage : public msgbox::ScriptedHost {
 public:
  int show(const QString& prompt, int style, const QString& title) override {
    raceNames << raceName;
    return ScriptedHost::show(prompt, style, title);
  }
  QStringList raceNames;
};

}  // namespace

TEST(ExportFormula, TheIndicesAddFourteenAndATermOfTheWeightCarried) {
  struct Case {
    float futan;
    float sisuu;
    float agari;
  };
  for (const Case& c : {Case{55.0f, 92.0f, 87.975f}, Case{57.0f, 94.0f, 88.6749954f}}) {
    const DD_WriteSisuu::Indices x = DD_WriteSisuu::calIndices(96.5f, 96.0f, 1600, 0.3, 35.0f, c.futan);
    EXPECT_EQ(x.sisuu, c.sisuu) << c.futan;
    EXPECT_EQ(x.agari, c.agari) << c.futan;
  }
  // No last 3 furlongs, no last-3-furlong index.
  EXPECT_EQ(DD_WriteSisuu::calIndices(96.5f, 96.0f, 1600, 0.3, 0.0f, 55.0f).agari, 0.0f);
}

TEST_F(Export, TheMonthsCentralRacesAndTheirRunnersGoToTheSiblingsDatabase) {
  storeDay();
  ASSERT_TRUE(exportMonth(QStringLiteral("2009"), QStringLiteral("05")));
  EXPECT_EQ(messages(), QStringList{QStringLiteral("完了")});
  ASSERT_EQ(days.size(), 31);
  EXPECT_EQ(days.front(), QStringLiteral("2009/05/01"));
  EXPECT_EQ(days.back(), QStringLiteral("2009/05/31"));
  // Without "/Pendrikol" in its path the file lies in the application folder.
  ASSERT_EQ(MakerFiles::narDataPath(), ZB_function::appPath + QStringLiteral("NAR_data.dat"));

  EXPECT_EQ(
      webtest::rowTexts(MakerFiles::narDataPath(),
                        QStringLiteral("SELECT R_code, R_date, R_no, R_name, R_baba, R_kyori, R_zyo, R_siba, "
                                       "R_tousuu FROM T_Rdata ORDER BY R_code")),
      (QStringList{QStringLiteral("Ｊ京都09050301|2009-05-03|1|未勝利|3|1800|Ｊ京都|0|1"),
                   QStringLiteral("Ｊ東京09050311|2009-05-03|11|ＮＨＫマイルカップ記 GI|2|1600|Ｊ東京|1|18"),
                   QStringLiteral("Ｊ東京09050312|2009-05-03|12|障害オープン記念ステ 未勝利|0|3000|Ｊ東京|2|2")}));
  EXPECT_EQ(count(QStringLiteral("T_Useiseki")), 21);

  // Horse 1 carried 55 kg, horse 2 57 kg: the formula's figures with the
  // day's variant 0.3.
  const QVariantList first = runner(nhkCode(), 1);
  ASSERT_EQ(first.size(), 14);
  EXPECT_EQ(first[2].toString(), QStringLiteral("ウマ1"));
  EXPECT_EQ(first[3].toInt(), 1);                          // U_waku
  EXPECT_EQ(first[4].toString(), QStringLiteral("武豊"));  // without blanks, at most three characters
  EXPECT_EQ(first[5].toInt(), 1);                          // U_cyaku
  EXPECT_EQ(first[6].toFloat(), 96.0f);
  EXPECT_EQ(first[7].toFloat(), 35.0f);
  EXPECT_EQ(first[8].toInt(), 480);
  EXPECT_EQ(first[11].toFloat(), 55.0f);
  EXPECT_EQ(first[12].toFloat(), 92.0f);
  EXPECT_EQ(first[13].toFloat(), 87.975f);
  const QVariantList second = runner(nhkCode(), 2);
  EXPECT_EQ(second[12].toFloat(), 94.0f);
  EXPECT_EQ(second[13].toFloat(), 88.6749954f);
  // The scratched horse and the one without its result: zeros.
  for (int umaban : {5, 18}) {
    const QVariantList r = runner(nhkCode(), umaban);
    EXPECT_EQ(r[2].toString(), QStringLiteral("ウマ%1").arg(umaban));
    for (int column : {6, 12, 13}) EXPECT_EQ(r[column].toFloat(), 0.0f) << umaban << " " << column;
  }
  // No variant for 京都: S is 0 and the index is that of the base time alone.
  const QVariantList kyoto = runner(QStringLiteral("Ｊ京都09050301"), 1);
  EXPECT_EQ(kyoto[12].toFloat(), 84.0f);
  // A jump race has no indices.
  for (int umaban : {1, 2}) {
    const QVariantList r = runner(QStringLiteral("Ｊ東京09050312"), umaban);
    EXPECT_GT(r[6].toFloat(), 0.0f);
    EXPECT_EQ(r[12].toFloat(), 0.0f);
    EXPECT_EQ(r[13].toFloat(), 0.0f);
  }

  // Exported again, every row is updated in place.
  ASSERT_TRUE(exportMonth(QStringLiteral("2009"), QStringLiteral("05")));
  EXPECT_EQ(count(QStringLiteral("T_Rdata")), 3);
  EXPECT_EQ(count(QStringLiteral("T_Useiseki")), 21);
}

TEST_F(Export, TheShownRaceIsTheModelsAgainAfterTheExportAndAfterAFailure) {
  storeDay();
  iniRaceData();
  raceName = QStringLiteral("表示中のレース");
  raceJyo = QStringLiteral("06");
  umaCount = 3;
  maxRunCount = 9;
  umaIdx = 2;
  redimRaceData(3, 9);
  zenSisuu(3, 9) = 71.5f;
  umaBamei(3) = QStringLiteral("ヒョウジ");

  const auto expectShownRace = [] {
    EXPECT_EQ(raceName, QStringLiteral("表示中のレース"));
    EXPECT_EQ(raceJyo, QStringLiteral("06"));
    EXPECT_EQ(umaCount, 3);
    EXPECT_EQ(maxRunCount, 9);
    EXPECT_EQ(umaIdx, 2);
    ASSERT_EQ(zenSisuu.ubound(2), 9);
    EXPECT_EQ(zenSisuu(3, 9), 71.5f);
    EXPECT_EQ(umaBamei(3), QStringLiteral("ヒョウジ"));
    EXPECT_TRUE(raceCode.isEmpty());
  };
  ModelAtMessage seen;
  msgbox::setHost(&seen);
  const bool exported = exportMonth(QStringLiteral("2009"), QStringLiteral("05"));
  msgbox::setHost(&host.get());
  ASSERT_TRUE(exported);
  EXPECT_EQ(seen.prompts(), QStringList{QStringLiteral("完了")});
  // The race is back before "完了" is shown, not only once it is answered.
  EXPECT_EQ(seen.raceNames, QStringList{QStringLiteral("表示中のレース")});
  expectShownRace();

  // A runner numbered above the race's registered horses stops the export
  // at its race; the races written before stay, the failing one has none.
  freshNarData();
  {
    racetest::Batch b;
    racetest::Entry e;
    e.key = raceAt(QStringLiteral("05"), QStringLiteral("11")).key;
    e.umaban = QStringLiteral("19");
    e.kettoNum = racetest::kettoNum(99);
    b.entry(e);
  }
  try {
    exportMonth(QStringLiteral("2009"), QStringLiteral("05"));
    ADD_FAILURE() << "the export went on";
  } catch (const VbError& e) {
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("指数の書き出しを 2009/05/03 東京11R で中断しました。")))
        << e.description().toStdString();
  }
  EXPECT_EQ(days.back(), QStringLiteral("2009/05/03"));
  EXPECT_EQ(count(QStringLiteral("T_Rdata")), 1);
  EXPECT_EQ(rows(QStringLiteral("SELECT R_code FROM T_Rdata")).rows().front().front().toString(),
            QStringLiteral("Ｊ京都09050301"));
  EXPECT_EQ(count(QStringLiteral("T_Useiseki")), 1);
  expectShownRace();
}

TEST_F(Export, TheMonthEndsWithItsLastDayAndAMonthThatIsNoMonthIsRefused) {
  ASSERT_TRUE(exportMonth(QStringLiteral("2021"), QStringLiteral("02")));
  EXPECT_EQ(days.size(), 28);
  EXPECT_EQ(days.back(), QStringLiteral("2021/02/28"));
  ASSERT_TRUE(exportMonth(QStringLiteral("2009"), QStringLiteral("12")));
  EXPECT_EQ(days.size(), 31);
  EXPECT_EQ(days.back(), QStringLiteral("2009/12/31"));
  ASSERT_TRUE(exportMonth(QStringLiteral("2008"), QStringLiteral("02")));
  EXPECT_EQ(days.back(), QStringLiteral("2008/02/29"));
  EXPECT_EQ(count(QStringLiteral("T_Rdata")), 0);

  QFile::remove(MakerFiles::narDataPath());
  for (const auto& [year, month] : {std::pair{"2009", "2"}, std::pair{"2009", "13"}, std::pair{"2009", "00"},
                                    std::pair{"09", "05"}, std::pair{"2009", " 5"}}) {
    host->shown.clear();
    EXPECT_FALSE(exportMonth(QString::fromLatin1(year), QString::fromLatin1(month)));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("書き出す年月が正しくありません：%1/%2").arg(year, month)});
    EXPECT_TRUE(days.isEmpty());
  }
  EXPECT_FALSE(QFileInfo::exists(MakerFiles::narDataPath()));
}

TEST_F(Export, AFullDiskStopsTheExportNamingTheDiskNotInSQLitesWords) {
  storeDay();
  const QString words = fullDiskWords(ZB_function::getAppPath(), QStringLiteral("指数の書き出し"));
  // The first race of the day is 京都 01: its rows cannot be written.
  const FullDisk disk(MakerFiles::narDataPath());
  try {
    exportMonth(QStringLiteral("2009"), QStringLiteral("05"));
    ADD_FAILURE() << "the export went on";
  } catch (const VbError& e) {
    EXPECT_EQ(e.description(), QStringLiteral("指数の書き出しを 2009/05/03 京都01R で中断しました。\n") + words);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// The sibling product makes its database: without it, or without one of its
// two tables, the export stops before the first day, naming what it looked
// for, and writes nothing.
TEST_F(Export, WithoutTheSiblingsDatabaseOrOneOfItsTablesTheExportStopsBeforeTheFirstDay) {
  storeDay();
  const auto expectRefused = [this](const QString& named) {
    try {
      exportMonth(QStringLiteral("2009"), QStringLiteral("05"));
      ADD_FAILURE() << "the export went on";
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), vberr::kFileNotFound);
      EXPECT_TRUE(e.description().contains(named)) << e.description().toStdString();
    }
    EXPECT_TRUE(days.isEmpty());
    EXPECT_TRUE(host->shown.empty());
  };
  QFile::remove(MakerFiles::narDataPath());
  expectRefused(MakerFiles::narDataPath());
  EXPECT_FALSE(QFileInfo::exists(MakerFiles::narDataPath()));

  for (const char* table : {"T_Rdata", "T_Useiseki"}) {
    freshNarData();
    {
      db::Connection nar;
      nar.open(MakerFiles::narDataPath());
      nar.execute(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table));
    }
    expectRefused(QString::fromLatin1(table));
    const QString other =
        QString::fromLatin1(table) == u"T_Rdata" ? QStringLiteral("T_Useiseki") : QStringLiteral("T_Rdata");
    EXPECT_EQ(count(other), 0) << table;
  }

  // Under a folder named Pendrikol the file is looked for in the sibling's
  // folder beside it, even when the application folder holds one.
  const QString saved = ZB_function::appPath;
  ZB_function::appPath = saved + QStringLiteral("Pendrikol/");
  QDir().mkpath(ZB_function::appPath);
  synthworld::writeSiblingDatabase(ZB_function::appPath + QStringLiteral("NAR_data.dat"),
                                   ZB_function::trackFilePassword());
  expectRefused(saved + QStringLiteral("Quendrel/NAR_data.dat"));
  ZB_function::appPath = saved;
}
