// The main window's start-up: what it reads, makes and shows before the
// first race.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include "UiFixtures.h"
#include "app/AE_iniPara.h"
#include "platform/GridWidget.h"
#include "platform/Profile.h"
#include "racemodel/ZA_public.h"
#include "support/AppFolder.h"
#include "ui/AA_main.h"
#include "ui/Paint.h"
#include "ui/PictureWidget.h"
#include "ui/basMain_Main.h"

using namespace ZA_public;

namespace {

using uitest::itemsOf;

// Reads one key of Moskel.ini in the application folder. A missing key returns the default
// "(none)", so a test can tell absence apart from an empty value.
QString iniValue(const QString& section, const QString& key) {
  QString value;
  profile::getString(section, key, QStringLiteral("(none)"), value, 256,
                     ZB_function::getAppPath() + QStringLiteral("Moskel.ini"));
  return value;
}

// Uses the base window fixture unchanged; folder, host, window() and writeTrackFile are all used
// through it.
class StartUp : public uitest::WindowTest {};

}  // namespace

TEST_F(StartUp, TheWindowAsItOpens) {
  // The setting is written before the window is built, so only start-up can have read the 0.4
  // checked below.
  profile::writeString(QStringLiteral("graph"), QStringLiteral("kakeritu"), QStringLiteral("0.4"),
                       folder.path(QStringLiteral("Moskel.ini")));
  writeTrackFile(7);
  // Both data-service routines are replaced before the window exists. Any call made during
  // start-up is therefore counted, and the end of the test expects none.
  int serviceCalls = 0;
  ui::routines().dbUpdate = [&] { ++serviceCalls; };
  ui::routines().dbPrompt = [&](const QString&, const QString&) { ++serviceCalls; };
  AA_main& w = window();

  EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrano(JRA-VAN Data Lab版)"));
  EXPECT_EQ(w.txtJraVan->text(), QStringLiteral("JRA-VAN Data Lab版"));
  // The race model: cleared, sized for one horse and one run.
  EXPECT_EQ(umaCount, 1);
  EXPECT_EQ(umaIdx, 0);
  EXPECT_EQ(zenDate.ubound(1), 1);
  EXPECT_EQ(zenDate.ubound(2), 1);
  EXPECT_EQ(jyoName[5], QStringLiteral("東京"));
  // The settings were read, the store made.
  EXPECT_FLOAT_EQ(AE_iniPara::kakeritu, 0.4f);
  EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("dataDB/subRACE.mdb"))));
  // A newly made store writes this fixed start value. A later test shows that an existing store
  // keeps its own value instead.
  EXPECT_EQ(iniValue(QStringLiteral("Van"), QStringLiteral("LastTime")), QStringLiteral("20030401000000"));
  EXPECT_FALSE(kanriMode);
  EXPECT_FALSE(useSiblingDB);
  EXPECT_FALSE(makerDBExists);
  EXPECT_TRUE(w.commAuto->isHidden());

  // Eleven pictures; both toolbars with keys, captions and pictures.
  const char* keys[] = {"List",    "Prev",  "Next", "Graph", "Bacyu", "Hikaku",
                        "DataLab", "Print", "End",  "File",  "Taizyu"};
  // The eleven pictures follow the order of keys. Each entry pairs a key with an image that must
  // have loaded.
  ASSERT_EQ(w.ImageList1.size(), 11u);
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(w.ImageList1[i].first, QLatin1String(keys[i]));
    EXPECT_FALSE(w.ImageList1[i].second.isNull()) << keys[i];
  }
  // Each toolbar action carries its key as data, a caption as text, and an icon. The table fixes
  // which index holds which button.
  const struct {
    QAction* button;
    const char16_t* key;
    const char16_t* caption;
  } buttons[] = {{w.tbMenuFileButtons[0], u"List", u"レース選択"}, {w.tbMenuFileButtons[1], u"DataLab", u"DataLab"},
                 {w.tbMenuFileButtons[2], u"File", u"馬場ﾌｧｲﾙ"},   {w.tbMenuFileButtons[3], u"Print", u"印刷"},
                 {w.tbMenuFileButtons[4], u"End", u"終了"},        {w.tbMenuMoveButtons[0], u"Prev", u"前の馬"},
                 {w.tbMenuMoveButtons[1], u"Next", u"次の馬"},     {w.tbMenuMoveButtons[2], u"Graph", u"グラフ"},
                 {w.tbMenuMoveButtons[3], u"Hikaku", u"比較ｸﾞﾗﾌ"}, {w.tbMenuMoveButtons[4], u"Taizyu", u"馬体重取得"}};
  for (const auto& b : buttons) {
    EXPECT_EQ(b.button->data().toString(), QString::fromUtf16(b.key));
    EXPECT_EQ(b.button->text(), QString::fromUtf16(b.caption));
    EXPECT_FALSE(b.button->icon().isNull());
  }
  // Before a race: no view, the move buttons and "Print" disabled.
  for (QAction* a : w.tbMenuMoveButtons) EXPECT_FALSE(a->isEnabled());
  // Index 3 of the file toolbar is Print, by the table above.
  EXPECT_FALSE(w.tbMenuFileButtons[3]->isEnabled());
  EXPECT_TRUE(w.tbMenuFileButtons[0]->isEnabled());

  // The seven tabs, disabled.
  const char16_t* tabs[] = {
      u"馬柱（印刷イメージ）", u"グラフ表示", u"適性分析", u"適性分析（馬別）", u"持ち時計", u"対戦表", u"予想・適性"};
  ASSERT_EQ(w.tabMain->count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(w.tabMain->tabText(i), QString::fromUtf16(tabs[i]));
  EXPECT_FALSE(w.tabMain->isEnabled());

  // The selectors with their items and design texts.
  EXPECT_EQ(itemsOf(w.Combo1[0]),
            QStringList({"札幌", "函館", "福島", "新潟", "東京", "中山", "中京", "京都", "阪神", "小倉"}));
  EXPECT_EQ(w.Combo1[0]->currentText(), QStringLiteral("場選択"));
  // The year selector lists the years around today and starts on the current year.
  EXPECT_EQ(itemsOf(w.Combo1[1]), yearItems(QDate::currentDate()));
  EXPECT_EQ(w.Combo1[1]->currentText(), QString::number(QDate::currentDate().year()));
  EXPECT_EQ(itemsOf(w.Combo1[2]).size(), 8);
  EXPECT_EQ(w.Combo1[2]->currentText(), QStringLiteral("回"));
  EXPECT_EQ(itemsOf(w.Combo1[3]).last(), QStringLiteral("10"));
  EXPECT_EQ(w.Combo1[3]->currentText(), QStringLiteral("日"));
  EXPECT_EQ(itemsOf(w.Combo1[4]).first(), QStringLiteral("01"));
  EXPECT_EQ(itemsOf(w.Combo1[4]).size(), 12);
  EXPECT_EQ(w.Combo1[4]->currentText(), QStringLiteral("RaceNo"));
  EXPECT_EQ(itemsOf(w.Combo1[5]), QStringList({"出馬表", "特別登録"}));
  EXPECT_EQ(w.Combo1[5]->currentText(), QStringLiteral("出馬表"));

  // The track information file's edition.
  EXPECT_EQ(w.Label10->text(), QStringLiteral("現在の馬場情報ファイルは ") +
                                   QDate::currentDate().addDays(-7).toString(QStringLiteral("yyyy/MM/dd")) +
                                   QStringLiteral("版です"));
  // A track file 7 days old is fresh and raises no notice. By the Edition test, a notice starts at
  // 21 days and freshness ends at 32.
  EXPECT_TRUE(babaFileFresh);
  EXPECT_TRUE(w.txtFileKigen->isHidden());

  // Size, title and what shows.
  EXPECT_EQ(w.formHeight(), 10000);
  EXPECT_EQ(w.formWidth(), 14000);
  EXPECT_EQ(w.places().tabMain.height, 7590);
  EXPECT_EQ(w.places().txtAnaItemLabel.top, 3165);
  EXPECT_EQ(w.lblRaceName->text(),
            QStringLiteral("JRA-VAN DataLabからデータを読み込み後、「レース選択」をクリックして下さい"));
  EXPECT_TRUE(w.picTitle->isVisible());
  EXPECT_TRUE(w.txtJraVan->isVisible());
  // Until a race is loaded, every view of the tabs stays hidden.
  for (QWidget* view : std::initializer_list<QWidget*>{w.Picture1, w.gridGraph, w.MSFlexGrid3, w.HScroll1,
                                                       w.gridTekisei, w.gridTaisen, w.cmbAnaUma, w.cmbGraphStress[0]})
    EXPECT_FALSE(view->isVisible()) << view->objectName().toStdString();
  EXPECT_TRUE(viewMode.isEmpty());
  EXPECT_TRUE(host->shown.empty());
  EXPECT_EQ(serviceCalls, 0);  // no data-service call at start-up
}

// At 32 days the file is no longer fresh, and the red notice shows its fixed text.
TEST_F(StartUp, AnOldTrackFileShowsTheRedNoticeAndIsNotFresh) {
  writeTrackFile(32);
  AA_main& w = window();
  EXPECT_TRUE(w.txtFileKigen->isVisible());
  EXPECT_EQ(w.txtFileKigen->text(), QStringLiteral("馬場情報ファイルの更新が必要です"));
  EXPECT_FALSE(babaFileFresh);
}

// The window is built but never shown. The constructor's two layout passes must already have
// settled the places.
TEST_F(StartUp, TheTwoPassesOfStartUpSettleTheLayoutBeforeTheWindowShows) {
  writeTrackFile(7);
  AA_main unshown;
  EXPECT_EQ(unshown.places().tabMain.height, 7590);
  EXPECT_EQ(unshown.places().txtAnaItemLabel.top, 3165);
}

// The window applies the layout rule on each size change without showing a message. A width of
// 2000 is refused, leaving 13580. 16000 gives 15580, the same 420 margin as 14000 to 13580. At
// height 2600 the pass stops at the graph, so Picture1 keeps 6690 and no error dialog appears.
TEST_F(StartUp, ResizingFollowsTheLayoutSilently) {
  writeTrackFile(7);
  AA_main& w = window();
  w.setFormWidth(2000);  // below the minimum: nothing moves
  EXPECT_EQ(w.places().tabMain.width, 13580);
  w.setFormWidth(16000);
  EXPECT_EQ(w.places().tabMain.width, 15580);
  // The tab strip widget follows the twip place, converted to pixels.
  EXPECT_EQ(w.tabStrip->width(), ui::toPixels(15580));
  w.setFormHeight(2600);  // the graph would come out negative: the pass ends there
  EXPECT_EQ(w.places().tabMain.height, 190);
  EXPECT_EQ(w.places().Picture1.height, 6690);
  EXPECT_TRUE(host->shown.empty());
}

// Ages 0 and 20 give no notice. From 21 a notice shows, through 31 the file is still fresh, and
// from 32 it is not.
TEST(Edition, AgeDecidesTheNoticeAndFreshness) {
  const QDate today(2026, 3, 10);
  const struct {
    int age;
    bool notice, fresh;
  } cases[] = {{0, false, true}, {20, false, true}, {21, true, true}, {31, true, true}, {32, true, false}};
  for (const auto& c : cases) {
    const EditionState s = editionState(today.addDays(-c.age), today);
    EXPECT_TRUE(s.known);
    EXPECT_EQ(s.notice, c.notice) << c.age;
    EXPECT_EQ(s.fresh, c.fresh) << c.age;
  }
  // The label writes the edition with slashes between year, month and day.
  EXPECT_EQ(editionState(QDate(2026, 2, 1), today).label, QStringLiteral("現在の馬場情報ファイルは 2026/02/01版です"));
  // An invalid date means the edition is unknown: no notice and not fresh.
  const EditionState none = editionState(QDate(), today);
  EXPECT_FALSE(none.known);
  EXPECT_FALSE(none.notice);
  EXPECT_FALSE(none.fresh);
}

// The year list holds the previous, the current and the next year, as strings.
TEST(YearSelector, LastThisAndNextYear) {
  EXPECT_EQ(yearItems(QDate(2026, 1, 1)), QStringList({"2025", "2026", "2027"}));
}

// Without a track file there is exactly one prompt. Label10 keeps its design text, the file counts
// as not fresh, no notice shows, and the window still opens.
TEST_F(StartUp, WithoutATrackFileTheWindowOpensAllTheSame) {
  AA_main& w = window();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("dataファイルが開けません")});
  EXPECT_EQ(w.Label10->text(), QStringLiteral("Label10"));
  EXPECT_FALSE(babaFileFresh);
  EXPECT_TRUE(w.txtFileKigen->isHidden());
  EXPECT_TRUE(w.isVisible());
}

// Bytes that are not a database produce the same single prompt as a missing file.
TEST_F(StartUp, ATrackFileThatIsNoDatabaseIsReportedOnce) {
  QFile f(folder.trackFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a database at all");
  f.close();
  AA_main& w = window();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("dataファイルが開けません")});
  EXPECT_EQ(w.Label10->text(), QStringLiteral("Label10"));
}

// A valid file with an empty version table shows no message. It keeps the placeholder and counts
// as not fresh.
TEST_F(StartUp, AnEmptyVersionTableKeepsThePlaceholderSilently) {
  anatest::writeTrackFile(folder.trackFile(), anatest::TrackRows{});
  AA_main& w = window();
  EXPECT_TRUE(host->shown.empty());
  EXPECT_EQ(w.Label10->text(), QStringLiteral("Label10"));
  EXPECT_FALSE(babaFileFresh);
}

// Entry 8 of the picture list is End. Without its picture, the button shows only its caption.
TEST_F(StartUp, AMissingPictureLeavesItsButtonWithItsCaption) {
  QFile::remove(folder.path(QStringLiteral("End.gif")));
  writeTrackFile(7);
  AA_main& w = window();
  EXPECT_TRUE(w.ImageList1[8].second.isNull());
  QAction* end = w.tbMenuFileButtons[4];
  EXPECT_EQ(end->text(), QStringLiteral("終了"));
  auto* button = qobject_cast<QToolButton*>(w.tbMenuFile->widgetForAction(end));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
  EXPECT_TRUE(host->shown.empty());
}

// The maker's database on its own does not turn on maker mode; only kanri.id does. With it, the
// sibling database and the commAuto control come on as well.
TEST_F(StartUp, MakerModeFromKanriIdAndTheMakersDatabaseOnlyWithIt) {
  // The maker's folder, below the root of the application folder's drive.
  const QString makerFolder = folder.path(QStringLiteral("Brisquel/"));
  QDir().mkpath(makerFolder);
  QFile(makerFolder + QStringLiteral("NAR_data.mdb")).open(QIODevice::WriteOnly);
  profile::writeString(QStringLiteral("Maker"), QStringLiteral("ProjectFolder"), makerFolder.mid(1),
                       folder.path(QStringLiteral("Veltrano.ini")));
  writeTrackFile(7);
  {
    AA_main plain;
    EXPECT_FALSE(kanriMode);
    EXPECT_FALSE(makerDBExists);
  }
  QFile(folder.path(QStringLiteral("kanri.id"))).open(QIODevice::WriteOnly);
  AA_main& w = window();
  EXPECT_TRUE(kanriMode);
  EXPECT_TRUE(useSiblingDB);
  EXPECT_TRUE(makerDBExists);
  EXPECT_TRUE(w.commAuto->isVisible());
  // kanriMode is a global that outlives the window, so it is reset here to keep it out of later
  // tests.
  kanriMode = false;
}

// Resetting the application object lets a second window start up again. Against an existing store,
// start-up must read LastTime rather than overwrite it with the start value.
TEST_F(StartUp, AnExistingStoreKeepsItsLastDownloadTime) {
  window();
  basMain::theAppObject.reset();
  profile::writeString(QStringLiteral("Van"), QStringLiteral("LastTime"), QStringLiteral("20240101000000"),
                       folder.path(QStringLiteral("Moskel.ini")));
  AA_main second;
  EXPECT_EQ(iniValue(QStringLiteral("Van"), QStringLiteral("LastTime")), QStringLiteral("20240101000000"));
  EXPECT_EQ(AE_iniPara::lastTime, QStringLiteral("20240101000000"));
}

// Sets the application font and checks its resolved family. It then checks that every kana, kanji
// and mark character has a glyph, printing the code point of any that fails.
TEST(MainWindow, JapaneseTextRendersInNotoSansCjk) {
  basMain::setApplicationFont();
  const QFont font = QApplication::font();
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK JP"));
  const QFontMetrics metrics(font);
  for (QChar c : QStringLiteral("競馬東京芝ダート◎○▲△")) EXPECT_TRUE(metrics.inFont(c)) << int(c.unicode());
}

// Start-up deletes files ending in .new or .new-journal: in the application folder, in its
// subfolder and in the sibling folder. The real files beside them, the track file's bytes and an
// output page all stay. An empty 予想 folder is removed as well.
TEST_F(StartUp, WorkFilesThatKilledWritersLeftGoAndTheFilesBesideThemStay) {
  // Installed under …/Pendrikol/: the sibling product's database lies
  // under …/Quendrel/.
  const QString app = folder.path(QStringLiteral("Pendrikol/"));
  const QString sibling = folder.path(QStringLiteral("Quendrel/"));
  ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("情報ファイル")));
  ASSERT_TRUE(QDir().mkpath(sibling));
  ASSERT_TRUE(QFile::copy(folder.path(QStringLiteral("CodeTable.csv")), app + QStringLiteral("CodeTable.csv")));
  // Points the application path at the new folder, so the next start-up searches there.
  ZB_function::appPath = app;
  anatest::TrackRows rows;
  rows.edition = QDate::currentDate().addDays(-7);
  anatest::writeTrackFile(app + QStringLiteral("Moskel.dat"), rows);
  // ASSERT inside the lambda ends only the lambda, not the test, when a file cannot be opened.
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
  };
  // An unreadable file yields "(none)", so a deleted file never compares equal to its old content.
  const auto read = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  };
  const QStringList leftovers = {app + QStringLiteral("Moskel.dat.new"),
                                 app + QStringLiteral("Anal.mdb.new"),
                                 app + QStringLiteral("Anal.mdb.new-journal"),
                                 app + QStringLiteral("jra_data.mdb.new"),
                                 app + QStringLiteral("情報ファイル/motofile.mdb.new"),
                                 sibling + QStringLiteral("NAR_data.dat.new")};
  const QStringList kept = {app + QStringLiteral("Anal.mdb"), app + QStringLiteral("jra_data.mdb"),
                            app + QStringLiteral("情報ファイル/motofile.mdb"), sibling + QStringLiteral("NAR_data.dat"),
                            app + QStringLiteral("予想出力/index.html")};
  for (const QString& path : leftovers) write(path, "left by a killed writer");
  ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("予想出力")));
  for (const QString& path : kept) write(path, "the real file");
  ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("予想")));
  // A snapshot of the track file, to prove start-up left its bytes untouched.
  const QByteArray trackFile = read(app + QStringLiteral("Moskel.dat"));

  {
    AA_main first;
    for (const QString& path : leftovers) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept) EXPECT_EQ(read(path), QByteArray("the real file")) << path.toStdString();
    EXPECT_TRUE(read(app + QStringLiteral("Moskel.dat")) == trackFile);
    EXPECT_EQ(first.Label10->text(), editionState(rows.edition, QDate::currentDate()).label);
    // The empty 予想 folder is gone after the first start-up.
    EXPECT_FALSE(QFileInfo::exists(app + QStringLiteral("予想")));
  }
  // A folder of archives is the maker's, and so is a folder in a work
  // file's place.
  ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("予想")));
  write(app + QStringLiteral("予想/JRA2024_06_02（日）.lzh"), "an archive");
  // A directory in a work file's place is not a leftover file, so start-up must keep it.
  ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("Moskel.dat.new")));
  {
    AA_main second;
    EXPECT_EQ(read(app + QStringLiteral("予想/JRA2024_06_02（日）.lzh")), QByteArray("an archive"));
    EXPECT_TRUE(QFileInfo(app + QStringLiteral("Moskel.dat.new")).isDir());
  }
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(u'|').toStdString();
}
