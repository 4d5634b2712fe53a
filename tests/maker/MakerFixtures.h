#pragma once
// An application folder in maker mode for the edition build: the store's
// race and result tables, the program's code table, an empty working
// database, and writers of races, runners, working rows and base times.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <vector>

#include "RaceStore.h"
#include "analysis/TrackFileLayout.h"
#include "maker/DB_calSisuu.h"
#include "maker/MakerFiles.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "store/Layout.h"
#include "store/clsCreateMDB.h"
#include "support/AppFolder.h"

namespace makertest {

inline QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
inline QString kettoNum(int horse) { return QStringLiteral("2003%1").arg(horse, 6, 10, QLatin1Char('0')); }

// A row of RACE as the build reads it; a run race of 16 at 中山 by default.
struct RaceRow {
  QString year = QStringLiteral("2006");
  QString monthDay = QStringLiteral("1224");
  QString jyo = QStringLiteral("06");
  QString kaiji = QStringLiteral("05");
  QString nichiji = QStringLiteral("08");
  QString raceNum = QStringLiteral("01");
  QString dataKubun = QStringLiteral("7");
  QString gradeCD = QStringLiteral(" ");
  QString syubetuCD = QStringLiteral("13");
  QString jyokenCD5 = QStringLiteral("005");
  QString kigoCD = QStringLiteral("A00");
  QString ryakusyo10 = QStringLiteral("テスト特別");
  QString trackCD = QStringLiteral("17");  // turf
  QString kyori = QStringLiteral("1600");
  QString syussoTosu = QStringLiteral("16");
  QString nyusenTosu = QStringLiteral("16");
  QString sibaBabaCD = QStringLiteral("1");
  QString dirtBabaCD = QStringLiteral("3");

  QString code() const { return year + jyo + kaiji + nichiji + raceNum; }
};

// A runner's result: its place in the order of arrival and its time "MSSs".
struct Result {
  int placing;
  QString time;
};

// A working race (T_Rdata) with its time already worked out.
struct WorkRace {
  QString code;
  QDate date = QDate(2006, 12, 24);
  int no = 1;
  QString zyo = QStringLiteral("06");
  int siba = 1;
  int baba = 1;
  QString cls = QStringLiteral("500万下");
  int kyori = 1600;
  double time = 96.0;
};

// The bars as the build leaves them, and every value ProgressBar1 took.
class RecordingBar : public DB_calSisuu::Bar {
 public:
  std::vector<int> values;
  void setValue(int value) override {
    Bar::setValue(value);
    values.push_back(value);
  }
};

class MakerTest : public ::testing::Test {
 protected:
  MakerTest() {
    ZA_public::kanriMode = true;
    QDir().mkpath(store::dataDBFolder());
    clsCreateMDB store;
    for (const char* table : {"RACE", "UMA_RACE_B"}) store.createTableFile(QString::fromLatin1(table));
    QFile::copy(QStringLiteral(VELTRANO_SOURCE_DIR "/data/codetable/CodeTable.csv"),
                folder.file(QStringLiteral("CodeTable.csv")));
    MakerFiles::createWorkingDatabase(MakerFiles::workingPath());
  }
  ~MakerTest() override { ZA_public::kanriMode = false; }

  void addRace(const RaceRow& r) {
    db::Connection conn;
    conn.open(store::tableFilePath(QStringLiteral("RACE")));
    racetest::TableWriter(conn, QStringLiteral("RACE"))
        .add({{"Year", r.year},
              {"MonthDay", r.monthDay},
              {"JyoCD", r.jyo},
              {"Kaiji", r.kaiji},
              {"Nichiji", r.nichiji},
              {"RaceNum", r.raceNum},
              {"DataKubun", r.dataKubun},
              {"GradeCD", r.gradeCD},
              {"SyubetuCD", r.syubetuCD},
              {"JyokenCD5", r.jyokenCD5},
              {"KigoCD", r.kigoCD},
              {"Ryakusyo10", r.ryakusyo10},
              {"TrackCD", r.trackCD},
              {"Kyori", r.kyori},
              {"SyussoTosu", r.syussoTosu},
              {"NyusenTosu", r.nyusenTosu},
              {"SibaBabaCD", r.sibaBabaCD},
              {"DirtBabaCD", r.dirtBabaCD}});
  }

  // The race's runners, horse numbers 1, 2, ... in the order given.
  void addResults(const RaceRow& r, const std::vector<Result>& results) {
    db::Connection conn;
    conn.open(store::tableFilePath(QStringLiteral("UMA_RACE_B")));
    conn.beginTrans();
    racetest::TableWriter writer(conn, QStringLiteral("UMA_RACE_B"));
    int umaban = 0;
    for (const Result& result : results) {
      ++umaban;
      writer.add({{"B_Year", r.year},
                  {"B_MonthDay", r.monthDay},
                  {"B_JyoCD", r.jyo},
                  {"B_RaceNum", r.raceNum},
                  {"B_Umaban", two(umaban)},
                  {"B_KettoNum", kettoNum(umaban)},
                  {"NyusenJyuni", two(result.placing)},
                  {"Time", result.time}});
    }
    conn.commitTrans();
  }

  void addWorkRace(const WorkRace& r) {
    work().execute(QStringLiteral("INSERT INTO T_Rdata (R_code, R_date, R_no, R_zyo, R_siba, R_baba, R_class, "
                                  "R_kyori, R_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {r.code, TrackFile::dateValue(r.date), r.no, r.zyo, r.siba, r.baba, r.cls, r.kyori, r.time});
  }

  // `count` timed races of a racecourse day and surface, each `deviation`
  // seconds slower than the base time, numbered from `firstNo` on.
  void addRatedDay(const QString& zyo, const QDate& day, int siba, int firstNo, const std::vector<double>& deviations) {
    const int kyori = siba == 1 ? 1600 : 1800;
    work().beginTrans();
    addBase(zyo, QStringLiteral("500万下"), kyori, siba, 100.0);
    int no = firstNo;
    for (double d : deviations) {
      WorkRace r;
      r.code =
          QStringLiteral("%1%2%3").arg(day.toString(QStringLiteral("yyyyMMdd")), zyo).arg(no, 2, 10, QLatin1Char('0'));
      r.date = day;
      r.no = no++;
      r.zyo = zyo;
      r.siba = siba;
      r.kyori = kyori;
      r.time = 100.0 + d;
      addWorkRace(r);
    }
    work().commitTrans();
  }

  void addBase(const QString& zyo, const QString& cls, int kyori, int siba, double time) {
    work().execute(QStringLiteral("INSERT OR REPLACE INTO T_avetime (A_zyo, A_class, A_kyori, A_siba, A_time) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {zyo, cls, kyori, siba, time});
  }

  // Steps 3 to 6, as the build runs them.
  void rateAndAverage() {
    DB_calSisuu::Bar rows;
    DB_calSisuu::calRaceSisuu(rows);
    DB_calSisuu::makeSisuuDays(rows);
    DB_calSisuu::delSisuuDays(rows);
    DB_calSisuu::calBabaSisuu(rows);
  }

  // The whole working database, table by table, row by row, in key order.
  QStringList dump() {
    QStringList out;
    for (const char* sql :
         {"SELECT * FROM T_Rdata ORDER BY R_code", "SELECT * FROM T_sisuu ORDER BY S_date, S_zyo, S_siba",
          "SELECT * FROM T_avetime ORDER BY A_zyo, A_class, A_kyori, A_siba"}) {
      const db::Recordset rows = work().query(QString::fromLatin1(sql));
      for (const QVariantList& row : rows.rows()) {
        QStringList cells;
        for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << cells.join(u'|');
      }
    }
    return out;
  }

  db::Recordset query(const QString& sql, const QVariantList& params = {}) { return work().query(sql, params); }
  QVariant scalar(const QString& sql, const QVariantList& params = {}) { return work().scalar(sql, params); }

  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;

 private:
  db::Connection& work() {
    if (!work_.isOpen()) work_.open(MakerFiles::workingPath());
    return work_;
  }
  db::Connection work_;
};

}  // namespace makertest
