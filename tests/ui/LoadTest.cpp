// A race from the store into the window: picked, loaded, shown, reloaded.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include "RaceTestSupport.h"
#include "UiFixtures.h"
#include "platform/GridWidget.h"
#include "platform/Progress.h"
#include "platform/Vb.h"
#include "race/AE_drawGraph.h"
#include "race/frmKaisai.h"
#include "store/DataDBSetup.h"
#include "store/Layout.h"
#include "store/frmDBMaintenance.h"
#include "ui/CA_babaFile.h"
#include "ui/Paint.h"
#include "ui/PictureWidget.h"
#include "ui/frmNoticeFile.h"
#include "ui/frmParaSet.h"
#include "update/FolderJVLink.h"
#include "update/UpdateRuns.h"

using namespace ZA_public;

namespace {

// Today's race at 東京 with four runners, each with five earlier runs.
const QDate kToday = QDate::currentDate();

class Load : public uitest::WindowTest {
 protected:
  // The window, its store filled with the race, the real loader and picker.
  AA_main& storedRace(int trackFileAge = 7) {
    writeTrackFile(trackFileAge);
    AA_main& w = window();
    ui::routines() = ui::defaultRoutines();
    racetest::Batch b;
    racetest::Builder(b).raceWithHistory(kToday, 4, 5);
    return w;
  }
  // The same, with base times of the test racecourse, so that the runs get
  // indices.
  AA_main& storedRaceWithIndices() {
    AA_main& w = storedRace();
    anatest::TrackRows rows;
    for (int siba = 0; siba <= 1; ++siba)
      for (int k = 1000; k <= 3600; k += 100)
        rows.avetime.push_back({QStringLiteral("05"), QStringLiteral("ave"), k, siba, k * 0.0605});
    rows.edition = kToday.addDays(-7);
    QFile::remove(folder.trackFile());
    anatest::writeTrackFile(folder.trackFile(), rows);
    return w;
  }
  void selectRace() {
    const racetest::RaceKey key = racetest::keyOn(kToday, QStringLiteral("05"), QStringLiteral("11"));
    const QStringList texts = {QStringLiteral("東京"),  key.year, key.kaiji, key.nichiji, key.raceNum,
                               QStringLiteral("出馬表")};
    for (int i = 0; i < 6; ++i) mainWindow().setComboText(i, texts[i]);
  }
};

}  // namespace

TEST_F(Load, TheDirectReadLoadsTheSelectedRaceIntoThePastPerformanceTable) {
  AA_main& w = storedRace();
  selectRace();
  EXPECT_EQ(w.Combo1[0]->currentText(), QStringLiteral("東京"));
  w.cmdReadCyoku->click();
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(umaCount, 4);
  EXPECT_TRUE(w.lblRaceName->text().contains(QStringLiteral("芝2000m"))) << w.lblRaceName->text().toStdString();
  EXPECT_TRUE(w.tabMain->isEnabled());
  EXPECT_TRUE(w.MSFlexGrid3->isVisible());
  EXPECT_EQ(w.MSFlexGrid3->model().Rows(), 20);
  EXPECT_EQ(w.MSFlexGrid3->model().TextMatrix(1, 2), QStringLiteral("ウマ01"));
  EXPECT_TRUE(w.MSFlexGrid3->model().TextMatrix(0, 7).startsWith(QStringLiteral("東京 ")));
  EXPECT_FALSE(w.findChild<frmNoticeFile*>());
  // The load reported to the window's progress window, hidden again now.
  auto* progressWindow = w.findChild<AE_drawGraph*>();
  ASSERT_NE(progressWindow, nullptr);
  EXPECT_EQ(&progress::sink(), &progressWindow->sink());
  EXPECT_EQ(progressWindow->sink().max(), 4 * 9 + 3);
  EXPECT_FALSE(progressWindow->isVisible());
}

TEST_F(Load, TheRacePickerFillsTheSelectorsAndLoads) {
  AA_main& w = storedRace();
  w.tbMenuFile_ButtonClick(QStringLiteral("List"));
  auto* picker = w.findChild<frmKaisai*>();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isVisible());
  picker->gridKaisai[0]->model().Row = 10;  // race 11
  picker->gridKaisai_Click(0);
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(w.Combo1[4]->currentText(), QStringLiteral("11"));
  EXPECT_EQ(umaCount, 4);
  EXPECT_TRUE(w.MSFlexGrid3->isVisible());
}

TEST_F(Load, ALoadRebuildsTheViewShownFromHorseOneUnshifted) {
  AA_main& w = storedRace();
  selectRace();
  w.cmdReadCyoku->click();
  w.selectTab(QStringLiteral("グラフ表示"));
  w.tbMenuMove_ButtonClick(QStringLiteral("Next"));
  w.HScroll1->setValue(-3);
  ASSERT_EQ(umaIdx, 2);
  w.Picture1->model().Cls();

  w.cmdReadCyoku->click();
  EXPECT_EQ(viewMode, QStringLiteral("drawGraph"));
  EXPECT_EQ(umaIdx, 1);
  EXPECT_EQ(graphOffsetDays, 0);
  EXPECT_FALSE(w.Picture1->model().items().empty());
  EXPECT_EQ(w.gridGraph->model().TextMatrix(2, 3), QStringLiteral("ウマ01"));
  // The emphasis selectors stand 100 twips apart under the horse list.
  const AA_mainLayout::Places& p = w.places();
  EXPECT_EQ(p.cmbGraphStress[0].top, p.gridGraph.top + p.gridGraph.height + 100);
  EXPECT_EQ(p.cmbGraphStress[1].top, p.cmbGraphStress[0].top + p.cmbGraphStress[0].height + 100);
  EXPECT_EQ(p.cmbGraphStress[0].left, p.gridGraph.left);
  EXPECT_EQ(p.cmbGraphStress[1].width, p.gridGraph.width);
  EXPECT_EQ(w.cmbGraphStress[1]->y(), ui::toPixels(p.cmbGraphStress[1].top));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(Load, AStaleTrackFileShowsTheNoticeAfterTheLoad) {
  AA_main& w = storedRace(40);
  selectRace();
  w.cmdReadCyoku->click();
  auto* notice = w.findChild<frmNoticeFile*>();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
}

TEST_F(Load, AFreshEditionInstalledAfterTheStartEndsTheNotices) {
  AA_main& w = storedRace(40);
  ASSERT_TRUE(w.txtFileKigen->isVisible());
  QTemporaryDir picks;
  anatest::TrackRows rows;
  rows.edition = kToday.addDays(-1);
  anatest::writeTrackFile(picks.filePath(QStringLiteral("JRA更新ファイル版.dat")), rows);
  CA_babaFile* form = CA_babaFile::showForm(&w);
  form->setDirPath(picks.path());
  form->File1->setCurrentRow(0);
  form->Command1->click();
  ASSERT_EQ(installedEdition(), kToday.addDays(-1));
  EXPECT_TRUE(w.txtFileKigen->isHidden());

  selectRace();
  w.cmdReadCyoku->click();
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(umaCount, 4);
  EXPECT_FALSE(w.findChild<frmNoticeFile*>());
}

TEST_F(Load, BodyWeightsReloadTheRaceAlsoWithoutQuickData) {
  AA_main& w = storedRace();
  selectRace();
  w.cmdReadCyoku->click();
  QStringList fetched;
  ui::routines().dbPrompt = [&](const QString& mode, const QString& key) { fetched << mode + QLatin1Char(' ') + key; };
  umaCount = 0;  // a reload sets it again
  w.tbMenuMove_ButtonClick(QStringLiteral("Taizyu"));
  EXPECT_EQ(fetched, QStringList{QStringLiteral("ukpRA ") + kToday.toString(QStringLiteral("yyyyMMdd"))});
  EXPECT_EQ(umaCount, 4);
}

TEST_F(Load, WithoutDataFilesTheDownloadAndTheQuickDataSaySoAndTheRaceReloads) {
  update::registerRuns();
  AA_main& w = storedRace();
  selectRace();
  w.cmdReadCyoku->click();
  umaCount = 0;
  w.tbMenuFile_ButtonClick(QStringLiteral("DataLab"));
  w.menu_VAN->trigger();
  w.tbMenuMove_ButtonClick(QStringLiteral("Taizyu"));
  const QString missing = QStringLiteral("JV-Linkがインストールされていません。");
  EXPECT_EQ(host->prompts(), QStringList({missing, missing, missing}));
  ASSERT_EQ(host->shown.size(), 3u);
  EXPECT_EQ(host->shown[0].title, QStringLiteral("：エラー"));
  EXPECT_EQ(host->shown[2].title, QStringLiteral("Garnoll：エラー"));
  EXPECT_EQ(umaCount, 4);  // read again all the same
}

TEST_F(Load, JVLinkSettingsPointsTheProgramAtAFolderOfDataFiles) {
  update::registerRuns();
  writeTrackFile(7);
  AA_main& w = window();
  ui::routines() = ui::defaultRoutines();
  const QString files = folder.path(QStringLiteral("jvdata"));
  QDir().mkpath(files);
  host->fileAnswers.push_back(files);
  w.menu_DB_JVLink->trigger();
  EXPECT_TRUE(host->dialogTitles.contains(QStringLiteral("JVLink設定：データファイルのフォルダ")));
  EXPECT_EQ(update::FolderJVLink::dataFolder(), files);
  EXPECT_TRUE(host->shown.empty());
}

// Both aptitude tabs on a race from the store, as a user reaches them.
TEST_F(Load, TheAptitudeTabsShowTheirTablesAndBarGraphs) {
  AA_main& w = storedRaceWithIndices();
  selectRace();
  w.cmdReadCyoku->click();
  const controls::GridModel& table = w.gridTekisei->model();
  const ui::Picture& graph = w.picTekisei->model();
  auto pick = [](QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  };

  w.selectTab(QStringLiteral("適性分析"));
  pick(w.cmbAna[0], 0);  // every period
  EXPECT_EQ(table.Rows(), 6);
  EXPECT_EQ(table.TextMatrix(2, 3), QStringLiteral("ウマ01"));
  EXPECT_FALSE(table.TextMatrix(2, 8).isEmpty());
  ASSERT_TRUE(w.gridTekisei->isVisible());
  w.cmdHyouzi->click();
  EXPECT_TRUE(w.picTekisei->isVisible());
  EXPECT_FALSE(w.gridTekisei->isVisible());
  EXPECT_FALSE(graph.items().empty());

  w.selectTab(QStringLiteral("適性分析（馬別）"));
  EXPECT_EQ(w.cmbAna[0]->currentText(), QStringLiteral("1.5年以内"));
  pick(w.cmbAnaItem, 5);  // 馬場条件
  EXPECT_EQ(table.TextMatrix(1, 3), QStringLiteral("馬場条件"));
  EXPECT_EQ(table.Rows(), 7 + 2);
  EXPECT_FALSE(table.TextMatrix(2, 8).isEmpty());
  w.cmdHyouzi->click();
  EXPECT_TRUE(w.picTekisei->isVisible());
  EXPECT_FALSE(graph.items().empty());

  // A load while it shows resets the conditions and builds it anew.
  w.cmdReadCyoku->click();
  EXPECT_EQ(w.cmbAnaItem->currentText(), QStringLiteral("場条件"));
  EXPECT_EQ(table.Rows(), 10 + 2);
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
}

// The prediction, best-time and head-to-head tabs on a race from the store,
// the parameters form and a sort by a click, as a user reaches them.
TEST_F(Load, ThePredictionBestTimeAndHeadToHeadTabsShowTheirTables) {
  AA_main& w = storedRaceWithIndices();
  selectRace();
  w.cmdReadCyoku->click();
  const controls::GridModel& table = w.gridTekisei->model();

  w.selectTab(QStringLiteral("予想・適性"));
  EXPECT_EQ(table.Rows(), 4 + 2);
  EXPECT_EQ(table.TextMatrix(1, 6), QStringLiteral("総合適性"));
  EXPECT_EQ(table.TextMatrix(5, 3), QStringLiteral("ウマ04"));
  w.cmdParaSet->click();
  auto* form = w.findChild<frmParaSet*>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  form->cmdCancel->click();

  w.selectTab(QStringLiteral("持ち時計"));
  EXPECT_EQ(table.TextMatrix(1, 9), QStringLiteral("2000m"));
  EXPECT_FALSE(w.cmbAna[3]->isVisible());
  // A click on the label of the predicted index sorts by it. The four runners
  // ran alike: their figures are made to differ.
  const float yosou[] = {60, 72, 0, 65};
  for (int h = 1; h <= 4; ++h) w.gridTekisei->model().setTextMatrix(h + 1, 4, vb::Format(yosou[h - 1], u"###"));
  QWidget* view = w.gridTekisei->viewport();
  const QPointF at(controls::toPixels(table.colLeft(4) + 100), controls::toPixels(table.rowTop(1) + 100));
  QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(view, &press);
  EXPECT_EQ(std::make_pair(table.Row, table.Col), std::make_pair(1, 4));
  EXPECT_EQ(QStringList({table.TextMatrix(1, 4), table.TextMatrix(2, 3), table.TextMatrix(5, 3)}),
            QStringList({"予想", "ウマ02", "ウマ03"}));

  w.selectTab(QStringLiteral("対戦表"));
  ASSERT_TRUE(w.gridTaisen->isVisible());
  // The four runners ran their five earlier races together.
  const controls::GridModel& taisen = w.gridTaisen->model();
  EXPECT_EQ(taisen.Cols(), 98 + 2 * 5);
  EXPECT_EQ(taisen.TextMatrix(2, 9), QStringLiteral("着順"));
  EXPECT_FALSE(taisen.TextMatrix(3, 9).isEmpty());
  EXPECT_EQ(w.places().gridTaisen.height, 305 * 8);
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
}

// What the database menu rebuilds or removes after a load: the loader keeps
// its readers of RACE, UMA, UMA_RACE_A and UMA_RACE_B open from one load to
// the next, which must not hold up a rebuild, nor keep a removed file.
namespace {

const QStringList kKeptByTheLoader = {"RACE", "UMA", "UMA_RACE_A", "UMA_RACE_B"};

ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QHash<QString, ino_t> inodesOf(const QStringList& tables) {
  QHash<QString, ino_t> inodes;
  for (const QString& t : tables) inodes[t] = inodeOf(store::tableFilePath(t));
  return inodes;
}

void expectReplaced(const QHash<QString, ino_t>& before) {
  for (auto it = before.begin(); it != before.end(); ++it)
    EXPECT_NE(inodeOf(store::tableFilePath(it.key())), it.value()) << it.key().toStdString();
}

// The files of the store this program still has open after they were removed.
QStringList removedFilesStillOpen() {
  QStringList open;
  for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files)) {
    const QString target = fd.symLinkTarget();
    if (target.contains("/dataDB/") && target.endsWith(" (deleted)")) open << target;
  }
  return open;
}

class AfterALoad : public Load {
 protected:
  AA_main& loadedRace() {
    AA_main& w = storedRace();
    selectRace();
    w.cmdReadCyoku->click();
    EXPECT_EQ(umaCount, 4);
    return w;
  }
  // The race loads from the files as they are now, without a message.
  void expectTheRaceLoads(AA_main& w) {
    umaCount = 0;
    w.cmdReadCyoku->click();
    EXPECT_EQ(umaCount, 4);
    EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
  }
};

}  // namespace

TEST_F(AfterALoad, TheMenuCompactionRebuildsItsSixFilesWithoutAQuestion) {
  AA_main& w = loadedRace();
  int maintenance = 0;
  ui::routines().showMaintenance = [&] { ++maintenance; };
  const QHash<QString, ino_t> before = inodesOf({"RACE", "TOKU", "TOKU_RACE", "UMA", "UMA_RACE_A", "UMA_RACE_B"});

  w.menu_DB_saiteki->trigger();
  EXPECT_EQ(maintenance, 1);
  expectReplaced(before);
  expectTheRaceLoads(w);
}

TEST_F(AfterALoad, AMaintenanceRunRebuildsTheFilesOfARaceLoadedWhileItRuns) {
  AA_main& w = loadedRace();
  const QHash<QString, ino_t> before = inodesOf(kKeptByTheLoader);
  ui::call(ui::routines().showMaintenance);
  QPointer<frmDBMaintenance> maintenance;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<frmDBMaintenance*>(widget); found && found->isVisible()) maintenance = found;
  ASSERT_FALSE(maintenance.isNull());
  maintenance->tmrMaintenance->stop();  // the test ticks it

  // The window is modeless: the user loads the race again between two of
  // its files, before it reaches RACE (entry 34).
  for (int guard = 0; maintenance && maintenance->index() < 30 && guard < 100; ++guard)
    maintenance->tmrMaintenance_Timer();
  expectTheRaceLoads(w);
  for (int guard = 0; maintenance && maintenance->isVisible() && guard < 100; ++guard)
    maintenance->tmrMaintenance_Timer();

  ASSERT_FALSE(maintenance.isNull());
  EXPECT_EQ(maintenance->index(), 46);
  EXPECT_FALSE(maintenance->isVisible());
  expectReplaced(before);
  expectTheRaceLoads(w);
}

TEST_F(AfterALoad, TheReinitialisationRemovesEveryFileOfTheStoreForGood) {
  AA_main& w = loadedRace();
  const QHash<QString, ino_t> before = inodesOf(kKeptByTheLoader);

  host->answers = {msgbox::vbOK, msgbox::vbOK};
  w.menu_db_ini->trigger();
  EXPECT_EQ(host->prompts(), QStringList({"過去データが全て消去されます、よろしいですか？", "本当によろしいですか？",
                                          "JRA-VAV読み込みデータベースを初期化しました"}));
  EXPECT_TRUE(store::missingTableFiles().isEmpty());
  expectReplaced(before);
  // Nothing of the old store stays on the disk.
  EXPECT_EQ(removedFilesStillOpen(), QStringList());
}
