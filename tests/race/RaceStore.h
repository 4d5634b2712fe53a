#pragma once
// A store for the race loader and the race picker: a temporary application
// folder with the code table, the table files of races, runners, horses,
// registrations and body weights, and a track information file (empty unless
// a test gives it rows).
//
// Rows are written with every column of the schema: the ones a row names, and
// for the rest blanks of the column's width, as the records leave unused
// fields. Header-only, so that the benchmark builds its store with it.

#include <QDir>
#include <QFile>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/AnalysisFixtures.h"
#include "analysis/TrackFileLayout.h"
#include "platform/Db.h"
#include "store/Layout.h"
#include "store/Schema.h"
#include "store/clsCreateMDB.h"
#include "support/AppFolder.h"

namespace racetest {

using Fields = std::vector<std::pair<QString, QString>>;

// Writes rows of one table through one statement prepared for all columns.
class TableWriter {
 public:
  TableWriter(db::Connection& conn, const QString& table) : schema_(*store::schema(table)) {
    QStringList names, marks;
    for (const store::Column& c : schema_.columns) {
      names << db::quoteIdent(c.name);
      marks << QStringLiteral("?");
      blanks_ << QVariant(QString(c.width, QLatin1Char(' ')));
    }
    insert_ = db::Statement(conn, QStringLiteral("INSERT INTO ") + db::quoteIdent(table) + QStringLiteral(" (") +
                                      names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                                      marks.join(QLatin1Char(',')) + QLatin1Char(')'));
  }

  void add(const Fields& fields) {
    QVariantList values = blanks_;
    for (const auto& [name, value] : fields) values[indexOf(name)] = value;
    insert_.execute(values);
  }

 private:
  int indexOf(const QString& name) {
    for (size_t i = 0; i < schema_.columns.size(); ++i)
      if (schema_.columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    throw std::logic_error(("no column " + name).toStdString());
  }

  const store::TableSchema& schema_;
  QVariantList blanks_;
  db::Statement insert_;
};

struct RaceKey {
  QString year = QStringLiteral("2005");
  QString monthDay = QStringLiteral("0529");
  QString jyo = QStringLiteral("05");
  QString kaiji = QStringLiteral("03");
  QString nichiji = QStringLiteral("08");
  QString raceNum = QStringLiteral("11");

  Fields fields() const {
    return {{"Year", year},   {"MonthDay", monthDay}, {"JyoCD", jyo},
            {"Kaiji", kaiji}, {"Nichiji", nichiji},   {"RaceNum", raceNum}};
  }
};

// A row of RACE, or of TOKU_RACE (which has no start time, going, weather
// or starters).
struct Race {
  RaceKey key;
  QString dataKubun = QStringLiteral("2");
  QString trackCD = QStringLiteral("11");  // turf, left-handed
  QString kyori = QStringLiteral("2000");
  QString ryakusyo10;
  QString youbiCD = QStringLiteral(" ");
  QString gradeCD = QStringLiteral(" ");
  QString syubetuCD = QStringLiteral("13");   // サラ系３歳上
  QString jyokenCD5 = QStringLiteral("703");  // 未勝利
  QString kigoCD = QStringLiteral("000");
  QString jyuryoCD = QStringLiteral("3");  // 馬齢
  QString hassoTime = QStringLiteral("1540");
  QString torokuTosu = QStringLiteral("16");
  QString syussoTosu = QStringLiteral("16");
  QString tenkoCD = QStringLiteral("1");
  QString sibaBabaCD = QStringLiteral("1");
  QString dirtBabaCD = QStringLiteral("2");

  Fields fields(bool raceTable) const {
    Fields f = key.fields();
    f.insert(f.end(), {{"DataKubun", dataKubun},
                       {"TrackCD", trackCD},
                       {"Kyori", kyori},
                       {"Ryakusyo10", ryakusyo10},
                       {"YoubiCD", youbiCD},
                       {"GradeCD", gradeCD},
                       {"SyubetuCD", syubetuCD},
                       {"JyokenCD5", jyokenCD5},
                       {"KigoCD", kigoCD},
                       {"JyuryoCD", jyuryoCD},
                       {"TorokuTosu", torokuTosu}});
    if (raceTable)
      f.insert(f.end(), {{"HassoTime", hassoTime},
                         {"SyussoTosu", syussoTosu},
                         {"TenkoCD", tenkoCD},
                         {"SibaBabaCD", sibaBabaCD},
                         {"DirtBabaCD", dirtBabaCD}});
    return f;
  }
};

// One horse in one race: its UMA_RACE_A and UMA_RACE_B rows.
struct Entry {
  RaceKey key;
  QString kettoNum;
  QString umaban = QStringLiteral("01");
  QString wakuban = QStringLiteral("1");
  QString barei = QStringLiteral("03");
  QString ninki = QStringLiteral("01");
  QString jyuni = QStringLiteral("01");
  QString time = QStringLiteral("2015");
  QString timeDiff = QStringLiteral("+000");
  QString haronL3 = QStringLiteral("345");
  QString baTaijyu = QStringLiteral("480");
  QString kisyu = QStringLiteral("武豊　　");
  QString futan = QStringLiteral("550");
  QString bamei1 = QStringLiteral("アイテ");
  std::array<QString, 4> corners = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                    QStringLiteral("04")};

  Fields entryFields() const {
    Fields f = key.fields();
    f.insert(f.end(), {{"KettoNum", kettoNum}, {"Umaban", umaban}, {"Wakuban", wakuban}, {"Barei", barei}});
    return f;
  }
  Fields resultFields() const {
    return {{"B_Year", key.year},     {"B_MonthDay", key.monthDay},
            {"B_JyoCD", key.jyo},     {"B_RaceNum", key.raceNum},
            {"B_Umaban", umaban},     {"B_KettoNum", kettoNum},
            {"Ninki", ninki},         {"KakuteiJyuni", jyuni},
            {"Time", time},           {"TimeDiff", timeDiff},
            {"HaronTimeL3", haronL3}, {"BaTaijyu", baTaijyu},
            {"KisyuRyakusyo", kisyu}, {"Futan", futan},
            {"Bamei1", bamei1},       {"Jyuni1c", corners[0]},
            {"Jyuni2c", corners[1]},  {"Jyuni3c", corners[2]},
            {"Jyuni4c", corners[3]}};
  }
};

struct Horse {
  QString kettoNum;
  QString bamei;
  QString sexCD = QStringLiteral("1");
  QString keiroCD = QStringLiteral("03");
  QString sire = QStringLiteral("チチ　ウマ");
  QString dam = QStringLiteral("ハハ");
  QString damSire = QStringLiteral("ハハノチチ");
  QString banusi = QStringLiteral("馬主　一郎");
  QString breeder = QStringLiteral("生産 牧場");
  QString chokyosi = QStringLiteral("調教 師");
  QString raceCount = QStringLiteral("000");

  Fields fields() const {
    return {{"KettoNum", kettoNum},         {"Bamei", bamei},           {"SexCD", sexCD},
            {"KeiroCD", keiroCD},           {"Ketto3InfoBamei1", sire}, {"Ketto3InfoBamei2", dam},
            {"Ketto3InfoBamei5", damSire},  {"BanusiName", banusi},     {"BreederName", breeder},
            {"ChokyosiRyakusyo", chokyosi}, {"RaceCount", raceCount}};
  }
};

// One special registration: a TOKU row.
struct Toku {
  RaceKey key;
  QString num;
  QString kettoNum;
  QString bamei;
  QString sexCD = QStringLiteral("2");

  Fields fields() const {
    Fields f = key.fields();
    f.insert(f.end(), {{"Num", num}, {"KettoNum", kettoNum}, {"Bamei", bamei}, {"SexCD", sexCD}});
    return f;
  }
};

// The store's tables as a transaction: everything written through one
// Batch is committed when it ends.
class Batch {
 public:
  Batch() {
    for (const char* table : {"RACE", "TOKU_RACE", "UMA_RACE_A", "UMA_RACE_B", "UMA", "TOKU", "BATAIJYU"}) {
      auto conn = std::make_unique<db::Connection>();
      conn->open(store::tableFilePath(QString::fromLatin1(table)));
      conn->beginTrans();
      writers_.emplace(QString::fromLatin1(table), std::make_unique<TableWriter>(*conn, QString::fromLatin1(table)));
      conns_.push_back(std::move(conn));
    }
  }
  ~Batch() {
    writers_.clear();
    for (auto& conn : conns_) conn->commitTrans();
  }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  void add(const char* table, const Fields& fields) { writers_.at(QString::fromLatin1(table))->add(fields); }
  void race(const Race& r) { add("RACE", r.fields(true)); }
  void tokuRace(const Race& r) { add("TOKU_RACE", r.fields(false)); }
  void entry(const Entry& e) {
    add("UMA_RACE_A", e.entryFields());
    add("UMA_RACE_B", e.resultFields());
  }
  void horse(const Horse& h) { add("UMA", h.fields()); }
  void toku(const Toku& t) { add("TOKU", t.fields()); }
  // Announced weights by horse number (1-based); an empty text stays blank.
  void weights(const RaceKey& key, const QStringList& byNumber) {
    Fields f = key.fields();
    for (int i = 0; i < byNumber.size(); ++i)
      if (!byNumber[i].isEmpty()) f.push_back({QStringLiteral("BaTaijyu%1").arg(i + 1), byNumber[i]});
    add("BATAIJYU", f);
  }

 private:
  std::vector<std::unique_ptr<db::Connection>> conns_;
  std::map<QString, std::unique_ptr<TableWriter>> writers_;
};

// The application folder with the store's table files (only those the race
// tests read), the program's code table and an empty track information file.
class RaceWorld {
 public:
  RaceWorld() {
    QDir().mkpath(store::dataDBFolder());
    clsCreateMDB maker;
    for (const char* table : {"RACE", "TOKU_RACE", "UMA_RACE_A", "UMA_RACE_B", "UMA", "TOKU", "BATAIJYU"})
      maker.createTableFile(QString::fromLatin1(table));
    QFile::copy(QStringLiteral(VELTRANO_SOURCE_DIR "/data/codetable/CodeTable.csv"),
                folder_.file(QStringLiteral("CodeTable.csv")));
    setTrack({});
  }

  // A track information file with these rows in place of the one there.
  void setTrack(const anatest::TrackRows& rows) {
    QFile::remove(TrackFile::defaultPath());
    anatest::writeTrackFile(TrackFile::defaultPath(), rows);
  }

 private:
  TempAppFolder folder_;
};

}  // namespace racetest
