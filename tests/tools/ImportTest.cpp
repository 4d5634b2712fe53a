// The synthetic world imported as a user imports it, through the folder
// source and the download run: nothing rejected, the life cycle resolved in
// the store, the races of the newest day loaded through the picker, and every
// race of every meeting day loaded without a message, its runners' past runs
// those the world made.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <algorithm>
#include <map>
#include <set>

#include "DemoImport.h"
#include "TrackFiles.h"
#include "WorldFixture.h"
#include "analysis/AnalysisFixtures.h"
#include "app/AE_iniPara.h"
#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "jvdata/JVRecordBuilder.h"
#include "platform/Db.h"
#include "platform/GridWidget.h"
#include "platform/MsgBox.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/frmKaisai.h"
#include "racemodel/ZA_public.h"
#include "support/AppFolder.h"

using namespace worldtest;
using namespace synthworld;

namespace {

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// One entry of a horse as the world made it: a race with a card or a result
// (nominations have no entries), central or local, and the horse's runner.
struct Entry {
  const Race* race;
  const Runner* runner;
};

// The entries of every horse by registration number, newest first.
std::map<QString, std::vector<Entry>> entriesByHorse(const World& w) {
  std::map<QString, std::vector<Entry>> entries;
  for (auto r = w.races.rbegin(); r != w.races.rend(); ++r) {
    if (r->stage == Stage::Nomination) continue;
    for (const Runner& run : r->runners) entries[w.horseOf(run).kettoNum].push_back({&*r, &run});
  }
  return entries;
}

// The loaded race's runners are the world's, and each runner's slots hold
// its entries up to the race day, newest first: run 0 the race itself when
// the horse has a card entry in it, the earlier runs from slot 1 on, no gap,
// nothing after them. Stops at the first runner that differs.
void expectRunsAsImported(const World& w, const Race& race, const std::map<QString, std::vector<Entry>>& entries) {
  using namespace ZA_public;
  std::set<QString> expected, loaded;
  if (race.stage == Stage::Nomination)
    for (int horse : race.nominated) expected.insert(w.horses[static_cast<std::size_t>(horse)].kettoNum);
  else
    for (const Runner& run : race.runners) {
      expected.insert(w.horseOf(run).kettoNum);
      ASSERT_EQ(umaKettoNum(run.umaban), w.horseOf(run).kettoNum) << run.umaban;
    }
  for (int h = 1; h <= umaCount; ++h) loaded.insert(umaKettoNum(h));
  ASSERT_EQ(loaded, expected);

  const auto at = [](const QString& ketto, int h, int j) {
    return ketto.toStdString() + " horse " + std::to_string(h) + " slot " + std::to_string(j);
  };
  for (int h = 1; h <= umaCount; ++h) {
    const QString ketto = umaKettoNum(h);
    int j = 0;
    static const std::vector<Entry> none;
    const auto it = entries.find(ketto);
    for (const Entry& e : it == entries.end() ? none : it->second) {
      const Race& r = *e.race;
      const Runner& run = *e.runner;
      if (r.date > raceDate) continue;
      if (j == 0 && r.date != raceDate) j = 1;
      if (j > 149) break;
      ASSERT_LE(j, maxRunCount) << at(ketto, h, j);
      const bool ran = r.stage == Stage::Result && !run.scratched;
      ASSERT_EQ(zenDate(h, j).toString(Qt::ISODate), r.date.toString(Qt::ISODate)) << at(ketto, h, j);
      EXPECT_EQ(zenJyo(h, j), r.local ? localName(r.jyo) : r.jyo) << at(ketto, h, j);
      EXPECT_EQ(zenRaceNum(h, j), r.raceNum) << at(ketto, h, j);
      EXPECT_EQ(zenUmaban(h, j), run.umaban) << at(ketto, h, j);
      EXPECT_EQ(zenWakuban(h, j), run.wakuban) << at(ketto, h, j);
      EXPECT_EQ(zenJyuni(h, j), ran ? run.place : 0) << at(ketto, h, j);
      EXPECT_NEAR(zenTime(h, j), ran ? run.time / 10.0 : 0, 1e-3) << at(ketto, h, j);
      EXPECT_NEAR(zenFutan(h, j), run.futan / 10.0, 1e-3) << at(ketto, h, j);
      EXPECT_EQ(zenKisyu(h, j), ZB_function::delSpace(w.jockeys[static_cast<std::size_t>(run.jockey)].shortName))
          << at(ketto, h, j);
      EXPECT_EQ(zenKyori(h, j), r.kyori) << at(ketto, h, j);
      EXPECT_EQ(zenSibaDirt(h, j), static_cast<int>(r.surface)) << at(ketto, h, j);
      // Run 0 may carry the weight announced on the day instead.
      if (j > 0) {
        EXPECT_EQ(zenBaTaijyu(h, j), ran ? run.weight : 0) << at(ketto, h, j);
      }
      ++j;
    }
    if (j <= maxRunCount) {
      EXPECT_TRUE(zenDate(h, j).isNull()) << at(ketto, h, j);
    }
    if (::testing::Test::HasFailure()) return;
  }
}

class ImportedWorld : public ::testing::Test {
 protected:
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  PublishStats stats;

  void SetUp() override {
    anatest::defaultSettings();
    stats = writeFiles(smallWorld(), folder.file(QStringLiteral("data")));
  }

  // The import; its closing message is the run's, not what a test looks at.
  ImportResult import() {
    ImportResult r = importFolder(folder.file(QStringLiteral("data")));
    host->shown.clear();
    return r;
  }

  qint64 count(const QString& table, const QString& where = QString(), const QVariantList& params = {}) {
    db::Connection c;
    c.open(folder.file(QStringLiteral("dataDB/sub%1.mdb").arg(table)));
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(db::quoteIdent(table), where), params)
        .toLongLong();
  }
};

}  // namespace

TEST_F(ImportedWorld, ImportsWithoutARejectedRecordAndResolvesTheLifeCycle) {
  const ImportResult r = import();
  EXPECT_EQ(r.outcome.kind, update::Outcome::Completed) << update::describe(r.outcome).toStdString();
  EXPECT_EQ(r.failedRecords, QStringList());
  EXPECT_EQ(r.errors, QStringList());
  EXPECT_FALSE(QString::fromUtf8(folder.read(QStringLiteral("trace.log"))).contains(QStringLiteral("ERROR No:")));
  // Every stored record was read; the quick-data files are for the other run.
  EXPECT_EQ(r.records, stats.records - stats.realTimeRecords);

  const World& w = smallWorld();
  EXPECT_EQ(count(QStringLiteral("UMA_RACE_A")), count(QStringLiteral("UMA_RACE_B")));
  EXPECT_EQ(count(QStringLiteral("UMA_RACE_A"), QStringLiteral("WHERE Umaban = '00'")), 0);
  qint64 runners = 0;
  for (const Race& r : w.races)
    if (r.stage != Stage::Nomination) runners += static_cast<qint64>(r.runners.size());
  EXPECT_EQ(count(QStringLiteral("UMA_RACE_A")), runners);
  for (const Race& r : w.races) {
    if (r.stage == Stage::Nomination) continue;
    const QVariantList key = {QString::number(r.date.year()), r.date.toString(QStringLiteral("MMdd")), r.jyo,
                              two(r.raceNum)};
    const QString where = QStringLiteral("WHERE Year = ? AND MonthDay = ? AND JyoCD = ? AND RaceNum = ?");
    ASSERT_EQ(count(QStringLiteral("UMA_RACE_A"), where, key), static_cast<qint64>(r.runners.size()));
    // The newest stage stands: an older copy sent later did not win.
    const QString stage = r.stage == Stage::Card ? QStringLiteral("2")
                          : r.local              ? QStringLiteral("A")
                                                 : QStringLiteral("7");
    EXPECT_EQ(count(QStringLiteral("RACE"), where + QStringLiteral(" AND DataKubun = ?"), key + QVariantList{stage}),
              1);
    EXPECT_EQ(count(QStringLiteral("UMA_RACE_B"),
                    QStringLiteral("WHERE B_Year = ? AND B_MonthDay = ? AND B_JyoCD = ? AND B_RaceNum = ? AND "
                                   "DataKubun <> ?"),
                    key + QVariantList{stage}),
              0);
  }
  EXPECT_EQ(
      count(QStringLiteral("UMA")), static_cast<qint64>(w.horses.size()) - [&] {
        qint64 later = 0;
        for (const Horse& h : w.horses) later += h.reg > w.days.back().date;
        return later;
      }());
}

TEST_F(ImportedWorld, EveryRaceLoadsThroughThePickerWithoutAMessageAndWithThePastRunsImported) {
  ASSERT_TRUE(import().outcome.ok());
  const World& w = smallWorld();
  writeTrackFile(w, folder.file(QStringLiteral("Moskel.dat")), QString());
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELTRANO_BINARY_DIR "/bin/CodeTable.csv"),
                          folder.file(QStringLiteral("CodeTable.csv"))));
  const auto entries = entriesByHorse(w);
  ZA_public::babaFileFresh = true;
  // The picker opens the year on its newest day: the card day after the last
  // results, with its three racecourses and their races listed.
  {
    frmKaisai picker;
    picker.Form_Load();
    picker.cmbTarNen->setCurrentText(QStringLiteral("2021"));
    picker.cmbTarNen_Click();
    EXPECT_EQ(picker.cmbTarHi->currentText(), QStringLiteral("11/21（日）"));
    int listed = 0;
    for (std::size_t g = 0; g < 3; ++g) {
      EXPECT_FALSE(picker.txtGrid[g]->text().isEmpty());
      for (int row = 0; row < 12; ++row) {
        if (picker.gridKaisai[g]->model().TextMatrix(row, 0).isEmpty()) continue;
        EXPECT_EQ(picker.gridKaisai[g]->model().TextMatrix(row, 0), two(row + 1) + u'R');
        ++listed;
        // The race as the user picks it: its key into the selectors, then the load.
        picker.gridKaisai[g]->model().Row = row;
        picker.gridKaisai_Click(static_cast<int>(g));
        ASSERT_EQ(host->prompts(), QStringList()) << picker.txtGrid[g]->text().toStdString() << ' ' << row + 1;
        const auto race = std::find_if(w.races.begin(), w.races.end(), [](const Race& r) {
          return !r.local && r.date == ZA_public::raceDate && r.jyo == ZA_public::raceJyo &&
                 r.raceNum == ZA_public::raceNum;
        });
        ASSERT_NE(race, w.races.end());
        EXPECT_EQ(race->raceNum, row + 1);
        expectRunsAsImported(w, *race, entries);
        if (HasFailure()) return;
      }
    }
    EXPECT_EQ(listed, 36);
  }
  ZA_public::iniRaceData();  // the racecourse names of the selectors
  int loaded = 0, indices = 0;
  for (const Race& r : w.races) {
    if (r.local) continue;
    const bool nominated = r.stage == Stage::Nomination;
    const QString texts[] = {ZA_public::jyoName[r.jyo.toInt()],
                             QString::number(r.date.year()),
                             two(r.kaiji),
                             two(r.nichiji),
                             two(r.raceNum),
                             nominated ? QStringLiteral("特別登録") : QStringLiteral("出馬表")};
    for (int i = 0; i < 6; ++i) mainWindow().setComboText(i, texts[i]);
    AA_readData::readData();
    ASSERT_EQ(host->prompts(), QStringList())
        << r.date.toString().toStdString() << ' ' << r.jyo.toStdString() << ' ' << r.raceNum;
    ASSERT_EQ(ZA_public::umaCount,
              nominated ? static_cast<int>(r.nominated.size()) : static_cast<int>(r.runners.size()));
    ++loaded;
    expectRunsAsImported(w, r, entries);
    if (HasFailure()) return;
    // Every flat past run with a time has its speed index; jump runs none.
    for (int h = 1; h <= ZA_public::umaCount; ++h)
      for (int j = 1; j <= ZA_public::maxRunCount; ++j) {
        if (ZA_public::zenDate(h, j).isNull() || ZA_public::zenTime(h, j) <= 0) continue;
        EXPECT_EQ(ZA_public::zenSisuu(h, j) != 0, ZA_public::zenSibaDirt(h, j) != 2);
        ++indices;
      }
  }
  EXPECT_GT(loaded, 350);
  EXPECT_GT(indices, 1000);
}

TEST(DemoImport, AnUpdateRunReadsFromTheLastDownloadTimeOfMoskelIni) {
  // The tool used to read the whole folder on every run.
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  const auto schedule = [](const char* monthDay) {
    QString error;
    const std::optional<QByteArray> r = jvdata::buildRecord(QStringLiteral("YS"),
                                                            {{"DataKubun", "1"},
                                                             {"MakeDate", "20240101"},
                                                             {"Year", "2024"},
                                                             {"MonthDay", QString::fromLatin1(monthDay)},
                                                             {"JyoCD", "06"},
                                                             {"Kaiji", "01"},
                                                             {"Nichiji", "01"}},
                                                            &error);
    EXPECT_TRUE(r.has_value()) << error.toStdString();
    return r.value_or(QByteArray());
  };
  folder.write(QStringLiteral("data/RACE_20240106120000.jvd"), schedule("0106") + schedule("0107"));
  const ImportResult first = importFolder(folder.file(QStringLiteral("data")));
  EXPECT_EQ(first.outcome.kind, update::Outcome::Completed);
  EXPECT_EQ(first.records, 2);

  folder.write(QStringLiteral("data/RACE_20240113120000.jvd"), schedule("0113"));
  AE_iniPara::lastTime.clear();  // a new run of the tool knows only Moskel.ini
  const ImportResult again = importFolder(folder.file(QStringLiteral("data")));
  EXPECT_EQ(again.outcome.kind, update::Outcome::Completed);
  EXPECT_EQ(again.records, 1);
  EXPECT_EQ(AE_iniPara::lastTime, QStringLiteral("20240113120000"));
  basMain::theAppObject.reset();
}
