// The build's driver and its first two steps: the year's races into the
// working race table, and each race's mean time.
#include "maker/DB_calSisuu.h"

#include <optional>
#include <vector>

#include "analysis/TrackFileLayout.h"
#include "maker/BuildSupport.h"
#include "maker/MakerFiles.h"
#include "platform/DiskFull.h"
#include "platform/Vb.h"
#include "race/RaceFields.h"
#include "store/Layout.h"

namespace DB_calSisuu {

using namespace support;

namespace {

// The class a race's base times are listed under: the grade, or without one
// the condition of its youngest age group; then the age and the fillies'
// mark ("GIII3歳牝", "新馬2歳", "500万下").
QString grade(const QString& gradeCD) {
  if (gradeCD == u"A") return QStringLiteral("GI");
  if (gradeCD == u"B") return QStringLiteral("GII");
  if (gradeCD == u"C") return QStringLiteral("GIII");
  return QString();
}

QString condition(const QString& jyokenCD5) {
  if (jyokenCD5 == u"701") return QStringLiteral("新馬");
  if (jyokenCD5 == u"702" || jyokenCD5 == u"703") return QStringLiteral("未勝利");
  if (jyokenCD5 == u"005") return QStringLiteral("500万下");
  if (jyokenCD5 == u"010") return QStringLiteral("1000万下");
  if (jyokenCD5 == u"016") return QStringLiteral("1600万下");
  if (jyokenCD5 == u"999") return QStringLiteral("オープン");
  // Any other code is a prize limit in units of a million yen: 008 is 800万下.
  return vb::Format(jyokenCD5.mid(1, 2), u"##") + QStringLiteral("00万下");
}

QString ageClass(const QString& syubetuCD) {
  if (syubetuCD == u"11" || syubetuCD == u"21") return QStringLiteral("2歳");
  if (syubetuCD == u"12" || syubetuCD == u"22") return QStringLiteral("3歳");
  return QString();
}

// 2 for a jump race, else 0 for dirt and sand and 1 for turf by the track's
// kind in the code table; nothing for a kind the build does not know, so
// the race keeps the column's "unknown" and is never rated.
std::optional<int> buildSurface(const QString& trackCD, RaceFields::CodeNames& names) {
  if (RaceFields::number(trackCD) >= 50) return 2;
  const QString kind = names(QStringLiteral("2009"), trackCD, 3).left(1);
  if (kind == u"D" || kind == u"S") return 0;
  if (kind == u"T") return 1;
  return std::nullopt;
}

bool isCentral(const QString& jyoCD) { return vb::IsNumeric(jyoCD) && vb::Val(jyoCD) <= 10; }

void addRace(db::TableCursor& rdata, const db::Recordset& race, const QString& code, RaceFields::CodeNames& names) {
  const auto text = [&race](const char* column) { return race.text(QString::fromLatin1(column)); };
  rdata.addNew({QStringLiteral("R_code")}, {code});
  rdata.setField(QStringLiteral("R_date"), TrackFile::dateValue(RaceFields::raceDay(text("Year"), text("MonthDay"))));
  rdata.setField(QStringLiteral("R_no"), RaceFields::number(text("RaceNum")));
  const QString gradeName = grade(text("GradeCD"));
  const QString class01 = gradeName.isEmpty() ? condition(text("JyokenCD5")) : gradeName;
  const QString class02 = ageClass(text("SyubetuCD"));
  const QString class03 = text("KigoCD").mid(1, 1) == u"2" ? QStringLiteral("牝") : QString();
  rdata.setField(QStringLiteral("R_class01"), class01);
  rdata.setField(QStringLiteral("R_class02"), class02);
  rdata.setField(QStringLiteral("R_class03"), class03);
  rdata.setField(QStringLiteral("R_class"), class01 + class02 + class03);
  rdata.setField(QStringLiteral("R_name"), text("Ryakusyo10"));
  const std::optional<int> siba = buildSurface(text("TrackCD"), names);
  if (siba) rdata.setField(QStringLiteral("R_siba"), *siba);
  if (siba == 0) rdata.setField(QStringLiteral("R_baba"), RaceFields::number(text("DirtBabaCD")));
  if (siba == 1) rdata.setField(QStringLiteral("R_baba"), RaceFields::number(text("SibaBabaCD")));
  rdata.setField(QStringLiteral("R_kyori"), RaceFields::number(text("Kyori")));
  rdata.setField(QStringLiteral("R_syurui"), 2);
  rdata.setField(QStringLiteral("R_tousuu"), RaceFields::number(text("SyussoTosu")));
  rdata.setField(QStringLiteral("R_zyo"), text("JyoCD"));
  rdata.setField(QStringLiteral("R_zyo02"), QStringLiteral("JRA"));
  rdata.update();
}

// A runner's time "MSSs" in seconds, held in single precision.
float seconds(const QString& time) {
  const double value = RaceFields::number(time.mid(3, 1)) / 10.0 + RaceFields::number(time.mid(0, 1)) * 60.0 +
                       RaceFields::number(time.mid(1, 2));
  return static_cast<float>(value);
}

struct Runner {
  int placing = 0;
  float time = 0;
};

struct MeanTime {
  double time = 0;
  int count = 0;
};

// The mean of the times within two seconds either side of the runner placed
// in the middle (the last of them in horse-number order), that runner
// included. With nobody placed there the reference is 0.
MeanTime meanTime(const std::vector<Runner>& runners, int starters) {
  const int k = static_cast<int>(vb::Int(starters / 2.0));
  float d = 0;
  for (const Runner& r : runners)
    if (r.placing == k || r.placing == k + 1) d = r.time;
  const float low = d - 2;
  const float high = d + 2;
  float sum = 0;
  MeanTime mean;
  for (const Runner& r : runners) {
    if (!(low < r.time && r.time < high)) continue;
    sum += r.time;
    ++mean.count;
  }
  if (mean.count > 0) mean.time = static_cast<double>(sum) / mean.count;
  return mean;
}

// Runs one step that writes `file`; an error leaves it with the step named in
// its description, and a full disk as the disk of `file`.
template <class F>
void runStep(int number, const QString& name, const QString& file, F&& body) {
  try {
    std::forward<F>(body)();
  } catch (...) {
    const int error = vberr::current().number();
    throw VbError(error, QStringLiteral("馬場情報ファイルの作成を手順%1（%2）で中断しました。\n%3")
                             .arg(number)
                             .arg(name, diskfull::describeCurrent(file, QStringLiteral("馬場情報ファイルの作成"))));
  }
}

}  // namespace

void makeBabaFile(Panel& panel) {
  Bar& rows = panel.ProgressBar2;
  const auto step = [&](int number, const QString& name, const std::function<void()>& body) {
    panel.ProgressBar1.setValue(number);
    runStep(number, name, MakerFiles::workingPath(), body);
  };
  panel.ProgressBar1.setMax(6);
  step(1, QStringLiteral("レースの取込み"), [&] {
    MakerFiles::ensureWorkingDatabase(MakerFiles::workingPath());
    makeRdata(panel.year, rows);
  });
  step(2, QStringLiteral("レースタイムの計算"), [&] { calRaceTime(rows); });
  step(3, QStringLiteral("レースの指数"), [&] { calRaceSisuu(rows); });
  step(4, QStringLiteral("馬場指数の行の作成"), [&] { makeSisuuDays(rows); });
  step(5, QStringLiteral("レース数の少ない開催日の削除"), [&] { delSisuuDays(rows); });
  step(6, QStringLiteral("馬場指数の計算"), [&] { calBabaSisuu(rows); });
  if (panel.hideForm) panel.hideForm();
  runStep(7, QStringLiteral("馬場情報ファイルの書込み"), MakerFiles::templatePath(), [] { writeBabaFile(); });
}

void makeRdata(const QString& year, Bar& bar) {
  const QString yearKey = vb::Format(RaceFields::number(year), u"0000");
  onSlot(1, store::tableFilePath(QStringLiteral("RACE")), QString(), [&](db::Connection& raceDb) {
    db::Recordset race = raceDb.query(
        QStringLiteral("SELECT Year, MonthDay, JyoCD, Kaiji, Nichiji, RaceNum, GradeCD, SyubetuCD, JyokenCD5, "
                       "KigoCD, Ryakusyo10, TrackCD, Kyori, SyussoTosu, NyusenTosu, SibaBabaCD, DirtBabaCD "
                       "FROM RACE WHERE DataKubun <> ? AND Year = ? ORDER BY Year DESC, MonthDay DESC, JyoCD DESC"),
        {QStringLiteral("1"), yearKey});
    if (race.recordCount() == 0) return;
    onSlot(2, MakerFiles::workingPath(), QString(), [&](db::Connection& work) {
      SavedRows saved(work);
      RowProgress progress(bar, race.recordCount());
      db::TableCursor rdata(work, QStringLiteral("T_Rdata"));
      RaceFields::CodeNames names;
      for (race.moveFirst(); !race.eof(); race.moveNext()) {
        const QString jyo = race.text(QStringLiteral("JyoCD"));
        const QString code = race.text(QStringLiteral("Year")) + jyo + race.text(QStringLiteral("Kaiji")) +
                             race.text(QStringLiteral("Nichiji")) + race.text(QStringLiteral("RaceNum"));
        // Only what has been run at a central racecourse, once.
        if (isCentral(jyo) && RaceFields::number(race.text(QStringLiteral("NyusenTosu"))) > 0 && !rdata.seek({code}))
          addRace(rdata, race, code, names);
        progress.next();
      }
      saved.commit();
    });
  });
}

void calRaceTime(Bar& bar) {
  onSlot(1, MakerFiles::workingPath(), QString(), [&](db::Connection& work) {
    const db::Recordset races =
        work.query(QStringLiteral("SELECT R_code, R_date, R_no, R_tousuu FROM T_Rdata WHERE R_time = 0"));
    if (races.recordCount() == 0) return;
    onSlot(2, store::tableFilePath(QStringLiteral("UMA_RACE_B")), QString(), [&](db::Connection& results) {
      SavedRows saved(work);
      RowProgress progress(bar, races.recordCount());
      db::Statement runnersOf = results.prepare(
          QStringLiteral("SELECT NyusenJyuni, Time FROM UMA_RACE_B WHERE B_Year = ? AND B_JyoCD = ? AND "
                         "B_MonthDay = ? AND B_RaceNum = ? ORDER BY B_Umaban, B_KettoNum"));
      db::Statement save =
          work.prepare(QStringLiteral("UPDATE T_Rdata SET R_time = ?, R_timeTousuu = ? WHERE R_code = ?"));
      std::vector<Runner> runners;
      for (const QVariantList& race : races.rows()) {
        const QString code = race[0].toString();
        const int starters = race[3].toInt();
        runnersOf.reset();
        runnersOf.bindAll({code.left(4), code.mid(4, 2), vb::Format(TrackFile::dateFrom(race[1]), u"mmdd"),
                           vb::Format(race[2].toInt(), u"00")});
        runners.clear();
        while (runnersOf.step()) runners.push_back({RaceFields::number(runnersOf.text(0)), seconds(runnersOf.text(1))});
        // A race whose results are not all stored yet is tried again next time.
        if (static_cast<int>(runners.size()) >= starters) {
          const MeanTime mean = meanTime(runners, starters);
          if (mean.count > 0) save.execute({mean.time, mean.count, code});
        }
        progress.next();
      }
      saved.commit();
    });
  });
}

}  // namespace DB_calSisuu
