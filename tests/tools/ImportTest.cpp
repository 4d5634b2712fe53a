// The synthetic world imported as a user imports it, through the folder
// source and the download run: nothing rejected, the life cycle resolved in
// the store, the picker on the newest day, and every race of every meeting
// day loaded without a message.
// The tests wait for the kind table to give importers; until then they are
// skipped.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <set>

#include "DemoImport.h"
#include "TrackFiles.h"
#include "WorldFixture.h"
#include "analysis/AnalysisFixtures.h"
#include "importers/ImporterTable.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/ZA_public.h"
#include "race/frmKaisai.h"
#include "support/AppFolder.h"

using namespace worldtest;
using namespace synthworld;

namespace {

bool importersLanded() { return importers::newImporterFor(u"UM") != nullptr; }

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

class ImportedWorld : public ::testing::Test {
 protected:
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  PublishStats stats;

  void SetUp() override {
    if (!importersLanded()) GTEST_SKIP() << "the kind table gives no importer for \"UM\" yet";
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

TEST_F(ImportedWorld, ThePickerListsTheNewestDayAndEveryRaceLoadsWithoutAMessage) {
  ASSERT_TRUE(import().outcome.ok());
  const World& w = smallWorld();
  writeTrackFile(w, folder.file(QStringLiteral("Moskel.dat")), QString());
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELTRANO_BINARY_DIR "/bin/CodeTable.csv"),
                          folder.file(QStringLiteral("CodeTable.csv"))));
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
        if (picker.gridKaisai[g].textMatrix(row, 0).isEmpty()) continue;
        EXPECT_EQ(picker.gridKaisai[g].textMatrix(row, 0), two(row + 1) + u'R');
        ++listed;
      }
    }
    EXPECT_EQ(listed, 36);
    EXPECT_EQ(host->prompts(), QStringList());
  }
  ZA_public::babaFileFresh = true;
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
